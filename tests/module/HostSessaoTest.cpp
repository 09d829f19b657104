// The host stand-in runs the menu entry headless on a private installation and a private
// copy of the sample CV, with the programme and year given by an answers file: the session
// folder, the remembered choice, the activity rows written into the CV, no duplicates on a
// second run, the resume offer when a session backup exists (its files come back on "Yes"),
// and a cancelled dialog.
#include "components/utkvCompress.h"
#include "store/uDexCatalogo.h"
#include "platform/ClientDataSet.h"
#include "platform/SettingsStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const QString kCv = QStringLiteral("7730512946813827");
const char kMenu[] = "Pró-Quorel Professor 2.5";

QString roteiro(const QString& ano, bool confirma, int continuar = 7)
{
    return QStringList{
               "# programme and year of the session",
               "janela fDexExportaCursoPG clica btnInstituicao",
               "janela tkvConInstituicao define lucSigla UFVAN",
               QString::fromUtf8("janela tkvConInstituicao define lucCurso Ciência da Computação"),
               "janela tkvConInstituicao clica btnConfirma",
               "janela fDexExportaCursoPG define edtAno " + ano,
               confirma ? "janela fDexExportaCursoPG clica btnConfirma" : "janela fDexExportaCursoPG clica btnCancelar",
               "# the wizard: to the last page, then \"Sair\"",
               "janela fDexPrincipal clica btnProxima",
               "janela fDexPrincipal clica btnConfirma",
               "janela fDexPrincipal clica btnDesistir",
               "6 Tem certeza de que deseja cancelar",
               QString::number(continuar) + QString::fromUtf8(" ATENÇÃO: você já iniciou"),
           }
               .join('\n')
        + '\n';
}

class HostSessao : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        modulos = dir.path() + "/Modulos";
        testsupport::copyTree(testsupport::installRoot() + "/Modulos", modulos);
        tabelas = modulos + "/ProQuorelProfessor/Tabelas/";
        // The build's installation may hold what earlier runs left; this one starts fresh.
        QDir(tabelas).removeRecursively();
        testsupport::copyInstallationTables(tabelas);
        banco = dir.path() + "/cv.db";
        ASSERT_TRUE(QFile::copy(testsupport::installRoot() + "/Curriculos/exemplo.db", banco));
        QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Runs the menu entry; returns the exit code and keeps standard error.
    int executa(const QString& respostas)
    {
        const QString arquivo = dir.filePath("respostas.txt");
        testsupport::writeFile(arquivo, respostas.toUtf8());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(testsupport::installRoot() + "/bin/vitrum-host",
                {"--run", QString::fromUtf8(kMenu), "--modules", modulos, "--db", banco, "--answers", arquivo});
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "the run did not end: " << p.readAllStandardError().toStdString();
            return -1;
        }
        erros = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }

    QString valor(const QString& sql)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(banco).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        QString r;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return r;
    }
    int linhas()
    {
        return valor("SELECT (SELECT count(*) FROM EN_ATIVIDADE_PROFISSIONAL) + (SELECT count(*) FROM RE_FUNCAO_ATIVIDADE)"
                     " + (SELECT count(*) FROM EN_ESPECIFICACAO_ATIV) + (SELECT count(*) FROM EN_HISTORICO_ATIVIDADE)"
                     " + (SELECT count(*) FROM EN_NIVEL_FORM)")
            .toInt();
    }
    QVariant lembrado(const char* nome)
    {
        const QString chave = "\\SOFTWARE\\Vitrum\\vitrum-host\\" + kCv + "\\Configuracoes";
        return plat::SettingsStore::machine().value(chave, QString::fromLatin1(nome)).value_or(QVariant());
    }

    // The names packed in a session backup.
    QStringList noBackup(const QString& b1)
    {
        QStringList nomes;
        for (const TEntradaCompactada& e : TtkvCompress::Lista(b1)) nomes << e.nome;
        return nomes;
    }
    // The comments of the other activities a session backup holds.
    QStringList outrasAtuacoes(const QString& b1)
    {
        QTemporaryDir d;
        TtkvCompress::Expande(b1, d.path(), true);
        plat::TClientDataSet t;
        t.LoadFromFile(d.filePath("Fl_Outra_Atuacao.cds"));
        QStringList l;
        for (t.First(); !t.Eof(); t.Next()) l << t.FieldByName(QString::fromUtf8("Comentário")).AsString();
        return l;
    }

    testsupport::ScopedSettingsRoot settings;
    QTemporaryDir dir;
    QString modulos, tabelas, banco, erros;
};

} // namespace

