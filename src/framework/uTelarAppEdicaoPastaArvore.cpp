/*
 * Builds folder-tree edit windows: a 160-pixel wizard tree beside a page control whose tabs are
 * hidden, so pages change only through the tree and the bar buttons. Pages added by descendants go
 * before the final page tbsFim, whose panel holds C&onfirmar and De&sistir and is kept centred by
 * an event filter. AposMudarPagina keeps the tree item, the button states and the keyword in step
 * with the current page. On reaching tbsFim it records whether the two checked fields are filled,
 * and btnConfirmarClick confirms only on that record. The tree colour is one static value read by
 * each window as it is built.
 */
#include "framework/uTelarAppEdicaoPastaArvore.h"
#include "framework/utkvWizardTree.h"
#include "components/utkvButton.h"
#include "components/utkvDialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace {

QColor& corArvore()
{
    // A function-local static shared by every window of the class; a default QColor is invalid,
    // which leaves each tree its own colour, and a change affects only windows built afterwards.
    static QColor c;
    return c;
}

// The text a checked control holds; a control of another kind counts as filled.
bool temTexto(const QWidget* w)
{
    // A null field, never set or already deleted (QPointer then holds null), does not block
    // confirming.
    if (!w) return true;
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return !e->text().isEmpty();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return !c->currentText().isEmpty();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) return !m->toPlainText().isEmpty();
    if (auto* m = qobject_cast<const QTextEdit*>(w)) return !m->toPlainText().isEmpty();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        // A radio group: filled when one of its options is chosen.
        for (const QRadioButton* r : g->findChildren<QRadioButton*>())
            if (r->isChecked()) return true;
        // Reached when no option is chosen: a group box with no radio buttons counts as filled,
        // and one whose radios are all unchecked does not.
        return g->findChildren<QRadioButton*>().isEmpty();
    }
    return true;
}

} // namespace

void TfTelarAppEdicaoPastaArvore::DefineCorArvore(const QColor& c) { corArvore() = c; }
QColor TfTelarAppEdicaoPastaArvore::CorArvore() { return corArvore(); }

QString TfTelarAppEdicaoPastaArvore::TextoFaltaInformar()
{
    // The %s marks are filled with QString::replace in btnConfirmarClick.
    return QStringLiteral("Não é possível confirmar, pois falta informar :\r\n %s");
}

QString TfTelarAppEdicaoPastaArvore::TextoDetalhesFalta()
{
    return QStringLiteral("Para confirmar o cadastro de %s, é necessário o preenchimento do(s) campo(s) : %s. "
                          "Volte a este(s) campo(s) ou clique em Cancelar para anular o cadastro.");
}

