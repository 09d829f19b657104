// The host stand-in loads the built module library for real (dlopen), lists it, runs it.
#include "HostModules.h"
#include "HostWindow.h"
#include "support/GuiSupport.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCryptographicHash>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QCoreApplication>
#include <QPainter>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Full menu path the module reports, with "//" between levels and "&" before access keys; the
// entry's menuPath and the --list output are compared against it verbatim.
const char kMenu[] = "//&Arquivo//E&xportar dados//Pró-Quorel Professor 2.5";
// Expected description: the action's status tip and the text --list prints after the tab.
const char kDescricao[] = "Exportação para Pós-Graduação";

// A private installation: the module library in its own module folder, and a small CV.
// The run is answered by a script: the programme dialog is cancelled, messages get OK.
struct Instalacao {
    // Owns every file the installation writes; all of it is removed when the struct is destroyed.
    QTemporaryDir dir;
    testsupport::ScopedSettingsRoot settings;
    QString modulos, banco, respostas;
    // The variable's value before the constructor replaced it, put back by the destructor so other
    // tests see the environment as it was.
    QByteArray respostasAntes;
    // Lays out Modulos/ProQuorelProfessor with the built library, its Imagens and fresh tables,
    // the same shape loadModules scans; the copy calls' results are not checked, so a missing
    // build product shows up later as a load error or a wrong entry count.
    Instalacao()
    {
        modulos = dir.path() + "/Modulos";
        const QString pasta = modulos + "/ProQuorelProfessor";
        QDir().mkpath(pasta);
        QFile::copy(testsupport::moduleDir() + "/libProQuorelProfessor.so", pasta + "/libProQuorelProfessor.so");
        testsupport::copyTree(testsupport::moduleDir() + "/Imagens", pasta + "/Imagens");
        testsupport::copyInstallationTables(pasta + "/Tabelas");
        respostas = dir.path() + "/respostas.txt";
        // Script for an in-process run: cancel the programme dialog, then each line pairs a reply
        // code with a pattern matched against a message's text, "^" anchoring it and ".*" taking
        // any message left over.
        testsupport::writeFile(respostas, "janela fDexExportaCursoPG clica btnCancelar\n6 ^Tem certeza\n1 .*\n");
        respostasAntes = qgetenv("VITRUM_RESPOSTAS");
        // In-process runs such as acao->trigger() below take no --answers option, so the script
        // reaches the module through this variable; child processes started with
        // systemEnvironment() inherit it too.
        qputenv("VITRUM_RESPOSTAS", QFile::encodeName(respostas));
        banco = dir.path() + "/cv.db";
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(banco).constData(), &db);
        // Smallest schema openDatabase accepts: the researcher table with identifier and name plus
        // one row. The refusal cases further down show that dropping NME_RH or the row makes the
        // open fail.
        sqlite3_exec(db, "CREATE TABLE EN_RECURSO_HUMANO (NRO_ID_TARQ TEXT PRIMARY KEY, NME_RH TEXT);"
                         "INSERT INTO EN_RECURSO_HUMANO VALUES ('K4700001', 'Helena Prado');", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ~Instalacao() { qputenv("VITRUM_RESPOSTAS", respostasAntes); }
};

} // namespace

