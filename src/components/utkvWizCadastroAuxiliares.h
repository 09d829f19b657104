#pragma once
// Registration wizards: when the professor types an institution, organ, unit, course,
// sub-area or speciality that the lists lack, or renames one of his own entries, a small
// two-page wizard collects the entry's data, warns about entries with the same or a similar
// name, and stores the entry among his own.
//
//   TftkvWizCadastroAuxiliares        the base: picture, page "tbsNova" (the entry's data),
//                                     page "tbsSemelhantes" (similar entries), the confirm
//                                     steps (same name, checks, similar names, store).
//   TftkvWizCadInstOrgaoUnid          country, state and parent of the institution family
//     TftkvWizCadInstituicao, TftkvWizCadOrgao, TftkvWizCadUnidade, TftkvWizCadCurso
//   TftkvWizCadSubArea                an own sub-area in the area picker's tree
//     TftkvWizCadEspecialidade        an own speciality
//
// The chooser's wizards store through the reference service, inside the transaction the
// chooser holds open; the area wizards write into the picker's tree, which the picker stores.
// Every typed name is expanded (ExpandeAbreviaturas) before any check, so that "UNIV FED X"
// is found equal to "Universidade Federal de X".
//
//   InstalaAssistentesCadastro();    // at start-up: the chooser registers through these
#include "components/utkvConInstituicao.h"
#include "components/utkvDBGrid.h"
#include "components/utkvLookupCombo.h"
#include "framework/uTelarAppEdicao.h"
#include "platform/ClientDataSet.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QStackedWidget;
class TDAODatabase;

// Where the typed text came from.
enum TDigitadoComo : int { dcSigla = 0, dcNome = 1, dcAlteracao = 3 };

// Texts of the wizards.
inline constexpr char kTextoCampoObrigatorio[] = "O campo \"%1\" é obrigatório.";
inline constexpr char kTextoFaltaUF[] = "Falta informar a unidade da federação.";
inline constexpr char kTextoSiglaObrigatoria[] =
    "Para evitar duplicidade no cadastro, o campo \"Sigla\" para novas \rinstituições é obrigatório.\r\r"
    "Obs: Caso a nova instituição que você está cadastrando não \rpossua sigla, utilize este espaço para indicar "
    "seu nome fantasia.";
inline constexpr char kTextoSiglaExistente[] = "Já existe uma instituição cadastrada com esta sigla (%1)!\rDeseja selecioná-la?\r\r%2";
inline constexpr char kTextoSiglaNaoAgencia[] =
    "A seguinte instituição já está cadastrada com esta sigla (%1), \rembora não classificada como agência de fomento: "
    "\r\r%2 - %3\r\rFoi esta instituição que financiou sua bolsa?";
inline constexpr char kTextoNomeNaoAgencia[] =
    "A seguinte instituição já está cadastrada com este nome, \rembora não classificada como agência de fomento: "
    "\r\r%1 - %2\r\rFoi esta instituição que financiou sua bolsa?";
inline constexpr char kTextoSiglaDiferenciada[] =
    "Para evitar siglas repetidas no cadastro, o sistema acrescentará caracteres que as diferenciem.";
// Our own: the acronym column has no room for one more "*".
inline constexpr char kTextoSiglaSemEspaco[] =
    "A sigla \"%1\" já existe e não há espaço para diferenciá-la (no máximo %2 caracteres).\r"
    "Informe uma sigla diferente.";
inline constexpr char kTextoSemelhanteSigla[] =
    "Já existe uma ou mais instituições que têm sigla semelhante a esta. Clique sobre o item da lista, caso este "
    "seja a mesmo que você deseja incluir. Caso contrário, confirme a inclusão do NOVO item, pressionando o botão "
    "CONFIRMA, abaixo.";

class TftkvWizCadastroAuxiliares : public TfTelarAppEdicao {
    Q_OBJECT
public:
    explicit TftkvWizCadastroAuxiliares(QWidget* parent = nullptr);
    ~TftkvWizCadastroAuxiliares() override;

    // ---- Components ----
    QFrame* pnlGrafico = nullptr;
    QLabel* imgGrafico = nullptr;
    QStackedWidget* pgcWizCadastro = nullptr;
    QWidget* tbsNova = nullptr;
    QWidget* tbsSemelhantes = nullptr;
    QLabel* lblTitulo = nullptr;
    QLabel* lblExplicacao = nullptr;
    QWidget* pnlCampos = nullptr;           // the wizard's own fields
    QLabel* lblTituloSemelhantes = nullptr;
    QLabel* lbTxtSemelhante = nullptr;
    QLabel* lblDeDigitado = nullptr;
    QLabel* lbDescErro = nullptr;
    TtkvDBGrid* grdSemelhantes = nullptr;   // one column: DESCRICAO
    TtkvButton* btnAnterior = nullptr;

