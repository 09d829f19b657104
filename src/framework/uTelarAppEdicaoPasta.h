#pragma once
// Edit windows with pages: the page control pgePasta fills pnlLocalJanelas; "A&vançar" and
// "&Retornar" select the next and the previous page, wrapping around (hidden pages are
// skipped).
#include "framework/uTelarAppEdicao.h"

class QTabWidget;

class TfTelarAppEdicaoPasta : public TfTelarAppEdicao {
    Q_OBJECT
public:
    explicit TfTelarAppEdicaoPasta(QWidget* parent = nullptr);

    QTabWidget* pgePasta = nullptr;
    TtkvButton* btnProxima = nullptr;    // 49 x 48, "A&vançar"
    TtkvButton* btnAnterior = nullptr;   // 49 x 48, "&Retornar"

    // Adds a page (named `nome`, caption `legenda`); returns it for its content.
    virtual QWidget* AdicionaPagina(const QString& nome, const QString& legenda);
    int PaginaAtual() const;
    void SelecionaPagina(int indice);

    virtual void btnProximaClick(QObject* sender);
    virtual void btnAnteriorClick(QObject* sender);

protected:
    // Called after every page change.
    virtual void AposMudarPagina(int indice) { (void)indice; }
    // The next visible page after (or before) `de`, wrapping; -1 when none.
    int PaginaVizinha(int de, int passo) const;
};
