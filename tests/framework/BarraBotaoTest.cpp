// Button bar, help keyword and help contexts, F1, mandatory marks and the look on show.
#include "FrameworkTestSupport.h"
#include "support/GuiSupport.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace fwtest;

namespace {

// Maps the widget's top-left corner into the bar's coordinates and keeps its size, so that
// rectangles of different buttons can be compared in one frame; mapTo needs barra to be an
// ancestor of w.
QRect noBar(QWidget* w, QWidget* barra) { return QRect(w->mapTo(barra, QPoint(0, 0)), w->size()); }

} // namespace

TEST(BarraBotoes, EditWindowBarHoldsItsButtonsFromTheRightEdgeInwards)
{
    AmbienteTeste amb;
    TfTesteEdicao w;
    w.show();
    // Lets the pending show and layout events run, so the button geometry is final before it is
    // measured.
    QApplication::processEvents();
    auto* barra = w.findChild<QFrame*>("pnlBarraBotoes");
    ASSERT_NE(barra, nullptr);
    EXPECT_EQ(barra->height(), 50);
    auto* ajuda = w.findChild<TtkvButton*>("btnAjuda");
    auto* cancelar = w.findChild<TtkvButton*>("btnCancelar");
    auto* confirma = w.findChild<TtkvButton*>("btnConfirma");
    auto* dicas = w.findChild<QToolButton*>("btnDicas");
    ASSERT_TRUE(ajuda && cancelar && confirma && dicas);
    EXPECT_EQ(ajuda->Text(), "&Ajuda");
    EXPECT_EQ(cancelar->Text(), "Ca&ncelar");
    EXPECT_EQ(confirma->Text(), "&Confirmar");
    EXPECT_EQ(dicas->toolTip(), "Dicas");
    EXPECT_EQ(dicas->size(), QSize(33, 35));
    EXPECT_GE(ajuda->width(), 40);
    EXPECT_GE(cancelar->width(), 50);
    EXPECT_GE(confirma->width(), 54);
    EXPECT_EQ(ajuda->height(), 48);
    // a, c and k are the help, cancel and confirm rectangles, all in bar coordinates.
    const QRect a = noBar(ajuda, barra), c = noBar(cancelar, barra), k = noBar(confirma, barra);
    // The help button must end within 8 pixels of the bar's right edge; with a 400-pixel bar,
    // a.right() must be at least 392.
    EXPECT_GE(a.right(), barra->width() - 8);          // flush right
    EXPECT_LT(c.right(), a.left());                     // cancel left of help
    EXPECT_LT(k.right(), c.left());                     // confirm left of cancel
    EXPECT_LT(noBar(dicas, barra).right(), k.left());   // tips at the left
    // Anchored right: a wider window keeps the buttons at its right edge.
    w.resize(600, 300);
    // The resize only reaches the layout once events are processed; without this the check below
    // would read the old geometry.
    QApplication::processEvents();
    EXPECT_GE(noBar(ajuda, barra).right(), barra->width() - 8);
    EXPECT_EQ(Tag(confirma), 1);
    EXPECT_EQ(Tag(w.pnlLocalJanelas), 1);
    EXPECT_EQ(w.objectName(), "fTesteEdicao");
    EXPECT_EQ(w.NomeClasse(), "TfTesteEdicao");
    // Restores a fixed size so the screenshot always has the same dimensions.
    w.resize(420, 300);
    QApplication::processEvents();
    testsupport::saveScreenshot(&w, "framework_edicao");
}

