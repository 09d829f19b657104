/*
 * Tests the message form built by CriaFormMensagem and the modal flow behind MensagemDlg, with the
 * visual interface installed. The checks cover the placement of the icon, message and button
 * panel, button order and the default button, width limits, the details toggle, the result code of
 * each button, Escape and the close box, the don't-show-again box, and answers scripted from a
 * file. whenModal is given a callback that receives the dialog widget, and the tests use it to
 * click or close the dialog that MensagemDlg opens and waits on. Screenshots of several states are
 * saved.
 */
#include "components/utkvDialogsForm.h"
#include "components/utkvButton.h"
#include "components/utkvInterfaceVisual.h"
#include "environment/uDexGlobal.h"
#include "platform/Application.h"
#include <QTemporaryDir>
#include "support/GuiSupport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using testsupport::whenModal;

namespace {
// Wraps the returned pointer so each form is deleted when the test ends.
std::unique_ptr<TFormMensagem> cria(const QString& texto, TTipoMensagem tipo, TBotoesMensagem botoes,
                                    bool abertos = false, bool permite = false, const QString& det = QString())
{
    return std::unique_ptr<TFormMensagem>(CriaFormMensagem(texto, tipo, botoes, abertos, permite, det));
}
// Looks the button up by object name and returns null when no such button exists.
TtkvButton* botao(QWidget* f, const char* nome) { return f->findChild<TtkvButton*>(nome); }

class DialogsForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciaAmbienteParaTestes();
        IniciaAmbiente("Vitrum", root.path() + "/m/libProQuorelProfessor.so");
        // The visual interface is installed after the environment and removed before the reset in
        // TearDown, the reverse order.
        InstalaInterfaceVisual();
    }
    void TearDown() override
    {
        RemoveInterfaceVisual();
        ReiniciaAmbienteParaTestes();
    }
    testsupport::ScopedSettingsRoot root;
};
} // namespace

TEST_F(DialogsForm, LayoutOfAnErrorBoxWithOneButton)
{
    auto f = cria("Não foi possível abrir o arquivo.", tmError, {bmOK});
    f->show();
    EXPECT_EQ(f->windowTitle(), "Erro");
    ASSERT_NE(f->findChild<QLabel*>("Image"), nullptr);
    auto* msg = f->findChild<QLabel*>("Message");
    ASSERT_NE(msg, nullptr);
    // The message label sits to the right of the icon, more than 32 pixels in.
    EXPECT_GT(msg->x(), 32);
    auto* ok = botao(f.get(), "btn_OK");
    auto* painel = f->findChild<QFrame*>("PainelBotoes");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->parentWidget(), painel);
    EXPECT_EQ(ok->width(), painel->width());               // the single button fills the panel
    // The face is centred in a button as wide as the panel; a 100-pixel button puts it at (100 -
    // 30 + 1) / 2 = 35.
    EXPECT_EQ(ok->face()->x(), (ok->width() - 30 + 1) / 2);
    EXPECT_TRUE(ok->Default());
    testsupport::saveScreenshot(f.get(), "components_message_error");
}

TEST_F(DialogsForm, ButtonsFollowTableOrderFlushRight)
{
    auto f = cria("Deseja continuar?", tmConfirmation, {bmNo, bmCancel, bmYes});
    auto* sim = botao(f.get(), "btn_Yes");
    auto* nao = botao(f.get(), "btn_No");
    auto* cancelar = botao(f.get(), "btn_Cancel");
    ASSERT_TRUE(sim && nao && cancelar);
    // Whatever order is requested ({No, Cancel, Yes} here), the buttons follow table order Yes,
    // No, Cancel, and the last one ends at the form's right edge.
    EXPECT_LT(sim->x(), nao->x());
    EXPECT_LT(nao->x(), cancelar->x());
    EXPECT_EQ(cancelar->x() + cancelar->width(), f->width());
    EXPECT_TRUE(sim->Default());
    // The tag property holds the button's enum value.
    EXPECT_EQ(sim->property("tag").toInt(), int(bmYes));
    f->show();
    testsupport::saveScreenshot(f.get(), "components_message_question");
}

