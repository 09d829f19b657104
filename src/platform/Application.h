#pragma once
// Process-wide services of the application object the original relied on: the exception
// handler, the help file, the title, the main and owner windows, letting pending window
// messages run, and the hourglass pointer. The core knows no widgets; the widget layer
// installs the visual parts (installApplicationUi).
#include <QString>
#include <QObject>
#include <exception>
#include <functional>

namespace plat {

class Application {
public:
    using ExceptionHandler = std::function<void(const QString& text)>;

    // Shows the text of an exception that reached a host-facing entry. Never throws.
    static void handleException(std::exception_ptr p) noexcept;
    static void handleCurrentException() noexcept { handleException(std::current_exception()); }
    // Replaces the handler (tests record instead of showing); returns the previous one.
    static ExceptionHandler setExceptionHandler(ExceptionHandler h);

    static void processMessages();
    static void setProcessMessages(std::function<void()> f);

    static void setBusyCursorHook(std::function<void(bool busy)> f);
    static void setBusy(bool busy);

    static QString helpFile();
    static void setHelpFile(const QString& f);
    static void setHelpHook(std::function<void(const QString& helpFile, int context, const QString& keyword)> f);
    static void showHelp(int context, const QString& keyword = QString());

    static QString title();
    static void setTitle(const QString& t);

    // The host's main window: owner of every module window (a QWidget*, kept opaque here).
    static QObject* ownerWindow();
    static void setOwnerWindow(QObject* w);
    // The window that currently plays the application's main window (programme dialog, wizard).
    static QObject* mainWindow();
    static void setMainWindow(QObject* w);
};

// Shows the hourglass while alive; restores the pointer also when an error passes.
class HourGlass {
public:
    HourGlass() { Application::setBusy(true); }
    ~HourGlass() { Application::setBusy(false); }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;
};

} // namespace plat
