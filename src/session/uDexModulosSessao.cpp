/*
 * Owns the session's data modules through unique_ptrs and keeps each module-wide pointer in step
 * with its object: the pointer is set right after creation and cleared only while it still points
 * at that object. Cria does nothing for a module already there. The accessors and Cria share one
 * helper that raises with the module's name, so a missing module surfaces as an exception rather
 * than a null reference. GravaTabelasSessao gathers whatever modules exist into one TTabelasSessao
 * and hands it to the store's save.
 */
#include "session/uDexModulosSessao.h"

#include "cvdb/utkvDataSet.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FileOps.h"
#include "session/uDexDataModuloInicializacao.h"
#include "session/uDexDataModuloPrincipal.h"
#include "session/uDexDataModuloProducao.h"
#include "session/uDexDataModuloProjeto.h"
#include "store/uDexArmazem.h"
#include "store/uDexDataModuloClones.h"
#include "validation/uDexDataModuloErrosAvisos.h"

namespace {

// Used by Cria and the accessors: with nome "de produção" the message reads "O módulo de produção
// da sessão não foi criado".
template <class T>
T& existente(const std::unique_ptr<T>& m, const char* nome)
{
    if (!m) throw plat::Exception(QStringLiteral("O módulo %1 da sessão não foi criado").arg(QString::fromLatin1(nome)));
    return *m;
}

// Frees a module and clears its module-wide reference.
template <class T>
void libera(std::unique_ptr<T>& m, T*& global)
{
    // A module-wide pointer that another object has since taken over is left as it is; only this
    // module's own reference is cleared.
    if (global == m.get()) global = nullptr;
    m.reset();
}

} // namespace

TModulosSessao::TModulosSessao(TDAODatabase* banco)
{
    // Built first and unconditionally: Banco() and every other module reach the database through
    // this one, so banco may be null here.
    m_principal = std::make_unique<TdtmDexModuloPrincipal>(banco);
    dtmDexModuloPrincipal = m_principal.get();
}

TModulosSessao::~TModulosSessao()
{
    // The other modules go first because production and projects hold the researcher module by
    // reference.
    LiberaModulos();
    libera(m_principal, dtmDexModuloPrincipal);
}

void TModulosSessao::Cria(TModulo modulo)
{
    switch (modulo) {
    case TModulo::Inicializacao:
        if (m_inicializacao) return;
        m_inicializacao = std::make_unique<TdtmDexDataModuloInicializacao>(Banco());
        dtmDexDataModuloInicializacao = m_inicializacao.get();
        return;
    case TModulo::Clones:
        if (m_clones) return;
        m_clones = std::make_unique<TdtmDexModuloCDS_Clones>();
        dtmDexModuloCDS_Clones = m_clones.get();
        return;
    case TModulo::Producao:
        if (m_producao) return;
        m_producao = std::make_unique<TdtmDexModuloProducao>(*m_principal);
        dtmDexModuloProducao = m_producao.get();
        return;
    case TModulo::Projeto:
        if (m_projeto) return;
        // existente raises before make_unique runs, so without production m_projeto stays empty
        // and nothing is half built.
        m_projeto = std::make_unique<TdtmDexModuloProjeto>(*m_principal, existente(m_producao, "de produção"));
        dtmDexModuloProjeto = m_projeto.get();
        return;
    case TModulo::Erros:
        if (m_erros) return;
        m_erros = std::make_unique<TdtmDexModuloErrosAvisos>();
        // The check sees the wizard's current data: the whole session is saved first.
        m_erros->GravaSessao = [this] { GravaTabelasSessao(); };
        dtmDexModuloErrosAvisos = m_erros.get();
        return;
    }
}

void TModulosSessao::CriaModulos()
{
    // Production precedes projects here because Cria refuses projects without it.
    for (TModulo m : {TModulo::Inicializacao, TModulo::Clones, TModulo::Producao, TModulo::Projeto, TModulo::Erros})
        Cria(m);
}

void TModulosSessao::LiberaModulos()
{
    libera(m_clones, dtmDexModuloCDS_Clones);
    libera(m_producao, dtmDexModuloProducao);
    libera(m_projeto, dtmDexModuloProjeto);
    libera(m_erros, dtmDexModuloErrosAvisos);
    libera(m_inicializacao, dtmDexDataModuloInicializacao);
}

