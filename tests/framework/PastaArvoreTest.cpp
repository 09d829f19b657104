// Paged windows, paged windows with the step tree, and the step tree itself.
#include "FrameworkTestSupport.h"
#include "framework/utkvWizardTree.h"
#include "support/GuiSupport.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace fwtest;

// With three visible pages, Proxima from the last page wraps to 0 and Anterior from page 0 wraps
// to 2. Once a page's tab is hidden, both directions skip over it.
TEST(Pasta, NextAndPreviousWrapAroundAndSkipHiddenPages)
{
    AmbienteTeste amb;
    TfTestePasta p;
    p.show();
    EXPECT_EQ(p.PaginaAtual(), 0);
    p.btnProxima->press();
    EXPECT_EQ(p.PaginaAtual(), 1);
    p.btnProxima->press();
    // The trace goes 1 → 2 → 0.
    p.btnProxima->press();
    EXPECT_EQ(p.PaginaAtual(), 0);   // wrapped
    p.btnAnterior->press();
    EXPECT_EQ(p.PaginaAtual(), 2);
    // Hides only the tab of page 1. The later presses show that navigation treats the page as
    // unavailable.
    p.pgePasta->setTabVisible(1, false);
    p.btnAnterior->press();
    EXPECT_EQ(p.PaginaAtual(), 0);   // page 1 hidden
    p.btnProxima->press();
    EXPECT_EQ(p.PaginaAtual(), 2);
}

TEST(PastaArvore, CreationStateAndPageOrder)
{
    AmbienteTeste amb;
    TfTesteArvore w;
    // The four pages are tbsInicio, tbsDescricao, tbsEquipe and tbsFim.
    EXPECT_EQ(w.pgePasta->count(), 4);
    EXPECT_EQ(w.pgePasta->widget(0), w.tbsInicio);
    EXPECT_EQ(w.pgePasta->widget(3), w.tbsFim);
    EXPECT_EQ(w.pgePasta->widget(1)->objectName(), "tbsDescricao");
    // The tab bar is hidden, so pages change only through the tree and the buttons.
    EXPECT_FALSE(w.pgePasta->tabBar()->isVisibleTo(&w));
    EXPECT_EQ(w.PaginaAtual(), 0);
    EXPECT_EQ(w.wztArvoreAcompanhamento->ItemIndex(), 0);
    EXPECT_FALSE(w.btnAnterior->isEnabled());
    EXPECT_TRUE(w.btnProxima->isEnabled());
    EXPECT_FALSE(w.Completo());
    EXPECT_TRUE(w.LiberaAoFechar());
    EXPECT_FALSE(w.RedimensionavelModal());
    EXPECT_EQ(w.pnlPaginaFinal->parentWidget(), w.tbsFim);
    EXPECT_EQ(w.btnConfirmar->parentWidget(), w.pnlPaginaFinal);
    EXPECT_EQ(w.btnDesistir->parentWidget(), w.pnlPaginaFinal);
    // A base window with no added pages still has the default three-item tree.
    TfTelarAppEdicaoPastaArvore base;
    EXPECT_EQ(base.wztArvoreAcompanhamento->Items(),
              (QStringList{QString::fromUtf8("Dados básicos"), "Detalhamento", "Fim"}));
}