// Walks the whole lifecycle in one process: open the CV, dlopen the module, list its entry, build
// the menus, then run the entry and check the calls it made back to the host.
TEST(Host, LoadsListsRunsAndDestroysTheModule)
{
    Instalacao inst;
    HostModules host;
    // openDatabase reports success with an empty string and failure with a message, so an empty
    // result is the pass condition.
    ASSERT_EQ(host.openDatabase(inst.banco), "");
    // The CV identifier is read from the one row of EN_RECURSO_HUMANO.
    EXPECT_EQ(host.answers.cvIdentifier, "K4700001");
    host.loadModules(inst.modulos);
    ASSERT_TRUE(host.errors().isEmpty()) << host.errors().join("\n").toStdString();
    // Exactly one entry, because only one library was copied into the module folder.
    ASSERT_EQ(host.entries().size(), 1u);
    const HostEntry& e = host.entries()[0];
    EXPECT_EQ(e.menuPath, QString::fromUtf8(kMenu));
    EXPECT_EQ(e.description, QString::fromUtf8(kDescricao));
    EXPECT_FALSE(e.menuIconPng.isEmpty());
    // find accepts the last menu segment alone or the path with single slashes and no access-key
    // ampersands; both must resolve to the same entry object.
    EXPECT_EQ(host.find(QString::fromUtf8("Pró-Quorel Professor 2.5")), &e);
    EXPECT_EQ(host.find("Arquivo/Exportar dados/Pró-Quorel Professor 2.5"), &e);

    HostWindow janela(host);
    janela.show();
    QAction* acao = janela.actionFor(e);
    ASSERT_NE(acao, nullptr);
    EXPECT_EQ(acao->text(), QString::fromUtf8("Pró-Quorel Professor 2.5"));
    EXPECT_EQ(acao->statusTip(), QString::fromUtf8(kDescricao));
    // The nested menus keep their access keys.
    QMenu* arquivo = nullptr;
    // Menu bar texts keep their "&", so the match is on "&Arquivo", not "Arquivo".
    for (QAction* a : janela.menuBar()->actions())
        if (a->text() == "&Arquivo") arquivo = a->menu();
    ASSERT_NE(arquivo, nullptr);
    // The host's own entries, the modules' between separators, then Sair.
    QStringList textos;
    // Separators are recorded as "-" so the expected list shows the layout: the host's own items,
    // the module submenu between separators, then Sair.
    for (QAction* a : arquivo->actions()) textos << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(textos, (QStringList{QString::fromUtf8("&Abrir currículo…"), QString::fromUtf8("Currículos &recentes"), "-",
                                   "E&xportar dados", "-", "Sai&r"}));
    testsupport::saveScreenshot(&janela, "host_main_window");

    // Runs synchronously; the script from VITRUM_RESPOSTAS cancels the programme dialog, so the
    // run ends without a session.
    acao->trigger();   // create, bind and run, destroy
    // operations records each request code the module sent to the host, in order: two extended
    // requests, then the database request.
    EXPECT_EQ(host.answers.operations, (std::vector<int>{VIT_OP_EXTENDED, VIT_OP_EXTENDED, VIT_OP_DATABASE}));
    // A count of 1 means only the host's own reference is left, so the module's reference was
    // released during its cleanup.
    EXPECT_EQ(host.database()->refs, 1);   // the module released its reference at cleanup
}

TEST(Host, ScreenshotOfTheSampleCvWithTheModulesMenuOpen)
{
    // What a professor sees: the sample CV open, Arquivo > Exportar dados unfolded.
    Instalacao inst;
    const QString exemplo = inst.dir.filePath("exemplo.db");
    ASSERT_TRUE(QFile::copy(testsupport::installRoot() + "/Curriculos/exemplo.db", exemplo));
    HostModules host;
    ASSERT_EQ(host.openDatabase(exemplo), "");
    host.loadModules(inst.modulos);
    HostWindow janela(host);
    // A fixed size keeps the saved picture the same from run to run.
    janela.resize(760, 440);
    janela.show();
    QMenu* arquivo = janela.findChild<QMenu*>("mnuArquivo");
    ASSERT_NE(arquivo, nullptr);
    QMenu* exportar = nullptr;
    for (QAction* a : arquivo->actions())
        if (a->menu() && a->text() == "E&xportar dados") exportar = a->menu();
    ASSERT_NE(exportar, nullptr);
    // Opens Arquivo just below its title in the menu bar; actionGeometry is in menu-bar
    // coordinates, so it is mapped through the window to screen coordinates.
    arquivo->popup(janela.mapToGlobal(janela.menuBar()->actionGeometry(arquivo->menuAction()).bottomLeft()));
    // Highlights Exportar dados the way hovering would, so the unfolded submenu looks attached to
    // it.
    arquivo->setActiveAction(exportar->menuAction());
    QAction* acaoExportar = exportar->menuAction();
    // The submenu opens at the top-right corner of its item, where a real cascade appears.
    exportar->popup(arquivo->mapToGlobal(arquivo->actionGeometry(acaoExportar).topRight()));
    // value(0) gives a null action instead of failing if the submenu were empty.
    exportar->setActiveAction(exportar->actions().value(0));
    // Lets both popups show and lay out before they are grabbed.
    QCoreApplication::processEvents();
    // The menus are windows of their own: painted over the window's picture where they stand.
    QPixmap imagem = janela.grab();
    {
        QPainter pintor(&imagem);
        // Each menu's screen position is turned back into window coordinates so its own grab lands
        // where it stands over the window.
        for (QMenu* m : {arquivo, exportar}) pintor.drawPixmap(janela.mapFromGlobal(m->pos()), m->grab());
    }
    EXPECT_TRUE(imagem.save(testsupport::screenshotDir() + "/host_menu_exportar.png"));
    exportar->close();
    arquivo->close();
}

