#pragma once
// TfDexFiltroProducao: "Filtro para Produção", the kind filter of the production selection
// window. A check list of the production kinds whose code is a whole number above 2 and below
// 30 (the groups "3" to "5" and the sub-groups "10" to "24"), in the catalogue's order, with
// their plural names; a kind is ticked when its number is in the filter. Confirm needs at
// least one tick.
//
// The filter it is given is the expanded one (ExpandeFiltro: the groups "1" and "2" together
// with their sub-groups), which is what the selection window keeps: a group the list does not
// show stays in the result while every sub-group of it that the list shows stays ticked, so
// confirming without a change gives back the same filter (FiltroConfirmado).
#include "framework/uTelarAppEdicao.h"
#include "session/uDexDataModuloProducao.h"

class QLabel;
class QListWidget;

// The filter a confirmation gives: exactly the ticked numbers, plus each number the list did
// not show (the groups "1" and "2") that was in the filter before, when every sub-group of it
// that the list shows is ticked.
TConjuntoTipos FiltroConfirmado(const TConjuntoTipos& anterior, const TConjuntoTipos& marcados,
                                const TConjuntoTipos& mostrados);

class TfDexFiltroProducao : public TfTelarAppEdicao {
    Q_OBJECT
public:
    TfDexFiltroProducao(const TCatalogoTipos& catalogo, QWidget* parent = nullptr);

    QLabel* lblTipoProducao = nullptr;
    QListWidget* clbTipoProducao = nullptr;

    static QString Legenda();   // "Filtro para Produção"

    // The filter shown (ticks) and, after a confirmation, the one chosen.
    void DefineFiltro(const TConjuntoTipos& filtro);
    TConjuntoTipos Filtro() const { return m_filtro; }
    // The kind number of each item, in the list's order.
    const QList<int>& Numeros() const { return m_numeros; }
    // Ticks or unticks the item of a kind number (false when the list does not show it).
    bool Marca(int numero, bool marcado);
    TConjuntoTipos Marcados() const;

    QString PalavraChaveAjuda() const override { return QStringLiteral("fDexFiltroProducao"); }
    void btnConfirmaClick(QObject* sender) override;

private:
    void atualizaConfirma();
    QList<int> m_numeros;
    TConjuntoTipos m_filtro;
};
