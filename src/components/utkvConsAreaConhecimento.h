#pragma once
// The area-of-knowledge picker ("Consulta à Tabela de Áreas do Conhecimento"): the four
// levels of the CV database's area table (great area, area, sub-area, speciality) as four
// chained lookup combos, a word search with a tree, and the professor's own sub-areas and
// specialities (added, renamed, deleted; codes from "99990001" on). It hands back the code
// of the deepest level chosen, or an empty code when cancelled.
//
//   QString codigo;
//   if (ExecutaConsultaAreaConhecimento(pagina, &dtbVitrum, codigo, true, &cdsFormacao,
//                                       4, 2, codigoAtual, idPesquisador)) ... codigo ...
//
// The tree read from the database is kept for the module (one per researcher, visible level
// and with or without own entries) and served again without reading the database. What the
// picker stores is written inside the transaction the caller may hold open; when that
// transaction is undone, the kept tree goes with it. Saving the own entries that fails
// hands back Cancel: the caller never receives a code that was not stored.
#include "components/utkvDBGrid.h"
#include "components/utkvLookupCombo.h"
#include "framework/uTelarAppBarraBotao.h"
#include "platform/ClientDataSet.h"

#include <QString>

class QLineEdit;
class QProgressBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDAODatabase;

inline constexpr int kPrimeiroCodigoAreaPropria = 99990001;
inline constexpr char kTextoAreaComDependentes[] = "Este registro não pode ser retirado pois possui dependentes.";
inline constexpr char kTextoAreaNaoGravada[] = "Por um motivo não esperado, as modificações feitas não serão efetivadas";
inline constexpr char kTextoSelecioneOcorrencia[] = "É necessário selecionar alguma ocorrência.";
inline constexpr char kTextoCaptionNovaSubArea[] = "****** Escolha ou inclua uma subárea do conhecimento ******";
inline constexpr char kTextoCaptionNovaEspecialidade[] = "****** Escolha ou inclua uma especialidade do conhecimento ******";
// The message of a required level (1 to 4).
QString TextoNivelObrigatorio(int nivel);

class TftkvConsAreaConhecimento : public TfTelarAppBarraBotao {
    Q_OBJECT
public:
    explicit TftkvConsAreaConhecimento(QWidget* parent = nullptr);
    ~TftkvConsAreaConhecimento() override;

    // Prepares the picker (before showing): database, right to edit own entries, the dataset
    // whose rows may use area codes, visible and required level, the current code, the
    // researcher. Loads the tree (from the kept one when it fits) and selects the code.
    void Configura(TDAODatabase* db, bool editaProprias, plat::TDataSet* integridade, int nivelVisivel,
                   int nivelObrigatorio, const QString& codigoAtual, const QString& identificador);

    // ---- Components ----
    QFrame* grpSelecao = nullptr;
    TtkvLookupCombo* lucGrandeArea = nullptr;
    TtkvLookupCombo* lucArea = nullptr;
    TtkvLookupCombo* lucSubArea = nullptr;
    TtkvLookupCombo* lucEspecialidade = nullptr;
    QToolButton* btnAlteraSubArea = nullptr;
    QToolButton* btnApagaSubArea = nullptr;
    QToolButton* btnAlteraEspecialidade = nullptr;
    QToolButton* btnApagaEspecialidade = nullptr;
    QLineEdit* edtBusca = nullptr;
    QToolButton* btnBusca = nullptr;
    QFrame* pnlBusca = nullptr;
    QTreeWidget* trvAreas = nullptr;
    QToolButton* btnNivelGrandeArea = nullptr;
    QToolButton* btnNivelArea = nullptr;
    QToolButton* btnNivelSubArea = nullptr;
    QToolButton* btnNivelEspecialidade = nullptr;
    TtkvDBGrid* grdPalavras = nullptr;      // "Palavras encontradas"
    QProgressBar* pgbCarga = nullptr;
    TtkvButton* btnOk = nullptr;
    TtkvButton* btnCancelar = nullptr;