    plat::TClientDataSet cdsClone;          // the caller's list (a clone of it)
    plat::TClientDataSet cdsSemelhantes;    // CODIGO, DESCRICAO (+ SGL_PAIS, SGL_UF)

    // ---- Values ----
    // The caller's values, before showing (what each wizard reads is told in its class).
    virtual void Inicializa(const QString& identificador, int digitadoComo, const QVariantList& valores);
    bool Edicao() const { return m_edicao; }
    // false: a new entry ("Inclusão %s"); true: a rename ("Alteração %s").
    virtual void DefineEdicao(bool edicao);
    QString Codigo() const { return m_codigo; }
    void DefineCodigo(const QString& c) { m_codigo = c; }
    QString Descricao() const { return m_descricao; }
    void DefineDescricao(const QString& d) { m_descricao = d; }
    QString AgenciaFomento() const { return m_agencia; }
    virtual void DefineAgenciaFomento(const QString& flag);
    void DefineDatabase(TDAODatabase* db);
    const QString& Identificador() const { return m_id; }
    // The list of existing entries: cdsClone becomes a second cursor on its rows.
    void DefineLista(plat::TClientDataSet& lista);

    bool PaginaSemelhantesAtiva() const;
    // The similar entry of that row becomes the result; the wizard closes with OK.
    void EscolheSemelhante(int linha);

    void btnConfirmaClick(QObject* sender) override;
    virtual void btnAnteriorClick();

protected:
    void FormShow() override;

    // ---- What each wizard supplies ----
    virtual QString LegendaFormulario() const = 0;     // "de uma Nova Instituição"
    virtual QString CampoChave() const = 0;
    virtual QString CampoDescricao() const = 0;
    virtual QString TextoExplicacao() const = 0;
    virtual QString TextoSemelhantes() const = 0;
    virtual QString PerguntaIgual() const = 0;         // "Esta instituição já esta cadastrada. ..."
    virtual QLineEdit* EdicaoNome() const = 0;
    // Checks before the same-name search (state of an institution); false stops.
    virtual bool VerificaAntes() { return true; }
    // Whether the same-name search runs before the checks (else the checks run it).
    virtual bool ProcuraIgualAntes() const { return true; }
    // The wizard's checks; false stops the confirmation.
    virtual bool Valida() = 0;
    // Stores the entry.
    virtual void Grava() = 0;
    virtual QString FiltroExclusao() const;
    virtual void DefineCamposSemelhantes();
    virtual void AcrescentaSemelhante();               // the current row of cdsClone
    virtual int ProcuraSemelhantes(const QString& nome);
    // An entry with the same name: asks; true when the confirmation stops here (the entry
    // was taken and the wizard closed, or the professor refused it).
    virtual bool ProcuraIgual(const QString& nome, QLineEdit* edicao);
    virtual bool TrataIgual(QLineEdit* edicao);        // cdsClone on the equal entry
    virtual void AceitaSemelhante();                   // cdsSemelhantes on the chosen row

    // Applies FiltroExclusao to cdsClone.
    void AplicaFiltroExclusao();
    // The name the professor typed, expanded; written back into its edit box.
    QString NomeExpandido(QLineEdit* edicao);
    void MostraPaginaNova();
    void MostraPaginaSemelhantes();
    void AtualizaTitulo();
    // Shows "O campo "%1" é obrigatório." and focuses the control.
    void CampoObrigatorio(const QString& rotulo, QWidget* controle);
    // A labelled row of the first page at (x, y): returns the label.
    QLabel* Rotulo(const QString& nome, const QString& texto, int x, int y, int largura = 120);

    QString m_id;
    bool m_edicao = false;
    QString m_codigo;
    QString m_descricao;
    QString m_agencia = QStringLiteral("N");
    TDAODatabase* m_db = nullptr;
    QString m_nomeSemelhante;                          // shown on the similar page
    plat::TDataSource m_dtsSemelhantes;
    bool m_fechou = false;
};

// ---- The institution family ------------------------------------------------------------------

class TftkvWizCadInstOrgaoUnid : public TftkvWizCadastroAuxiliares {
    Q_OBJECT
public:
    explicit TftkvWizCadInstOrgaoUnid(QWidget* parent = nullptr);
    ~TftkvWizCadInstOrgaoUnid() override;

