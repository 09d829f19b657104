/*
 * Saves widget screenshots and acts on modal windows that the code under test opens.
 * whenModalMatching puts a poller on timers that checks the active modal widget until one passes
 * its filter or the timeout runs out; the other waits only pick the filter. A shared generation
 * counter lets endModalWaits stop every poller still pending.
 */
#include "support/GuiSupport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

namespace testsupport {

QString saveScreenshot(QWidget* w, const QString& name)
{
    const QString path = screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    w->grab().save(path);
    return path;
}

namespace {
// Counter kept in a function-local static; each poller records its value when created and stops
// once endModalWaits has raised it.
int& geracaoEsperas()
{
    static int g = 0;
    return g;
}
} // namespace

void whenModalMatching(std::function<bool(QWidget*)> aceita, std::function<void(QWidget*)> acao, int timeoutMs)
{
    auto inicio = std::make_shared<QElapsedTimer>();
    inicio->start();
    const int geracao = geracaoEsperas();
    // Each pending timer holds the poller; the poller refers to itself only weakly, so it
    // is freed once the last timer has run.
    auto tenta = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> fraco = tenta;
    *tenta = [aceita, acao, inicio, timeoutMs, fraco, geracao]() {
        if (geracao != geracaoEsperas()) return;
        QWidget* m = QApplication::activeModalWidget();
        // A modal widget that is no longer visible or fails the filter is passed over, and polling
        // goes on.
        if (m && m->isVisible() && aceita(m)) {
            acao(m);
            return;
        }
        // The poller retries every 10 ms until timeoutMs has passed since the first call; after
        // that `acao` never runs and no error is raised.
        if (inicio->elapsed() < timeoutMs)
            if (auto proprio = fraco.lock()) QTimer::singleShot(10, [proprio] { (*proprio)(); });
    };
    // The first try is queued at 0 ms rather than made now, so it runs in the event loop that the
    // caller's operation enters.
    QTimer::singleShot(0, [tenta] { (*tenta)(); });
}

void whenModal(std::function<void(QWidget*)> acao, int timeoutMs)
{
    whenModalMatching([](QWidget*) { return true; }, std::move(acao), timeoutMs);
}

void whenModalNamed(const QString& nome, std::function<void(QWidget*)> acao, int timeoutMs)
{
    whenModalMatching([nome](QWidget* w) { return w->objectName() == nome; }, std::move(acao), timeoutMs);
}

void endModalWaits()
{
    ++geracaoEsperas();
}

void clickCentre(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

} // namespace testsupport