    plat::TClientDataSet cdsTreeView;       // CODKEY, CODPARENT, DESCRICAO
    plat::TClientDataSet cdsGrandeArea, cdsArea, cdsSubArea, cdsEspecialidade;
    plat::TClientDataSet cdsCampos;         // one row: COD_GRANDE_AREA, COD_AREA, COD_SUBAREA, COD_ESPECIALIDADE
    plat::TClientDataSet cdsPalavras;       // rows found by the search

    // ---- State and operations ----
    int NivelVisivel() const { return m_nivelVisivel; }
    int NivelObrigatorio() const { return m_nivelObrigatorio; }
    bool EditaProprias() const { return m_editaProprias; }
    QString Campo(int nivel) const;          // 1..4
    // Chooses a code at a level (as the combos do); the levels below are cleared.
    void EscolheNivel(int nivel, const QString& codigo);
    // Selects a code and its path.
    void SelecionaCodigo(const QString& codigo);
    // Code of the deepest level chosen.
    QString CodigoEscolhido() const;
    // The next own code (one above the highest so far).
    QString ProximoCodigoProprio();
    int MaiorCodigoProprio() const { return m_maiorProprio; }

    // New, rename, delete of own sub-areas (nivel 3) and specialities (nivel 4).
    void NovoItem(int nivel, const QString& nome);
    void AlteraItem(int nivel);
    // False (after the message) when the entry is used.
    bool ApagaItem(int nivel);
    bool PodeApagar(const QString& codigo);

    // Search panel and word search.
    void AlternaBusca();
    bool BuscaAberta() const;
    void Busca(const QString& texto);
    void ExpandeNivel(int nivel);

    // "Ok": true when the window may close with OK (messages otherwise).
    bool VerificaConfirmacao();
    void btnOkClick();
    void btnCancelarClick();
    QString PalavraChaveAjuda() const override;

    // Stores the own entries (the tree's changes); false after the failure message.
    bool GravaProprias();

    // Raised after each level's change (the validation events of the levels).
    std::function<void(int nivel)> AoValidarNivel;

protected:
    void FormShow() override;

private:
    void montaTela();
    void carregaArvore();
    void montaListas();
    void filtraNivel(int nivel);
    void atualizaBotoes();
    void preencheArvoreVisual();
    void selecionaNaArvore(const QString& codigo);
    QString descricaoDe(const QString& codigo) const;
    QString paiDe(const QString& codigo) const;
    TtkvLookupCombo* comboNivel(int nivel) const;
    plat::TClientDataSet& listaNivel(int nivel);
    void defineCampo(int nivel, const QString& codigo);
    void guardaNoCache();

    TDAODatabase* m_db = nullptr;
    bool m_editaProprias = true;
    plat::TDataSet* m_integridade = nullptr;
    int m_nivelVisivel = 4;
    int m_nivelObrigatorio = 0;
    QString m_id;
    int m_maiorProprio = kPrimeiroCodigoAreaPropria - 1;
    bool m_abrindo = false;
    bool m_arvoreVisual = false;
    plat::TDataSource m_dtsCampos;
    plat::TDataSource m_dtsGrandeArea, m_dtsArea, m_dtsSubArea, m_dtsEspecialidade;
    plat::TDataSource m_dtsPalavras;
    bool m_preenchendoPalavras = false;
};

// The picker's entry: shows it modally. OK: `codigo` becomes the deepest level chosen and
// true is returned; Cancel (or storing the own entries failed): `codigo` becomes empty.
bool ExecutaConsultaAreaConhecimento(QWidget* dono, TDAODatabase* db, QString& codigo, bool editaProprias,
                                     plat::TDataSet* integridade, int nivelVisivel, int nivelObrigatorio,
                                     const QString& codigoAtual, const QString& identificador);
// The picker open now (one at a time), or null.
TftkvConsAreaConhecimento* ConsultaAreaAberta();

// The kept tree: whether one is kept for the researcher and level, and forgetting it.
bool ArvoreAreasGuardada(const QString& identificador, int nivelVisivel, bool comProprias = true);
void EsqueceArvoreAreas();
// The name of an area code: from the kept tree, else from the database.
QString NomeAreaConhecimento(TDAODatabase* db, const QString& identificador, const QString& codigo);