TEST(Host, ABrokenLibraryIsReportedAndTheOthersStillLoad)
{
    Instalacao inst;
    // A readable file with a library's name that dlopen cannot load, placed in a module folder of
    // its own.
    testsupport::writeFile(inst.modulos + "/Quebrado/libQuebrado.so", "not an ELF file");
    HostModules host;
    host.loadModules(inst.modulos);
    ASSERT_EQ(host.errors().size(), 1);
    // The error starts with the failing library's full path and ": ", followed by the loader's
    // reason.
    EXPECT_TRUE(host.errors()[0].startsWith(inst.modulos + "/Quebrado/libQuebrado.so: "));
    // The failure does not stop the scan: the good module is still listed.
    EXPECT_EQ(host.entries().size(), 1u);
}

TEST(Host, DatabaseProblemsGiveClearErrors)
{
    QTemporaryDir d;
    HostModules host;
    EXPECT_TRUE(host.openDatabase(d.filePath("nada.db")).contains(QString::fromUtf8("não existe")));
    // A failed open leaves the host with no database.
    EXPECT_EQ(host.database(), nullptr);
}

namespace {

// sqlite3_open creates the file when it is missing, which is how the helpers below build each test
// database.
sqlite3* abre(const QString& caminho)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(caminho).constData(), &db);
    return db;
}

// Runs a script of several statements through sqlite3_exec; a failure is a non-fatal expectation
// carrying SQLite's message, and freeing a null message is harmless.
void executa(const QString& caminho, const char* sql)
{
    sqlite3* db = abre(caminho);
    char* erro = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &erro), SQLITE_OK) << (erro ? erro : "");
    sqlite3_free(erro);
    sqlite3_close(db);
}

// A CV whose years are known: productions of 2001 and 2003, an activity from 1998 to 2004,
// and another researcher's rows that must not count.
QString cvDeAnosConhecidos(const QString& pasta, const QString& nome = "anos.db")
{
    const QString caminho = pasta + "/" + nome;
    // Known answers for the summary: K1's activities 1998–2004 and 2000–(no end) give first year
    // 1998 and last 2004; K1 has three productions, two in 2001 and one in 2003. K2's rows fall
    // outside those numbers, and K1's 1923 work in EN_PRODUTO_PROCESSO_RH does not widen the
    // range, as the summary test expects 1998.
    executa(caminho,
            "CREATE TABLE EN_RECURSO_HUMANO (NRO_ID_TARQ TEXT PRIMARY KEY, NME_RH TEXT);"
            "CREATE TABLE EN_PRODUCAO_CIENTIF_TECNOL (NRO_ID_TARQ TEXT, SEQ_PRODUCAO INTEGER, ANO_PRODUCAO TEXT);"
            "CREATE TABLE RE_FUNCAO_ATIVIDADE (NRO_ID_TARQ TEXT, ANO_INIC INTEGER, ANO_FIM INTEGER);"
            "CREATE TABLE EN_PRODUTO_PROCESSO_RH (NRO_ID_TARQ TEXT, ANO_OBRA TEXT);"
            "INSERT INTO EN_PRODUTO_PROCESSO_RH VALUES ('K1', '1923');"
            "INSERT INTO EN_RECURSO_HUMANO VALUES ('K1', 'Beatriz Nogueira Lima'), ('K2', 'Outra Pessoa');"
            "INSERT INTO EN_PRODUCAO_CIENTIF_TECNOL VALUES ('K1', 1, '2001'), ('K1', 2, '2003'), ('K1', 3, '2001'),"
            "  ('K2', 4, '1950'), ('K2', 5, '2009');"
            "INSERT INTO RE_FUNCAO_ATIVIDADE VALUES ('K1', 1998, 2004), ('K1', 2000, NULL), ('K2', 1960, 2010);");
    return caminho;
}

