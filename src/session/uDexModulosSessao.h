#pragma once
// TModulosSessao: the data modules of one session and the steps that span them.
//
// It owns the researcher, initialisation, working-store, production, projects and errors
// modules, builds each with the database and the partners it needs (production gets the
// researcher module; projects get both) and frees them in the cleanup's order (working
// store, production, projects, errors, initialisation; the researcher module last). While a
// module lives, its module-wide reference (dtmDexModuloPrincipal, dtmDexModuloProducao, ...)
// points at it.
//
// The session's order is written here once, and the run, the command-line export and
// GeraSessaoDados all call it:
//   CargaInicial       the researcher's data of the year (with the defences and the projects)
//   PrimeiraExibicao   what the wizard's first show loads: production, highest degree
//   AtualizaCoautores  after confirmation: co-authors and their documents
//   GravaTabelasSessao the whole session, in the working store's order
//
// The run creates the researcher module before the programme dialog (its dtbVitrum receives
// the host's database) and the others behind the opening window, one by one (Cria); tools and
// tests create them all at once (CriaModulos).
#include <memory>

class TDAODatabase;
class TdtmDexModuloPrincipal;
class TdtmDexDataModuloInicializacao;
class TdtmDexModuloCDS_Clones;
class TdtmDexModuloProducao;
class TdtmDexModuloProjeto;
class TdtmDexModuloErrosAvisos;

class TModulosSessao {
public:
    // `banco` null: the researcher module's own dtbVitrum, to which the caller attaches the
    // host's database.
    explicit TModulosSessao(TDAODatabase* banco = nullptr);
    ~TModulosSessao();
    TModulosSessao(const TModulosSessao&) = delete;
    TModulosSessao& operator=(const TModulosSessao&) = delete;

    // The modules created behind the opening window, in the run's order.
    enum class TModulo { Inicializacao, Clones, Producao, Projeto, Erros };
    // Creates one (a module already there is kept). Production needs nothing but the
    // researcher module; projects need production.
    void Cria(TModulo modulo);
    void CriaModulos();
    // Frees every module but the researcher one, in the cleanup's order.
    void LiberaModulos();

    TDAODatabase& Banco() const;
    TdtmDexModuloPrincipal& Principal() const { return *m_principal; }
    // These raise when the module was not created.
    TdtmDexDataModuloInicializacao& Inicializacao() const;
    TdtmDexModuloCDS_Clones& Clones() const;
    TdtmDexModuloProducao& Producao() const;
    TdtmDexModuloProjeto& Projeto() const;
    TdtmDexModuloErrosAvisos& Erros() const;
    bool Existe(TModulo modulo) const;

    // ---- The session's steps ----
    // The session start (initialisation module): false after the reason was shown.
    bool IniciaSessao();
    void CargaInicial();
    // The highest degree's errors are not essential here and are ignored.
    void PrimeiraExibicao();
    void AtualizaCoautores();
    void GravaTabelasSessao();

private:
    std::unique_ptr<TdtmDexModuloPrincipal> m_principal;
    std::unique_ptr<TdtmDexDataModuloInicializacao> m_inicializacao;
    std::unique_ptr<TdtmDexModuloCDS_Clones> m_clones;
    std::unique_ptr<TdtmDexModuloProducao> m_producao;
    std::unique_ptr<TdtmDexModuloProjeto> m_projeto;
    std::unique_ptr<TdtmDexModuloErrosAvisos> m_erros;
};

// A whole session without windows, on a database the caller attached, with the session
// values (DadosSessao slots 0 to 12) set and the tables and session folders initialised:
// creates the working-store, production and projects modules, then runs the initial load,
// the first show, the co-author refresh and the save of the whole session. The modules are
// handed back (the export can go on using them). Errors propagate.
std::unique_ptr<TModulosSessao> GeraSessaoDados(TDAODatabase& banco);