TfTelarAppEdicaoPastaArvore::TfTelarAppEdicaoPastaArvore(QWidget* parent) : TfTelarAppEdicaoPasta(parent)
{
    DefineNomeClasse(QStringLiteral("TfTelarAppEdicaoPastaArvore"));
    DefineLiberaAoFechar(true);
    DefineRedimensionavelModal(false);

    // The tree goes beside the pages.
    delete pnlLocalJanelas->layout();
    auto* lay = new QHBoxLayout(pnlLocalJanelas);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    wztArvoreAcompanhamento = new TtkvWizardTree(pnlLocalJanelas);
    wztArvoreAcompanhamento->setObjectName(QStringLiteral("wztArvoreAcompanhamento"));
    wztArvoreAcompanhamento->setFixedWidth(160);
    wztArvoreAcompanhamento->setItems({QStringLiteral("Dados básicos"), QStringLiteral("Detalhamento"), QStringLiteral("Fim")});
    if (corArvore().isValid()) wztArvoreAcompanhamento->setCor(corArvore());
    lay->addWidget(wztArvoreAcompanhamento);
    lay->addWidget(pgePasta, 1);
    // With the tab bar hidden, only the tree and the bar buttons change pages.
    pgePasta->tabBar()->hide();

    // The qualified call appends; this class's own AdicionaPagina would look up tbsFim, which does
    // not exist yet. The first tab fires currentChanged(0), which AposMudarPagina ignores while
    // tbsFim and btnConfirmar are null.
    tbsInicio = TfTelarAppEdicaoPasta::AdicionaPagina(QStringLiteral("tbsInicio"), QStringLiteral("Início"));
    tbsFim = TfTelarAppEdicaoPasta::AdicionaPagina(QStringLiteral("tbsFim"), QStringLiteral("Fim"));
    // pnlPaginaFinal is placed by hand, so the filter recentres it whenever the page is resized or
    // shown.
    tbsFim->installEventFilter(this);
    pnlPaginaFinal = new QFrame(tbsFim);
    pnlPaginaFinal->setObjectName(QStringLiteral("pnlPaginaFinal"));
    pnlPaginaFinal->setFrameShape(QFrame::StyledPanel);
    pnlPaginaFinal->resize(240, 70);
    auto* linha = new QHBoxLayout(pnlPaginaFinal);
    btnConfirmar = new TtkvButton(pnlPaginaFinal);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnConfirmar->setText(QStringLiteral("C&onfirmar"));
    btnConfirmar->setGlyph(GlyphFramework(QStringLiteral("btnConfirmar")));
    AjustaBotaoBarra(btnConfirmar, 54);
    btnConfirmar->OnClick = [this](QObject* s) { TrataErros([&] { btnConfirmarClick(s); }); };
    btnDesistir = new TtkvButton(pnlPaginaFinal);
    btnDesistir->setObjectName(QStringLiteral("btnDesistir"));
    btnDesistir->setText(QStringLiteral("De&sistir"));
    btnDesistir->setGlyph(GlyphFramework(QStringLiteral("btnDesistir")));
    AjustaBotaoBarra(btnDesistir, 54);
    btnDesistir->OnClick = [this](QObject* s) { TrataErros([&] { btnDesistirClick(s); }); };
    linha->addWidget(btnConfirmar);
    linha->addWidget(btnDesistir);

    // The bar's &Confirmar becomes "&Concluir": its override only moves to the final page, where
    // C&onfirmar does the actual confirm; the button is refitted for the new caption.
    btnConfirma->setText(QStringLiteral("&Concluir"));
    AjustaBotaoBarra(btnConfirma, 54);

    wztArvoreAcompanhamento->OnChange = [this](QObject*) {
        TrataErros([this] {
            const int item = wztArvoreAcompanhamento->ItemIndex();
            // Tree items beyond the last page map to the last page. Example: with only tbsInicio
            // and tbsFim (2 pages) and 3 items, item 1 selects page 1 and item 2 also selects page
            // 1.
            SelecionaPagina(item < pgePasta->count() ? item : pgePasta->count() - 1);
        });
    };

    // State at creation: first item and page, nothing to go back to, not complete.
    SelecionaPagina(0);
    wztArvoreAcompanhamento->setItemIndex(0);
    btnAnterior->setButtonEnabled(false);
    btnProxima->setDefault(true);
    m_completo = false;
}

QWidget* TfTelarAppEdicaoPastaArvore::AdicionaPagina(const QString& nome, const QString& legenda)
{
    auto* p = new QWidget;
    p->setObjectName(nome);
    // Inserting at tbsFim's index keeps the final page last: [Início, Fim] becomes [Início, new
    // page, Fim].
    pgePasta->insertTab(pgePasta->indexOf(tbsFim), p, legenda);
    return p;
}

bool TfTelarAppEdicaoPastaArvore::CamposPreenchidos() const
{
    // An exception while reading the fields counts as filled.
    try {
        return temTexto(CampoVerificado1) && temTexto(CampoVerificado2);
    } catch (...) {
        return true;
    }
}

void TfTelarAppEdicaoPastaArvore::RecalculaPalavraChave()
{
    const QString atual = PalavraChave();
    // Only an empty keyword or one starting with the class name (any case) is recomputed; any
    // other keyword a descendant set is kept. Example: NomeClasse "TfX" on page 2 gives "TfX2",
    // and page 0 gives "TfX".
    if (!atual.isEmpty() && !atual.startsWith(NomeClasse(), Qt::CaseInsensitive)) return;
    const int i = PaginaAtual();
    DefinePalavraChave(i > 0 ? NomeClasse() + QString::number(i) : NomeClasse());
}

void TfTelarAppEdicaoPastaArvore::FormShow()
{
    TfTelarAppEdicaoPasta::FormShow();
    // Runs after the base, whose FormShow resets the keyword to the class name, so the page number
    // is added on top of it.
    RecalculaPalavraChave();
}

