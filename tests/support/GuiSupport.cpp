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

void whenModal(std::function<void(QWidget*)> acao, int timeoutMs)
{
    auto inicio = std::make_shared<QElapsedTimer>();
    inicio->start();
    auto tenta = std::make_shared<std::function<void()>>();
    *tenta = [acao, inicio, timeoutMs, tenta]() {
        QWidget* m = QApplication::activeModalWidget();
        if (m && m->isVisible()) {
            acao(m);
            return;
        }
        if (inicio->elapsed() < timeoutMs)
            QTimer::singleShot(10, *tenta);
    };
    QTimer::singleShot(0, *tenta);
}

void clickCentre(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

} // namespace testsupport