TEST_F(DialogsForm, CustomTypeHasNoIconAndTheApplicationTitle)
{
    auto f = cria("Texto", tmCustom, {bmOK});
    EXPECT_EQ(f->findChild<QLabel*>("Image"), nullptr);
    EXPECT_EQ(f->windowTitle(), plat::Application::title());
    auto* msg = f->findChild<QLabel*>("Message");
    auto outro = cria("Texto", tmInformation, {bmOK});
    // With no icon, the custom box's message starts further left than the information box's.
    EXPECT_LT(msg->x(), outro->findChild<QLabel*>("Message")->x());
}

TEST_F(DialogsForm, LongTextWrapsAtHalfTheScreen)
{
    // 400 repetitions give a 3200-character text; the label must wrap to at most half the screen
    // width (plus one for rounding), grow past five lines, and fit inside the form.
    const QString longo = QString("palavra ").repeated(400);
    auto f = cria(longo, tmInformation, {bmOK});
    auto* msg = f->findChild<QLabel*>("Message");
    const int meiaTela = QGuiApplication::primaryScreen()->geometry().width() / 2;
    EXPECT_LE(msg->width(), meiaTela + 1);
    EXPECT_GT(msg->height(), 5 * msg->fontMetrics().height());
    EXPECT_GE(f->height(), msg->y() + msg->height());
}

TEST_F(DialogsForm, CheckBoxWidensANarrowDialog)
{
    auto estreito = cria("Oi", tmCustom, {bmOK});
    auto com = cria("Oi", tmCustom, {bmOK}, false, true);
    // The check box forces the width up to at least 220 even for a short text.
    EXPECT_LT(estreito->width(), 220);
    EXPECT_GE(com->width(), 220);
    ASSERT_NE(com->findChild<QCheckBox*>("chkNaoMostrardeNovo"), nullptr);
    EXPECT_EQ(com->findChild<QCheckBox*>("chkNaoMostrardeNovo")->text(), QString::fromUtf8("&Não mostrar esta mensagem outra vez."));
}

TEST_F(DialogsForm, DetailsToggleByExactly100PixelsAndSwapTheGlyph)
{
    // Giving details adds btn_Detalhes; each click changes the height by exactly 100 pixels and
    // swaps the glyph, and a second click restores both.
    auto f = cria("Erro ao gravar", tmError, {bmOK}, false, false, "linha 1\nlinha 2");
    f->show();
    const int normal = f->height();
    auto* det = botao(f.get(), "btn_Detalhes");
    ASSERT_NE(det, nullptr);
    const QImage fechado = det->Glyph().toImage();
    testsupport::clickCentre(det->face());
    EXPECT_EQ(f->height(), normal + 100);
    EXPECT_NE(det->Glyph().toImage(), fechado);
    auto* memo = f->findChild<QPlainTextEdit*>("memoDetalhes");
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isReadOnly());
    testsupport::saveScreenshot(f.get(), "components_message_details_open");
    testsupport::clickCentre(det->face());
    EXPECT_EQ(f->height(), normal);
    EXPECT_EQ(det->Glyph().toImage(), fechado);

    // A form created with details open starts at its expanded height.
    auto aberto = cria("Erro ao gravar", tmError, {bmOK}, true, false, "det");
    EXPECT_EQ(aberto->height(), aberto->alturaExpandida());
}

TEST_F(DialogsForm, ResultCodesOfTheButtons)
{
    // Each button is offered together with bmHelp; the code returned belongs to the button
    // clicked, from 1 for OK up to 10 for Yes to All.
    struct { TBotaoMensagem b; int codigo; } casos[] = {
        {bmYes, 6}, {bmNo, 7}, {bmOK, 1}, {bmCancel, 2}, {bmRetry, 4}, {bmAbort, 3},
        {bmIgnore, 5}, {bmAll, 8}, {bmNoToAll, 9}, {bmYesToAll, 10}};
    for (const auto& c : casos) {
        whenModal([&](QWidget* d) { testsupport::clickCentre(botao(d, InfoBotao(c.b).nome)->face()); });
        EXPECT_EQ(MensagemDlg("Escolha", tmConfirmation, {c.b, bmHelp}, 0), c.codigo) << InfoBotao(c.b).nome;
    }
}