TEST_F(HostSessao, MenuEntryAsksForProgrammeAndYearAndStartsTheSession)
{
    const int antes = linhas();
    ASSERT_EQ(executa(roteiro("2001", true)), 0) << erros.toStdString();
    EXPECT_FALSE(erros.contains("[roteiro]")) << erros.toStdString();

    // The session of the programme and year was loaded, saved and, at its close, packed into
    // its backup: the folder is gone and the backup holds the session's tables.
    const QString nome = QString::fromUtf8("MaríliaPRATES_31004016002P7_2001");
    EXPECT_FALSE(QFileInfo::exists(tabelas + nome));
    const QStringList guardados = noBackup(tabelas + nome + ".b1");
    for (const char* t : {"Fl_Info_Gerais.cds", "En_Recurso_Humano.cds", "Fl_Formacao_Maxima.cds", "Fl_Outra_Atuacao.cds",
                          "En_Treinamento.cds", "Fl_Producoes_Selecionadas.cds", "Re_CoAutor_Producao_RH.cds"})
        EXPECT_TRUE(guardados.contains(QString::fromLatin1(t))) << t;
    // The shared tables went with the session close; the installation's pristine copy stays.
    EXPECT_TRUE(QDir(tabelas).entryList({"*.cds"}, QDir::Files).isEmpty()) << QDir(tabelas).entryList({"*.cds"}, QDir::Files).join(' ').toStdString();
    EXPECT_FALSE(QDir(tabelas + "Originais").entryList({"*.cds"}, QDir::Files).isEmpty());
    // The choice is remembered for the professor.
    EXPECT_EQ(lembrado("UltimaInstProQuorel").toString(), "000000008841");
    EXPECT_EQ(lembrado("UltimoCursoProQuorel").toString(), "31004016");
    // The programme activity of 2001 and its description are in the CV database.
    const QString funcao = valor(QStringLiteral("SELECT SEQ_FUNCAO_ATIV || '|' || COD_CURSO || '|' || COD_INST_UNIDADE || '|' || MES_INIC "
                                                "FROM RE_FUNCAO_ATIVIDADE WHERE NRO_ID_TARQ='%1' AND SEQ_ATIVIDADE=2 "
                                                "AND COD_NATUR_ATIV='A' AND ANO_INIC='2001'").arg(kCv));
    EXPECT_EQ(funcao, "8|31004016|000000008841|1");
    EXPECT_EQ(valor(QStringLiteral("SELECT DSC_ESPECIFICACAO FROM EN_ESPECIFICACAO_ATIV WHERE NRO_ID_TARQ='%1' "
                                   "AND SEQ_ATIVIDADE=2 AND SEQ_FUNCAO_ATIV=8").arg(kCv)),
              QString::fromUtf8("Orientações, atuação na pós e projetos em 2001(p/ NORVA)"));
    EXPECT_EQ(linhas(), antes + 2);

    // The same programme and year again: the rows are found, none is added.
    ASSERT_EQ(executa(roteiro("2001", true)), 0) << erros.toStdString();
    EXPECT_EQ(linhas(), antes + 2);
}

TEST_F(HostSessao, ABackupOfTheSessionBringsTheResumeOfferAndYesRestoresItsFiles)
{
    // A backup of an earlier session of 2003 holding an other activity the professor typed.
    const QString nome = QString::fromUtf8("MaríliaPRATES_31004016002P7_2003");
    const QString marca = QString::fromUtf8("Atividade digitada na sessão anterior");
    QDir().mkpath(tabelas);
    QTemporaryDir anterior;
    {
        plat::TClientDataSet t;
        dexcat::CriaTabela(t, "Fl_Outra_Atuacao");
        t.Append();
        t.SetFieldValue("NRO_ID_TARQ", kCv);
        t.SetFieldValue("ANO_BASE", "2003");
        t.SetFieldValue(QString::fromUtf8("Comentário"), marca);
        t.Post();
        t.SaveToFile(anterior.filePath("Fl_Outra_Atuacao.cds"));
    }
    ASSERT_EQ(TtkvCompress::Compacta(tabelas + nome + ".b1", {anterior.filePath("Fl_Outra_Atuacao.cds")}, {}), 1);

    // "No": the session starts afresh; its close packs a new backup without the typed row.
    ASSERT_EQ(executa(roteiro("2003", true, 7)), 0) << erros.toStdString();
    EXPECT_TRUE(erros.contains(QString::fromUtf8("continuar do ponto em que parou"))) << erros.toStdString();
    EXPECT_FALSE(outrasAtuacoes(tabelas + nome + ".b1").contains(marca));

    // Put the earlier backup back, then "Yes": the typed row comes back and is saved again.
    ASSERT_EQ(TtkvCompress::Compacta(tabelas + nome + ".b1", {anterior.filePath("Fl_Outra_Atuacao.cds")}, {}), 1);
    ASSERT_EQ(executa(roteiro("2003", true, 6)), 0) << erros.toStdString();
    EXPECT_TRUE(outrasAtuacoes(tabelas + nome + ".b1").contains(marca));
    EXPECT_GT(noBackup(tabelas + nome + ".b1").size(), 20);
}

TEST_F(HostSessao, CancellingTheDialogLeavesCvAndFoldersAlone)
{
    const QString antes = valor("SELECT count(*) FROM RE_FUNCAO_ATIVIDADE");
    const QStringList pastas = QDir(tabelas).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(executa(roteiro("2001", false)), 0) << erros.toStdString();
    EXPECT_EQ(valor("SELECT count(*) FROM RE_FUNCAO_ATIVIDADE"), antes);
    EXPECT_EQ(QDir(tabelas).entryList(QDir::Dirs | QDir::NoDotAndDotDot), pastas);
    EXPECT_FALSE(lembrado("UltimaInstProQuorel").isValid());
}
