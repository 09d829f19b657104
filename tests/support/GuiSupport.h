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

// Sends a left click at the centre of a widget.
void clickCentre(QWidget* w);

} // namespace testsupport