void TfTelarAppEdicaoPastaArvore::AposMudarPagina(int indice)
{
    if (!tbsFim || !btnConfirmar) return;   // still being built
    const int nItens = wztArvoreAcompanhamento->Items().size();
    const bool ultima = pgePasta->widget(indice) == tbsFim;
    if (ultima) {
        // The final page always maps to the last tree item, however many pages come before it.
        wztArvoreAcompanhamento->setItemIndex(nItens - 1);
        centraPaginaFinal();
    } else {
        wztArvoreAcompanhamento->setItemIndex(indice);
    }
    // The item is read back from the tree rather than taken from indice, and it drives the
    // buttons: avancar is false only on the last item, which disables A&vançar, &Concluir and,
    // when m_reexibeCancelar, Ca&ncelar; Retornar is disabled only on item 0.
    const int item = wztArvoreAcompanhamento->ItemIndex();
    const bool avancar = item != nItens - 1;
    btnProxima->setButtonEnabled(avancar);
    btnAnterior->setButtonEnabled(item != 0);
    btnConfirma->setVisible(!m_embutida);
    btnConfirma->setButtonEnabled(avancar);
    if (m_reexibeCancelar) {
        btnCancelar->setVisible(!m_embutida);
        btnCancelar->setButtonEnabled(avancar);
    }
    btnProxima->setDefault(avancar);
    // On the last item the default button passes from A&vançar to C&onfirmar, so Enter confirms
    // there.
    btnConfirmar->setDefault(!avancar);
    if (avancar) btnProxima->setFocus(Qt::OtherFocusReason);
    RecalculaPalavraChave();
    // The fields are checked every time the final page is reached, so the record reflects them as
    // they were at that moment.
    if (ultima) FimMostrado();
    // Posted only once the window is visible; changes during construction queue no tips checks,
    // and FormShow posts its own.
    if (isVisible()) PostaMensagem(this, kMsgVerificaDicas);
}

void TfTelarAppEdicaoPastaArvore::FimMostrado()
{
    m_completo = CamposPreenchidos();
}

void TfTelarAppEdicaoPastaArvore::btnConfirmaClick(QObject*)
{
    // Concluir only selects the final page (the last page when tbsFim is not found); the page
    // change runs the fill check through AposMudarPagina.
    const int fim = pgePasta->indexOf(tbsFim);
    SelecionaPagina(fim >= 0 ? fim : pgePasta->count() - 1);
}

void TfTelarAppEdicaoPastaArvore::btnConfirmarClick(QObject*)
{
    if (!m_completo) {
        QString texto = TextoFaltaInformar();
        // Every %s in the short message becomes the description of the checked fields.
        texto.replace(QStringLiteral("%s"), DescricaoCampos);
        QString detalhes = TextoDetalhesFalta();
        const qsizetype p1 = detalhes.indexOf(QStringLiteral("%s"));
        detalhes.replace(p1, 2, windowTitle());
        // The second %s is searched for only after the inserted title, so a "%s" inside the title
        // is not taken. Example: with title "Cliente" (7 characters), the search starts at p1 + 7.
        const qsizetype p2 = detalhes.indexOf(QStringLiteral("%s"), p1 + windowTitle().size());
        if (p2 >= 0) detalhes.replace(p2, 2, DescricaoCampos);
        // An error box with OK only; the window stays open on its final page.
        MensagemDlgDetalhes(texto, tmError, {bmOK}, 0, detalhes, false);
        return;
    }
    Confirma();
    m_completo = true;
}

void TfTelarAppEdicaoPastaArvore::btnDesistirClick(QObject*)
{
    // Desistir asks the same question as Ca&ncelar and closes only on Yes or a suppressed
    // question.
    Cancela();
}

void TfTelarAppEdicaoPastaArvore::centraPaginaFinal()
{
    if (!tbsFim || tbsFim->layout()) return;   // a layout of the page places the panel itself
    // Example: a 400 x 300 page puts the 240 x 70 panel at (80,115).
    pnlPaginaFinal->move((tbsFim->width() - pnlPaginaFinal->width()) / 2,
                         (tbsFim->height() - pnlPaginaFinal->height()) / 2);
}

bool TfTelarAppEdicaoPastaArvore::eventFilter(QObject* o, QEvent* e)
{
    // The event is still passed on to the base; it is not filtered out.
    if (o == tbsFim && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) centraPaginaFinal();
    return TfTelarAppEdicaoPasta::eventFilter(o, e);
}
