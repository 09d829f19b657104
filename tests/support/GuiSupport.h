#pragma once
// Helpers of the widget tests: a QApplication main, screenshots, and acting on the
// modal window that an operation under test opens.
#include <QString>
#include <QWidget>
#include <functional>

namespace testsupport {

// Saves the window as build/screenshots/<name>.png; returns the path.
QString saveScreenshot(QWidget* w, const QString& name);

// Runs `acao` on the next modal window that appears (polling), then lets `operacao` return.
// Use: whenModal([](QWidget* dlg){ ...click... }); int r = Operation();
void whenModal(std::function<void(QWidget*)> acao, int timeoutMs = 5000);
// The same for the next modal window that `aceita` takes; others shown meanwhile (a progress
// window, the dialog below a nested one) are waited out.
void whenModalMatching(std::function<bool(QWidget*)> aceita, std::function<void(QWidget*)> acao,
                       int timeoutMs = 5000);
// ... of that object name.
void whenModalNamed(const QString& nome, std::function<void(QWidget*)> acao, int timeoutMs = 5000);
// ... of class T.
template <class T>
void whenModalOf(std::function<void(T*)> acao, int timeoutMs = 5000)
{
    whenModalMatching([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                      [acao](QWidget* w) { acao(static_cast<T*>(w)); }, timeoutMs);
}
// Ends every wait still pending: called as each test ends, so that a wait whose window never
// came cannot act in a later test on references to the finished test's locals.
void endModalWaits();

// Sends a left click at the centre of a widget.
void clickCentre(QWidget* w);

} // namespace testsupport
