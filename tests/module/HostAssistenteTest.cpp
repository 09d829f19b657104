// The product's main path, end to end: the host stand-in, driven by an answers file without a
// display, runs the menu entry on a private copy of a CV, chooses the programme and year,
// resumes the professor's earlier session, walks every page of the wizard to "&Gerar arquivo",
// writes the delivery file (valid against the project's XSD), mails it to a local SMTP server
// started here, and leaves the session backup. A second run resumes with the answers intact
// and writes the same file. The same path on a synthetic CV of 10,000 productions.
#include "components/utkvCompress.h"
#include "cv-synth/SyntheticCv.h"
#include "export/XsdValidation.h"
#include "mail/MailTestSupport.h"
#include "platform/ClientDataSet.h"
#include "platform/SettingsStore.h"
#include "store/uDexCatalogo.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const QString kCv = QStringLiteral("7730512946813827");
const char kMenu[] = "Pró-Quorel Professor 2.5";
const QString kSessao = QString::fromUtf8("MaríliaPRATES_31004016002P7_2003");
const QString kPara = QStringLiteral("coordenacao@ppgcc.ufvan.example.br");

class HostAssistente : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(smtp.ok()) << smtp.problem().toStdString();
        modulos = dir.path() + "/Modulos";
        testsupport::copyTree(testsupport::installRoot() + "/Modulos", modulos);
        tabelas = modulos + "/ProQuorelProfessor/Tabelas/";
        // The build's installation may hold what earlier runs left; this one starts fresh, with
        // the sample professor's earlier session as the installation ships it.
        QDir(tabelas).removeRecursively();
        testsupport::copyInstallationTables(tabelas);
        ASSERT_TRUE(QFile::copy(testsupport::moduleDir() + "/Tabelas/" + kSessao + ".b1", tabelas + kSessao + ".b1"));
        banco = dir.path() + "/cv.db";
    }

    void amostra()
    {
        ASSERT_TRUE(QFile::copy(testsupport::installRoot() + "/Curriculos/exemplo.db", banco));
        QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
    }

    // The answers of a professor who goes through every page and generates the file.
    QString roteiro(const QString& arquivo) const
    {
        QStringList l = {
            "janela fDexExportaCursoPG clica btnInstituicao",
            "janela tkvConInstituicao define lucSigla UFVAN",
            QString::fromUtf8("janela tkvConInstituicao define lucCurso Ciência da Computação"),
            "janela tkvConInstituicao clica btnConfirma",
            "janela fDexExportaCursoPG define edtAno 2003",
            "janela fDexExportaCursoPG clica btnConfirma",
            QString::fromUtf8("6 ATENÇÃO: você já iniciou"),
            "# every page, then the file",
        };
        for (int i = 0; i < 5; ++i) l << "janela fDexPrincipal clica btnProxima";
        l << "janela fDexPrincipal clica btnConfirmar"
          << "# reached only when the check kept the wizard open: leave, so the run ends"
          << "janela fDexPrincipal clica btnDesistir"
          << QString::fromUtf8("6 As publicações que ainda estão no prelo")
          << "janela dlgSalvarArquivoCompacatado define dlgSalvarArquivoCompacatado " + arquivo
          << "6 gerou com sucesso o arquivo"
          << "janela fDexEnvioMensagem define edtPara " + kPara
          << QStringLiteral("janela fDexEnvioMensagem define edtSmtp 127.0.0.1:%1").arg(smtp.port())
          << QString::fromUtf8("janela fDexEnvioMensagem define edtNomeUsuario Marília Prates")
          << "janela fDexEnvioMensagem clica btnConfirmar";
        return l.join('\n') + '\n';
    }

    // The same walk, with the professor's choices on the pages of other activities,
    // production and co-authors: a new activity classified by the institution chooser (a
    // graduate programme: the programme's own course), an article unticked in the selection
    // window, the edition of a work in proceedings typed in its dialog, and a co-author's
    // document typed in the grid.
    QString roteiroComEscolhas(const QString& arquivo) const
    {
        QStringList l = roteiro(arquivo).split('\n');
        const int primeiraProxima = int(l.indexOf("janela fDexPrincipal clica btnProxima"));
        QStringList escolhas = {
            "janela fDexPrincipal clica btnProxima",
            "janela fDexPrincipal clica btnProxima",
            "# Outras Atuações",
            "janela fDexPrincipal clica btnNovoItem",
            "janela fDexPrincipal clica btnInstituicaoOutraAtuacao",
            QString::fromUtf8("6 Esta atuação é em um Programa de Pós-graduação"),
            "janela fDexPrincipal define edtAtividade Pesquisa",
            "janela fDexPrincipal clica btnPostOutraAtuacao",
            "janela fDexPrincipal clica btnProxima",
            QString::fromUtf8("# Produção Selecionada: an article unticked, then an edition typed"),
            "janela fDexPrincipal clica btnNovoItem",
            "janela fDexGridProducaoCeT define grdVisual " + QString::fromUtf8(kArtigoDesmarcado),
            "janela fDexGridProducaoCeT clica btnBarraLinha",
            "janela fDexGridProducaoCeT clica btnConfirma",
            "janela fDexPrincipal define grdProducaoCT " + QString::fromUtf8(kTrabalhoAnais),
            "janela fDexPrincipal clica btnBarraLinha",
            "janela fDexEdicaoEvento define edtEdicaoEvento XXI",
            "janela fDexEdicaoEvento clica btnConfirma",
            "janela fDexPrincipal clica btnProxima",
            "# Dados Autores",
            QString::fromUtf8("janela fDexPrincipal define grdOutrosAutores Beatriz Lemos Guimarães | Documento | 52998224725"),
            "janela fDexPrincipal clica btnProxima",
        };
        // The five plain "A&vançar" are replaced by these steps.
        for (int i = 0; i < 5; ++i) l.removeAt(primeiraProxima);
        for (int i = 0; i < escolhas.size(); ++i) l.insert(primeiraProxima + i, escolhas[i]);
        return l.join('\n');
    }

    static constexpr const char* kArtigoDesmarcado = "Learning-based query routing in mobile peer-to-peer databases";
    static constexpr const char* kTrabalhoAnais =
        "Um protocolo de sincronização para dispositivos móveis com conectividade intermitente";

    int executa(const QString& respostas, int esperaMs = 300000)
    {
        const QString arquivo = dir.filePath("respostas.txt");
        testsupport::writeFile(arquivo, respostas.toUtf8());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(testsupport::installRoot() + "/bin/vitrum-host",
                {"--run", QString::fromUtf8(kMenu), "--modules", modulos, "--db", banco, "--answers", arquivo});
        if (!p.waitForFinished(esperaMs)) {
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

    // A table of a session backup.
    std::unique_ptr<plat::TClientDataSet> doBackup(const QString& tabela)
    {
        QTemporaryDir d;
        TtkvCompress::Expande(tabelas + kSessao + ".b1", d.path(), true);
        auto t = std::make_unique<plat::TClientDataSet>();
        t->LoadFromFile(d.filePath(tabela + ".cds"));
        return t;
    }
    QStringList edicoes(plat::TClientDataSet& t)
    {
        QStringList l;
        for (t.First(); !t.Eof(); t.Next())
            l << t.FieldByName("SEQ_PRODUCAO").AsString() + '=' + t.FieldByName("EDICAO_ANAIS").AsString();
        l.sort();
        return l;
    }

    // Everything the path leaves behind after one generating run.
    void verificaEntrega(const QString& arquivo, int mensagem)
    {
        ASSERT_TRUE(QFileInfo::exists(arquivo)) << erros.toStdString();
        const QByteArray xml = testsupport::readFile(arquivo);
        EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"")) << xml.left(80).toStdString();
        const QStringList problemas = xsd::validateDeliveryFile(arquivo);
        EXPECT_TRUE(problemas.isEmpty()) << problemas.mid(0, 5).join('\n').toStdString();
        // Mailed to the programme, with the file attached as written.
        ASSERT_GE(smtp.messages(), mensagem) << erros.toStdString();
        const QJsonObject envelope = smtp.message(mensagem);
        const QJsonObject m = envelope.value("message").toObject();
        EXPECT_TRUE(m.value("to_addresses").toArray().contains(kPara)) << QJsonDocument(envelope).toJson().toStdString();
        // The professor receives a blind copy.
        EXPECT_TRUE(envelope.value("rcpt_tos").toArray().contains(envelope.value("mail_from")));
        const QJsonArray anexos = m.value("attachments").toArray();
        ASSERT_EQ(anexos.size(), 1);
        EXPECT_EQ(anexos[0].toObject().value("filename").toString(), QFileInfo(arquivo).fileName());
        EXPECT_EQ(anexos[0].toObject().value("sha256").toString(),
                  QString::fromLatin1(QCryptographicHash::hash(xml, QCryptographicHash::Sha256).toHex()));
        EXPECT_TRUE(m.value("subject").toString().contains(QStringLiteral("- ano de 2003")));
        // The session was closed into its backup; the CV was stamped.
        EXPECT_FALSE(QFileInfo::exists(tabelas + kSessao));
        EXPECT_TRUE(QFileInfo::exists(tabelas + kSessao + ".b1"));
        EXPECT_TRUE(valor("SELECT DTA_ATUALIZACAO_CURRICULO FROM EN_RECURSO_HUMANO WHERE NRO_ID_TARQ = '" + kCv + "'")
                        .startsWith(QDate::currentDate().toString(Qt::ISODate)));
        // Nothing of the script went unused or wrong.
        EXPECT_FALSE(erros.contains("[roteiro]")) << erros.toStdString();
    }

    testsupport::ScopedSettingsRoot settings;
    QTemporaryDir dir;
    SmtpSink smtp;
    QString modulos, tabelas, banco, erros;
};

} // namespace

