#pragma once
// The selection dialog of the institution and course chooser: the professor narrows the
// reference list (and his own entries) by country and state, picks by acronym or by name,
// goes down to organ, unit or course, and registers, renames or deletes own entries.
//
//   TtkvSelecaoInstituicao  the dialog's state and rules without widgets: the one-row
//                           screen record cdsRegistroTela, the lists, the cascade that a
//                           change of one level sets off, new / rename / delete, the
//                           confirmation check and the result packet.
//   TtkvConInstituicao      the dialog ("Seleção de instituição / órgão / unidade / curso")
//                           on the framework's auxiliary edit form, whose combos edit the
//                           screen record through the state above.
//
// The combos are lookup combos (utkvLookupCombo): the professor types any words of a name, in
// order, and a name that matches no row asks for a new entry. Registration of new entries and
// renaming go through the registration wizards, which come with their own unit
// (utkvWizCadastroAuxiliares): the module installs them with DefineAssistenteCadastroInstituicao
// at start-up. Without them, typing a new name and pressing Enter (or a rename button) does
// nothing.
#include "components/utkvLookupCombo.h"
#include "framework/uTelarAppEdicao.h"
#include "platform/ClientDataSet.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QToolButton;
class TDAODatabase;

// Chooser style: the levels offered.
enum TtkvInstEstiloAbertura : std::uint8_t {
    ieaInstituicao = 0,               // institution
    ieaInstituicaoOrgao = 1,          // institution, organ
    ieaInstituicaoOrgaoUnidade = 2,   // institution, organ, unit
    ieaInstituicaoCurso = 3,          // institution, course
    ieaAgenciaFomento = 4,            // institution (funding agencies only)
};

// Dialog layout.
enum TtkvEstiloInterfaceInstituicao : std::uint8_t { eiiDefault = 0, eiiCVORB = 1 };

enum class TNivelInstituicao : std::uint8_t { Instituicao, Orgao, Unidade, Curso };

// Dialog title of a style; for the course style "%s" stands for the course level's description.
QString TituloEstiloInstituicao(TtkvInstEstiloAbertura estilo);
// Button caption of a style ("Instituição", "Instituição/Curso", "Agência").
QString LegendaEstiloInstituicao(TtkvInstEstiloAbertura estilo);
// Help topic of a style ("utkvConInstituicaoHelp", ...).
QString TopicoAjudaEstiloInstituicao(TtkvInstEstiloAbertura estilo);

// Own entries: institution, organ and unit codes with origin "99"; courses beginning with "9".
bool CodigoInstituicaoProprio(const QString& codigo);
bool CodigoCursoProprio(const QString& codigo);

inline constexpr char kTextoCursoNaoInformado[] = "Curso não informado. Por favor, selecione ou cadastre um curso.";
inline constexpr char kTextoExistemDependentes[] = "Não foi possível apagar, pois existem dependentes";

// ---- Registration wizards (installed by their unit) -------------------------------------

// What the dialog hands a registration wizard.
struct TPedidoCadastroInstituicao {
    TNivelInstituicao nivel = TNivelInstituicao::Instituicao;
    bool alteracao = false;          // rename of the current entry (else a new one)
    QString identificador;           // researcher (NRO_ID_TARQ)
    QString pais, uf;                // current country and state
    QString sigla, nome;             // typed text (as acronym or name), or the current entry's
    QString codigo;                  // rename: the current entry's code
    QString codigoPai;               // organ: institution code; unit: organ code; course: institution
    QStringList nomesPais;           // names of the parents, from the institution down
    QString agenciaFomento;          // "S" in the funding-agency style, else "N"
    QString nivelCurso;              // course level of the chooser (courses)
    QString nomePais;                // the country's name
    QString siglaInstituicao;        // acronym of the institution (organs and units)
    QString area;                    // rename of a course: its area
    plat::TClientDataSet* lista = nullptr;   // the dialog's list of that level (existing entries)
};

// What it hands back.
struct TResultadoCadastroInstituicao {
    bool confirmado = false;         // ended with OK
    QString codigo;                  // code of the entry it stored
    QString uf;                      // state chosen in it
    bool agenciaFomento = false;     // the new institution is a funding agency
    QString descricao;               // name of the entry
};

using TAssistenteCadastroInstituicao =
    std::function<TResultadoCadastroInstituicao(const TPedidoCadastroInstituicao&)>;
// Installs the wizards; returns the previous ones. Empty: no registration.
TAssistenteCadastroInstituicao DefineAssistenteCadastroInstituicao(TAssistenteCadastroInstituicao assistente);
bool AssistenteCadastroInstituicaoInstalado();

// ---- The dialog's state ------------------------------------------------------------------

class TtkvSelecaoInstituicao {
public:
    TtkvSelecaoInstituicao();
    ~TtkvSelecaoInstituicao();
    TtkvSelecaoInstituicao(const TtkvSelecaoInstituicao&) = delete;
    TtkvSelecaoInstituicao& operator=(const TtkvSelecaoInstituicao&) = delete;