TEST_F(DialogsForm, EscapeDoesNothingAndTheCloseBoxAnswersCancel)
{
    bool escapeIgnorado = false;
    // Escape leaves the dialog visible; only close() ends it, and that answers mrCancel.
    whenModal([&](QWidget* d) {
        QTest::keyClick(d, Qt::Key_Escape);
        escapeIgnorado = d->isVisible();
        d->close();
    });
    EXPECT_EQ(MensagemDlg("Apagar tudo?", tmConfirmation, {bmYes, bmNo}, 0), mrCancel);
    EXPECT_TRUE(escapeIgnorado);

    // A box with no buttons can still be closed, and it answers mrCancel.
    whenModal([&](QWidget* d) { d->close(); });
    EXPECT_EQ(MensagemDlg("Sem botões", tmWarning, {}, 0), mrCancel);
}

TEST_F(DialogsForm, TickedBoxSuppressesTheNextShowing)
{
    whenModal([&](QWidget* d) {
        d->findChild<QCheckBox*>("chkNaoMostrardeNovo")->setChecked(true);
        testsupport::saveScreenshot(d, "components_message_dont_show_again");
        testsupport::clickCentre(botao(d, "btn_OK")->face());
    });
    MostraMensagem("Lembrete anual", "", true);
    bool apareceu = false;
    // qWait(350) keeps the event loop running past the 300 given to whenModal, so a dialog opening
    // late would still be caught.
    whenModal([&](QWidget* d) { apareceu = true; d->close(); }, 300);
    MostraMensagem("Lembrete anual", "", true);
    QTest::qWait(350);
    EXPECT_FALSE(apareceu);
}

TEST_F(DialogsForm, ScriptedAnswersAreGivenWithoutShowing)
{
    QTemporaryDir d;
    // Lines starting with # are ignored, and each rule is a result code followed by a regular
    // expression. "Deseja sair?" matches both rules but gets 7 (mrNo), so the earlier rule wins;
    // "Outra" falls to .* and gets 1 (mrOk). MensagensDoRoteiro lists the messages in the order
    // they were asked.
    testsupport::writeFile(d.filePath("r.txt"), "# roteiro\n7 ^Deseja\n1 .*\n");
    ASSERT_TRUE(CarregaRespostasRoteiro(d.filePath("r.txt")));
    EXPECT_EQ(MensagemDlg("Deseja sair?", tmConfirmation, {bmYes, bmNo}, 0), mrNo);
    EXPECT_EQ(MensagemDlg("Outra", tmInformation, {bmOK}, 0), mrOk);
    EXPECT_EQ(MensagensDoRoteiro(), (QStringList{"Deseja sair?", "Outra"}));
}

TEST_F(DialogsForm, AScriptedRunNeverStopsAtANoticeNobodyScripted)
{
    QTemporaryDir d;
    testsupport::writeFile(d.filePath("r.txt"), "7 ^Deseja\n");
    ASSERT_TRUE(CarregaRespostasRoteiro(d.filePath("r.txt")));
    bool apareceu = false;
    // A notice no rule covers is answered mrOk without being shown but is still listed; a question
    // without a rule is shown to the user.
    whenModal([&](QWidget* w) { apareceu = true; w->close(); }, 300);
    EXPECT_EQ(MensagemDlg("Aviso que o roteiro não previu", tmInformation, {bmOK}, 0), mrOk);
    EXPECT_FALSE(apareceu);
    EXPECT_EQ(MensagensDoRoteiro().last(), QString("Aviso que o roteiro não previu"));
    // A question without its rule is still put to the user.
    whenModal([&](QWidget* w) { apareceu = true; w->close(); }, 300);
    MensagemDlg("Pergunta sem regra?", tmConfirmation, {bmYes, bmNo}, 0);
    EXPECT_TRUE(apareceu);
}