// SHA-1 of the file's bytes, taken before and after an open to prove a refused file is left byte
// for byte as it was.
QString hashDe(const QString& caminho)
{
    return QString::fromLatin1(QCryptographicHash::hash(testsupport::readFile(caminho), QCryptographicHash::Sha1).toHex());
}

} // namespace

TEST(Host, AFileThatIsNoCvDatabaseIsRefusedWithoutBeingTouched)
{
    QTemporaryDir d;
    // 4096 bytes of 'x' have no SQLite header, so they fail as "not SQLite".
    testsupport::writeFile(d.filePath("lixo.db"), QByteArray(4096, 'x'));
    // SQLite treats a zero-length file as an empty database, so this case fails for the missing
    // table rather than as "not SQLite".
    testsupport::writeFile(d.filePath("vazio.db"), QByteArray());
    executa(d.filePath("outro.db"), "CREATE TABLE CLIENTES (ID INTEGER, NOME TEXT); INSERT INTO CLIENTES VALUES (1, 'a');");
    executa(d.filePath("semnome.db"), "CREATE TABLE EN_RECURSO_HUMANO (NRO_ID_TARQ TEXT);");
    executa(d.filePath("semcv.db"), "CREATE TABLE EN_RECURSO_HUMANO (NRO_ID_TARQ TEXT PRIMARY KEY, NME_RH TEXT);");
    const struct {
        const char* arquivo;
        const char* mensagem;
    } casos[] = {
        {"lixo.db", "não é um banco de dados de currículo do Vitrum: não é um banco de dados SQLite."},
        {"vazio.db", "não é um banco de dados de currículo do Vitrum: não tem a tabela de pesquisadores (EN_RECURSO_HUMANO)."},
        {"outro.db", "não é um banco de dados de currículo do Vitrum: não tem a tabela de pesquisadores (EN_RECURSO_HUMANO)."},
        {"semnome.db", "a tabela de pesquisadores (EN_RECURSO_HUMANO) não tem o identificador e o nome."},
        {"semcv.db", "não contém nenhum currículo."},
    };
    HostModules host;
    const QString bom = cvDeAnosConhecidos(d.path());
    // A good CV is opened first, so every refusal below can also be checked to leave it open.
    ASSERT_EQ(host.openDatabase(bom), "");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        const QString caminho = d.filePath(c.arquivo);
        const QString antes = hashDe(caminho);
        const QString erro = host.openDatabase(caminho);
        // Each message names the refused file's path and ends with the case's reason.
        EXPECT_TRUE(erro.contains(caminho)) << erro.toStdString();
        EXPECT_TRUE(erro.endsWith(QString::fromUtf8(c.mensagem))) << erro.toStdString();
        // Even the empty file must keep its zero length: opening may neither create tables nor
        // write a header.
        EXPECT_EQ(hashDe(caminho), antes);
        // The CV open before stays open.
        ASSERT_NE(host.database(), nullptr);
        // The path is stored in the file-system encoding, so it is decoded before comparing with
        // the QString path.
        EXPECT_EQ(QFile::decodeName(host.database()->path), bom);
        EXPECT_EQ(host.answers.cvIdentifier, "K1");
    }
    // A CV named on the command line must be in the file.
    HostModules outro;
    // With an identifier preset, openDatabase requires that row to exist instead of taking the
    // file's CV.
    outro.answers.cvIdentifier = "K9";
    EXPECT_EQ(outro.openDatabase(bom), QString::fromUtf8("O currículo K9 não existe em ") + bom + ".");
    EXPECT_EQ(outro.database(), nullptr);
}

