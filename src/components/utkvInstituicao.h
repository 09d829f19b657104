#pragma once
// TtkvInstituicao: the institution and course chooser. A round glyph button that opens the
// selection dialog (TtkvConInstituicao) and keeps the chosen codes, names and own-entry
// flags for the page that owns it.
//
//   auto* btn = new TtkvInstituicao(pagina);
//   btn->setObjDatabase(&dtbVitrum);             // also the reference service's database
//   btn->setEnmEstilo(ieaInstituicaoCurso);
//   btn->strGrauCurso = "MD";
//   btn->evtNaConfirmacao = [](TtkvInstituicao& c) { ...c.CodigoSelecionado(), c.Valores().nomeCurso... };
//
// Everything the professor registers, renames or deletes while the dialog is open belongs
// to one transaction: it is kept only when he confirms the dialog.
#include "components/utkvButton.h"
#include "components/utkvConInstituicao.h"

#include <QString>
#include <functional>

class TDAODatabase;

// The values the chooser keeps.
struct TValoresInstituicao {
    QString identificador;        // researcher whose own entries are listed (NRO_ID_TARQ)
    QString codigoInstituicao;    // twelve-character codes
    QString codigoOrgao;
    QString codigoUnidade;
    QString codigoCurso;
    QString codigoPais, nomePais;
    QString codigoUF, nomeUF;
    QString siglaInstituicao;
    QString nomeInstituicao, nomeOrgao, nomeUnidade, nomeCurso;
    bool proprioInstituicao = false, proprioOrgao = false, proprioUnidade = false, proprioCurso = false;
};

class TtkvInstituicao : public TtkvButton {
    Q_OBJECT
public:
    using TEvento = std::function<void(TtkvInstituicao&)>;

    explicit TtkvInstituicao(QWidget* parent = nullptr);
    ~TtkvInstituicao() override;

    // ---- Published properties ----
    TtkvEstiloInterfaceInstituicao EstiloInterface = eiiDefault;
    bool bolTravaInstituicao = false;     // institution fixed
    bool bolTravaPais = false;            // country fixed
    QString strGrauCurso;                 // course level of the course lists ("MD")
    bool bolUsarTabelaOutra = true;       // own entries may be registered, renamed and deleted
    bool bolInstituicoesEnsino = true;    // teaching institutions only

    TDAODatabase* objDatabase() const { return m_database; }
    // Also makes it the reference service's database.
    void setObjDatabase(TDAODatabase* database);
    TtkvInstEstiloAbertura enmEstilo() const { return m_estilo; }
    void setEnmEstilo(TtkvInstEstiloAbertura estilo);
    QString strCaption() const { return m_legenda; }
    // Empty: the style's caption.
    void setStrCaption(const QString& legenda);

    // ---- Events ----
    TEvento evtAntesClique;      // before the dialog opens; raising plat::EAbort cancels quietly
    TEvento evtNoCancelamento;   // the dialog was cancelled or returned nothing
    TEvento evtNaConfirmacao;    // a choice was taken or the values were refreshed

    // ---- Values ----
    const TValoresInstituicao& Valores() const { return m_valores; }
    void DefineIdentificador(const QString& identificador) { m_valores.identificador = identificador; }
    // Sets institution, organ and unit from one internal code.
    void DefineCodigo(const QString& codigoInterno);
    // Stores the course code and refreshes the descriptions.
    void DefineCurso(const QString& codigoCurso);
    // Reloads names, country, state and flags from the stored codes; raises evtNaConfirmacao.
    void AtualizaDescricoes();
    // Forgets every code, name and flag.
    void LimpaSelecao();
    // Internal code of the deepest level chosen (unit, else organ, else institution).
    QString CodigoSelecionado() const;
    QString NomeSelecionado() const;
    bool EntradaPropria() const;

    // The button's click: opens the dialog (a second click while it is open is ignored).
    void AbreSelecao();
    bool SelecaoAberta() const { return m_aberta; }

private:
    void atualizaLegenda();
    QString selecionado() const;   // twelve-character code of the deepest level

    TDAODatabase* m_database = nullptr;
    TtkvInstEstiloAbertura m_estilo = ieaInstituicao;
    QString m_legenda;
    TValoresInstituicao m_valores;
    bool m_aberta = false;
};