    // The state ("ZZ": none) and the country; a country with at most one state row hides the
    // state combo and its label.
    QString UF() const;
    void DefineUF(const QString& uf);
    QString Pais() const { return m_pais; }
    void DefinePais(const QString& pais);
    bool UFVisivel() const { return m_comUF && m_ufVisivel; }
    // Parent entry (twelve-character code; the institution of a course) and its names.
    void DefinePai(const QString& codigo, const QStringList& nomes, const QString& siglaInstituicao);

    QLabel* lblUF = nullptr;
    TtkvLookupCombo* lucUFs = nullptr;
    plat::TClientDataSet cdsUFs;
    plat::TClientDataSet cdsRegistro;       // one row: SGL_UF

protected:
    void DefineCamposSemelhantes() override;
    void AcrescentaSemelhante() override;
    void AceitaSemelhante() override;
    // Places the state combo and its label at (x, y).
    void PosicionaUF(int x, int y);
    virtual void AtualizaUF() {}

    QString m_pais;
    QString m_codigoPai;
    QStringList m_nomesPais;
    QString m_siglaInstituicao;
    bool m_ufVisivel = false;    // the country has states
    bool m_comUF = false;        // the wizard has a state combo
    plat::TDataSource m_dtsUFs;
    plat::TDataSource m_dtsRegistro;
};

// Values of Inicializa: country name, state, acronym, name.
class TftkvWizCadInstituicao : public TftkvWizCadInstOrgaoUnid {
    Q_OBJECT
public:
    explicit TftkvWizCadInstituicao(QWidget* parent = nullptr);
    void Inicializa(const QString& identificador, int digitadoComo, const QVariantList& valores) override;
    void DefineEdicao(bool edicao) override;
    void DefineAgenciaFomento(const QString& flag) override;

    QLineEdit* edtSigla = nullptr;
    QLineEdit* edtNomeInst = nullptr;
    QCheckBox* ckbCInstEnsino = nullptr;
    QLabel* lblNomePais = nullptr;
    QLabel* lblNomeUF = nullptr;
    // Room of the acronym column.
    int LarguraSigla() const { return m_larguraSigla; }

protected:
    QString LegendaFormulario() const override;
    QString CampoChave() const override { return QStringLiteral("COD_INST"); }
    QString CampoDescricao() const override { return QStringLiteral("NME_INST"); }
    QString TextoExplicacao() const override;
    QString TextoSemelhantes() const override;
    QString PerguntaIgual() const override;
    QLineEdit* EdicaoNome() const override { return edtNomeInst; }
    bool VerificaAntes() override;
    bool Valida() override;
    void Grava() override;
    int ProcuraSemelhantes(const QString& nome) override;
    bool TrataIgual(QLineEdit* edicao) override;
    void AtualizaUF() override;

private:
    // An existing entry taken instead of a new one (its state and code).
    void TomaExistente(bool deixaDeSerAgencia);
    int m_larguraSigla = 16;
};

// Values: country name, state, acronym, name, institution name, institution acronym.
class TftkvWizCadOrgao : public TftkvWizCadInstOrgaoUnid {
    Q_OBJECT
public:
    explicit TftkvWizCadOrgao(QWidget* parent = nullptr);
    void Inicializa(const QString& identificador, int digitadoComo, const QVariantList& valores) override;

    QLabel* lblNomeInstituicao = nullptr;
    QLineEdit* edtNomeOrgao = nullptr;

protected:
    QString LegendaFormulario() const override { return QStringLiteral("de um Novo Órgão"); }
    QString CampoChave() const override { return QStringLiteral("COD_INST"); }
    QString CampoDescricao() const override { return QStringLiteral("NME_INST"); }
    QString TextoExplicacao() const override;
    QString TextoSemelhantes() const override;
    QString PerguntaIgual() const override;
    QLineEdit* EdicaoNome() const override { return edtNomeOrgao; }
    bool Valida() override;
    void Grava() override;
};

// Values: country name, state, acronym, name, institution name, institution acronym, organ name.
class TftkvWizCadUnidade : public TftkvWizCadInstOrgaoUnid {
    Q_OBJECT
public:
    explicit TftkvWizCadUnidade(QWidget* parent = nullptr);
    void Inicializa(const QString& identificador, int digitadoComo, const QVariantList& valores) override;

    QLabel* lblNomeInstituicao = nullptr;
    QLabel* lblNomeOrgao = nullptr;
    QLineEdit* edtNomeUnidade = nullptr;

protected:
    QString LegendaFormulario() const override { return QStringLiteral("de uma Nova Unidade Institucional"); }
    QString CampoChave() const override { return QStringLiteral("COD_INST"); }
    QString CampoDescricao() const override { return QStringLiteral("NME_INST"); }
    QString TextoExplicacao() const override;
    QString TextoSemelhantes() const override;
    QString PerguntaIgual() const override;
    QLineEdit* EdicaoNome() const override { return edtNomeUnidade; }
    bool Valida() override;
    void Grava() override;
};