TEST(Host, TheWindowShowsTheCvsOwnerYearsAndProductions)
{
    testsupport::ScopedSettingsRoot settings;
    QTemporaryDir d;
    HostModules host;
    ASSERT_EQ(host.openDatabase(cvDeAnosConhecidos(d.path())), "");
    // Computed from the open database for its CV only, from the rows cvDeAnosConhecidos wrote.
    const HostCvSummary r = host.cvSummary();
    EXPECT_EQ(r.name, "Beatriz Nogueira Lima");
    EXPECT_EQ(r.firstYear, 1998);
    EXPECT_EQ(r.lastYear, 2004);
    EXPECT_EQ(r.productions, 3);
    // Pairs of (year, count) in ascending year order, one per year with productions.
    EXPECT_EQ(r.productionsPerYear, (std::vector<std::pair<int, int>>{{2001, 2}, {2003, 1}}));

    HostWindow janela(host);
    janela.show();
    // The title joins a fixed prefix, the owner's name and the file's base name, not its full
    // path.
    EXPECT_EQ(janela.windowTitle(), "Vitrum - Beatriz Nogueira Lima - anos.db");
    EXPECT_EQ(janela.findChild<QLabel*>("lblProfessor")->text(), "Beatriz Nogueira Lima");
    const QString detalhes = janela.findChild<QLabel*>("lblCurriculo")->text();
    EXPECT_TRUE(detalhes.contains(QString::fromUtf8("Identificador do currículo: K1"))) << detalhes.toStdString();
    EXPECT_TRUE(detalhes.contains("Anos cobertos: de 1998 a 2004")) << detalhes.toStdString();
    EXPECT_TRUE(detalhes.contains(QString::fromUtf8("Produções: 3 — por ano: 2001 (2), 2003 (1)"))) << detalhes.toStdString();

    // The sample CV, as a professor first sees the host.
    const QString exemplo = d.filePath("exemplo.db");
    ASSERT_TRUE(QFile::copy(testsupport::installRoot() + "/Curriculos/exemplo.db", exemplo));
    // openCv replaces the CV in the same window, and title and labels follow it.
    ASSERT_TRUE(janela.openCv(exemplo));
    EXPECT_EQ(janela.windowTitle(), QString::fromUtf8("Vitrum - Marília Conceição D'Ávila Prates - exemplo.db"));
    EXPECT_TRUE(janela.findChild<QLabel*>("lblCurriculo")->text().contains("Anos cobertos: de 1979 a 2003"));
    testsupport::saveScreenshot(&janela, "host_curriculo_aberto");
}

