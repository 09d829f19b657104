// vitrum-host: a small stand-in of the CV program that hosts the plug-in modules.
#include "HostModules.h"
#include "HostWindow.h"
#include "platform/InstallLayout.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <cstdio>
#include <memory>

// Writes one line to stderr, encoded as UTF-8.
static void err(const QString& s) { std::fprintf(stderr, "%s\n", s.toUtf8().constData()); }

int main(int argc, char** argv)
{
    // The arguments are scanned before any application object exists because they choose its kind:
    // --list needs no GUI, so a QCoreApplication is enough.
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const bool listar = args.contains(QStringLiteral("--list"));
    const bool rodar = args.contains(QStringLiteral("--run"));
    std::unique_ptr<QCoreApplication> app;
    if (listar) app = std::make_unique<QCoreApplication>(argc, argv);
    else {
        // When --run is used and no display or platform is named, the offscreen platform is chosen
        // so the window and module dialogs can exist without a screen. It must be set before
        // QApplication is built.
        if (rodar && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
            && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("vitrum-host"));
    // The CV program speaks Portuguese: Qt's own buttons and dialogs (file names, printing,
    // standard answers) follow it when the translations are installed.
    QTranslator traducaoQt;
    // If the translation does not load, Qt's own texts stay untranslated.
    if (traducaoQt.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&traducaoQt);

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Vitrum: programa de currículos (substituto para desenvolvimento) que carrega os módulos."));
    p.addHelpOption();
    // The installation this program belongs to: the build tree's or a system package's.
    const plat::InstallPaths instalacao = plat::installPaths();
    QCommandLineOption db({QStringLiteral("db")}, QStringLiteral("Banco de dados do currículo (SQLite)."), QStringLiteral("arquivo"));
    QCommandLineOption modulos({QStringLiteral("modules")}, QStringLiteral("Pasta dos módulos."), QStringLiteral("pasta"),
                               instalacao.modules);
    QCommandLineOption cv({QStringLiteral("cv")}, QStringLiteral("Identificador do currículo aberto (padrão: o do banco)."), QStringLiteral("id"));
    QCommandLineOption lista({QStringLiteral("list")}, QStringLiteral("Lista o caminho de menu e a descrição de cada módulo e sai."));
    QCommandLineOption run({QStringLiteral("run")}, QStringLiteral("Executa a entrada de menu indicada sem interação e sai."), QStringLiteral("menu"));
    QCommandLineOption respostas({QStringLiteral("answers")},
                                 QStringLiteral("Roteiro de respostas às mensagens dos módulos (linhas \"código expressão\")."),
                                 QStringLiteral("arquivo"));
    QCommandLineOption verificacao({QStringLiteral("check-answer")},
                                   QStringLiteral("Resposta fixa à verificação do currículo (0 = sem erros)."), QStringLiteral("n"));
    p.addOptions({db, modulos, cv, lista, run, respostas, verificacao});
    p.process(*app);

    // The answers script is passed on in the environment as an absolute path, so a relative name
    // still names the same file if the working directory changes.
    if (p.isSet(respostas)) qputenv("VITRUM_RESPOSTAS", QFile::encodeName(QFileInfo(p.value(respostas)).absoluteFilePath()));

    HostModules host;
    if (p.isSet(cv)) host.answers.cvIdentifier = p.value(cv);
    if (p.isSet(verificacao)) host.answers.checkAnswer = p.value(verificacao).toInt();
    // The CV named, else (in the window) the last one opened that is still there, else the sample.
    QString banco = p.value(db);
    // A --db value wins. Only the interactive window falls back to the most recent existing file,
    // and the sample CV is used when nothing is named.
    if (!p.isSet(db) && !listar && !rodar) banco = HostWindow::startupFile();
    if (banco.isEmpty() && !p.isSet(db)) banco = plat::sampleCv(instalacao);
    // A failed open is only reported here; what follows depends on the mode.
    const QString erroDb = host.openDatabase(banco);
    if (!erroDb.isEmpty()) err(erroDb);
    host.loadModules(p.value(modulos));
    for (const QString& e : host.errors()) err(QStringLiteral("Módulo não carregado: ") + e);

    if (listar) {
        for (const HostEntry& e : host.entries())
            std::printf("%s\t%s\n", e.menuPath.toUtf8().constData(), e.description.toUtf8().constData());
        // Exit code 1 when no module was loaded.
        return host.entries().empty() ? 1 : 0;
    }
    if (rodar) {
        // Exit codes: 2 for no database, 3 for an unknown menu entry, 4 when the instance could
        // not be created, 0 otherwise. The window is built but never shown and serves as the
        // module's host window.
        if (!erroDb.isEmpty()) return 2;
        const HostEntry* e = host.find(p.value(run));
        if (!e) {
            err(QStringLiteral("Entrada de menu não encontrada: ") + p.value(run));
            return 3;
        }
        HostWindow janela(host);
        return host.run(*e, &janela) ? 0 : 4;
    }
    // Only a database that really opened enters the recent list.
    if (erroDb.isEmpty()) HostWindow::rememberFile(banco);
    HostWindow janela(host);
    janela.show();
    // The warnings come after show so they appear over the visible window.
    if (!erroDb.isEmpty()) QMessageBox::warning(&janela, QStringLiteral("Vitrum"), erroDb);
    if (!host.errors().isEmpty())
        QMessageBox::warning(&janela, QStringLiteral("Vitrum"),
                             QStringLiteral("Alguns módulos não foram carregados:\n") + host.errors().join(QLatin1Char('\n')));
    return app->exec();
}