TEST(BarraBotoes, FolderButtonsComeBeforeConfirmAndTheAuxiliaryConfirmIsNarrower)
{
    AmbienteTeste amb;
    TfTestePasta p;
    p.show();
    QApplication::processEvents();
    auto* barra = p.pnlBarraBotoes;
    EXPECT_EQ(p.btnAnterior->Text(), "&Retornar");
    EXPECT_EQ(p.btnProxima->Text(), "A&vançar");
    EXPECT_GE(p.btnProxima->width(), 49);
    // Order in the bar from the left: Retornar, then Avançar, then Confirmar.
    EXPECT_LT(noBar(p.btnAnterior, barra).right(), noBar(p.btnProxima, barra).left());
    EXPECT_LT(noBar(p.btnProxima, barra).right(), noBar(p.btnConfirma, barra).left());

    TfTelarAppEdicao e;
    TfTelarAppEdicaoAuxiliar aux;
    // Both follow their caption when it is wider; with a short caption the widths show.
    EXPECT_LE(aux.btnConfirma->width(), e.btnConfirma->width());
    // With the caption "OK" set and the width recomputed, each button falls back to its own
    // minimum width instead of following its caption.
    for (TtkvButton* b : {aux.btnConfirma, e.btnConfirma}) {
        b->setText("OK");
        TfTelarAppBarraBotao::AjustaBotaoBarra(b);
    }
    // Worked widths: 40 pixels for the auxiliary window's confirm button against 54 for the plain
    // edit window's.
    EXPECT_EQ(aux.btnConfirma->width(), 40);
    EXPECT_EQ(e.btnConfirma->width(), 54);
    EXPECT_EQ(aux.NomeClasse(), "TfTelarAppEdicaoAuxiliar");
}

