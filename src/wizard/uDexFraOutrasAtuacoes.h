#pragma once
// TfraOutrasAtuacoes: the wizard page "Outras Atuações". The professor's other activities of
// the base year (the working store's Fl_Outra_Atuacao, cdsOutraAtuacao) in a grid, and below
// it an edit panel on the second cursor cdsCloneOutraAtuacao over the same rows: entity,
// activity, country, state, comment, and the institution chooser that classifies the entity.
//
// The frame is built empty and bound to the session by PreparaExibicao (the wizard creates its
// frames before the data modules exist). Behaviour:
//   insert       NovaOutraAtuacao appends and posts a row; the panel edits it ("new row")
//   select       the row whose key the grid selected is edited in the panel
//   delete       the current row goes; the panel hides
//   Confirmar    posts the panel's row; Cancelar discards the typing, and a new row goes
//                again: the row of the key remembered at insert, whatever row the cursor is
//                on by then, with the table's numbering put back, so the table is as before
//   country      "BRA" (any case) enables the state list; another country disables it and
//                clears the state; the row takes the country's name
//   chooser      asks whether the activity is in a graduate programme (course chooser) or
//                not (institution, organ and unit); Cancel opens nothing. The choice gives
//                the entity code and the comment (ClassificaOutraAtuacao)
#include "components/utkvButton.h"
#include "platform/DataSet.h"
#include "wizard/uDexQuadroAssistente.h"

#include <QFrame>
#include <QVariant>

class QLabel;
class QSplitter;
class TtkvDBLookupComboBox;
class TtkvDBMemo;
class TModulosSessao;
class TtkvDBGrid;
class TtkvDBGridCaption;
class TtkvInstituicao;
struct TValoresInstituicao;
class TdtmDexModuloCDS_Clones;
class TdtmDexModuloPrincipal;
namespace plat { class TClientDataSet; }

class TfraOutrasAtuacoes : public TDexQuadroAssistente {
    Q_OBJECT
public:
    explicit TfraOutrasAtuacoes(QWidget* parent = nullptr);
    ~TfraOutrasAtuacoes() override;

    // ---- The wizard's hooks ----
    // Binds the page to the session's working store and researcher module.
    void PreparaExibicao(TModulosSessao& sessao) override;
    // A pending edit of the panel is posted when the professor leaves the page.
    void PaginaDeixada() override;

    // ---- Components ----
    TtkvDBGridCaption* gcpOutrasAtuacoes = nullptr;
    TtkvDBGrid* grdOutrasAtuacoes = nullptr;
    QSplitter* splOutrasAtuacoes = nullptr;
    QFrame* pnlOutrasAtuacoes = nullptr;
    QFrame* pnlPrelo = nullptr;           // the notice below the page
    TtkvDBLookupComboBox* edtEntidade = nullptr;
    TtkvDBLookupComboBox* edtAtividade = nullptr;
    TtkvDBLookupComboBox* lucPaisOutra = nullptr;
    QLabel* lblUF = nullptr;
    TtkvDBLookupComboBox* edtUF = nullptr;
    TtkvDBMemo* edtInstituicaoOutra = nullptr;
    TtkvButton* btnPostOutraAtuacao = nullptr;
    TtkvButton* btnCancelOutraAtuacao = nullptr;
    TtkvInstituicao* btnInstituicaoOutraAtuacao = nullptr;

    plat::TDataSource dsrOutraAtuacao;
    plat::TDataSource dsrCloneOutraAtuacao;

    // ---- Actions (what the grid, the buttons and the chooser do) ----
    void Inclui();
    void Seleciona();
    void Apaga();
    void Confirma();
    void Cancela();
    // Leaving or closing the country list.
    void PaisEscolhido();
    // Before the chooser opens: the question; false when the professor cancelled.
    bool AntesDoEscolhedor();
    // The chooser's values (as its dialog hands them back) written into the edited row: the
    // entity code and comment of the classification, country, state and country name.
    void ClassificaEscolha(const TValoresInstituicao& valores);

    bool NovaLinha() const { return m_novaLinha; }
    static QString TextoPergunta();   // "Esta atuação é em um Programa de Pós-graduação?"

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostraPainel(bool visivel);
    plat::TClientDataSet& tabela() const;
    plat::TClientDataSet& clone() const;
    void editaClone();

    TdtmDexModuloCDS_Clones* m_clones = nullptr;
    TdtmDexModuloPrincipal* m_pesquisador = nullptr;
    bool m_novaLinha = false;
    QVariant m_chaveNova;            // Seq_OutraAtuacao of the row just inserted
    std::int32_t m_numeracaoAntes = 0;   // the table's next number before that insert
};