TEST(PastaArvore, EachPageSetsTreeButtonsDefaultAndKeyword)
{
    AmbienteTeste amb;
    TfTesteArvore w;
    w.show();
    struct Esperado { int pagina; bool avancar; bool retornar; const char* palavra; };
    // Expected state after each Proxima press, starting from page 0. Only the last page (3) turns
    // off advancing: there btnConfirmar becomes the default button and btnConfirma and btnCancelar
    // are disabled. The keyword is the class name followed by the page index.
    const Esperado passos[] = {
        {1, true, true, "TfTesteArvore1"},
        {2, true, true, "TfTesteArvore2"},
        {3, false, true, "TfTesteArvore3"},
    };
    EXPECT_EQ(w.PalavraChave(), "TfTesteArvore");
    for (const Esperado& e : passos) {
        w.btnProxima->press();
        SCOPED_TRACE(e.pagina);
        EXPECT_EQ(w.PaginaAtual(), e.pagina);
        EXPECT_EQ(w.wztArvoreAcompanhamento->ItemIndex(), e.pagina);
        EXPECT_EQ(w.btnProxima->isEnabled(), e.avancar);
        EXPECT_EQ(w.btnAnterior->isEnabled(), e.retornar);
        EXPECT_EQ(w.btnProxima->Default(), e.avancar);
        EXPECT_EQ(w.btnConfirmar->Default(), !e.avancar);
        // btnConfirma and btnCancelar stay visible on every page; only their enabled state
        // changes.
        EXPECT_TRUE(w.btnConfirma->isVisible());
        EXPECT_EQ(w.btnConfirma->isEnabled(), e.avancar);
        EXPECT_TRUE(w.btnCancelar->isVisible());
        EXPECT_EQ(w.btnCancelar->isEnabled(), e.avancar);
        EXPECT_EQ(w.PalavraChave(), QString::fromLatin1(e.palavra));
    }
    // Back to the first page.
    for (int i = 0; i < 3; ++i) w.btnAnterior->press();
    EXPECT_EQ(w.PaginaAtual(), 0);
    EXPECT_FALSE(w.btnAnterior->isEnabled());
    EXPECT_EQ(w.PalavraChave(), "TfTesteArvore");
    // A keyword a descendant chose itself is kept.
    w.DefinePalavraChave("fDexGridProducaoCeT");
    w.btnProxima->press();
    EXPECT_EQ(w.PalavraChave(), "fDexGridProducaoCeT");
}

TEST(PastaArvore, TreeClickSelectsThePageOrTheLastOne)
{
    AmbienteTeste amb;
    TfTesteArvore w;
    // Five items against four pages, so item 4 has no page of its own.
    w.wztArvoreAcompanhamento->setItems({"Um", "Dois", "Tres", "Quatro", "Cinco"});
    w.show();
    // Lets the shown window settle before RetanguloItem coordinates are used for clicks.
    QApplication::processEvents();
    auto* arvore = w.wztArvoreAcompanhamento;
    QTest::mouseClick(arvore, Qt::LeftButton, Qt::NoModifier, arvore->RetanguloItem(2).center());
    EXPECT_EQ(w.PaginaAtual(), 2);
    QTest::mouseClick(arvore, Qt::LeftButton, Qt::NoModifier, arvore->RetanguloItem(3).center());
    EXPECT_EQ(w.PaginaAtual(), 3);
    // Item 4 lies beyond the pages: the last page, whose tree item is the last.
    w.btnAnterior->press();
    QTest::mouseClick(arvore, Qt::LeftButton, Qt::NoModifier, arvore->RetanguloItem(4).center());
    // The page is tbsFim (index 3) while the tree index is 4, so the two indexes differ here.
    EXPECT_EQ(w.pgePasta->currentWidget(), w.tbsFim);
    EXPECT_EQ(arvore->ItemIndex(), 4);
    EXPECT_FALSE(w.btnProxima->isEnabled());
}

TEST(PastaArvore, EmbeddedAndKeptCancelChoices)
{
    AmbienteTeste amb;
    TfTesteArvore embutida;
    // Once the window is embedded, the first page change leaves btnConfirma and btnCancelar
    // hidden.
    embutida.DefineEmbutida(true);
    embutida.show();
    embutida.btnProxima->press();
    EXPECT_FALSE(embutida.btnConfirma->isVisible());
    EXPECT_FALSE(embutida.btnCancelar->isVisible());

    // A window that hides its cancel button for good (the wizard does) keeps it hidden.
    TfTesteArvore w;
    // With re-showing turned off, btnCancelar stays hidden and disabled after the page change,
    // while btnConfirma is shown again.
    w.DefineReexibeCancelar(false);
    w.btnCancelar->hide();
    w.btnCancelar->setButtonEnabled(false);
    w.btnConfirma->hide();
    w.show();
    EXPECT_FALSE(w.btnConfirma->isVisible());
    w.btnProxima->press();
    EXPECT_TRUE(w.btnConfirma->isVisible());   // shown at the first page change
    EXPECT_FALSE(w.btnCancelar->isVisible());
    EXPECT_FALSE(w.btnCancelar->isEnabled());
}

TEST(PastaArvore, ConcluirJumpsToTheLastPage)
{
    AmbienteTeste amb;
    TfTesteArvore w;
    w.show();
    // From page 0, btnConfirma goes straight to tbsFim and makes btnConfirmar the default button.
    w.btnConfirma->press();
    EXPECT_EQ(w.pgePasta->currentWidget(), w.tbsFim);
    EXPECT_FALSE(w.btnProxima->isEnabled());
    EXPECT_TRUE(w.btnConfirmar->Default());
}

