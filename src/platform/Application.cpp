/*
 * Keeps the process-wide application services in one State, built on first use and reached through
 * st(). Each setter stores a hook or value there. Each action calls its hook when one is set and
 * otherwise falls back or does nothing. Exception texts go to the installed handler or else to
 * stderr. Messages are pumped by the hook or else by Qt's event loop. Busy and help requests are
 * dropped without a hook.
 */
#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QPointer>
#include <cstdio>

namespace plat {

namespace {
struct State {
    Application::ExceptionHandler exceptionHandler;
    std::function<void()> processMessages;
    std::function<void(bool)> busy;
    std::function<void(const QString&, int, const QString&)> help;
    QString helpFile;
    QString title = QStringLiteral("Pró-Quorel Professor");
    // QPointer becomes null when the window object is destroyed, so the window getters never hand
    // out a dangling pointer.
    QPointer<QObject> owner;
    QPointer<QObject> main;
};
State& st()
{
    // Function-local static: it is constructed on first call, so no other static's initialization
    // order matters.
    static State s;
    return s;
}
} // namespace

void Application::handleException(std::exception_ptr p) noexcept
{
    // Text extraction and the handler both run inside the try. A throw from either is swallowed
    // instead of terminating the noexcept function.
    try {
        const QString text = currentExceptionText(p);
        if (st().exceptionHandler)
            st().exceptionHandler(text);
        else
            std::fprintf(stderr, "Erro: %s\n", text.toUtf8().constData());
    } catch (...) {
        // The handler itself must never let an error reach the host.
    }
}

Application::ExceptionHandler Application::setExceptionHandler(ExceptionHandler h)
{
    // Moved out before the replacement so the caller can put the previous handler back later. For
    // example, a test saves it and restores it.
    auto old = std::move(st().exceptionHandler);
    st().exceptionHandler = std::move(h);
    return old;
}

void Application::processMessages()
{
    if (st().processMessages)
        st().processMessages();
    else if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void Application::setProcessMessages(std::function<void()> f) { st().processMessages = std::move(f); }

void Application::setBusyCursorHook(std::function<void(bool)> f) { st().busy = std::move(f); }

void Application::setBusy(bool busy)
{
    if (st().busy)
        st().busy(busy);
}

QString Application::helpFile() { return st().helpFile; }
void Application::setHelpFile(const QString& f) { st().helpFile = f; }
void Application::setHelpHook(std::function<void(const QString&, int, const QString&)> f) { st().help = std::move(f); }

void Application::showHelp(int context, const QString& keyword)
{
    if (st().help)
        st().help(st().helpFile, context, keyword);
}

QString Application::title() { return st().title; }
void Application::setTitle(const QString& t) { st().title = t; }

QObject* Application::ownerWindow() { return st().owner; }
void Application::setOwnerWindow(QObject* w) { st().owner = w; }
QObject* Application::mainWindow() { return st().main; }
void Application::setMainWindow(QObject* w) { st().main = w; }

} // namespace plat
