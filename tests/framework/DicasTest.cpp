// The tips file and the tips window, alone and as the edit windows use them.
#include "FrameworkTestSupport.h"
#include "support/GuiSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace fwtest;

namespace {

// The file uses CRLF line ends. [VisibilidadeDicas] lists the keys in order, with 1 for a tip the
// user asked not to see again, and [HelpContext] gives each key's help context. Each tip section
// has a title, and its other lines are text whatever their names. TfTesteArvore1 has an empty
// title and context 120.
const char* const kDicas =
    "; Dicas de teste\r\n"
    "[VisibilidadeDicas]\r\n"
    "TfTesteEdicao=0\r\n"
    "TfTesteDicaOculta=1\r\n"
    "TfTesteArvore1=0\r\n"
    "\r\n"
    "[HelpContext]\r\n"
    "TfTesteEdicao=0\r\n"
    "TfTesteArvore1=120\r\n"
    "\r\n"
    "[TfTesteEdicao]\r\n"
    "titulo=Preenchimento do cadastro\r\n"
    "texto1=Informe o <b>nome</b> completo.\r\n"
    "texto2=Os campos sublinhados são obrigatórios.\r\n"
    "\r\n"
    "[TfTesteDicaOculta]\r\n"
    "titulo=Dica oculta\r\n"
    "texto=Não deve aparecer sozinha.\r\n"
    "\r\n"
    "[TfTesteArvore1]\r\n"
    "titulo=\r\n"
    "linha=Segunda página do projeto.\r\n";

void escreveDicas(const AmbienteTeste& amb)
{
    // The file is written in Windows-1252, and the rewrite test checks that this encoding is kept.
    testsupport::writeFile(amb.arquivoDicas(), em1252(QString::fromUtf8(kDicas)));
}

QString html(const QString& corpo)
{
    // The same wrapper that HtmlAtual is expected to put around the joined tip text.
    return "<html><body BGCOLOR=\"#FFFFCC\"><font size=2 face=\"Times New Roman\">" + corpo + "</font></body></html>";
}

} // namespace

TEST(Dicas, ExisteDicaReadsTheVisibilitySection)
{
    AmbienteTeste amb;
    // Before the file is written, every key is reported missing.
    EXPECT_FALSE(ExisteDica("TfTesteEdicao"));   // no file
    escreveDicas(amb);
    EXPECT_TRUE(ExisteDica("TfTesteEdicao"));
    // The key lookup ignores case.
    EXPECT_TRUE(ExisteDica("tftesteedicao"));
    // A hidden tip (value 1) still exists.
    EXPECT_TRUE(ExisteDica("TfTesteDicaOculta"));
    // "TfTesteArvore" is only a prefix of "TfTesteArvore1", and "titulo" is a key inside a tip
    // section, not in the visibility section, so neither counts.
    EXPECT_FALSE(ExisteDica("TfTesteArvore"));
    EXPECT_FALSE(ExisteDica("titulo"));
}

TEST(Dicas, ATipIsShownWithItsTitleTextAndButtons)
{
    AmbienteTeste amb;
    escreveDicas(amb);
    GravadorAjuda ajuda;
    QWidget dono;
    dono.setGeometry(100, 50, 800, 600);
    dono.show();
    // MostraDicas returns false when it shows a tip; the later tests get true when nothing is
    // shown.
    EXPECT_FALSE(MostraDicas("TfTesteEdicao", &dono));
    TfTelarDicas* d = JanelaDicas();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->Solicitante(), &dono);
    EXPECT_EQ(d->Chaves(), (QStringList{"TfTesteEdicao", "TfTesteDicaOculta", "TfTesteArvore1"}));
    EXPECT_EQ(d->lblTitulo->text(), "Preenchimento do cadastro");
    EXPECT_EQ(d->lblTitulo->height(), 40);
    // The text lines are joined, each followed by one space, so the HTML ends with a trailing
    // space.
    EXPECT_EQ(d->HtmlAtual(), html(QString::fromUtf8("Informe o <b>nome</b> completo. Os campos sublinhados são obrigatórios. ")));
    EXPECT_TRUE(d->htmDica->toPlainText().contains(QString::fromUtf8("são obrigatórios")));
    EXPECT_FALSE(d->btnAnterior->isEnabled());
    EXPECT_TRUE(d->btnProxima->isEnabled());
    // TfTesteEdicao's context is 0, so the "Mais" button is hidden.
    EXPECT_FALSE(d->btnMais->isVisibleTo(d));
    EXPECT_FALSE(d->chkNaoVerDeNovo->isChecked());
    EXPECT_EQ(d->chkNaoVerDeNovo->text(), QString::fromUtf8("Não ver de novo esta dica."));
    testsupport::saveScreenshot(d, "framework_dicas");

    d->btnProxima->click();
    EXPECT_EQ(d->ChaveAtual(), "TfTesteDicaOculta");
    // The hidden tip opens with its box already ticked, because its value is 1.
    EXPECT_TRUE(d->chkNaoVerDeNovo->isChecked());
    d->btnProxima->click();
    EXPECT_EQ(d->ChaveAtual(), "TfTesteArvore1");
    // An empty title shrinks the title label from 40 to 15 pixels.
    EXPECT_EQ(d->lblTitulo->height(), 15);
    EXPECT_FALSE(d->btnProxima->isEnabled());
    EXPECT_TRUE(d->btnAnterior->isEnabled());
    // Context 120 makes "Mais" visible, and clicking it requests that context.
    EXPECT_TRUE(d->btnMais->isVisibleTo(d));
    d->btnMais->click();
    ASSERT_EQ(ajuda.pedidos.size(), 1);
    EXPECT_EQ(ajuda.pedidos[0].contexto, 120);
    d->btnAnterior->click();
    EXPECT_EQ(d->ChaveAtual(), "TfTesteDicaOculta");
}

