// The module's run in process, up to the session start: a host that records, a private copy
// of the sample CV, the programme dialog and the chooser driven by a window script, the
// objects behind the opening window, the session values and folder, the resume offer
// through the unpacking seam, and the cleanup.
#include "SessaoTestSupport.h"

#include "cvdb/DaoDatabase.h"
#include "session/uDexArquivoReferencia.h"
#include "store/uDexDataModuloClones.h"
#include "session/uDexDataModuloInicializacao.h"
#include "session/uDexDataModuloPrincipal.h"
#include "session/uDexDataModuloProducao.h"
#include "session/uDexDataModuloProjeto.h"
#include "cvdb/uvitDatabaseServ.h"
#include "framework/uTelarRoteiro.h"
#include "module/uDexAbertura.h"
#include "module/uDexClasseInterVitrum.h"
#include "module/uDexSessao.h"

#include <QApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace sessaotest;

namespace {

QString roteiro(const QString& ano, const QString& sigla, const QString& curso, bool confirma = true)
{
    QStringList l = {
        "janela fDexExportaCursoPG clica btnInstituicao",
        "janela tkvConInstituicao define lucSigla " + sigla,
        "janela tkvConInstituicao define lucCurso " + curso,
        "janela tkvConInstituicao clica btnConfirma",
        "janela fDexExportaCursoPG define edtAno " + ano,
        confirma ? "janela fDexExportaCursoPG clica btnConfirma" : "janela fDexExportaCursoPG clica btnCancelar",
    };
    return l.join('\n') + '\n';
}

class Execucao : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.banco = dao::OpenDatabaseObject(inst.cv, false);
        ASSERT_NE(host.banco, nullptr);
        CriaServicoInstituicao();
        InstalaSessaoDex();
        // These cases follow the run up to the session start; the load, save and close that
        // come after it are covered by the host-driven tests.
        SessaoDex().cargaInicial = nullptr;
    }
    void TearDown() override
    {
        FinalizaModulo();
        RemoveSessaoDex();
        LiberaServicoInstituicao();
        DescarregaRoteiroJanelas();
        host.banco->base.vtbl->release(&host.banco->base);
    }
    void script(const QString& texto)
    {
        const QString f = inst.dir.filePath("roteiro.txt");
        testsupport::writeFile(f, texto.toUtf8());
        ASSERT_TRUE(CarregaRoteiroJanelas(f));
    }
    int conta(const char* sql)
    {
        TDAODatabase d;
        d.AttachHandle(host.banco);
        return d.SelectValue(QString::fromLatin1(sql)).toInt();
    }

    Instalacao inst;
    HostGravador host;
    Mensagens msg;
};

const QString kCurso = QString::fromUtf8("Ciência da Computação");

} // namespace

TEST_F(Execucao, MenuRunAsksForTheProgrammeAndStartsTheSession)
{
    script(roteiro("2001", "UFVAN", kCurso));
    const int funcoes = conta("SELECT count(*) FROM RE_FUNCAO_ATIVIDADE");
    ExecutaModulo(&host);
    EXPECT_TRUE(msg.pedidos.isEmpty()) << msg.pedidos.value(0).texto.toStdString();

    // The session values of the sample programme and the chosen year.
    EXPECT_EQ(DadosSessao[sesIdCV].toString(), kCv);
    EXPECT_EQ(DadosSessao[sesAnoBase].toString(), "2001");
    EXPECT_EQ(DadosSessao[sesSeqAtividade].toInt(), 2);
    EXPECT_EQ(DadosSessao[sesCodInstituicao].toString(), "000000008841");
    EXPECT_EQ(DadosSessao[sesCodCurso].toString(), "31004016");
    EXPECT_EQ(DadosSessao[sesSeqFuncao].toInt(), 8);    // the programme activity of 2001, made now
    EXPECT_EQ(DadosSessao[sesNomeInstituicao].toString(), "Universidade Federal do Vale das Anhumas");
    EXPECT_EQ(DadosSessao[sesSiglaInstituicao].toString(), "UFVAN");
    EXPECT_EQ(DadosSessao[sesNomeCurso].toString(), kCurso);
    EXPECT_EQ(DadosSessao[sesNomeProfessor].toString(), QString::fromUtf8("Marília Conceição D'Ávila Prates"));
    EXPECT_EQ(DadosSessao[sesCodCursoNorva].toString(), "31004016002P7");
    EXPECT_EQ(DadosSessao[sesVersaoHost].toString(), "1.6.2 (120)");
    EXPECT_TRUE(QFileInfo(inst.tabelas() + QString::fromUtf8("MaríliaPRATES_31004016002P7_2001")).isDir());
    EXPECT_EQ(host.cursos.last(), (QPair<QString, QString>{"000000008841", "31004016"}));
    EXPECT_EQ(conta("SELECT count(*) FROM RE_FUNCAO_ATIVIDADE"), funcoes + 1);

    // The objects of the session exist until the cleanup, on the host's database.
    EXPECT_NE(dtmDexModuloPrincipal, nullptr);
    EXPECT_NE(dtmDexDataModuloInicializacao, nullptr);
    EXPECT_NE(dtmDexModuloCDS_Clones, nullptr);
    EXPECT_NE(dtmDexModuloProducao, nullptr);
    EXPECT_NE(dtmDexModuloProjeto, nullptr);
    ASSERT_NE(BaseSessao(), nullptr);
    EXPECT_EQ(DatabaseServico(), BaseSessao());
    EXPECT_EQ(BaseSessao()->Handle(), host.banco);
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TfDexAbertura*>(w), nullptr);

    testsupport::writeFile(inst.tabelas() + "Fl_Meses.cds", "x");   // nothing could bring it back
    ASSERT_TRUE(QFileInfo::exists(inst.tabelas() + "Fl_MesesAno.cds"));  // shipped: its pristine copy stays
    FinalizaModulo();
    EXPECT_EQ(dtmDexModuloPrincipal, nullptr);
    EXPECT_EQ(dtmDexDataModuloInicializacao, nullptr);
    EXPECT_EQ(dtmDexModuloCDS_Clones, nullptr);
    EXPECT_EQ(dtmDexModuloProducao, nullptr);
    EXPECT_EQ(dtmDexModuloProjeto, nullptr);
    EXPECT_EQ(BaseSessao(), nullptr);
    EXPECT_EQ(DatabaseServico(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(inst.tabelas() + "Fl_Meses.cds"));
    EXPECT_FALSE(QFileInfo::exists(inst.tabelas() + "Fl_MesesAno.cds"));
    EXPECT_TRUE(QFileInfo(inst.tabelas() + QString::fromUtf8("MaríliaPRATES_31004016002P7_2001")).isDir());

    // A second run of the same programme and year adds no row.
    const int depois = conta("SELECT count(*) FROM RE_FUNCAO_ATIVIDADE") + conta("SELECT count(*) FROM EN_ESPECIFICACAO_ATIV")
        + conta("SELECT count(*) FROM EN_HISTORICO_ATIVIDADE") + conta("SELECT count(*) FROM EN_ATIVIDADE_PROFISSIONAL");
    ExecutaModulo(&host);
    EXPECT_EQ(DadosSessao[sesSeqFuncao].toInt(), 8);
    EXPECT_EQ(conta("SELECT count(*) FROM RE_FUNCAO_ATIVIDADE") + conta("SELECT count(*) FROM EN_ESPECIFICACAO_ATIV")
                  + conta("SELECT count(*) FROM EN_HISTORICO_ATIVIDADE") + conta("SELECT count(*) FROM EN_ATIVIDADE_PROFISSIONAL"),
              depois);
}

