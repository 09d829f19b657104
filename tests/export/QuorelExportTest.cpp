// quorel-export on a private installation and a private copy of the sample CV: the sample
// passes the check and its delivery file validates; without the professor's earlier answers
// the check stops it; value errors leave no file and write the report; batches report each CV;
// a synthetic CV with the session backup cv-synth writes for it exports whole.
#include "components/utkvCompress.h"
#include "export/XsdValidation.h"
#include "support/TestSupport.h"
#include "platform/FileLock.h"
#include "quorel-export/ResumoLote.h"
#include "mail/MailTestSupport.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <QDir>
#include <QMap>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

// File name of the sample CV's session backup in the module's tables. `SetUp` creates it so that
// runs can resume the earlier answers. One test derives the session's lock file from it by
// swapping `.b1` for `.trava`.
const QString kBackup = QString::fromUtf8("MaríliaPRATES_31004016002P7_2003.b1");

// Each test gets its own temporary folder holding a module folder with the installation tables, a
// freshly packed backup and a writable copy of the sample database, plus a scoped settings root.
class QuorelExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        modulo = dir.path() + "/Modulos/ProQuorelProfessor";
        testsupport::copyInstallationTables(modulo + "/Tabelas");
        // The sample professor's answers of an earlier session, packed afresh.
        QStringList respostas;
        const QString fontes = testsupport::binaryDir() + "/sessao-exemplo";
        // Only the `.cds` files of the build's sample session are packed; `SetUp` stops if there
        // are none.
        for (const QString& f : QDir(fontes).entryList({"*.cds"}, QDir::Files)) respostas << fontes + "/" + f;
        ASSERT_FALSE(respostas.isEmpty());
        // These packed answers are what later let the check pass and put the earlier edition
        // answer into the file.
        TtkvCompress::Compacta(modulo + "/Tabelas/" + kBackup, respostas);
        banco = dir.path() + "/exemplo.db";
        ASSERT_TRUE(QFile::copy(testsupport::installRoot() + "/Curriculos/exemplo.db", banco));
        // Gives the owner read and write access, so tests that UPDATE the copy, and runs that open
        // it, can write it whatever the installed file's mode is.
        QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
    }

    // A run started and left going (several runs at once).
    std::unique_ptr<QProcess> inicia(QStringList args)
    {
        // `--module-dir` is appended after the caller's arguments, so every run works on this
        // test's private module folder.
        args << "--module-dir" << modulo;
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the tool at the scoped settings folder, and uses the offscreen platform so runs
        // that render pages need no display.
        env.insert("VITRUM_SETTINGS_DIR", settings.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p->setProcessEnvironment(env);
        // Relative paths such as `exemplo.db` or `./x.xml` in the arguments resolve inside the
        // temporary folder.
        p->setWorkingDirectory(dir.path());
        p->start(testsupport::installRoot() + "/bin/quorel-export", args);
        return p;
    }
    int termina(QProcess& p)
    {
        // Waits up to three minutes. A run still going after that is killed and reaped, and its
        // status then reads as -1.
        if (!p.waitForFinished(180000)) {
            p.kill();
            p.waitForFinished();
        }
        // `saida` and `erros` are overwritten by every run, so assertions must read them before
        // the next `termina`.
        saida = QString::fromUtf8(p.readAllStandardOutput());
        erros = QString::fromUtf8(p.readAllStandardError());
        // -1 keeps a crash or a kill apart from every real exit code.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    int executa(QStringList args) { return termina(*inicia(std::move(args))); }

    testsupport::ScopedSettingsRoot settings;
    QTemporaryDir dir;
    QString modulo, banco, saida, erros;
};

} // namespace

TEST_F(QuorelExport, TheSampleCvPassesAndItsDeliveryFileValidates)
{
    const QString xml = dir.filePath("entrega.xml");
    const QString pagina = dir.filePath("relatorio.htm");
    const QString pdf = dir.filePath("relatorio.pdf");
    // One run writes all four outputs: the delivery file, the HTML report and the PDF.
    ASSERT_EQ(executa({"--db", banco, "--out", xml, "--report", pagina, "--pdf", pdf}), 0) << erros.toStdString();
    EXPECT_TRUE(erros.contains("[1/6] Abrindo")) << erros.toStdString();
    EXPECT_TRUE(erros.contains(QString::fromUtf8("Arquivo de entrega: ") + xml));
    // An empty list of problems means the file validated against the schema.
    const QStringList problemas = xsd::validateDeliveryFile(xml);
    EXPECT_TRUE(problemas.isEmpty()) << problemas.join("\n").toStdString();
    const QByteArray conteudo = testsupport::readFile(xml);
    EXPECT_TRUE(conteudo.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    EXPECT_TRUE(conteudo.contains("id_programa=\"31004016002P7\""));
    EXPECT_TRUE(conteudo.contains("ano_base=\"2003\""));
    // The file is ISO-8859-1, so the name is searched for as Latin-1 bytes.
    EXPECT_TRUE(conteudo.contains(QString::fromUtf8("Marília Conceição D'Ávila Prates").toLatin1()));
    EXPECT_TRUE(conteudo.contains("edicao_evento=\"XVIII\""));   // the answer of the earlier session
    EXPECT_GT(QFileInfo(pagina).size(), 1000);
    ASSERT_GT(QFileInfo(pdf).size(), 1000);
    QProcess texto;
    // Extracts the text of the PDF's first page to standard output; this needs `pdftotext` on the
    // PATH.
    texto.start("pdftotext", {"-l", "1", pdf, "-"});
    ASSERT_TRUE(texto.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(texto.readAllStandardOutput()).contains(QString::fromUtf8("Marília Conceição D'Ávila Prates")));
    // The session closed as the module's does: packed into its backup, folder gone.
    EXPECT_TRUE(QFile::exists(modulo + "/Tabelas/" + kBackup));
    EXPECT_FALSE(QDir(modulo + "/Tabelas/" + QString::fromUtf8("MaríliaPRATES_31004016002P7_2003")).exists());
    // A second run resumes from that backup and gives the same file.
    const QString xml2 = dir.filePath("entrega2.xml");
    ASSERT_EQ(executa({"--db", banco, "--out", xml2}), 0) << erros.toStdString();
    EXPECT_EQ(testsupport::readFile(xml2), conteudo);
}

TEST_F(QuorelExport, WithoutTheProfessorsAnswersTheCheckStopsTheFile)
{
    const QString xml = dir.filePath("entrega.xml");
    const QString relatorio = dir.filePath("erros.htm");
    testsupport::writeFile(xml, "arquivo anterior");
    // `--resume no` ignores the backup, so the earlier answers are missing and the check stops the
    // run with status 3. The placeholder content written just before proves the old file was left
    // untouched.
    EXPECT_EQ(executa({"--db", banco, "--out", xml, "--resume", "no", "--errors", relatorio}), 3);
    EXPECT_TRUE(saida.contains(QString::fromUtf8("Produção Intelectual"))) << saida.toStdString();
    EXPECT_TRUE(saida.contains("Erro 16: ")) << saida.toStdString();
    EXPECT_EQ(testsupport::readFile(xml), QByteArray("arquivo anterior"));
    // The same list as a page for the programme's secretary.
    const QString html = QString::fromUtf8(testsupport::readFile(relatorio));
    EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">")) << html.left(300).toStdString();
    EXPECT_TRUE(html.contains(QString::fromUtf8("<h2>Produção Intelectual</h2>"))) << html.toStdString();
    EXPECT_TRUE(html.contains("<li>Erro 16: ")) << html.toStdString();
    // Accepts the apostrophe in the name either raw or escaped as `&#39;`.
    EXPECT_TRUE(html.contains(QString::fromUtf8("Marília Conceição D&#39;Ávila Prates"))
                || html.contains(QString::fromUtf8("Marília Conceição D'Ávila Prates")))
        << html.left(600).toStdString();
}