    // Locks, set before ConfiguraSelecao.
    bool bolTravaInstituicao = false;
    bool bolTravaPais = false;

    // Prepares the state: title, levels, lists, the start entry (an internal code) or course.
    void ConfiguraSelecao(const QString& identificador, const QString& codigoInicial, bool usarTabelaOutra,
                          bool instituicoesEnsino, TtkvInstEstiloAbertura estilo, const QString& paisPadrao,
                          const QString& codigoNivel, const QString& codigoCurso);

    // ---- The screen record ----
    QString Pais() const { return valor("SGL_PAIS"); }
    QString UF() const { return valor("SGL_UF"); }
    QString Instituicao() const { return valor("COD_INST"); }
    QString Orgao() const { return valor("COD_ORGAO"); }
    QString Unidade() const { return valor("COD_UNIDADE"); }
    QString Curso() const { return valor("COD_CURSO"); }
    QString Codigo(TNivelInstituicao nivel) const;

    // Changes as the combos make them; each sets off its cascade (a value equal to the
    // current one changes nothing).
    void DefinePais(const QString& pais);
    void DefineUF(const QString& uf);
    void DefineInstituicao(const QString& codigo);
    void DefineOrgao(const QString& codigo);
    void DefineUnidade(const QString& codigo);
    void DefineCurso(const QString& codigo);
    void Define(TNivelInstituicao nivel, const QString& codigo);
    // "&Recomeçar": clears the state (the institution with it).
    void Recomeca();

    // ---- New, rename, delete ----
    // A typed text that is not in the list (as acronym when typed in the acronym combo).
    // Returns true when the dialog must be confirmed at once (a new institution that is not a
    // funding agency in the funding-agency style).
    bool NovoItem(TNivelInstituicao nivel, const QString& texto, bool comoSigla);
    bool ModificaItem(TNivelInstituicao nivel);
    // Deletes the current own entry when nothing uses it; otherwise shows the refusal.
    void ApagaItem(TNivelInstituicao nivel);

    // ---- Confirmation ----
    // False (after showing why) when the dialog may not close with OK.
    bool VerificaConfirmacao();
    // Posts the screen row and builds the one-row result packet.
    plat::TClientDataSet& ResultadoSelecao();

    // ---- What the view shows ----
    TtkvInstEstiloAbertura Estilo() const { return m_estilo; }
    QString Titulo() const { return m_titulo; }
    bool NivelOferecido(TNivelInstituicao nivel) const;   // panel shown by the style
    bool ListaAberta(TNivelInstituicao nivel) const;      // the combo's list is open
    bool EdicaoVisivel(TNivelInstituicao nivel) const;    // rename / delete shown
    bool UFVisivel() const { return m_ufVisivel; }        // the state combo
    bool UsarTabelaOutra() const { return m_usarTabelaOutra; }
    const QString& Identificador() const { return m_id; }
    const QString& CodigoNivel() const { return m_nivel; }
    // Increases whenever a list is refilled or refiltered (the view rebuilds its items).
    int Revisao() const { return m_revisao; }
    // The list a level picks from: institution list by name, organ, unit and course lists.
    plat::TClientDataSet& Lista(TNivelInstituicao nivel);

    // Called after every change (the view refreshes).
    std::function<void()> AoMudar;

    // ---- The datasets of the stored layout ----
    plat::TClientDataSet cdsRegistroTela;   // one row: SGL_PAIS, SGL_UF, COD_INST, COD_ORGAO, COD_UNIDADE, COD_CURSO
    plat::TClientDataSet cdsPais;
    plat::TClientDataSet cdsUFs;
    plat::TClientDataSet cdsInstituicao;    // ordered by NME_INST
    plat::TClientDataSet cdsSigla;          // clone of cdsInstituicao ordered by SGL_INST
    plat::TClientDataSet cdsOrgao;
    plat::TClientDataSet cdsUnidade;
    plat::TClientDataSet cdsCurso;
    plat::TClientDataSet cdsNivelCurso;     // CODIGO, DESCRICAO
    plat::TClientDataSet cdsResultado;      // the result packet

private:
    QString valor(const char* campo) const;
    void grava(const char* campo, const QString& v);
    void muda();
    void carregaUFs();
    void carregaInstituicoes(bool forcar);
    void filtraInstituicoes();
    void carregaOrgaos();
    void carregaUnidades();
    void carregaCursos();
    void fechaLista(plat::TClientDataSet& ds);
    // A row of the list of a level (unfiltered), as values by field; empty when absent.
    QVariant campoLista(plat::TClientDataSet& ds, const char* chave, const QString& codigo, const char* campo);
    bool naLista(plat::TClientDataSet& ds, const char* chave, const QString& codigo);
    void garanteNaLista(const QString& codigo);   // LocalizaInstituicao when absent
    void removeDaLista(plat::TClientDataSet& ds, const char* chave, const QString& codigo);
    TPedidoCadastroInstituicao pedidoBase(TNivelInstituicao nivel) const;
    bool aplicaCadastro(TNivelInstituicao nivel, const TResultadoCadastroInstituicao& r, bool novo);
    QString nomeDe(TNivelInstituicao nivel);