TEST(PastaArvore, ConfirmingAnIncompleteWindowExplainsWhatIsMissing)
{
    AmbienteTeste amb;
    GravadorMensagens msgs;
    TfTesteArvore w;
    // The window lives on the stack, so it must not free itself when confirmation closes it.
    w.DefineLiberaAoFechar(false);
    w.show();
    w.btnConfirma->press();
    EXPECT_FALSE(w.Completo());
    // Confirming with both fields empty asks exactly one error question with only an OK button.
    // The text adds DescricaoCampos after "\r\n ", the details use the window title, and the
    // window stays open.
    w.btnConfirmar->press();
    ASSERT_EQ(msgs.pedidos.size(), 1);
    EXPECT_EQ(msgs.pedidos[0].tipo, tmError);
    EXPECT_EQ(msgs.pedidos[0].botoes, (TBotoesMensagem{bmOK}));
    EXPECT_EQ(msgs.pedidos[0].texto,
              QString::fromUtf8("Não é possível confirmar, pois falta informar :\r\n Nome do projeto, Situação"));
    EXPECT_EQ(msgs.pedidos[0].detalhes,
              QString::fromUtf8("Para confirmar o cadastro de Informações do projeto, é necessário o preenchimento do(s) "
                                "campo(s) : Nome do projeto, Situação. Volte a este(s) campo(s) ou clique em Cancelar "
                                "para anular o cadastro."));
    EXPECT_TRUE(w.isVisible());
    // One field filled is not enough.
    w.SelecionaPagina(0);
    w.edtTitulo->setText("Redes neurais");
    w.btnConfirma->press();
    EXPECT_FALSE(w.Completo());
    w.SelecionaPagina(2);
    w.cmbSituacao->setEditText("Em andamento");
    w.btnConfirma->press();
    EXPECT_TRUE(w.Completo());
    // This confirmation closes the window with mrOk and asks nothing new, so the count stays at 1.
    w.btnConfirmar->press();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), mrOk);
    EXPECT_EQ(msgs.pedidos.size(), 1);
}

TEST(PastaArvore, RunModallyTheWindowFreesItselfAndDesistirCancels)
{
    AmbienteTeste amb;
    GravadorMensagens msgs;
    // Saved so the count after freeing can be compared with the count before.
    const int antes = TfTesteArvore::vivas;
    // The QPointer becomes null once the window is deleted.
    QPointer<TfTesteArvore> w = new TfTesteArvore;
    // Runs once the window is modal: it moves two pages, fills both checked fields, jumps to the
    // end, saves a screenshot, and then presses Desistir.
    testsupport::whenModal([](QWidget* d) {
        auto* j = static_cast<TfTesteArvore*>(d);
        j->btnProxima->press();
        j->btnProxima->press();
        j->edtTitulo->setText("Projeto");
        j->cmbSituacao->setEditText("Concluído");
        j->btnConfirma->press();
        QApplication::processEvents();
        testsupport::saveScreenshot(j, "framework_pasta_arvore_fim");
        j->btnDesistir->press();
    });
    // The queued Yes answers the cancel confirmation that Desistir asks.
    msgs.responde(mrYes);
    EXPECT_EQ(w->exec(), mrCancel);
    ASSERT_EQ(msgs.pedidos.size(), 1);
    EXPECT_EQ(msgs.pedidos[0].texto, "Tem certeza de que deseja cancelar?");
    // The window's freeing is deferred, so pending DeferredDelete events are flushed before the
    // checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(TfTesteArvore::vivas, antes);
}

TEST(PastaArvore, Screenshot)
{
    AmbienteTeste amb;
    // The color is read when the window is built. It is set before construction and reset to an
    // invalid QColor right after, and the window keeps the color it was built with.
    TfTelarAppEdicaoPastaArvore::DefineCorArvore(QColor(220, 234, 219));
    TfTesteArvore w;
    TfTelarAppEdicaoPastaArvore::DefineCorArvore(QColor());
    auto* a = w.wztArvoreAcompanhamento;
    EXPECT_EQ(a->Cor(), QColor(220, 234, 219));
    // The following settings only style the tree for the screenshot; nothing else checks them.
    a->BoxColor = a->SelectedBoxColor = QColor(220, 234, 219);
    a->ilsChecked = {GlyphFramework("btn_OK"), GlyphFramework("btn_OK"), GlyphFramework("btn_OK"), GlyphFramework("btn_OK")};
    a->ilsNormal = {GlyphFramework("btnProxima")};
    a->LineColor = Qt::black;
    a->setCorFonte(Qt::black);
    a->BoxWidth = a->BoxHeight = 24;
    a->HorizontalSpace = 3;
    a->VerticalSpace = 4;
    w.edtTitulo->setText("Redes neurais aplicadas");
    w.show();
    w.btnProxima->press();
    QApplication::processEvents();
    testsupport::saveScreenshot(&w, "framework_pasta_arvore");
}

