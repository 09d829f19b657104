/*
 * Checks the visual-interface hooks that InstalaInterfaceVisual turns on. When the pointer enters
 * a different window, the window it left receives a leave notice. Keyword help opens in a modal
 * browser at the named anchor. RealcaTexto colours and weights text, and CentralizaJanela enlarges
 * a window and centres it over the visible windows. The first two tests install the hooks before
 * acting and call RemoveInterfaceVisual at the end, so later tests run without them.
 */
#include "components/utkvInterfaceVisual.h"
#include "environment/uDexGlobal.h"
#include "platform/Application.h"
#include "support/GuiSupport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Counts the custom leave notices it receives and still passes every event to QWidget, so normal
// handling is kept.
struct Janela : QWidget {
    int saidas = 0;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Type(kMensagemMouseSaiu)) ++saidas;
        return QWidget::event(e);
    }
};
} // namespace

TEST(InterfaceVisual, PointerLeavingAWindowSendsItTheNotice)
{
    InstalaInterfaceVisual();
    Janela a, b;   // not shown: only the notices sent here reach them
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&a, &enter);
    QApplication::sendEvent(&a, &enter);   // same window: nothing
    QApplication::sendEvent(&b, &enter);
    // Drains the event queue so that any posted notice is delivered before the counts are read.
    QApplication::processEvents();
    // Entering a makes it the current window, and entering it again changes nothing. Entering b
    // makes a the window left, so a gets exactly one notice and b none.
    EXPECT_EQ(a.saidas, 1);
    EXPECT_EQ(b.saidas, 0);
    RemoveInterfaceVisual();
    QApplication::sendEvent(&a, &enter);   // removed: no more notices
    QApplication::processEvents();
    EXPECT_EQ(b.saidas, 0);
}

TEST(InterfaceVisual, KeywordHelpOpensTheHelpPageAtTheKeyword)
{
    InstalaInterfaceVisual();
    const QString arquivo = testsupport::sourceDir() + "/data/Help/proquorelprofessor.html";
    QUrl vista;
    // Runs when the help dialog goes modal. It records the browser's URL and then closes the
    // dialog, so MostraAjuda returns and the anchor can be checked.
    testsupport::whenModal([&](QWidget* d) {
        auto* nav = d->findChild<QTextBrowser*>("brwAjuda");
        ASSERT_NE(nav, nullptr);
        vista = nav->source();
        EXPECT_TRUE(nav->toPlainText().contains(QString::fromUtf8("Coordenação de projetos de pesquisa")));
        testsupport::saveScreenshot(d, "components_help");
        d->close();
    });
    MostraAjuda(arquivo, 0, "FraProjeto");
    EXPECT_EQ(vista.fragment(), "FraProjeto");
    RemoveInterfaceVisual();
}

TEST(InterfaceVisual, HighlightedTextIsBlueAndBold)
{
    QTextEdit e;
    e.setPlainText("Erro 3: campo obrigatório");
    RealcaTexto(&e, "Erro 3", 0, true);
    QTextCursor c(e.document());
    // Position 2 lies inside "Erro 3" (characters 0 to 5), so it reads the highlighted format.
    c.setPosition(2);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    RealcaTexto(&e, "Erro 3", fsItalico, false);
    c.setPosition(2);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(Qt::black));
    EXPECT_TRUE(c.charFormat().fontItalic());
}

TEST(InterfaceVisual, CentringOverTheVisibleWindows)
{
    QWidget base;
    base.setGeometry(100, 100, 600, 400);
    base.show();
    QWidget w;
    w.resize(200, 100);
    CentralizaJanela(&w, 20, 10);
    // The widget grows by the extra width and height, 200+20=220 and 100+10=110. It is then
    // centred on base's frame; for a frame 600 wide at x 100, x = 100 + (600-220+1)/2 = 290.
    EXPECT_EQ(w.size(), QSize(220, 110));
    const QRect ref = base.frameGeometry();
    EXPECT_EQ(w.x(), ref.left() + (ref.width() - 220 + 1) / 2);
}