TEST(Host, CvsAreOpenedFromTheFileDialogAndRememberedAsRecentFiles)
{
    testsupport::ScopedSettingsRoot settings;
    QTemporaryDir d;
    const QString a = cvDeAnosConhecidos(d.path(), "a.db");
    const QString b = cvDeAnosConhecidos(d.path(), "b.db");
    HostModules host;
    HostWindow janela(host);
    janela.show();
    // With no CV open, the title carries a placeholder instead of a name and a file.
    EXPECT_EQ(janela.windowTitle(), QString::fromUtf8("Vitrum - (nenhum currículo aberto)"));

    // Arquivo > Abrir currículo…, the dialog takes a file.
    auto escolhe = [&](const QString& arquivo) {
        testsupport::whenModal([&](QWidget* w) {
            auto* dlg = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->objectName(), "dlgAbrirCurriculo");
            EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("Abrir currículo"));
            dlg->selectFile(arquivo);
            static_cast<QDialog*>(dlg)->accept();
        });
        janela.findChild<QAction*>("actAbrirCurriculo")->trigger();
    };
    escolhe(a);
    EXPECT_EQ(janela.windowTitle(), "Vitrum - Beatriz Nogueira Lima - a.db");
    escolhe(b);
    EXPECT_EQ(janela.windowTitle(), "Vitrum - Beatriz Nogueira Lima - b.db");
    // Newest first: b was opened after a.
    EXPECT_EQ(HostWindow::recentFiles(), (QStringList{b, a}));
    // Opening one again moves it to the top; the list keeps the last eight.
    ASSERT_TRUE(janela.openCv(a));
    EXPECT_EQ(HostWindow::recentFiles(), (QStringList{a, b}));
    // Nine more opens make eleven distinct files, more than the list holds, so the oldest fall off
    // and c8 leads.
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(janela.openCv(cvDeAnosConhecidos(d.path(), QString("c%1.db").arg(i))));
    EXPECT_EQ(HostWindow::recentFiles().size(), HostWindow::kMaxRecent);
    EXPECT_EQ(HostWindow::recentFiles().first(), d.filePath("c8.db"));

    // A new window (the next start) lists them in its menu, and they open from there.
    HostModules outroHost;
    HostWindow outra(outroHost);
    QMenu* recentes = outra.findChild<QMenu*>("mnuRecentes");
    ASSERT_NE(recentes, nullptr);
    // The recent-files entries are built when the menu is about to show, so the signal is emitted
    // by hand to create actRecente1 and the others.
    emit recentes->aboutToShow();
    QAction* primeiro = outra.findChild<QAction*>("actRecente1");
    ASSERT_NE(primeiro, nullptr);
    // Entry text is "&", its position and the base name; the full path travels in the action's
    // data.
    EXPECT_EQ(primeiro->text(), "&1 c8.db");
    EXPECT_EQ(primeiro->data().toString(), d.filePath("c8.db"));
    QAction* segundo = outra.findChild<QAction*>("actRecente2");
    ASSERT_NE(segundo, nullptr);
    // Entry 2 is c7, the second newest, and opening it also moves it to the top.
    segundo->trigger();
    EXPECT_EQ(outra.windowTitle(), "Vitrum - Beatriz Nogueira Lima - c7.db");
    EXPECT_EQ(HostWindow::recentFiles().first(), d.filePath("c7.db"));
    testsupport::saveScreenshot(recentes, "host_recentes");

    // A recent file that went away: told, and dropped from the list; the open CV stays.
    QFile::remove(d.filePath("c6.db"));
    QString mensagem;
    testsupport::whenModal([&](QWidget* w) {
        auto* caixa = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(caixa, nullptr);
        mensagem = caixa->text();
        caixa->accept();
    });
    // A vanished file gives false and a message, and is dropped from the list, while c7 stays
    // open.
    EXPECT_FALSE(outra.openCv(d.filePath("c6.db")));
    EXPECT_TRUE(mensagem.contains(QString::fromUtf8("não existe"))) << mensagem.toStdString();
    EXPECT_FALSE(HostWindow::recentFiles().contains(d.filePath("c6.db")));
    EXPECT_EQ(outra.windowTitle(), "Vitrum - Beatriz Nogueira Lima - c7.db");

    // A file that is no CV: a clear message, not remembered.
    const QString lixo = d.filePath("planilha.db");
    // Text bytes that are not a SQLite file, refused with the same wording openDatabase returns.
    testsupport::writeFile(lixo, "isto não é um banco");
    testsupport::whenModal([&](QWidget* w) {
        auto* caixa = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(caixa, nullptr);
        mensagem = caixa->text();
        testsupport::saveScreenshot(caixa, "host_arquivo_nao_curriculo");
        caixa->accept();
    });
    EXPECT_FALSE(outra.openCv(lixo));
    EXPECT_TRUE(mensagem.contains(QString::fromUtf8("não é um banco de dados de currículo"))) << mensagem.toStdString();
    EXPECT_FALSE(HostWindow::recentFiles().contains(lixo));

    QAction* limpar = outra.findChild<QAction*>("actLimparRecentes");
    ASSERT_NE(limpar, nullptr);
    // Clearing empties the stored list, not just the menu.
    limpar->trigger();
    EXPECT_TRUE(HostWindow::recentFiles().isEmpty());
}