TEST(PalavraChave, CaptionGivesTheKeyword)
{
    struct Caso { const char* legenda; const char* esperado; };
    // Accents are stripped, spaces and punctuation dropped, and the result is cut to 25
    // characters. For example, "Indicação do Programa de Pós-Graduação" becomes
    // "IndicacaodoProgramadePosGraduacao", and its first 25 characters end at "PosG"; an empty
    // caption stays empty.
    const Caso casos[] = {
        {"Indicação do Programa de Pós-Graduação", "IndicacaodoProgramadePosG"},   // cut to 25
        {"Erro 3: (a/b), c.d;e-f", "Erro3abcdef"},
        {"Seleção", "Selecao"},
        {"", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(PalavraChaveDeLegenda(QString::fromUtf8(c.legenda)), QString::fromUtf8(c.esperado)) << c.legenda;
}

TEST(PalavraChave, PlainWindowsUseTheCaptionAndEditWindowsTheClassName)
{
    AmbienteTeste amb;
    TfTesteApp a;
    a.setWindowTitle(QString::fromUtf8("Consulta à Tabela"));
    a.show();
    // "Consulta à Tabela" loses its accent and spaces and becomes "ConsultaaTabela".
    EXPECT_EQ(a.PalavraChave(), "ConsultaaTabela");
    a.hide();
    a.setWindowTitle(QString());
    a.show();
    // With an empty title, the plain window falls back to its class name.
    EXPECT_EQ(a.PalavraChave(), "TfTesteApp");
    TfTesteEdicao e;
    e.show();
    EXPECT_EQ(e.PalavraChave(), "TfTesteEdicao");
}

namespace {

// A window whose help contexts are numbered from its tag.
struct JanelaContextos : TfTesteApp {
    QLineEdit *edtA, *edtC, *edtF, *sbxBusca;
    QComboBox* cmbG;
    // Creation order fixes the component order that the help contexts are numbered by, so changing
    // the order of the cria calls changes the expected numbers in the tests.
    explicit JanelaContextos(int tag)
    {
        DefineTagJanela(tag);
        auto* lay = new QVBoxLayout(pnlLocalJanelas);
        // Parents each widget to pnlLocalJanelas unless pai is given, and adds it to the layout
        // only in that case, so edtF sits inside grpE. The lambda returns the same typed pointer,
        // so the fields keep their concrete types.
        auto cria = [&](auto* w, const char* nome, QWidget* pai = nullptr) {
            w->setParent(pai ? pai : pnlLocalJanelas);
            w->setObjectName(QLatin1String(nome));
            if (!pai) lay->addWidget(w);
            return w;
        };
        edtA = cria(new QLineEdit, "edtA");
        cria(new QLabel("B"), "lblB");
        cria(new QPlainTextEdit, "mmoCancelar");
        edtC = cria(new QLineEdit, "edtC");
        cria(new TtkvButton, "btnD");
        auto* grp = cria(new QGroupBox("E"), "grpE");
        edtF = cria(new QLineEdit, "edtF", grp);
        cmbG = cria(new QComboBox, "cmbG");
        sbxBusca = cria(new QLineEdit, "sbxBusca");
    }
};

} // namespace

TEST(ContextosAjuda, NumberedFromTheTagInComponentOrder)
{
    AmbienteTeste amb;
    JanelaContextos w(100);
    w.show();
    // Components: pnlLocalJanelas 0, edtA 1, lblB 2, mmoCancelar 3 (base 99), edtC 4, btnD 5,
    // grpE 6, edtF 7, cmbG 8, sbxBusca 9.
    EXPECT_EQ(ContextoAjuda(w.edtA), 101);
    EXPECT_EQ(ContextoAjuda(w.edtC), 103);
    EXPECT_EQ(ContextoAjuda(w.edtF), 106);
    EXPECT_EQ(ContextoAjuda(w.cmbG), 107);
    // sbxBusca is a QLineEdit like edtA, yet it gets no context.
    EXPECT_EQ(ContextoAjuda(w.sbxBusca), 0);
    // Buttons, group boxes, the memo and the panel get 0, even though each of them takes up an
    // index.
    EXPECT_EQ(ContextoAjuda(w.findChild<QWidget*>("btnD")), 0);
    EXPECT_EQ(ContextoAjuda(w.findChild<QWidget*>("grpE")), 0);
    EXPECT_EQ(ContextoAjuda(w.findChild<QWidget*>("mmoCancelar")), 0);
    EXPECT_EQ(ContextoAjuda(w.pnlLocalJanelas), 0);

    // With tag 0, no control gets a context, whatever its type.
    JanelaContextos semTag(0);
    semTag.show();
    EXPECT_EQ(ContextoAjuda(semTag.edtA), 0);
    EXPECT_EQ(ContextoAjuda(semTag.cmbG), 0);
}

TEST(ContextosAjuda, F1ShowsTheControlsContextOrTheKeyword)
{
    AmbienteTeste amb;
    GravadorAjuda ajuda;
    JanelaContextos w(100);
    w.setWindowTitle("Janela de contextos");
    w.show();
    w.activateWindow();
    // Stops the test if the window never becomes active, rather than going on to count requests
    // that the key clicks could not produce.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.edtC->setFocus();
    QTest::keyClick(w.edtC, Qt::Key_F1);
    w.sbxBusca->setFocus();
    QTest::keyClick(w.sbxBusca, Qt::Key_F1);
    ASSERT_EQ(ajuda.pedidos.size(), 2);
    // edtC has context 103, so F1 asks for that context.
    EXPECT_EQ(ajuda.pedidos[0].contexto, 103);
    // sbxBusca has context 0, so F1 falls back to the keyword taken from the title "Janela de
    // contextos".
    EXPECT_EQ(ajuda.pedidos[1].contexto, 0);
    EXPECT_EQ(ajuda.pedidos[1].palavra, "Janeladecontextos");
    w.close();

    // Tag 0: F1 always asks for keyword help, whatever has the focus.
    JanelaContextos s(0);
    s.show();
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    s.edtC->setFocus();
    QTest::keyClick(s.edtC, Qt::Key_F1);
    ASSERT_EQ(ajuda.pedidos.size(), 3);
    EXPECT_EQ(ajuda.pedidos[2].contexto, 0);
    // s has no title, so the keyword is the class name, as for the plain window in PalavraChave.
    EXPECT_EQ(ajuda.pedidos[2].palavra, "TfTesteApp");
}

TEST(ContextosAjuda, HelpButtonAsksForTheKeyword)
{
    AmbienteTeste amb;
    GravadorAjuda ajuda;
    TfTesteEdicao e;
    e.DefineTagJanela(10);
    e.show();
    e.edtNome->setFocus();
    // Even with a tag of 10 and the focus in an edit control, the help button sends context 0 and
    // the class name.
    e.btnAjuda->press();
    ASSERT_EQ(ajuda.pedidos.size(), 1);
    EXPECT_EQ(ajuda.pedidos[0].contexto, 0);
    EXPECT_EQ(ajuda.pedidos[0].palavra, "TfTesteEdicao");
}

TEST(MarcasObrigatorias, MandatoryLabelsAreUnderlinedAndHintedOncePerShow)
{
    AmbienteTeste amb;
    TfTesteEdicao w;
    const QString sufixo = QString::fromUtf8("(Campo obrigatório)");
    // The window is shown twice to check that the mark is applied only once per show: the hint
    // must not gain a second suffix.
    for (int vez = 0; vez < 2; ++vez) {
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(w.lblNome->font().underline());
        // The suffix is appended straight after the existing hint "Nome completo", with no
        // separator.
        EXPECT_EQ(w.lblNome->toolTip(), "Nome completo" + sufixo);
        EXPECT_TRUE(w.lblTipo->font().underline());
        // A label with no hint of its own gets the suffix alone.
        EXPECT_EQ(w.lblTipo->toolTip(), sufixo);
        EXPECT_TRUE(w.chkAtivo->font().underline());
        EXPECT_EQ(w.chkAtivo->toolTip(), sufixo);
        // Not mandatory: no underline, no hint.
        EXPECT_FALSE(w.lblApelido->font().underline());
        EXPECT_EQ(w.lblApelido->toolTip(), "");
        EXPECT_FALSE(w.chkOpcional->font().underline());
        EXPECT_EQ(w.chkOpcional->toolTip(), "");
        w.hide();
    }
    // A field that stops being mandatory loses the mark at the next show.
    MarcaObrigatorio(w.lblNome, false);
    w.show();
    EXPECT_FALSE(w.lblNome->font().underline());
    // The whole hint is cleared, including "Nome completo", not just the suffix.
    EXPECT_EQ(w.lblNome->toolTip(), "");
}

TEST(MarcasObrigatorias, GroupBoxesTurnBoldWithoutTheirEditControls)
{
    AmbienteTeste amb;
    TfTesteEdicao w;
    w.show();
    // The group box is bold, but its edit controls, label and spin box stay regular.
    EXPECT_TRUE(w.grpDados->font().bold());
    EXPECT_FALSE(w.edtNome->font().bold());
    EXPECT_FALSE(w.cmbTipo->font().bold());
    EXPECT_FALSE(w.lblApelido->font().bold());
    EXPECT_FALSE(w.spnAno->font().bold());
    // The edit controls no longer follow the window's font.
    const int antes = w.edtNome->font().pointSize();
    QFont f = w.font();
    f.setPointSize(antes + 6);
    w.setFont(f);
    // Raising the window's font by 6 points leaves edtNome at its earlier size.
    EXPECT_EQ(w.edtNome->font().pointSize(), antes);
}

TEST(JanelaModal, ModalShowMakesTheWindowResizableUnlessTheWindowSaysOtherwise)
{
    AmbienteTeste amb;
    GravadorMensagens msgs;
    struct Caso { bool redimensiona; };
    for (bool redimensiona : {true, false}) {
        TfTesteEdicao w;
        w.resize(400, 300);
        w.DefineRedimensionavelModal(redimensiona);
        QSize minimo, maximo;
        // The callback gets the window once it runs modally; it records the limits and confirms,
        // so that exec returns mrOk.
        testsupport::whenModal([&](QWidget* d) {
            minimo = d->minimumSize();
            maximo = d->maximumSize();
            static_cast<TfTesteEdicao*>(d)->btnConfirma->press();
        });
        EXPECT_EQ(w.exec(), mrOk);
        if (redimensiona) {
            // The resizable minimum is 90% of 400 by 300, that is 360 by 270, and the maximum
            // grows past the current width.
            EXPECT_EQ(minimo, QSize(360, 270));
            EXPECT_GT(maximo.width(), 400);
            EXPECT_TRUE(w.windowFlags() & Qt::WindowContextHelpButtonHint);
        } else {
            // Not resizable: both the minimum and the maximum are pinned to the current 400 by
            // 300.
            EXPECT_EQ(minimo, QSize(400, 300));
            EXPECT_EQ(maximo, QSize(400, 300));
        }
    }
}
