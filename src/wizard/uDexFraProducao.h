#pragma once
// TfraProducao: the wizard page "Produção Selecionada". The productions of the base year that
// go into the file (the production module's cdsProducoesSelecionadas), the entry to the
// selection window, and the edition of works in event proceedings.
//   insert / filter   the selection window in mode "Selecao" with the kinds {1, 2, 3, 5};
//                     the final-work links are saved first; afterwards the caption shows the
//                     new total
//   select a row      a work in event proceedings (a code that starts with "12") opens the
//                     edition dialog; the page keeps a copy of the edition table afterwards
//   title click       sorts by that column; row hint: the production's reference
#include "platform/ClientDataSet.h"
#include "wizard/uDexQuadroAssistente.h"

class QLabel;
class TtkvDBGrid;
class TtkvDBGridCaption;
class TdtmDexModuloProducao;
class TdtmDexModuloProjeto;

class TfraProducao : public TDexQuadroAssistente {
    Q_OBJECT
public:
    explicit TfraProducao(QWidget* parent = nullptr);
    ~TfraProducao() override;

    void PreparaExibicao(TModulosSessao& sessao) override;
    void DefineLegenda(const QString& legenda) override;

    TtkvDBGridCaption* gcpProducaoCT = nullptr;
    TtkvDBGrid* grdProducaoCT = nullptr;
    QFrame* pnlAtencaoProducao = nullptr;
    plat::TDataSource dsrProducoesSelecionadas;
    // A copy of the edition table, taken after the edition dialog closes.
    plat::TClientDataSet cdsEdicaoAnais;

    static QString PromptSelecao();   // "Indique os itens de produção que deseja enviar"
    // "Produção intelectual de %s selecionada " + " (total=N)"
    static QString LegendaTotal(const QString& ano, int total);

    // The grid's insert and filter buttons.
    void AbreSelecao();
    // The grid's row bar: the edition dialog for a work in event proceedings.
    void SelecionaProducao();
    // Whether a production code is a work in event proceedings.
    static bool EmAnais(const QString& codigoTipo) { return codigoTipo.startsWith(QLatin1String("12")); }

private:
    TdtmDexModuloProducao* m_producao = nullptr;
    TdtmDexModuloProjeto* m_projeto = nullptr;
};
