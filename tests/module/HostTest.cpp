// The host stand-in loads the built module library for real (dlopen), lists it, runs it.
#include "HostModules.h"
#include "HostWindow.h"
#include "support/GuiSupport.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const char kMenu[] = "//&Arquivo//E&xportar dados//Pró-Quorel Professor 2.5";
const char kDescricao[] = "Exportação para Pós-Graduação";

// A private installation: the module library in its own module folder, and a small CV.
// The run is answered by a script: the programme dialog is cancelled, messages get OK.
struct Instalacao {
    QTemporaryDir dir;
    testsupport::ScopedSettingsRoot settings;
    QString modulos, banco, respostas;
    QByteArray respostasAntes;
    Instalacao()
    {
        modulos = dir.path() + "/Modulos";
        const QString pasta = modulos + "/ProQuorelProfessor";
        QDir().mkpath(pasta);
        QFile::copy(testsupport::moduleDir() + "/libProQuorelProfessor.so", pasta + "/libProQuorelProfessor.so");
        testsupport::copyTree(testsupport::moduleDir() + "/Imagens", pasta + "/Imagens");
        testsupport::copyInstallationTables(pasta + "/Tabelas");
        respostas = dir.path() + "/respostas.txt";
        testsupport::writeFile(respostas, "janela fDexExportaCursoPG clica btnCancelar\n6 ^Tem certeza\n1 .*\n");
        respostasAntes = qgetenv("VITRUM_RESPOSTAS");
        qputenv("VITRUM_RESPOSTAS", QFile::encodeName(respostas));
        banco = dir.path() + "/cv.db";
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(banco).constData(), &db);
        sqlite3_exec(db, "CREATE TABLE EN_RECURSO_HUMANO (NRO_ID_TARQ TEXT PRIMARY KEY, NME_RH TEXT);"
                         "INSERT INTO EN_RECURSO_HUMANO VALUES ('K4700001', 'Helena Prado');", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ~Instalacao() { qputenv("VITRUM_RESPOSTAS", respostasAntes); }
};

} // namespace

TEST(Host, LoadsListsRunsAndDestroysTheModule)
{
    Instalacao inst;
    HostModules host;
    ASSERT_EQ(host.openDatabase(inst.banco), "");
    EXPECT_EQ(host.answers.cvIdentifier, "K4700001");
    host.loadModules(inst.modulos);
    ASSERT_TRUE(host.errors().isEmpty()) << host.errors().join("\n").toStdString();
    ASSERT_EQ(host.entries().size(), 1u);
    const HostEntry& e = host.entries()[0];
    EXPECT_EQ(e.menuPath, QString::fromUtf8(kMenu));
    EXPECT_EQ(e.description, QString::fromUtf8(kDescricao));
    EXPECT_FALSE(e.menuIconPng.isEmpty());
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
    for (QAction* a : janela.menuBar()->actions())
        if (a->text() == "&Arquivo") arquivo = a->menu();
    ASSERT_NE(arquivo, nullptr);
    ASSERT_EQ(arquivo->actions().size(), 1);
    EXPECT_EQ(arquivo->actions()[0]->text(), "E&xportar dados");
    testsupport::saveScreenshot(&janela, "host_main_window");

    acao->trigger();   // create, bind and run, destroy
    EXPECT_EQ(host.answers.operations, (std::vector<int>{VIT_OP_EXTENDED, VIT_OP_EXTENDED, VIT_OP_DATABASE}));
    EXPECT_EQ(host.database()->refs, 1);   // the module released its reference at cleanup
}

TEST(Host, ABrokenLibraryIsReportedAndTheOthersStillLoad)
{
    Instalacao inst;
    testsupport::writeFile(inst.modulos + "/Quebrado/libQuebrado.so", "not an ELF file");
    HostModules host;
    host.loadModules(inst.modulos);
    ASSERT_EQ(host.errors().size(), 1);
    EXPECT_TRUE(host.errors()[0].startsWith(inst.modulos + "/Quebrado/libQuebrado.so: "));
    EXPECT_EQ(host.entries().size(), 1u);
}

TEST(Host, DatabaseProblemsGiveClearErrors)
{
    QTemporaryDir d;
    HostModules host;
    EXPECT_TRUE(host.openDatabase(d.filePath("nada.db")).contains(QString::fromUtf8("não existe")));
    testsupport::writeFile(d.filePath("lixo.db"), QByteArray(4096, 'x'));
    const QString erro = host.openDatabase(d.filePath("lixo.db"));
    EXPECT_TRUE(erro.startsWith(QString::fromUtf8("Não foi possível abrir o banco de dados de currículo"))) << erro.toStdString();
    EXPECT_EQ(host.database(), nullptr);
}

TEST(Host, CommandLineListPrintsMenuPathAndDescription)
{
    Instalacao inst;
    QProcess p;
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
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(testsupport::installRoot() + "/bin/vitrum-host",
            {"--run", QString::fromUtf8("Pró-Quorel Professor 2.5"), "--modules", inst.modulos, "--db", inst.banco});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QProcess q;
    q.setProcessEnvironment(env);
    q.start(testsupport::installRoot() + "/bin/vitrum-host", {"--run", "Inexistente", "--modules", inst.modulos, "--db", inst.banco});
    ASSERT_TRUE(q.waitForFinished(30000));
    EXPECT_EQ(q.exitCode(), 3);
}

TEST(Host, OpensTheBundledSampleCv)
{
    // A private copy: the run may write rows into the CV database.
    QTemporaryDir d;
    const QString banco = d.filePath("exemplo.db");
    ASSERT_TRUE(QFile::copy(testsupport::installRoot() + "/Curriculos/exemplo.db", banco));
    HostModules host;
    ASSERT_EQ(host.openDatabase(banco), "");
    EXPECT_EQ(host.answers.cvIdentifier, "7730512946813827");
    VitVariant r = vit_empty();
    host.answer(&r, VIT_OP_CHECK_CV_YEAR, vit_int(2003));
    EXPECT_EQ(r.vt, VIT_VT_I4);
    EXPECT_EQ(r.u.lVal, 0);   // the sample CV has no errors
    host.answers.cvIdentifier = "desconhecido";
    host.answer(&r, VIT_OP_CHECK_CV_YEAR, vit_int(2003));
    EXPECT_EQ(r.u.lVal, 1);
    host.answers.checkAnswer = 0;
    host.answer(&r, VIT_OP_CHECK_CV_YEAR, vit_int(2003));
    EXPECT_EQ(r.u.lVal, 0);   // a configured answer wins
}
