/*
 * Builds the paged edit windows: a page control fills pnlLocalJanelas, and "&Retornar" and
 * "A&vançar" sit in the bar just before &Confirmar. PaginaVizinha finds the next or previous page
 * by stepping through the indices modulo the page count and skipping hidden tabs. Every change of
 * the current page, whatever its cause, reaches AposMudarPagina through currentChanged.
 */
#include "framework/uTelarAppEdicaoPasta.h"
#include "components/utkvButton.h"

#include <QTabWidget>
#include <QVBoxLayout>

TfTelarAppEdicaoPasta::TfTelarAppEdicaoPasta(QWidget* parent) : TfTelarAppEdicao(parent)
{
    DefineNomeClasse(QStringLiteral("TfTelarAppEdicaoPasta"));
    // This layout now belongs to pnlLocalJanelas, so a descendant that wants another layout must
    // delete this one first.
    auto* lay = new QVBoxLayout(pnlLocalJanelas);
    lay->setContentsMargins(0, 0, 0, 0);
    pgePasta = new QTabWidget(pnlLocalJanelas);
    pgePasta->setObjectName(QStringLiteral("pgePasta"));
    lay->addWidget(pgePasta);

    btnAnterior = CriaBotaoBarra(QStringLiteral("btnAnterior"), QStringLiteral("&Retornar"), QStringLiteral("btnAnterior"), 49);
    btnAnterior->OnClick = [this](QObject* s) { TrataErros([&] { btnAnteriorClick(s); }); };
    InsereNaBarra(btnAnterior, btnConfirma);
    btnProxima = CriaBotaoBarra(QStringLiteral("btnProxima"), QStringLiteral("A&vançar"), QStringLiteral("btnProxima"), 49);
    btnProxima->OnClick = [this](QObject* s) { TrataErros([&] { btnProximaClick(s); }); };
    // Both go in before btnConfirma, Retornar first, so the order reads Retornar, Avançar,
    // Confirmar.
    InsereNaBarra(btnProxima, btnConfirma);

    connect(pgePasta, &QTabWidget::currentChanged, this, [this](int i) {
        // Index -1 (no page left) is not passed on.
        if (i >= 0) TrataErros([&] { AposMudarPagina(i); });
    });
}

QWidget* TfTelarAppEdicaoPasta::AdicionaPagina(const QString& nome, const QString& legenda)
{
    // Created without a parent; addTab reparents the page into the page control, which then owns
    // it.
    auto* p = new QWidget;
    p->setObjectName(nome);
    pgePasta->addTab(p, legenda);
    return p;
}

int TfTelarAppEdicaoPasta::PaginaAtual() const { return pgePasta->currentIndex(); }

void TfTelarAppEdicaoPasta::SelecionaPagina(int indice)
{
    // Out-of-range indices, including -1 from PaginaVizinha, are ignored.
    if (indice >= 0 && indice < pgePasta->count()) pgePasta->setCurrentIndex(indice);
}

int TfTelarAppEdicaoPasta::PaginaVizinha(int de, int passo) const
{
    const int n = pgePasta->count();
    if (n == 0) return -1;
    // With no current page, a forward walk starts at -1 so its first step lands on 0, and a
    // backward walk starts at 0 so its first step lands on n - 1.
    int i = de < 0 ? (passo > 0 ? -1 : 0) : de;
    for (int k = 0; k < n; ++k) {
        // The double modulo keeps the result non-negative when stepping back: i 0, passo -1, n 3
        // gives ((-1 % 3) + 3) % 3 = 2. At most n steps are taken, so with every tab hidden the
        // loop ends and -1 is returned.
        i = ((i + passo) % n + n) % n;
        if (pgePasta->isTabVisible(i)) return i;
    }
    return -1;
}

void TfTelarAppEdicaoPasta::btnProximaClick(QObject*)
{
    SelecionaPagina(PaginaVizinha(PaginaAtual(), +1));
}

void TfTelarAppEdicaoPasta::btnAnteriorClick(QObject*)
{
    SelecionaPagina(PaginaVizinha(PaginaAtual(), -1));
}