TEST(Dicas, TheHeightFollowsTheTextAndTheWindowSitsWhereTheRuleSays)
{
    AmbienteTeste amb;
    escreveDicas(amb);
    QWidget principal;
    principal.setGeometry(100, 50, 1000, 700);
    auto* antes = plat::Application::mainWindow();
    plat::Application::setMainWindow(&principal);
    QWidget dono;
    dono.show();
    MostraDicas("TfTesteEdicao", &dono);
    TfTelarDicas* d = JanelaDicas();
    const int alturaTexto = d->htmDica->height();
    // The height is the text height plus 40 for the title, 56, 5 and 30.
    EXPECT_EQ(d->height(), alturaTexto + 40 + 56 + 5 + 30);
    // With the main window at (100,50) and 1000 by 700, a 300-wide tip gets x = 1000 - 100 - 300 -
    // 50 = 550; y follows the same rule with 700 and 50.
    EXPECT_EQ(d->x(), 1000 - 100 - d->width() - 50);
    EXPECT_EQ(d->y(), 700 - 50 - d->height() - 100);
    // Restores the previous main window so later tests are not affected.
    plat::Application::setMainWindow(antes);
}

TEST(Dicas, TheOutlineIsARoundedBodyWithAPointer)
{
    // A 300 by 200 outline: the body with rounded corners and a pointer near the bottom, around x
    // 160.
    const QRegion r = TfTelarDicas::Contorno(300, 200);
    EXPECT_TRUE(r.contains(QPoint(150, 100)));     // body
    EXPECT_TRUE(r.contains(QPoint(160, 188)));     // pointer
    EXPECT_FALSE(r.contains(QPoint(0, 0)));        // rounded corner
    EXPECT_FALSE(r.contains(QPoint(298, 0)));
    EXPECT_FALSE(r.contains(QPoint(10, 190)));     // below the body, away from the pointer
    EXPECT_FALSE(r.contains(QPoint(150, 195)));    // left of the slanted pointer
}

TEST(Dicas, AskedNotToSeeAgainUnlessForced)
{
    AmbienteTeste amb;
    escreveDicas(amb);
    QWidget dono;
    dono.show();
    // A tip marked 1 is not shown, and the call returns true.
    EXPECT_TRUE(MostraDicas("TfTesteDicaOculta", &dono));
    EXPECT_TRUE(JanelaDicas() == nullptr || !JanelaDicas()->isVisible());
    ForcaDicas();
    // ForcaDicas makes the next call show the hidden tip anyway.
    EXPECT_FALSE(MostraDicas("TfTesteDicaOculta", &dono));
    EXPECT_TRUE(JanelaDicas()->isVisible());
    JanelaDicas()->Fecha();
    EXPECT_TRUE(MostraDicas("TfTesteDicaOculta", &dono));   // the forcing was used up
    // An unknown key also gives true.
    EXPECT_TRUE(MostraDicas("NaoExiste", &dono));
}

TEST(Dicas, NoFileShowsNothing)
{
    AmbienteTeste amb;
    QWidget dono;
    ForcaDicas();
    // With no file, even a forced call shows nothing and no tips window is created.
    EXPECT_TRUE(MostraDicas("TfTesteEdicao", &dono));
    EXPECT_EQ(JanelaDicas(), nullptr);
}