TDAODatabase& TModulosSessao::Banco() const { return m_principal->Banco(); }
TdtmDexDataModuloInicializacao& TModulosSessao::Inicializacao() const { return existente(m_inicializacao, "de inicialização"); }
TdtmDexModuloCDS_Clones& TModulosSessao::Clones() const { return existente(m_clones, "de tabelas"); }
TdtmDexModuloProducao& TModulosSessao::Producao() const { return existente(m_producao, "de produção"); }
TdtmDexModuloProjeto& TModulosSessao::Projeto() const { return existente(m_projeto, "de projetos"); }
TdtmDexModuloErrosAvisos& TModulosSessao::Erros() const { return existente(m_erros, "de erros"); }

bool TModulosSessao::Existe(TModulo modulo) const
{
    switch (modulo) {
    case TModulo::Inicializacao: return bool(m_inicializacao);
    case TModulo::Clones: return bool(m_clones);
    case TModulo::Producao: return bool(m_producao);
    case TModulo::Projeto: return bool(m_projeto);
    case TModulo::Erros: return bool(m_erros);
    }
    // Reached only by a value outside the five enumerators, such as one produced by a cast.
    return false;
}

bool TModulosSessao::IniciaSessao() { return Inicializacao().IniciaSessao(); }

void TModulosSessao::CargaInicial()
{
    // The busy cursor lasts until the function returns, including when a step raises.
    plat::HourGlass ampulheta;
    m_principal->CarregaDadosPesquisador();
    // The defences of the programme and the projects are read between the researcher's
    // own rows and the other activities, as the initial load always did.
    if (m_producao) AbreConsultaSessao(m_producao->dstDefesas, csNROID | csAno | csCodCurso, 1);
    // Absent optional modules are skipped, but the researcher load is always opened and closed by
    // its own two calls.
    if (m_projeto) m_projeto->AbreProjetos();
    m_principal->ConcluiCargaInicial();
}

void TModulosSessao::PrimeiraExibicao()
{
    // Unlike CargaInicial, this step raises when production was not created.
    Producao().AbreModuloProducao();
    try {
        m_principal->MontaFormacaoMaxima();
    } catch (...) {
        // Not essential at this point: the errors check reports a missing highest degree.
    }
}

void TModulosSessao::AtualizaCoautores()
{
    Producao().AtualizaCoautores();
    Producao().MontaDocumentoCoautores(QStringLiteral("Fl_CoAutor_Documento"));
}

void TModulosSessao::GravaTabelasSessao()
{
    TTabelasSessao t;
    if (m_clones) m_clones->PreencheTabelasSessao(t);
    m_principal->PreencheTabelasSessao(t);
    // The store's save calls these in its own order: projects after the training table, production
    // after the two selected-production tables.
    if (TdtmDexModuloProjeto* p = m_projeto.get()) t.gravaProjetos = [p] { p->GravaProjetos(); };
    if (TdtmDexModuloProducao* p = m_producao.get()) {
        t.producoesSelecionadas = &p->cdsProducoesSelecionadas;
        t.producoesNaoSelecionadas = &p->cdsProducoesNaoSelecionadas;
        t.gravaProducao = [p] { p->GravaProducao(); };
    }
    ::GravaTabelasSessao(t);
}

std::unique_ptr<TModulosSessao> GeraSessaoDados(TDAODatabase& banco)
{
    auto m = std::make_unique<TModulosSessao>(&banco);
    plat::FolderSyncBatch lote;   // the session folder is synced once, after the save
    // Initialisation and errors are not created here, so this session has no session start and no
    // errors check.
    for (auto modulo : {TModulosSessao::TModulo::Clones, TModulosSessao::TModulo::Producao, TModulosSessao::TModulo::Projeto})
        m->Cria(modulo);
    // Any exception from these steps unwinds m, freeing the modules and clearing their module-wide
    // references.
    m->CargaInicial();
    m->PrimeiraExibicao();
    m->AtualizaCoautores();
    m->GravaTabelasSessao();
    return m;
}