TEST(Host, TheHostStartsOnTheLastCvOpenedThatIsStillThere)
{
    testsupport::ScopedSettingsRoot settings;
    QTemporaryDir d;
    // With a fresh settings root nothing has been remembered, so there is no startup file.
    EXPECT_EQ(HostWindow::startupFile(), "");
    const QString a = cvDeAnosConhecidos(d.path(), "ultimo.db");
    HostWindow::rememberFile(a);
    EXPECT_EQ(HostWindow::startupFile(), a);
    // The missing file goes to the top of the list, but startupFile skips entries whose file no
    // longer exists and returns the first one that does.
    HostWindow::rememberFile(d.filePath("apagado.db"));   // gone since: skipped
    EXPECT_EQ(HostWindow::startupFile(), a);
}

TEST(Host, CommandLineListPrintsMenuPathAndDescription)
{
    Instalacao inst;
    QProcess p;
    // --list only prints the entries, one line each: menu path, a tab, the description.
    p.start(testsupport::installRoot() + "/bin/vitrum-host", {"--list", "--modules", inst.modulos, "--db", inst.banco});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(kMenu) + "\t" + QString::fromUtf8(kDescricao) + "\n");
}

TEST(Host, CommandLineRunEndsCleanly)
{
    Instalacao inst;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the child build its windows without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(testsupport::installRoot() + "/bin/vitrum-host",
            {"--run", QString::fromUtf8("Pró-Quorel Professor 2.5"), "--modules", inst.modulos, "--db", inst.banco});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QProcess q;
    q.setProcessEnvironment(env);
    // A name no entry matches makes the run end with code 3 instead of 0.
    q.start(testsupport::installRoot() + "/bin/vitrum-host", {"--run", "Inexistente", "--modules", inst.modulos, "--db", inst.banco});
    ASSERT_TRUE(q.waitForFinished(30000));
    EXPECT_EQ(q.exitCode(), 3);
}

TEST(Host, OpensTheBundledSampleCv)
{
    // A private copy: the run may write rows into the CV database.
    QTemporaryDir d;
    // A private copy because the run may write rows into the CV database.
    const QString banco = d.filePath("exemplo.db");
    ASSERT_TRUE(QFile::copy(testsupport::installRoot() + "/Curriculos/exemplo.db", banco));
    HostModules host;
    ASSERT_EQ(host.openDatabase(banco), "");
    EXPECT_EQ(host.answers.cvIdentifier, "7730512946813827");
    VitVariant r = vit_empty();
    // answer serves a request as if the module had made it: check the CV for the year given and
    // put a 4-byte integer into r.
    host.answer(&r, VIT_OP_CHECK_CV_YEAR, vit_int(2003));
    EXPECT_EQ(r.vt, VIT_VT_I4);
    EXPECT_EQ(r.u.lVal, 0);   // the sample CV has no errors
    host.answers.cvIdentifier = "desconhecido";
    // An identifier with no CV behind it makes the check report 1.
    host.answer(&r, VIT_OP_CHECK_CV_YEAR, vit_int(2003));
    EXPECT_EQ(r.u.lVal, 1);
    // A configured checkAnswer is returned instead of checking the database.
    host.answers.checkAnswer = 0;
    host.answer(&r, VIT_OP_CHECK_CV_YEAR, vit_int(2003));
    EXPECT_EQ(r.u.lVal, 0);   // a configured answer wins
}

// The module unloads at dlclose. A thread_local with a destructor anywhere in it would pin it
// in memory once used on the host's thread: its unload would then run at the process's exit,
// after its statics were destroyed (the host aborted on a double free as it closed).
TEST(Host, TheModuleRegistersNoThreadLocalDestructors)
{
    QProcess nm;
    // Lists only the symbols the module imports from other shared objects.
    nm.start("nm", {"-D", "--undefined-only", testsupport::moduleDir() + "/libProQuorelProfessor.so"});
    ASSERT_TRUE(nm.waitForFinished(60000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    const QByteArray simbolos = nm.readAllStandardOutput();
    // Guards against an empty or wrong listing passing the next check for no reason.
    ASSERT_TRUE(simbolos.contains("dlopen")) << "the listing holds the module's imports";
    // __cxa_thread_atexit is the runtime entry that registers a thread_local's destructor, so its
    // absence means no such destructor is registered.
    EXPECT_FALSE(simbolos.contains("__cxa_thread_atexit")) << simbolos.toStdString();
}