// ----- The step tree ---------------------------------------------------------------------

TEST(ArvoreAcompanhamento, ItemIndexIgnoresOutOfRangeAndEqualValues)
{
    TtkvWizardTree t;
    EXPECT_EQ(t.Items(), (QStringList{"Start", "First Page", "Second Page", "Finish"}));
    EXPECT_EQ(t.ItemIndex(), 0);
    struct Caso { int valor; int esperado; };
    // Trace: 2 selects 2. -2 and 4 are outside [-1, 3] and leave 2. A second 2 changes nothing. -1
    // is accepted as no selection. 3 selects 3.
    const Caso casos[] = {{2, 2}, {-2, 2}, {4, 2}, {2, 2}, {-1, -1}, {3, 3}};
    for (const Caso& c : casos) {
        t.setItemIndex(c.valor);
        EXPECT_EQ(t.ItemIndex(), c.esperado) << c.valor;
    }
}

TEST(ArvoreAcompanhamento, ClicksAskBeforeChangingAndMarkVisitedSteps)
{
    TtkvWizardTree t;
    t.resize(200, 200);
    t.show();
    QList<int> pedidos;
    bool permite = false;
    int mudancas = 0;
    // Each click that proposes a new item reports it and lets the handler allow or refuse it
    // through the bool.
    t.OnChanging = [&](QObject*, int novo, bool& p) { pedidos << novo; p = permite; };
    t.OnChange = [&](QObject*) { ++mudancas; };
    // This change is refused: the index stays 0, OnChange is not called, and item 2 is not marked
    // visited.
    QTest::mouseClick(&t, Qt::LeftButton, Qt::NoModifier, t.RetanguloItem(2).center());
    EXPECT_EQ(pedidos, QList<int>{2});
    EXPECT_EQ(t.ItemIndex(), 0);
    EXPECT_EQ(mudancas, 0);
    EXPECT_FALSE(t.Visitado(2));
    permite = true;
    // This change is allowed: the index becomes 2, OnChange runs once, and both the old item 0 and
    // the new item 2 are marked visited. The skipped item 1 is not.
    QTest::mouseClick(&t, Qt::LeftButton, Qt::NoModifier, t.RetanguloItem(2).center());
    EXPECT_EQ(t.ItemIndex(), 2);
    EXPECT_EQ(mudancas, 1);
    EXPECT_TRUE(t.Visitado(0));
    EXPECT_TRUE(t.Visitado(2));
    EXPECT_FALSE(t.Visitado(1));
    // The current item and empty space do not ask.
    QTest::mouseClick(&t, Qt::LeftButton, Qt::NoModifier, t.RetanguloItem(2).center());
    QTest::mouseClick(&t, Qt::LeftButton, Qt::NoModifier, QPoint(190, 190));
    EXPECT_EQ(pedidos.size(), 2);
    // Clearing keeps the current item (2) marked visited.
    t.LimpaVisitados();
    EXPECT_FALSE(t.Visitado(0));
    EXPECT_TRUE(t.Visitado(2));
}

TEST(ArvoreAcompanhamento, MiddleStepsAreIndentedOneBox)
{
    TtkvWizardTree t;
    // The first and last steps sit at LeftMargin + HorizontalSpace. Middle steps are indented by
    // another BoxWidth + HorizontalSpace. Each row is BoxHeight + 2·VerticalSpace below the one
    // before.
    const QRect primeira = t.RetanguloItem(0), meio = t.RetanguloItem(1), ultima = t.RetanguloItem(3);
    EXPECT_EQ(primeira.left(), t.LeftMargin + t.HorizontalSpace);
    EXPECT_EQ(ultima.left(), primeira.left());
    EXPECT_EQ(meio.left(), t.LeftMargin + t.BoxWidth + 2 * t.HorizontalSpace);
    EXPECT_EQ(primeira.top(), t.TopMargin + t.VerticalSpace);
    EXPECT_EQ(meio.top() - primeira.top(), t.BoxHeight + 2 * t.VerticalSpace);
}