TEST_F(HostAssistente, TheMenuEntryLeadsToAValidFileItsMailAndTheBackupAndASecondRunResumes)
{
    amostra();
    ASSERT_EQ(doBackup("Producao_EdicaoAnais")->RecordCount(), 2);
    const QStringList respondidas = edicoes(*doBackup("Producao_EdicaoAnais"));

    const QString primeiro = dir.filePath("entrega.xml");
    ASSERT_EQ(executa(roteiro(primeiro)), 0) << erros.toStdString();
    verificaEntrega(primeiro, 1);
    // The professor's earlier answers went into the file and back into the backup.
    EXPECT_TRUE(testsupport::readFile(primeiro).contains("XVIII"));
    EXPECT_EQ(edicoes(*doBackup("Producao_EdicaoAnais")), respondidas);
    EXPECT_GT(doBackup("Fl_Producoes_Selecionadas")->RecordCount(), 0);

    // A second run resumes from the new backup: the same answers, the same file.
    const QString segundo = dir.filePath("entrega2.xml");
    ASSERT_EQ(executa(roteiro(segundo)), 0) << erros.toStdString();
    verificaEntrega(segundo, 2);
    EXPECT_EQ(edicoes(*doBackup("Producao_EdicaoAnais")), respondidas);
    EXPECT_EQ(testsupport::readFile(segundo), testsupport::readFile(primeiro));
}

