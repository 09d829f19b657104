#include "module/uDexSessao.h"

#include "components/utkvDialogs.h"
#include "cvdb/DaoDatabase.h"
#include "session/uDexDataModuloPrincipal.h"
#include "session/uDexModulosSessao.h"
#include "session/uDexTravaSessao.h"
#include "cvdb/uvitDatabaseServ.h"
#include "export/uDexGeraArquivo.h"
#include "module/uDexClasseInterVitrum.h"
#include "module/uDexExportaCursoPG.h"
#include "platform/Application.h"
#include "wizard/uDexPrincipal.h"

#include <QPointer>
#include <memory>

namespace {

// The session's data modules (the researcher module from the run's start; the others from
// the opening window on). The wizard window, when the run has one, is freed before them.
std::unique_ptr<TModulosSessao>& sessao()
{
    static std::unique_ptr<TModulosSessao> s;
    return s;
}

// The wizard window, created behind the opening window and freed by the cleanup (before the
// data modules it works on).
QPointer<TfDexPrincipal>& assistente()
{
    static QPointer<TfDexPrincipal> a;
    return a;
}

void liberaAssistente()
{
    delete assistente().data();
    assistente() = nullptr;
}

void criaAssistente()
{
    liberaAssistente();
    if (!sessao()) return;
    assistente() = new TfDexPrincipal(sessao().get(), qobject_cast<QWidget*>(plat::Application::ownerWindow()));
}

// Shows the wizard modally as the application's main window; true when it ended with OK.
bool executaAssistente()
{
    TfDexPrincipal* janela = assistente();
    if (!janela) return false;
    plat::Application::setMainWindow(janela);
    struct Limpa {
        ~Limpa() { plat::Application::setMainWindow(nullptr); }
    } limpa;
    return janela->exec() == mrOk;
}

// The wizard's session close; without a wizard the same close of the session's files. A
// close that could not keep the session is said so: the old backup stays, and the professor
// must know that this session's work is only in its folder.
void encerraSessao()
{
    QString motivo;
    const bool guardada = assistente() ? assistente()->EncerraSessao(&motivo) : EncerraArquivosSessao(&motivo);
    if (!guardada) MensagemDlg(TextoSessaoNaoGuardada(motivo), tmError, {bmOK}, 0);
}

void liberaPrincipal();

void criaPrincipal(IIVitHost*, VitObject* database)
{
    liberaPrincipal();
    sessao() = std::make_unique<TModulosSessao>();
    TdtmDexModuloPrincipal& principal = sessao()->Principal();
    // Without a host answer there is no database: the queries report it when they run.
    if (database) principal.dtbVitrum.AttachHandle(database);
    DefineDatabaseServico(&principal.dtbVitrum);
}

bool escolhePrograma(IIVitHost* host)
{
    auto* dono = qobject_cast<QWidget*>(plat::Application::ownerWindow());
    auto dialogo = std::make_unique<TfDexExportaCursoPG>(dono, host);
    // While it is shown the dialog is the application's main window.
    plat::Application::setMainWindow(dialogo.get());
    struct Limpa {
        ~Limpa() { plat::Application::setMainWindow(nullptr); }
    } limpa;
    return dialogo->exec() == mrOk;
}

void cria(TModulosSessao::TModulo modulo)
{
    if (sessao()) sessao()->Cria(modulo);
}

void liberaObjetos()
{
    // Fixed order: wizard, working store, production, projects, errors, initialisation.
    liberaAssistente();
    if (sessao()) sessao()->LiberaModulos();
}

void liberaPrincipal()
{
    liberaAssistente();
    std::unique_ptr<TModulosSessao>& s = sessao();
    if (!s) return;
    TDAODatabase& dtbVitrum = s->Principal().dtbVitrum;
    if (DatabaseServico() == &dtbVitrum) DefineDatabaseServico(nullptr);
    // Every dataset still open on the host's database is closed before it is given back;
    // the database itself stays open: it belongs to the host.
    dtbVitrum.CloseDataSets();
    dtbVitrum.ReleaseHandle();
    s.reset();
}

} // namespace

TDAODatabase* BaseSessao() { return sessao() ? &sessao()->Banco() : nullptr; }
TModulosSessao* ModulosSessao() { return sessao().get(); }

void InstalaSessaoDex()
{
    using M = TModulosSessao::TModulo;
    TDexSessao& s = SessaoDex();
    s.criaModuloPesquisador = &criaPrincipal;
    s.escolhePrograma = &escolhePrograma;
    s.criaObjetos[0] = [] { cria(M::Inicializacao); };
    s.criaObjetos[1] = &criaAssistente;
    s.criaObjetos[2] = [] { cria(M::Clones); };
    s.criaObjetos[3] = [] { cria(M::Producao); };
    s.criaObjetos[4] = [] { cria(M::Projeto); };
    s.criaObjetos[5] = [] { cria(M::Erros); };
    s.iniciaSessao = [] { return sessao() && sessao()->Existe(M::Inicializacao) && sessao()->IniciaSessao(); };
    s.cargaInicial = [] {
        if (sessao()) sessao()->CargaInicial();
    };
    s.executaAssistente = &executaAssistente;
    s.emailProfessor = [] { return assistente() ? assistente()->EmailProfessor() : QString(); };
    s.atualizaCoautores = [] {
        if (sessao()) sessao()->AtualizaCoautores();
    };
    s.gravaSessao = [] {
        if (sessao()) sessao()->GravaTabelasSessao();
    };
    s.geraArquivo = [](const QString& email) { return GeraArquivoEnvio(email); };
    s.fechaSessao = &encerraSessao;
    s.apagaTabelas = [] {
        ApagaTabelasCompartilhadas();
        LiberaSessao();
        DeixaPastaTabelas();
    };
    s.liberaObjetos = &liberaObjetos;
    s.liberaModuloPesquisador = &liberaPrincipal;
}

void RemoveSessaoDex()
{
    liberaObjetos();
    liberaPrincipal();
    SessaoDex() = TDexSessao();
}