    QString m_id;
    QString m_nivel;
    TtkvInstEstiloAbertura m_estilo = ieaInstituicao;
    bool m_usarTabelaOutra = true;
    bool m_ensino = true;
    QString m_titulo;
    QString m_paisLista;          // country the institution list holds
    bool m_ufVisivel = true;
    int m_revisao = 0;
    int m_silencio = 0;           // changes made without their cascade
};

// ---- The dialog -------------------------------------------------------------------------

class TtkvConInstituicao : public TfTelarAppEdicaoAuxiliar {
    Q_OBJECT
public:
    explicit TtkvConInstituicao(QWidget* parent = nullptr);
    ~TtkvConInstituicao() override;

    // Binds the reference service's database.
    void DefineDatabase(TDAODatabase* database);
    void DefineTravaInstituicao(bool trava) { m_estado.bolTravaInstituicao = trava; }
    void DefineTravaPais(bool trava) { m_estado.bolTravaPais = trava; }
    void DefineEstiloInterface(TtkvEstiloInterfaceInstituicao estilo);
    TtkvEstiloInterfaceInstituicao EstiloInterface() const { return m_interface; }

    void ConfiguraSelecao(const QString& identificador, const QString& codigoInicial, bool usarTabelaOutra,
                          bool instituicoesEnsino, TtkvInstEstiloAbertura estilo, const QString& paisPadrao,
                          const QString& codigoNivel, const QString& codigoCurso);
    plat::TClientDataSet& ResultadoSelecao() { return m_estado.ResultadoSelecao(); }

    TtkvSelecaoInstituicao& Estado() { return m_estado; }

    // Components (named as in the stored layout).
    QFrame* pnlPais = nullptr;
    QLabel* lblPais = nullptr;
    QLabel* lblUF = nullptr;
    TtkvLookupCombo* lucPais = nullptr;
    TtkvLookupCombo* lucUF = nullptr;
    TtkvButton* btnLimpaFiltro = nullptr;
    QFrame* pnlLista = nullptr;
    TtkvLookupCombo* lucSigla = nullptr;
    TtkvLookupCombo* lucInstituicao = nullptr;
    TtkvLookupCombo* lucOrgao = nullptr;
    TtkvLookupCombo* lucUnidade = nullptr;
    TtkvLookupCombo* lucCurso = nullptr;

    // The panel of a level's row, its combo, its rename / delete panel and buttons.
    QFrame* PainelNivel(TNivelInstituicao nivel) const { return m_painel[idx(nivel)]; }
    QFrame* PainelEdicao(TNivelInstituicao nivel) const { return m_edicao[idx(nivel)]; }
    QToolButton* BotaoModifica(TNivelInstituicao nivel) const { return m_modifica[idx(nivel)]; }
    QToolButton* BotaoApaga(TNivelInstituicao nivel) const { return m_apaga[idx(nivel)]; }
    TtkvLookupCombo* ComboNivel(TNivelInstituicao nivel) const;

    void btnConfirmaClick(QObject* sender) override;
    QString PalavraChaveAjuda() const override;

protected:
    void FormShow() override;

private:
    static constexpr int idx(TNivelInstituicao n) { return int(n); }
    void montaTela();
    void criaLinha(TNivelInstituicao nivel, const QString& rotulo, const QString& nomeNivel, int topo);
    void aplicaInterface();
    void sincroniza();
    void escolhido(TtkvLookupCombo* combo);
    void novoNoCombo(TtkvLookupCombo* combo);
    bool enterConfirma(const TtkvLookupCombo* combo) const;
    TNivelInstituicao nivelDoCombo(const TtkvLookupCombo* combo) const;
    void aplicaTravas();
    QWidget* primeiroFoco() const;

    TtkvSelecaoInstituicao m_estado;
    // The combos' lists (declared after the state: they go first).
    plat::TDataSource m_dtsPais, m_dtsUFs, m_dtsSigla, m_dtsInstituicao, m_dtsOrgao, m_dtsUnidade, m_dtsCurso;
    TtkvEstiloInterfaceInstituicao m_interface = eiiDefault;
    std::array<QFrame*, 4> m_painel{};
    std::array<QFrame*, 4> m_edicao{};
    std::array<QToolButton*, 4> m_modifica{};
    std::array<QToolButton*, 4> m_apaga{};
    std::array<QLabel*, 4> m_rotulo{};
    bool m_sincronizando = false;
};
