/*
 * Tests for TtkvButton covering its default 40-pixel size, the centring of its round face, how the
 * caption sets the width, every way it can be activated and how Enter reaches a default button.
 * Each test builds its own widgets. The activation tests make their dialog the active window
 * first, because focus and key delivery depend on it.
 */
#include "components/utkvButton.h"
#include "components/utkvRecursos.h"
#include "support/GuiSupport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QTest>
#include <gtest/gtest.h>

TEST(TtkvButton, NewButtonIsA40PixelTabStopWithCentredFace)
{
    TtkvButton b;
    EXPECT_EQ(b.size(), QSize(40, 40));
    EXPECT_EQ(b.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(b.RaioBotao(), 30);
    // The face is centred across the 40-pixel width, so x = (40 - 30) / 2 = 5, with a 1-pixel top
    // margin.
    EXPECT_EQ(b.face()->geometry(), QRect(5, 1, 30, 30));
    b.setRaioBotao(20);
    // Changing the radius re-centres at once: (40 - 20) / 2 = 10.
    EXPECT_EQ(b.face()->geometry(), QRect(10, 1, 20, 20));
    b.show();
    b.resize(101, 50);
    EXPECT_EQ(b.face()->x(), 41);   // (101 - 20) / 2 rounded
}

TEST(TtkvButton, CaptionWidthRules)
{
    TtkvButton b;
    b.setText("OK");
    EXPECT_EQ(b.width(), 40);                       // narrow caption keeps 40
    b.setText("Uma legenda bastante comprida");
    EXPECT_GT(b.width(), 40);
    // The width equals the caption's text advance exactly, with no padding added around it.
    EXPECT_EQ(b.width(), b.legenda()->fontMetrics().horizontalAdvance("Uma legenda bastante comprida"));
    const int largura = b.width();
    b.setText("   ");                               // blank: face alone, width kept
    EXPECT_FALSE(b.legenda()->isVisible());
    EXPECT_EQ(b.width(), largura);
    // With no '&' in the caption there is no accelerator, so a null QChar comes back.
    EXPECT_EQ(b.aceleradora(), QChar());
    b.setText("&Gerar arquivo");
    EXPECT_EQ(b.aceleradora(), QChar('G'));
}

TEST(TtkvButton, ActivationPaths)
{
    QDialog form;
    form.resize(300, 200);
    auto* b = new TtkvButton(&form);
    b->setText("&Salvar");
    b->setGlyph(RecursoImagem("btn_OK"));
    b->move(10, 10);
    int cliques = 0;
    QObject* remetente = nullptr;
    b->OnClick = [&](QObject* s) { ++cliques; remetente = s; };
    form.show();
    QApplication::setActiveWindow(&form);
    // This stops the test if activation never happens, since the focus and Alt-key checks below
    // would fail for an unrelated reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    testsupport::clickCentre(b->face());
    EXPECT_EQ(cliques, 1);
    // The sender handed to OnClick is the face widget, not the button itself.
    EXPECT_EQ(remetente, b->face());
    EXPECT_TRUE(b->hasFocus());

    QTest::mouseClick(b->legenda(), Qt::LeftButton);      // caption: focus only
    EXPECT_EQ(cliques, 1);

    QTest::keyClick(b, Qt::Key_Space);
    QTest::keyClick(b, Qt::Key_Return);
    // Space and Return each fire once, so the count goes 1 + 2 = 3.
    EXPECT_EQ(cliques, 3);

    QTest::keyClick(&form, Qt::Key_S, Qt::AltModifier);   // accelerator
    EXPECT_EQ(cliques, 4);
    QTest::keyClick(&form, Qt::Key_X, Qt::AltModifier);   // other letter
    EXPECT_EQ(cliques, 4);

    b->setButtonEnabled(false);
    testsupport::clickCentre(b->face());
    EXPECT_EQ(cliques, 4);
    testsupport::saveScreenshot(&form, "components_button_disabled");
}

TEST(TtkvButton, EnterPressesTheDefaultDirectChildOnceEvenWhenHeld)
{
    QDialog form;
    form.resize(300, 200);
    auto* edit = new QFrame(&form);
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setGeometry(0, 0, 50, 20);
    auto* padrao = new TtkvButton(&form);
    padrao->setText("OK");
    padrao->setDefault(true);
    padrao->move(100, 100);
    auto* painel = new QFrame(&form);
    auto* dentro = new TtkvButton(painel);   // inside a panel: never found by Enter
    dentro->setDefault(true);
    int nPadrao = 0, nDentro = 0;
    padrao->OnClick = [&](QObject*) { ++nPadrao; };
    dentro->OnClick = [&](QObject*) { ++nDentro; };
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    QTest::keyPress(edit, Qt::Key_Return);
    // A second ordinary press with no delay still counts as a separate activation.
    QTest::keyPress(edit, Qt::Key_Return, Qt::NoModifier, -1);
    // auto-repeat presses of a held key are ignored
    QKeyEvent repeticao(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString("\r"), true);
    QApplication::sendEvent(edit, &repeticao);
    EXPECT_EQ(nPadrao, 2);
    // Only a default button that is a direct child of the form reacts, so the one inside the panel
    // stays at zero.
    EXPECT_EQ(nDentro, 0);
    testsupport::saveScreenshot(&form, "components_button_default");
}