TEST(Dicas, TheCheckBoxStoresTheChoiceInTheFileAtOnce)
{
    AmbienteTeste amb;
    escreveDicas(amb);
    // The file is made read-only first, to check that showing a tip clears that.
    QFile::setPermissions(amb.arquivoDicas(), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    QWidget dono;
    dono.show();
    MostraDicas("TfTesteEdicao", &dono);
    TfTelarDicas* d = JanelaDicas();
    EXPECT_TRUE(QFile::permissions(amb.arquivoDicas()) & QFileDevice::WriteOwner);   // read-only removed
    // Ticking the box rewrites the file at once, with no close needed.
    d->chkNaoVerDeNovo->click();
    const QByteArray gravado = testsupport::readFile(amb.arquivoDicas());
    EXPECT_TRUE(gravado.contains("TfTesteEdicao=1\r\n"));
    EXPECT_TRUE(gravado.contains("TfTesteDicaOculta=1\r\n"));
    EXPECT_TRUE(gravado.contains("texto2=Os campos sublinhados s\xE3o obrigat\xF3rios."));   // still Windows-1252
    EXPECT_LT(gravado.indexOf("[VisibilidadeDicas]"), gravado.indexOf("[HelpContext]"));
    EXPECT_TRUE(gravado.startsWith("; Dicas de teste\r\n"));   // comments stay
    // Nothing else changed: one value, same bytes everywhere else.
    QByteArray esperado = em1252(QString::fromUtf8(kDicas));
    // The replaced pattern occurs only in the visibility section: in [HelpContext],
    // TfTesteEdicao=0 is followed by TfTesteArvore1, so only one value changes.
    esperado.replace("TfTesteEdicao=0\r\nTfTesteDicaOculta", "TfTesteEdicao=1\r\nTfTesteDicaOculta");
    EXPECT_EQ(gravado, esperado);
    d->Fecha();
    // Once closed, the tip now counts as hidden, so MostraDicas returns true.
    EXPECT_TRUE(MostraDicas("TfTesteEdicao", &dono));   // the user's choice holds at once
    d->chkNaoVerDeNovo->click();   // unchecked again on the window still holding that tip
    // Unticking writes 0 back through the same path.
    EXPECT_TRUE(testsupport::readFile(amb.arquivoDicas()).contains("TfTesteEdicao=0\r\n"));
}

TEST(Dicas, EditWindowsShowTheirTipAndGetTheTipsButtonBackWhenItCloses)
{
    AmbienteTeste amb;
    escreveDicas(amb);
    TfTesteEdicao w;
    w.show();
    QApplication::processEvents();
    TfTelarDicas* d = JanelaDicas();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->ChaveAtual(), "TfTesteEdicao");
    // The tips button stays hidden while the tip is on screen.
    EXPECT_FALSE(w.btnDicas->isVisible());
    d->btnFechar->click();
    QApplication::processEvents();
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(w.btnDicas->isVisible());
    // "Dicas" shows the tip again, even after "do not show again".
    d->chkNaoVerDeNovo->click();
    ASSERT_TRUE(testsupport::readFile(amb.arquivoDicas()).contains("TfTesteEdicao=1"));
    // The tips button shows the tip even when it is marked 1.
    w.btnDicas->click();
    QApplication::processEvents();
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(w.btnDicas->isVisible());
}

TEST(Dicas, WindowsWithoutATipFallBackToTheirClassName)
{
    AmbienteTeste amb;
    escreveDicas(amb);
    // The second argument gives the name "TfSemDica", which has no tip, so neither the button nor
    // the window appears.
    TfTesteEdicao semDica(nullptr, "TfSemDica");
    semDica.show();
    QApplication::processEvents();
    EXPECT_FALSE(semDica.btnDicas->isVisible());
    EXPECT_TRUE(JanelaDicas() == nullptr || !JanelaDicas()->isVisible());

    // Page 1 of a paged window has its own tip; page 2 has none and falls back to the class
    // name, which has no tip either.
    TfTesteArvore arvore;
    arvore.DefineLiberaAoFechar(false);
    arvore.show();
    QApplication::processEvents();
    EXPECT_FALSE(arvore.btnDicas->isVisible());
    // Page 1 uses the keyword TfTesteArvore1, whose tip then appears.
    arvore.btnProxima->press();
    QApplication::processEvents();
    ASSERT_NE(JanelaDicas(), nullptr);
    EXPECT_TRUE(JanelaDicas()->isVisible());
    EXPECT_EQ(JanelaDicas()->ChaveAtual(), "TfTesteArvore1");
    JanelaDicas()->Fecha();
    arvore.btnProxima->press();
    QApplication::processEvents();
    // Page 2 falls back to the class name "TfTesteArvore", which has no tip, so the button stays
    // hidden.
    EXPECT_EQ(arvore.PalavraChave(), "TfTesteArvore");
    EXPECT_FALSE(arvore.btnDicas->isVisible());
}