// The professor's choices on the pages reach the delivery file, and the next session, which
// resumes from the backup without touching those pages, shows them again.
TEST_F(HostAssistente, ChoicesOnThePagesReachTheFileAndComeBackInTheNextSession)
{
    amostra();
    auto verificaEscolhas = [&](const QString& arquivo) {
        const QString xml = QString::fromLatin1(testsupport::readFile(arquivo));   // ISO-8859-1
        // The activity classified as the programme itself (local 1), research (2), Tocantins.
        EXPECT_TRUE(xml.contains(QString::fromUtf8("<outra_atuacao id_local_atividade=\"1\" id_tipo_atividade=\"2\" "
                                                   "id_uf=\"TO\" comentario=\"UFVAN - ")))
            << xml.toStdString();
        EXPECT_TRUE(xml.contains(QString::fromUtf8("Mesma Instituição, Mesmo curso")));
        // The article unticked is not sent; the work in proceedings carries the edition.
        EXPECT_FALSE(xml.contains(QString::fromUtf8(kArtigoDesmarcado)));
        const int anais = int(xml.indexOf(QString::fromUtf8(kTrabalhoAnais)));
        ASSERT_GE(anais, 0);
        const int fim = int(xml.indexOf('>', anais));
        EXPECT_TRUE(xml.mid(anais, fim - anais).contains("edicao_evento=\"XXI\"")) << xml.mid(anais, fim - anais).toStdString();
        // The co-author's document.
        EXPECT_TRUE(xml.contains(QString::fromUtf8("nome=\"Beatriz Lemos Guimarães\"")));
        const int autor = int(xml.indexOf(QString::fromUtf8("nome=\"Beatriz Lemos Guimarães\"")));
        const int fimAutor = int(xml.indexOf('>', autor));
        EXPECT_TRUE(xml.mid(autor, fimAutor - autor).contains("documento=\"52998224725\" pais=\"BR\""))
            << xml.mid(autor, fimAutor - autor).toStdString();
    };

    const QString primeiro = dir.filePath("entrega-escolhas.xml");
    ASSERT_EQ(executa(roteiroComEscolhas(primeiro)), 0) << erros.toStdString();
    verificaEntrega(primeiro, 1);
    verificaEscolhas(primeiro);

    // The next session walks the pages without a change: everything comes back from the backup.
    const QString segundo = dir.filePath("entrega-escolhas-2.xml");
    ASSERT_EQ(executa(roteiro(segundo)), 0) << erros.toStdString();
    verificaEntrega(segundo, 2);
    verificaEscolhas(segundo);
    EXPECT_EQ(testsupport::readFile(segundo), testsupport::readFile(primeiro));
}