TEST_F(Execucao, CancellingTheProgrammeDialogEndsTheRunBeforeAnySession)
{
    script(roteiro("2003", "UFVAN", kCurso, false));
    msg.respostas = {mrYes};   // "Tem certeza de que deseja cancelar?"
    ExecutaModulo(&host);
    EXPECT_EQ(dtmDexDataModuloInicializacao, nullptr);
    EXPECT_EQ(dtmDexModuloCDS_Clones, nullptr);
    EXPECT_FALSE(DadosSessao[sesCodInstituicao].isValid());
    EXPECT_EQ(QDir(inst.tabelas()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Originais"});   // no session folder
    EXPECT_NE(dtmDexModuloPrincipal, nullptr);   // made before the dialog, freed by the cleanup
    FinalizaModulo();
    EXPECT_EQ(dtmDexModuloPrincipal, nullptr);
}

TEST_F(Execucao, ACourseTheAgencyDoesNotKnowEndsTheRunAfterTheMessage)
{
    // "Computação Aplicada" is a professional master's course (MP): no agency code for a session.
    script(roteiro("2003", "UFVAN", QString::fromUtf8("Computação Aplicada")));
    ExecutaModulo(&host);
    EXPECT_EQ(msg.conta(TdtmDexDataModuloInicializacao::TextoCursoNaoCadastrado()), 1);
    EXPECT_EQ(DadosSessao[sesCodCurso].toString(), "31004059");
    EXPECT_NE(dtmDexDataModuloInicializacao, nullptr);   // the objects stay until the cleanup
    EXPECT_EQ(QDir(inst.tabelas()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Originais"});   // no session folder
}

TEST_F(Execucao, WithASessionBackupTheResumeOfferRestoresTheSessionFiles)
{
    // The archive unpacking is not part of the module yet: a fake one stands in for it.
    QStringList desempacotados;
    const TDescompactador anterior = DefineDescompactador([&](const QString& arquivo, const QString& pasta, bool, const TFiltroNomes&) {
        desempacotados << QFileInfo(arquivo).fileName();
        testsupport::writeFile(pasta + "Fl_Info_Gerais.cds", "restaurado de " + QFileInfo(arquivo).fileName().toUtf8());
    });
    const QString nome = QString::fromUtf8("MaríliaPRATES_31004016002P7_2003");
    QDir().mkpath(inst.tabelas());
    testsupport::writeFile(inst.tabelas() + nome + ".b1", "backup");
    for (int resposta : {mrNo, mrYes}) {
        SCOPED_TRACE(resposta);
        desempacotados.clear();
        msg.pedidos.clear();
        msg.respostas = {resposta};
        QFile::remove(inst.tabelas() + nome + "/Fl_Info_Gerais.cds");
        script(roteiro("2003", "UFVAN", kCurso));
        ExecutaModulo(&host);
        EXPECT_EQ(msg.conta(TdtmDexDataModuloInicializacao::TextoContinuarSessao()), 1);
        EXPECT_EQ(desempacotados, resposta == mrYes ? QStringList{nome + ".b1"} : QStringList{});
        EXPECT_EQ(testsupport::readFile(inst.tabelas() + nome + "/Fl_Info_Gerais.cds"),
                  resposta == mrYes ? QByteArray("restaurado de " + (nome + ".b1").toUtf8()) : QByteArray());
        EXPECT_EQ(DadosSessao[sesSeqAtividade].toInt(), 2);
        FinalizaModulo();
    }
    DefineDescompactador(anterior);
}