TEST(Dicas, LosingTheFocusClosesTheTip)
{
    AmbienteTeste amb;
    escreveDicas(amb);
    // Receptor counts the messages the owner receives.
    Receptor dono;
    dono.show();
    MostraDicas("TfTesteEdicao", &dono);
    TfTelarDicas* d = JanelaDicas();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    QWidget outra;
    outra.show();
    outra.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&outra));
    QApplication::processEvents();
    EXPECT_FALSE(d->isVisible());
    // When another window becomes active, the tip hides itself and tells its owner exactly once.
    EXPECT_EQ(dono.conta(kMsgDicasFechada), 1);
}

TEST(Dicas, TheTipsWindowSurvivesTheWindowThatAsked)
{
    AmbienteTeste amb;
    escreveDicas(amb);
    {
        QWidget dono;
        dono.show();
        MostraDicas("TfTesteEdicao", &dono);
        dono.hide();
    }
    ASSERT_NE(JanelaDicas(), nullptr);
    EXPECT_FALSE(JanelaDicas()->isVisible());
    QWidget outro;
    outro.show();
    EXPECT_FALSE(MostraDicas("TfTesteArvore1", &outro));
    // The window is reused and takes the new requester.
    EXPECT_EQ(JanelaDicas()->Solicitante(), &outro);
}

TEST(Dicas, TheInstalledTipsFileHasATitledTipForEveryKey)
{
    AmbienteTeste amb;
    // Uses the tips file shipped in the source tree's data folder.
    QFile::copy(testsupport::sourceDir() + "/data/Configuracoes/Dicas.cfg", amb.arquivoDicas());
    for (const char* chave : {"TfDexExportaCursoPG", "TfDexPrincipal", "TfDexPrincipal3", "TfDexPrincipal5", "TfDexProjetoPesquisa"})
        EXPECT_TRUE(ExisteDica(chave)) << chave;
    QWidget dono;
    dono.show();
    ASSERT_FALSE(MostraDicas("TfDexExportaCursoPG", &dono));
    TfTelarDicas* d = JanelaDicas();
    ASSERT_GE(d->Chaves().size(), 7);
    EXPECT_EQ(d->Chaves().first(), "TfDexExportaCursoPG");
    // One Próxima click per key. On the last tip the button is disabled, so that click does
    // nothing and the window stays on the last tip, which the check after the loop reads.
    for (int i = 0; i < d->Chaves().size(); ++i) {
        SCOPED_TRACE(d->ChaveAtual().toStdString());
        EXPECT_FALSE(d->lblTitulo->text().isEmpty());
        EXPECT_GT(d->htmDica->toPlainText().trimmed().size(), 20);
        EXPECT_FALSE(d->chkNaoVerDeNovo->isChecked());
        EXPECT_FALSE(d->btnMais->isVisibleTo(d));
        d->btnProxima->click();
    }
    EXPECT_TRUE(d->lblTitulo->text().contains(QString::fromUtf8("correio eletrônico")));
}

TEST(Dicas, TheWindowIsDraggedByItsTitle)
{
    AmbienteTeste amb;
    escreveDicas(amb);
    QWidget dono;
    dono.show();
    MostraDicas("TfTesteEdicao", &dono);
    TfTelarDicas* d = JanelaDicas();
    const QPoint antes = d->pos();
    const QPoint inicio = d->lblTitulo->mapToGlobal(QPoint(5, 5));
    auto envia = [&](QEvent::Type t, QPoint global, Qt::MouseButtons botoes) {
        // Events are sent straight to the title label, so the drag needs no real cursor.
        QMouseEvent e(t, d->lblTitulo->mapFromGlobal(global), global, Qt::LeftButton, botoes, Qt::NoModifier);
        QApplication::sendEvent(d->lblTitulo, &e);
    };
    envia(QEvent::MouseButtonPress, inicio, Qt::LeftButton);
    envia(QEvent::MouseMove, inicio + QPoint(30, 20), Qt::LeftButton);
    envia(QEvent::MouseButtonRelease, inicio + QPoint(30, 20), Qt::NoButton);
    // Pressing at (5,5) and moving by (30,20) with the button held moves the window by the same
    // (30,20).
    EXPECT_EQ(d->pos(), antes + QPoint(30, 20));
    envia(QEvent::MouseMove, inicio + QPoint(60, 60), Qt::NoButton);   // released: no more dragging
    EXPECT_EQ(d->pos(), antes + QPoint(30, 20));
}