TEST_F(HostAssistente, TheSamePathOnASyntheticCvOfTenThousandProductions)
{
    synthcv::Options o;
    o.productions = 10000;
    synthcv::createSyntheticCv(banco, o);
    // The professor typed the edition of every work in proceedings of the year in an earlier
    // session: its backup holds them, as the sample's does for its own.
    {
        plat::TClientDataSet t;
        dexcat::CriaTabela(t, QStringLiteral("Producao_EdicaoAnais"));
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(banco).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT SEQ_PRODUCAO FROM EN_PRODUCAO_CIENTIF_TECNOL WHERE NRO_ID_TARQ = '7730512946813827' "
                           "AND ANO_PRODUCAO = '2003' AND COD_TIPO_PRODUCAO LIKE '12%'",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            t.Append();
            t.SetFieldValue("NRO_ID_TARQ", kCv);
            t.SetFieldValue("SEQ_PRODUCAO", sqlite3_column_int(st, 0));
            t.SetFieldValue("EDICAO_ANAIS", "I");
            t.SetFieldValue("TITULO_ANAIS", QString::fromUtf8("Anais do Encontro Anual"));
            t.Post();
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        ASSERT_GT(t.RecordCount(), 100);
        QTemporaryDir d;
        t.SaveToFile(d.filePath("Producao_EdicaoAnais.cds"));
        QFile::remove(tabelas + kSessao + ".b1");
        ASSERT_EQ(TtkvCompress::Compacta(tabelas + kSessao + ".b1", {d.filePath("Producao_EdicaoAnais.cds")}, {}), 1);
    }
    const QString arquivo = dir.filePath("entrega-grande.xml");
    ASSERT_EQ(executa(roteiro(arquivo), 900000), 0) << erros.toStdString();
    verificaEntrega(arquivo, 1);
    EXPECT_GT(testsupport::readFile(arquivo).size(), 1000000);
}