// Values: institution name, level code, area code, course name.
class TftkvWizCadCurso : public TftkvWizCadInstOrgaoUnid {
    Q_OBJECT
public:
    explicit TftkvWizCadCurso(QWidget* parent = nullptr);
    void Inicializa(const QString& identificador, int digitadoComo, const QVariantList& valores) override;

    // The chooser's level code: which levels may be chosen, and the area fields.
    void DefineNivelChooser(const QString& nivel);
    QString Nivel() const;
    void DefineNivel(const QString& nivel);
    QString Area() const { return m_area; }
    void DefineArea(const QString& area);
    bool AreaVisivel() const { return m_areaVisivel; }
    // The area button: the area picker on the current area.
    void EscolheArea();

    QLabel* lblNomeInstituicao = nullptr;
    QLabel* lblArea = nullptr;
    QLineEdit* edAreaCorrec = nullptr;
    TtkvButton* btnAreaConhec = nullptr;
    QLabel* lblNivel = nullptr;
    TtkvLookupCombo* lckNivelCurso = nullptr;
    QLineEdit* edDeCurso = nullptr;
    plat::TClientDataSet cdsNiveis;        // CODIGO, DESCRICAO
    plat::TClientDataSet cdsCurso;         // one row: the course (the picker's integrity rows)

protected:
    QString LegendaFormulario() const override { return QStringLiteral("de um Novo Curso"); }
    QString CampoChave() const override { return QStringLiteral("COD_CURSO"); }
    QString CampoDescricao() const override { return QStringLiteral("DSC_CURSO"); }
    QString TextoExplicacao() const override;
    QString TextoSemelhantes() const override;
    QString PerguntaIgual() const override;
    QLineEdit* EdicaoNome() const override { return edDeCurso; }
    bool Valida() override;
    void Grava() override;
    int ProcuraSemelhantes(const QString& nome) override;

private:
    void nivelMudou();
    QString m_nivelChooser;
    QString m_area;
    bool m_areaVisivel = true;
    bool m_escolhendoArea = false;
    plat::TDataSource m_dtsNiveis;
    plat::TDataSource m_dtsCurso;
};

// ---- Areas ---------------------------------------------------------------------------------

// Values of Inicializa: great area name, area name, (sub-area name,) typed name.
class TftkvWizCadSubArea : public TftkvWizCadastroAuxiliares {
    Q_OBJECT
public:
    explicit TftkvWizCadSubArea(QWidget* parent = nullptr);
    void Inicializa(const QString& identificador, int digitadoComo, const QVariantList& valores) override;
    // The picker's tree, the parent of the entry and the source of the next own code.
    void DefineArvore(plat::TClientDataSet& arvore, const QString& codigoPai, std::function<QString()> proximoCodigo);

    QLabel* lblGrandeArea = nullptr;
    QLabel* lblArea = nullptr;
    QLabel* lblSubArea = nullptr;          // the speciality's sub-area
    QLineEdit* edAreaConhec = nullptr;

protected:
    QString LegendaFormulario() const override { return QStringLiteral("de uma Nova Subárea"); }
    QString CampoChave() const override { return QStringLiteral("CODKEY"); }
    QString CampoDescricao() const override { return QStringLiteral("DESCRICAO"); }
    QString TextoExplicacao() const override;
    QString TextoSemelhantes() const override;
    QString PerguntaIgual() const override;
    QLineEdit* EdicaoNome() const override { return edAreaConhec; }
    bool ProcuraIgualAntes() const override { return false; }
    bool Valida() override;
    void Grava() override;
    QString FiltroExclusao() const override;

    QString m_codigoPai;
    std::function<QString()> m_proximoCodigo;
};

class TftkvWizCadEspecialidade : public TftkvWizCadSubArea {
    Q_OBJECT
public:
    explicit TftkvWizCadEspecialidade(QWidget* parent = nullptr);
    void Inicializa(const QString& identificador, int digitadoComo, const QVariantList& valores) override;

protected:
    QString LegendaFormulario() const override { return QStringLiteral("de uma Nova Especialidade"); }
    QString TextoExplicacao() const override;
    QString TextoSemelhantes() const override;
    QString PerguntaIgual() const override;
};

// ---- The chooser's registration -------------------------------------------------------------

// One modal wizard for the request's level, on the service's database; stores the entry and
// answers with its code and state.
TResultadoCadastroInstituicao CadastraInstituicao(const TPedidoCadastroInstituicao& pedido);
// Makes the chooser register through the wizards (start-up).
void InstalaAssistentesCadastro();
void RemoveAssistentesCadastro();
