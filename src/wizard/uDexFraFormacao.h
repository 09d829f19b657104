#pragma once
// TfraFormacao: the training page. The professor's training rows that overlap the base year,
// edited directly in the CV's EN_TREINAMENTO through the researcher module's two training
// queries: the grid on dstTreinamento, the edit panel on dstTreinamento_2. Every confirmed
// change is in the CV database at once; the session copy follows at the next final save.
//
// Two flags steer the panel: "new row" (set by an insert; cleared by confirm, cancel, delete
// and the wizard's show) and "open on selection" (set when the grid takes the focus and after
// every handled selection). A row selection opens the panel on that row when either is set.
// Cancelling a row just inserted deletes it by the key remembered at the insert, never by
// whichever row happens to be current.
#include "wizard/uDexQuadroAssistente.h"

#include "platform/DataSet.h"

#include <QVariantList>

class QLabel;
class QLineEdit;
class QScrollArea;
class QSplitter;
class TdtmDexModuloPrincipal;
class TtkvAreaConhecButton;
class TtkvButton;
class TtkvDBEdit;
class TtkvDBGrid;
class TtkvDBGridCaption;
class TtkvDBLookupComboBox;
class TtkvDBSpinEdit;
class TtkvDataSet;
class TtkvInstituicao;

class TfraFormacao : public TDexQuadroAssistente {
    Q_OBJECT
public:
    explicit TfraFormacao(QWidget* parent = nullptr);

    TtkvDBGridCaption* gcpTreinamento = nullptr;
    TtkvDBGrid* grdTreinamento = nullptr;
    QSplitter* splTreinamento = nullptr;
    QScrollArea* pnlTreinamento = nullptr;
    TtkvDBLookupComboBox* lucMesInicioTreinamento = nullptr;
    TtkvDBSpinEdit* speAnoInicioTreinamento = nullptr;
    TtkvDBLookupComboBox* lucMesFimTreinamento = nullptr;
    TtkvDBSpinEdit* speAnoFimTreinamento = nullptr;
    TtkvDBLookupComboBox* edtNivel = nullptr;
    TtkvAreaConhecButton* btnAreaConhecButtonTreinamento = nullptr;
    QLineEdit* edtNomeArea = nullptr;
    TtkvInstituicao* btnGenInstituicao = nullptr;
    TtkvDBEdit* edtInstituicaoTreinamento = nullptr;
    TtkvDBEdit* edtSiglaInstituicao = nullptr;
    TtkvDBEdit* edtPaisTreinamento = nullptr;
    TtkvButton* btnPostTreinamento = nullptr;
    TtkvButton* btnCancelTreinamento = nullptr;

    plat::TDataSource dtsTreinamento;     // dstTreinamento (grid)
    plat::TDataSource dtsTreinamento_2;   // dstTreinamento_2 (panel)

    void PreparaExibicao(TModulosSessao& sessao) override;
    void PaginaMostrada() override;
    void AcrescentaLegenda(const QString& sufixo) override;

    // ---- The page's actions ----
    void Insere();
    void Apaga();
    void Confirma();
    void Cancela();
    void OrdenaPelaColuna(int coluna);
    // The grid's row selection.
    void LinhaSelecionada();
    // The institution chooser confirmed its choice.
    void InstituicaoEscolhida();
    // The area picker's click and confirmation.
    void AreaClicada();
    void AreaConfirmada();

    bool NovaLinha() const { return m_novaLinha; }
    bool AbreNaSelecao() const { return m_abreNaSelecao; }
    bool PainelVisivel() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TtkvDataSet& consulta() const;
    TtkvDataSet& consulta2() const;
    void mostraPainel(bool visivel);
    void mostraNomeArea();

    TdtmDexModuloPrincipal* m_pesquisador = nullptr;
    bool m_novaLinha = false;
    bool m_abreNaSelecao = false;
    bool m_selecionando = false;
    QVariantList m_chaveNova;   // NRO_ID_TARQ, SEQ_TREINAMENTO of the row inserted last
};