// Rows of a count query on a CV database with one bound text parameter.
static int conta(const QString& banco, const char* sql, const QString& parametro)
{
    sqlite3* db = nullptr;
    int n = -1;
    if (sqlite3_open_v2(banco.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray p = parametro.toUtf8();
            // `SQLITE_TRANSIENT` makes SQLite copy the bytes, so nothing depends on how long `p`
            // lives.
            sqlite3_bind_text(st, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

TEST_F(QuorelExport, ASyntheticCvWithItsSessionBackupExportsEveryProduction)
{
    // A synthetic professor of its own: without the proceedings editions of an earlier
    // session the check stops it, as it stops a real CV.
    const QString cv = dir.filePath("sintetico.db");
    // Every call passes the same `-n`, `-p` and output path, so the second call rewrites the same
    // synthetic CV. Adding `-t` also writes its session backup into the module's tables, and the
    // tool prints the backup's path on standard output.
    auto gera = [&](QStringList args) {
        QProcess synth;
        synth.start(testsupport::installRoot() + "/bin/cv-synth", args << "-n" << "300" << "-p" << "12" << cv);
        EXPECT_TRUE(synth.waitForFinished(120000));
        EXPECT_EQ(synth.exitCode(), 0) << synth.readAllStandardError().toStdString();
        return QString::fromUtf8(synth.readAllStandardOutput());
    };
    gera({});
    const QString xml = dir.filePath("sintetico.xml");
    // Without that backup the run stops with status 3, reports errors 16 and 17, and writes no
    // file.
    EXPECT_EQ(executa({"--db", cv, "--out", xml}), 3) << erros.toStdString();
    EXPECT_TRUE(saida.contains("Erro 16: ")) << saida.toStdString();
    EXPECT_TRUE(saida.contains("Erro 17: ")) << saida.toStdString();
    EXPECT_FALSE(QFile::exists(xml));

    // With its session backup in the module's tables the whole run writes the file.
    const QString relato = gera({"-t", modulo + "/Tabelas"});
    // The backup is named after the synthetic professor, the programme and the base year, in the
    // same pattern as `kBackup`.
    const QString copia = modulo + "/Tabelas/DocenteP0012_31004016002P7_2003.b1";
    EXPECT_TRUE(relato.contains(copia)) << relato.toStdString();
    ASSERT_TRUE(QFile::exists(copia));
    const QString resumo = dir.filePath("resumo.json");
    ASSERT_EQ(executa({"--db", cv, "--out", xml, "--summary", resumo}), 0) << saida.toStdString() << erros.toStdString();
    const QStringList problemas = xsd::validateDeliveryFile(xml);
    EXPECT_TRUE(problemas.isEmpty()) << problemas.mid(0, 10).join("\n").toStdString();

    // Every paper in proceedings of the base year is there, each with its edition.
    const QString id = "9000000000000012";
    // Counts the CV's proceedings papers of the base year: production type codes starting with
    // `12`.
    const int anais = conta(cv, "SELECT count(*) FROM EN_PRODUCAO_CIENTIF_TECNOL WHERE NRO_ID_TARQ = ?1 "
                                "AND substr(COD_TIPO_PRODUCAO, 1, 2) = '12' AND ANO_PRODUCAO = '2003'", id);
    ASSERT_GT(anais, 5);
    const QString conteudo = QString::fromLatin1(testsupport::readFile(xml));
    // Each such row must appear exactly once, and each must carry a numeric edition.
    EXPECT_EQ(conteudo.count("<trabalho_anais "), anais);
    static const QRegularExpression edicao("<trabalho_anais [^>]*edicao_evento=\"[0-9]+\"");
    EXPECT_EQ(conteudo.count(edicao), anais);
    EXPECT_TRUE(conteudo.contains(QString::fromUtf8("Docente Sintético P0012")));
    // And the productions of the run's summary are the file's: hundreds of them.
    const QJsonObject r = QJsonDocument::fromJson(testsupport::readFile(resumo)).object();
    // The JSON summary records the run's status and the count of each family of productions.
    EXPECT_EQ(r.value("codigo").toInt(), 0);
    EXPECT_GT(r.value("bibliografica").toInt() + r.value("tecnica").toInt() + r.value("artistica").toInt(), 250)
        << QJsonDocument(r).toJson().toStdString();
}

TEST_F(QuorelExport, ValueErrorsWriteTheReportAndNoFile)
{
    // A session kept open, then a production title lost from its working copy.
    ASSERT_EQ(executa({"--db", banco, "--out", dir.filePath("primeiro.xml"), "--keep-session"}), 0) << erros.toStdString();
    // `--keep-session` left the unpacked session folder in the tables, and the rest of this test
    // edits it.
    const QString sessao = modulo + "/Tabelas/" + QString::fromUtf8("MaríliaPRATES_31004016002P7_2003");
    ASSERT_TRUE(QDir(sessao).exists());
    QProcess dump;
    dump.start(testsupport::installRoot() + "/bin/cds-tool", {"dump", sessao + "/En_Producao_Cientif_Tecnol.cds"});
    ASSERT_TRUE(dump.waitForFinished(30000));
    // Dumps the productions table to text, blanks every occurrence of one book title, and rebuilds
    // the `.cds` file from the edited text.
    QString texto = QString::fromUtf8(dump.readAllStandardOutput());
    const QString titulo = QString::fromUtf8("Fundamentos de Sistemas de Informação Geográfica");
    ASSERT_TRUE(texto.contains(titulo));
    texto.replace(titulo, "");
    testsupport::writeFile(dir.filePath("livros.txt"), texto.toUtf8());
    QProcess build;
    build.start(testsupport::installRoot() + "/bin/cds-tool", {"build", dir.filePath("livros.txt"), sessao + "/En_Producao_Cientif_Tecnol.cds"});
    ASSERT_TRUE(build.waitForFinished(30000));
    ASSERT_EQ(build.exitCode(), 0) << build.readAllStandardError().toStdString();

    const QString xml = dir.filePath("entrega.xml");
    const QString relatorio = dir.filePath("erros.htm");
    // `--session` exports straight from the edited folder. The blank required title is a value
    // error: status 4 and no delivery file.
    EXPECT_EQ(executa({"--session", sessao, "--out", xml, "--errors", relatorio}), 4) << erros.toStdString();
    EXPECT_FALSE(QFile::exists(xml));
    const QString html = QString::fromUtf8(testsupport::readFile(relatorio));
    // The report shows the empty-value marker HTML-escaped.
    EXPECT_TRUE(html.contains("&lt;vazio&gt;")) << html.left(400).toStdString();
    EXPECT_TRUE(html.contains("charset=utf-8")) << html.left(400).toStdString();
    // Each value error is printed, as the check's errors are, not only counted.
    EXPECT_TRUE(erros.contains("1 erro(s) de valor")) << erros.toStdString();
    EXPECT_TRUE(saida.contains(QString::fromUtf8("1) Existem informações de caráter obrigatório que não foram preenchidas")))
        << saida.toStdString();
    EXPECT_TRUE(saida.contains(QString::fromUtf8("    Tipo: Livro\n"))) << saida.toStdString();
    EXPECT_TRUE(saida.contains("    Atributo: nome_producao\n")) << saida.toStdString();
    EXPECT_TRUE(saida.contains("    Valor: <vazio>\n")) << saida.toStdString();
}

// The cells of resumo.csv: UTF-8 with a byte-order mark, ';' between fields, quoted fields.
QList<QStringList> leCsv(const QString& arquivo)
{
    QByteArray bytes = testsupport::readFile(arquivo);
    // Checks for the byte-order mark and then skips those three bytes before decoding.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString texto = QString::fromUtf8(bytes.mid(3));
    QList<QStringList> linhas;
    QStringList atual;
    QString celula;
    bool aspas = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (aspas) {
            if (c == '"' && i + 1 < texto.size() && texto[i + 1] == '"') celula += '"', ++i;
            else if (c == '"') aspas = false;
            else celula += c;
        } else if (c == '"') {
            aspas = true;
        } else if (c == ';') {
            atual << celula;
            celula.clear();
        } else if (c == '\r') {
        } else if (c == '\n') {
            atual << celula;
            linhas << atual;
            atual.clear();
            celula.clear();
        } else {
            celula += c;
        }
    }
    return linhas;
}

TEST_F(QuorelExport, ACoordinatorsBatchSummarisesEveryCv)
{
    // The sample; the sample again in a folder of its own as cv.db; another professor (no
    // earlier answers: the check stops the file) also named cv.db; a file that is no database.
    QDir().mkpath(dir.filePath("a"));
    QDir().mkpath(dir.filePath("b"));
    const QString mesmo = dir.filePath("a/cv.db");
    ASSERT_TRUE(QFile::copy(banco, mesmo));
    const QString outro = dir.filePath("b/cv.db");
    QProcess synth;
    // A synthetic professor with no backup in the tables, so the check stops this one.
    synth.start(testsupport::installRoot() + "/bin/cv-synth", {"-n", "5", "-p", "7", outro});
    ASSERT_TRUE(synth.waitForFinished(60000));
    ASSERT_EQ(synth.exitCode(), 0) << synth.readAllStandardError().toStdString();
    const QString quebrado = dir.filePath("quebrado.db");
    // 4096 bytes of `x`, which cannot be opened as a database.
    testsupport::writeFile(quebrado, QByteArray(4096, 'x'));
    const QString pasta = dir.filePath("saida");
    QDir().mkpath(pasta);
    // A report an earlier batch left for the sample, which passes now.
    testsupport::writeFile(pasta + "/exemplo_erros.htm", "antigo");

    // Two CVs are written, one stops at the check and one fails, and the batch exits with 1. So a
    // failure outranks check errors, and both outrank success. `--jobs 2` runs two CVs at a time.
    EXPECT_EQ(executa({"--db", banco, "--db", mesmo, "--db", outro, "--db", quebrado, "--out-dir", pasta, "--jobs", "2"}), 1)
        << erros.toStdString();
    // Named as --help says: the database's name, -2 for the second cv.db.
    EXPECT_TRUE(QFile::exists(pasta + "/exemplo.xml"));
    EXPECT_FALSE(QFile::exists(pasta + "/exemplo_erros.htm"));
    EXPECT_TRUE(QFile::exists(pasta + "/cv.xml"));
    // The second `cv.db` is the synthetic professor: it gets the `-2` suffix and only an error
    // report.
    EXPECT_FALSE(QFile::exists(pasta + "/cv-2.xml"));
    EXPECT_TRUE(QFile::exists(pasta + "/cv-2_erros.htm"));
    EXPECT_FALSE(QFile::exists(pasta + "/quebrado.xml"));
    // Two copies of the same CV give byte-identical delivery files.
    EXPECT_EQ(testsupport::readFile(pasta + "/exemplo.xml"), testsupport::readFile(pasta + "/cv.xml"));
    EXPECT_TRUE(xsd::validateDeliveryFile(pasta + "/exemplo.xml").isEmpty());
    EXPECT_TRUE(QString::fromUtf8(testsupport::readFile(pasta + "/cv-2_erros.htm")).contains("<li>Erro "));

    const QList<QStringList> csv = leCsv(pasta + "/resumo.csv");
    // A header row plus one row per input.
    ASSERT_EQ(csv.size(), 5);
    const QStringList cabecalho = csv[0];
    // Looks cells up by header name, so reordered columns still pass. A missing column fails the
    // expectation and yields an empty string.
    auto celula = [&](int linha, const char* coluna) {
        const qsizetype i = cabecalho.indexOf(QString::fromUtf8(coluna));
        EXPECT_GE(i, 0) << coluna;
        return i < 0 ? QString() : csv[linha].value(i);
    };
    for (int l = 1; l <= 4; ++l) ASSERT_EQ(csv[l].size(), cabecalho.size()) << l;
    // In the order given, whatever order they ended in.
    EXPECT_EQ(celula(1, "Banco de dados"), banco);
    EXPECT_EQ(celula(2, "Banco de dados"), mesmo);
    EXPECT_EQ(celula(3, "Banco de dados"), outro);
    EXPECT_EQ(celula(4, "Banco de dados"), quebrado);
    EXPECT_EQ(celula(1, "Professor"), QString::fromUtf8("Marília Conceição D'Ávila Prates"));
    EXPECT_EQ(celula(1, "Currículo"), "7730512946813827");
    EXPECT_TRUE(celula(1, "Programa").contains("31004016002P7")) << celula(1, "Programa").toStdString();
    EXPECT_EQ(celula(1, "Ano-base"), "2003");
    EXPECT_EQ(celula(1, "Resultado"), "arquivo gravado");
    // What the delivery file carries.
    const QByteArray xml = testsupport::readFile(pasta + "/exemplo.xml");
    // Children of each family element and co-author elements, as a reader of the file sees them.
    QMap<QString, int> filhos, nomes;
    {
        // Keeps a stack of open element names. `filhos` counts the direct children under each
        // element name and `nomes` counts each name's occurrences. For example
        // `<bibliografica><a/><b/></bibliografica>` gives `filhos["bibliografica"] == 2`.
        QXmlStreamReader leitor(xml);
        QStringList caminho;
        while (!leitor.atEnd()) {
            leitor.readNext();
            if (leitor.isStartElement()) {
                if (!caminho.isEmpty()) ++filhos[caminho.last()];
                caminho << leitor.name().toString();
                ++nomes[caminho.last()];
            } else if (leitor.isEndElement()) {
                caminho.removeLast();
            }
        }
        ASSERT_FALSE(leitor.hasError()) << leitor.errorString().toStdString();
    }
    auto elementos = [&](const char* pai) { return filhos.value(QString::fromLatin1(pai)); };
    // The summary's family counts must equal the children of those family elements in the file
    // itself.
    EXPECT_EQ(celula(1, "Bibliográfica"), QString::number(elementos("bibliografica")));
    EXPECT_EQ(celula(1, "Técnica"), QString::number(elementos("tecnica")));
    EXPECT_EQ(celula(1, "Artística"), QString::number(elementos("artistica")));
    EXPECT_EQ(celula(1, "Coautores"), QString::number(nomes.value("co_autores")));
    EXPECT_NE(celula(1, "Bibliográfica"), "0");
    EXPECT_EQ(celula(1, "Erros"), "0");
    EXPECT_EQ(celula(1, "Arquivo de entrega"), "exemplo.xml");
    EXPECT_EQ(celula(1, "Relatório de erros"), "");
    EXPECT_EQ(celula(2, "Arquivo de entrega"), "cv.xml");
    EXPECT_EQ(celula(3, "Professor"), QString::fromUtf8("Docente Sintético P0007"));
    EXPECT_EQ(celula(3, "Resultado"), QString::fromUtf8("erros na verificação"));
    EXPECT_GT(celula(3, "Erros").toInt(), 0);
    EXPECT_EQ(celula(3, "Arquivo de entrega"), "");
    EXPECT_EQ(celula(3, "Relatório de erros"), "cv-2_erros.htm");
    EXPECT_EQ(celula(4, "Resultado"), "falha");
    EXPECT_FALSE(celula(4, "Observação").isEmpty());
    EXPECT_EQ(celula(4, "Professor"), "");

    const QString html = QString::fromUtf8(testsupport::readFile(pasta + "/resumo.html"));
    EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">"));
    EXPECT_TRUE(html.contains("<a href=\"exemplo.xml\">exemplo.xml</a>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<a href=\"cv-2_erros.htm\">cv-2_erros.htm</a>")) << html.toStdString();
    EXPECT_TRUE(html.contains(QString::fromUtf8("Docente Sintético P0007")));
    // The same table on the terminal; the check's own list of the CV that failed it.
    const QStringList tabela = saida.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(tabela.size(), 5) << saida.toStdString();
    EXPECT_TRUE(tabela[0].startsWith("Banco de dados ")) << saida.toStdString();
    // `simplified()` collapses the column padding, so the header must equal the column names
    // joined by single spaces.
    EXPECT_EQ(tabela[0].simplified(), lote::Colunas().join(' '));
    const QStringList ordem{banco, mesmo, outro, quebrado};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(tabela[i + 1].startsWith(ordem[i] + ' ')) << tabela[i + 1].toStdString();
    EXPECT_TRUE(saida.contains("cv-2_erros.htm"));
    EXPECT_TRUE(erros.contains(outro + QString::fromUtf8(": erros na verificação"))) << erros.toStdString();
    // The failing CV's check errors are printed on stderr, indented under its path.
    EXPECT_TRUE(erros.contains("        Erro ")) << erros.toStdString();

    // Every file written: 0. The sample and the professor without answers: 3.
    EXPECT_EQ(executa({"--db", banco, "--db", mesmo, "--out-dir", pasta}), 0) << erros.toStdString();
    EXPECT_EQ(executa({"--db", banco, "--db", outro, "--out-dir", pasta, "--jobs", "1"}), 3) << erros.toStdString();
    // One --db with --out-dir is a batch of one.
    QDir(pasta).removeRecursively();
    EXPECT_EQ(executa({"--db", banco, "--out-dir", pasta}), 0) << erros.toStdString();
    EXPECT_TRUE(QFile::exists(pasta + "/exemplo.xml"));
    // A header plus one row.
    EXPECT_EQ(leCsv(pasta + "/resumo.csv").size(), 2);
}

QString estado(const QString& banco, const QString& tabelas);

TEST_F(QuorelExport, WhatABatchCannotHonourIsRefusedBeforeAnyWork)
{
    const QString outro = dir.filePath("outro.db");
    ASSERT_TRUE(QFile::copy(banco, outro));
    const QString pasta = dir.filePath("saida");
    // Snapshot taken before the refused runs; every case must leave it unchanged.
    const QString antes = estado(banco, modulo + "/Tabelas");
    const struct {
        QStringList args;
        const char* mensagem;
    } casos[] = {
        {{"--errors", dir.filePath("e.htm")}, "A opção --errors é para um currículo só"},
        {{"--out", dir.filePath("x.xml")}, "A opção --out é para um currículo só"},
        {{"--report", dir.filePath("r.htm")}, "A opção --report é para um currículo só"},
        {{"--pdf", dir.filePath("r.pdf")}, "A opção --pdf é para um currículo só"},
        {{"--cv", "7730512946813827"}, "A opção --cv é para um currículo só"},
        {{"--keep-session"}, "A opção --keep-session é para um currículo só"},
        {{"--db", dir.filePath("./exemplo.db")}, "foi indicado mais de uma vez"},
        {{"--jobs", "0"}, "--jobs: 0"},
        {{"--jobs", "dois"}, "--jobs: dois"},
        {{"--out-dir", modulo + "/Tabelas"}, "pasta de trabalho da sessão"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // Every case is added to a valid two-CV batch. Status 2 with no `[1/` progress line means
        // the arguments were refused before any stage started.
        EXPECT_EQ(executa(QStringList{"--db", banco, "--db", outro, "--out-dir", pasta} + c.args), 2) << erros.toStdString();
        EXPECT_TRUE(erros.contains(QString::fromUtf8(c.mensagem))) << erros.toStdString();
        EXPECT_FALSE(erros.contains("[1/")) << erros.toStdString();
        EXPECT_EQ(estado(banco, modulo + "/Tabelas"), antes);
    }
    // No refused batch may leave a summary behind.
    EXPECT_FALSE(QFile::exists(pasta + "/resumo.csv"));
}

TEST_F(QuorelExport, BadArgumentsAreRefused)
{
    EXPECT_EQ(executa({"--db", banco, "--year", "1999"}), 2);
    EXPECT_TRUE(erros.contains(QString::fromUtf8("Ano-base inválido"))) << erros.toStdString();
    // A missing database is a failure (status 1), not a bad argument (status 2).
    EXPECT_EQ(executa({"--db", dir.filePath("nao-existe.db")}), 1);
    EXPECT_TRUE(erros.contains(QString::fromUtf8("não existe"))) << erros.toStdString();
    EXPECT_EQ(executa({"--help"}), 0);
    EXPECT_TRUE(saida.contains("--session")) << saida.toStdString();
    // How the batch names its files, and every exit status.
    for (const char* trecho : {"<nome>.xml", "<nome>_erros.htm", "resumo.html", "resumo.csv", "cv-2.xml", "--jobs",
                               "0 arquivo gravado", "1 falha", "2 argumentos inválidos", "3 a verificação encontrou erros",
                               "4 erros de valor", "5 arquivo gravado, mas o e-mail não foi enviado"})
        EXPECT_TRUE(saida.contains(QString::fromUtf8(trecho))) << trecho;
    EXPECT_EQ(executa({"--db", banco, "--no-such-option"}), 2);
}

// Everything the tool could harm: the CV's bytes and the tables folder (its files and their
// sizes, the session folders, the backups).
QString estado(const QString& banco, const QString& tabelas)
{
    // Combines the SHA-1 of the CV database's bytes with the path and size of every entry under
    // the tables folder, hidden ones included. Sorting makes the result independent of iteration
    // order.
    QStringList l{QString::fromLatin1(QCryptographicHash::hash(testsupport::readFile(banco), QCryptographicHash::Sha1).toHex())};
    QDirIterator it(tabelas, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        l << it.filePath() + QLatin1Char(' ') + QString::number(it.fileInfo().size());
    }
    l.sort();
    return l.join(QLatin1Char('\n'));
}

TEST_F(QuorelExport, ArgumentsThatWouldHarmTheCvOrTheSessionAreRefusedBeforeAnyWork)
{
    // A symbolic link to the CV, so that `--out ./atalho.db` has to be recognised as the input
    // file through the link.
    QFile::link(banco, dir.filePath("atalho.db"));
    const QString antes = estado(banco, modulo + "/Tabelas");
    const struct {
        QStringList args;
        const char* mensagem;
    } casos[] = {
        {{"--out", "exemplo.db"}, "é um dos arquivos de entrada"},
        {{"--out", "./atalho.db"}, "é um dos arquivos de entrada"},
        {{"--out", "x.xml", "--errors", "exemplo.db"}, "é um dos arquivos de entrada"},
        {{"--out", "x.xml", "--report", "./x.xml"}, "mesmo arquivo"},
        {{"--out", modulo + "/Tabelas/x.xml"}, "pasta de trabalho da sessão"},
        {{"--year", " 2003"}, "Ano-base inválido"},
        {{"--year", "+2003"}, "Ano-base inválido"},
        {{"--year", "02003"}, "Ano-base inválido"},
        {{"--year", "2003 "}, "Ano-base inválido"},
        {{"--institution", "ZZZ999"}, "Instituição desconhecida: ZZZ999"},
        {{"--course", "99999999"}, "Curso desconhecido: 99999999"},
        {{"--cv", "0000000000000000"}, "O currículo 0000000000000000 não existe"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // Each case runs against the single sample CV: status 2, the expected message, and the CV
        // and tables unchanged.
        EXPECT_EQ(executa(QStringList{"--db", banco} + c.args), 2) << erros.toStdString();
        EXPECT_TRUE(erros.contains(QString::fromUtf8(c.mensagem))) << erros.toStdString();
        EXPECT_EQ(estado(banco, modulo + "/Tabelas"), antes);
    }
    // None of the cases that named `x.xml` may have created it.
    EXPECT_FALSE(QFile::exists(dir.filePath("x.xml")));
}

TEST_F(QuorelExport, ACvWithoutDatesOrNumbersExportsWithoutInternalTypeErrors)
{
    // A CV whose optional dates and numbers are null, or empty text (which a Jet column of
    // those types cannot even hold): no internal type error, and the birth year the file
    // gives a CV without a birth date.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(banco.toUtf8().constData(), &db), SQLITE_OK);
    // Clears the professor's birth date, so the file has to fall back to the birth year asserted
    // below.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE EN_RECURSO_HUMANO SET DTA_NASC = NULL", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const QString xml = dir.filePath("sem-nascimento.xml");
    ASSERT_EQ(executa({"--db", banco, "--out", xml}), 0) << erros.toStdString();
    EXPECT_TRUE(testsupport::readFile(xml).contains("ano_nascimento=\"1899\""));

    ASSERT_EQ(sqlite3_open(banco.toUtf8().constData(), &db), SQLITE_OK);
    // Every non-key number and date column of the CV as empty text.
    sqlite3_stmt* st = nullptr;
    // Lists every non-key column of every table whose declared type contains INT, DATE or REAL,
    // except columns starting with `SEQ_`, `NRO_ID` or `COD_`. The backslash escape makes the
    // underscore literal in `LIKE`.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                                 "WHERE m.type = 'table' AND p.pk = 0 AND p.name NOT LIKE 'SEQ\\_%' ESCAPE '\\' "
                                 "AND p.name NOT LIKE 'NRO\\_ID%' ESCAPE '\\' AND p.name NOT LIKE 'COD\\_%' ESCAPE '\\' "
                                 "AND (upper(p.type) LIKE '%INT%' OR upper(p.type) LIKE '%DATE%' OR upper(p.type) LIKE '%REAL%')",
                                 -1, &st, nullptr),
              SQLITE_OK);
    QStringList comandos;
    while (sqlite3_step(st) == SQLITE_ROW)
        comandos << QStringLiteral("UPDATE %1 SET %2 = ''").arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                                                              QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    sqlite3_finalize(st);
    // At least eleven columns, so the change reaches well beyond a single table.
    ASSERT_GT(comandos.size(), 10);
    // Each UPDATE's result is ignored; the run below is what gets checked.
    for (const QString& c : comandos) sqlite3_exec(db, c.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const int r = executa({"--db", banco, "--out", dir.filePath("vazio.xml")});
    // Any of the normal outcomes is accepted. Only the absence of the type-mismatch messages
    // matters here.
    EXPECT_TRUE(r == 0 || r == 3 || r == 4) << r << erros.toStdString();
    EXPECT_FALSE(erros.contains(QString::fromUtf8("Tipo incompatível"))) << erros.toStdString();
    EXPECT_FALSE(erros.contains(QString::fromUtf8("Tipos incompatíveis"))) << erros.toStdString();
}

TEST_F(QuorelExport, ARunNeverWorksOnASessionAnotherRunHolds)
{
    const QString xml = dir.filePath("entrega.xml");
    {
        // This process holds the session's `.trava` lock exclusively. The owner text it writes is
        // what the tool quotes in its refusal.
        plat::FileLock outro;
        QDir().mkpath(modulo + "/Tabelas");
        ASSERT_TRUE(outro.Lock(modulo + "/Tabelas/" + QString(kBackup).replace(".b1", ".trava"), plat::FileLock::Exclusive, 0));
        outro.WriteOwner("processo de teste");
        const QString antes = estado(banco, modulo + "/Tabelas");
        // With `--wait 0` the run fails at once with status 1 and touches nothing.
        EXPECT_EQ(executa({"--db", banco, "--out", xml, "--wait", "0"}), 1);
        EXPECT_TRUE(erros.contains(QString::fromUtf8("já está aberta em outro programa (processo de teste)"))) << erros.toStdString();
        EXPECT_EQ(estado(banco, modulo + "/Tabelas"), antes);
        EXPECT_FALSE(QFile::exists(xml));
    }
    // Two runs of one session started together: the second waits for the first, both give
    // the same file, and the backup keeps the professor's answers for the next one.
    auto a = inicia({"--db", banco, "--out", dir.filePath("a.xml")});
    // Both runs start together. The second may wait up to 120 seconds for the first one's lock,
    // and each must still give the same file.
    auto b = inicia({"--db", banco, "--out", dir.filePath("b.xml"), "--wait", "120"});
    ASSERT_EQ(termina(*a), 0) << erros.toStdString();
    ASSERT_EQ(termina(*b), 0) << erros.toStdString();
    const QByteArray primeiro = testsupport::readFile(dir.filePath("a.xml"));
    EXPECT_TRUE(primeiro.contains("edicao_evento=\"XVIII\""));
    EXPECT_EQ(testsupport::readFile(dir.filePath("b.xml")), primeiro);
    // A third run resumes from the backup left by the concurrent pair and must give that same
    // file.
    ASSERT_EQ(executa({"--db", banco, "--out", xml}), 0) << erros.toStdString();
    EXPECT_EQ(testsupport::readFile(xml), primeiro);
}

TEST_F(QuorelExport, RunsOfDifferentSessionsShareTheInstallationWithoutHarm)
{
    // Each year alone, twice (the second resumes from the first one's backup): what a run of
    // it gives when nothing else runs.
    QMap<QString, int> esperado;
    QMap<QString, QByteArray> arquivo;
    // Each year runs twice. The second run resumes from the first one's backup, and its status and
    // file become the reference.
    for (const QString ano : {"2003", "2002"})
        for (int vez = 0; vez < 2; ++vez) {
            esperado[ano] = executa({"--db", banco, "--year", ano, "--out", dir.filePath(ano + ".xml")});
            arquivo[ano] = testsupport::readFile(dir.filePath(ano + ".xml"));
        }
    // Only the base year of the sample is required to pass; the other year's status is simply
    // compared from run to run.
    ASSERT_EQ(esperado["2003"], 0) << erros.toStdString();
    // Then both years at once, a few times: the same outcome and file each time, and the
    // shared tables are gone only once both runs are over.
    for (int vez = 0; vez < 3; ++vez) {
        SCOPED_TRACE(vez);
        QFile::remove(dir.filePath("2003.xml"));
        QFile::remove(dir.filePath("2002.xml"));
        // Different years use different sessions but share the module's tables. Their results must
        // match the solo runs.
        auto a = inicia({"--db", banco, "--year", "2003", "--out", dir.filePath("2003.xml")});
        auto b = inicia({"--db", banco, "--year", "2002", "--out", dir.filePath("2002.xml")});
        EXPECT_EQ(termina(*a), esperado["2003"]) << erros.toStdString();
        EXPECT_EQ(testsupport::readFile(dir.filePath("2003.xml")), arquivo["2003"]);
        EXPECT_EQ(termina(*b), esperado["2002"]) << erros.toStdString() << saida.toStdString();
        EXPECT_EQ(testsupport::readFile(dir.filePath("2002.xml")), arquivo["2002"]);
        // After both runs no unpacked `.cds` file remains in the shared tables.
        EXPECT_TRUE(QDir(modulo + "/Tabelas").entryList({"*.cds"}, QDir::Files).isEmpty());
    }
}

TEST_F(QuorelExport, NotResumingKeepsTheEarlierBackupAside)
{
    const QByteArray backup = testsupport::readFile(modulo + "/Tabelas/" + kBackup);
    EXPECT_EQ(executa({"--db", banco, "--out", dir.filePath("x.xml"), "--resume", "no"}), 3);
    // `--resume no` moves the old backup aside under a name with an `.anterior-` suffix. Exactly
    // one such file must exist, byte-identical to the old backup and named on stderr.
    const QStringList guardadas = QDir(modulo + "/Tabelas").entryList({kBackup + ".anterior-*"}, QDir::Files);
    ASSERT_EQ(guardadas.size(), 1);
    EXPECT_EQ(testsupport::readFile(modulo + "/Tabelas/" + guardadas.first()), backup);
    EXPECT_TRUE(erros.contains(guardadas.first())) << erros.toStdString();
}

TEST_F(QuorelExport, TheFileCanBeMailedToTheProgramme)
{
    // A local SMTP receiver that records each message it gets. The test stops if it could not
    // start.
    SmtpSink servidor;
    ASSERT_TRUE(servidor.ok()) << servidor.problem().toStdString();
    const QString xml = dir.filePath("entrega.xml");
    ASSERT_EQ(executa({"--db", banco, "--out", xml, "--mail-to", "coordenacao@ppgcc.example.br", "--mail-from",
                       "marilia.prates@ufvan.example.br", "--smtp", QString("127.0.0.1:%1").arg(servidor.port())}),
              0)
        << erros.toStdString();
    ASSERT_EQ(servidor.messages(), 1);
    const QJsonObject m = servidor.message(1);
    EXPECT_EQ(m["mail_from"].toString(), "marilia.prates@ufvan.example.br");
    const QJsonArray para = m["rcpt_tos"].toArray();
    // The envelope sender also receives a copy.
    ASSERT_EQ(para.size(), 2);   // the programme and the professor's copy
    EXPECT_EQ(para[0].toString(), "coordenacao@ppgcc.example.br");
    EXPECT_EQ(para[1].toString(), "marilia.prates@ufvan.example.br");
    const QJsonObject msg = m["message"].toObject();
    EXPECT_EQ(msg["subject"].toString(), QString::fromUtf8("Arquivo do professor :Marília Conceição D'Ávila Prates- ano de 2003"));
    const QJsonArray anexos = msg["attachments"].toArray();
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_EQ(anexos[0].toObject()["filename"].toString(), "entrega.xml");
    // The attachment must be the delivery file byte for byte, checked through its SHA-256.
    EXPECT_EQ(anexos[0].toObject()["sha256"].toString(),
              QString(QCryptographicHash::hash(testsupport::readFile(xml), QCryptographicHash::Sha256).toHex()));

    // A server that refuses the connection: the file stays, the failure is reported.
    ClosedPort fechada;
    QFile::remove(xml);
    // The host is given in brackets here. A refused connection gives status 5, and the written
    // file stays.
    EXPECT_EQ(executa({"--db", banco, "--out", xml, "--mail-to", "coordenacao@ppgcc.example.br", "--mail-from",
                       "marilia.prates@ufvan.example.br", "--smtp", QString("[127.0.0.1]:%1").arg(fechada.port())}),
              5);
    EXPECT_TRUE(QFile::exists(xml));
    // The session closed as on success: the professor's answers are kept.
    EXPECT_TRUE(erros.contains(QString::fromUtf8("Sessão guardada em"))) << erros.toStdString();
    // The error names the host without the brackets, followed by the port.
    EXPECT_TRUE(erros.contains(QString::fromUtf8("Erro: Não foi possível conectar ao servidor de e-mail 127.0.0.1 (porta %1)")
                                   .arg(fechada.port())))
        << erros.toStdString();
}

TEST_F(QuorelExport, MailOptionsThatCannotBeSentAreRefusedBeforeAnyWork)
{
    const QString xml = dir.filePath("entrega.xml");
    const QString smtp = "127.0.0.1:2525";
    const QString de = "marilia.prates@ufvan.example.br";
    struct Caso {
        const char* oque;
        QStringList args;
        QString trecho;   // part of what the tool says
    };
    const Caso casos[] = {
        {"empty --mail-to", {"--mail-to", "", "--mail-from", de, "--smtp", smtp}, "indique os destinatários em --mail-to"},
        {"blank --mail-to", {"--mail-to", " , ; ", "--mail-from", de, "--smtp", smtp}, "Falta preencher o campo do destinatário"},
        {"--mail-from and --smtp without --mail-to", {"--mail-from", de, "--smtp", smtp}, "indique os destinatários em --mail-to"},
        {"--smtp alone", {"--smtp", smtp}, "indique os destinatários em --mail-to"},
        {"no --smtp", {"--mail-to", "c@ppgcc.example.br", "--mail-from", de}, "indique --mail-from e --smtp"},
        {"port that is no number", {"--mail-to", "c@ppgcc.example.br", "--mail-from", de, "--smtp", "127.0.0.1:abc"},
         QString::fromUtf8("Porta do servidor de e-mail inválida em --smtp: \"abc\"")},
        {"port zero", {"--mail-to", "c@ppgcc.example.br", "--mail-from", de, "--smtp", "127.0.0.1:0"}, "em --smtp: \"0\""},
        {"port too high", {"--mail-to", "c@ppgcc.example.br", "--mail-from", de, "--smtp", "[::1]:65536"}, "em --smtp: \"65536\""},
        {"empty port", {"--mail-to", "c@ppgcc.example.br", "--mail-from", de, "--smtp", "127.0.0.1:"}, "em --smtp: \"\""},
        {"recipient with a line break", {"--mail-to", "c@ppgcc.example.br\r\nRCPT TO:<evil@x.example>", "--mail-from", de, "--smtp", smtp},
         QString::fromUtf8("\"Destinatário\" não pode conter quebras de linha")},
        {"recipient name encoded as a line break and a header",
         {"--mail-to", "=?UTF-8?B?DQpCY2M6IGV2aWxAeC5leGFtcGxl?= <a@x.example>", "--mail-from", de, "--smtp", smtp},
         "\\r\\nBcc: evil@x.example"},
        {"local part beyond 64", {"--mail-to", QString(65, 'c') + "@ppgcc.example.br", "--mail-from", de, "--smtp", smtp},
         QString::fromUtf8("endereço de e-mail longo demais")},
        {"sender with escape sequences", {"--mail-to", "c@ppgcc.example.br", "--mail-from", "a\x1b[2J@x.example", "--smtp", smtp},
         "\\u001b[2J"},
        {"mail for a batch", {"--db", banco, "--mail-to", "c@ppgcc.example.br", "--mail-from", de, "--smtp", smtp},
         "para um currículo só"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oque);
        // Each case is added to a single-CV run with `--out`. The last case adds a second `--db`,
        // which makes it a batch.
        EXPECT_EQ(executa(QStringList{"--db", banco, "--out", xml} + c.args), 2) << erros.toStdString();
        EXPECT_TRUE(erros.contains(c.trecho)) << erros.toStdString();
        // Nothing typed is echoed raw, and nothing was started.
        EXPECT_FALSE(erros.contains('\r') || erros.contains(QChar(0x1b))) << erros.toStdString();
        EXPECT_FALSE(erros.contains("[1/")) << erros.toStdString();
        EXPECT_FALSE(QFile::exists(xml));
        // A refused run never unpacks the session folder.
        EXPECT_FALSE(QDir(modulo + "/Tabelas/" + QString::fromUtf8("MaríliaPRATES_31004016002P7_2003")).exists());
    }
}
