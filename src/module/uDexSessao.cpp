#include "module/uDexSessao.h"

#include "components/utkvDialogs.h"
#include "cvdb/DaoDatabase.h"
#include "store/uDexDataModuloClones.h"
#include "session/uDexDataModuloInicializacao.h"
#include "session/uDexDataModuloPrincipal.h"
#include "session/uDexDataModuloProducao.h"
#include "session/uDexDataModuloProjeto.h"
#include "cvdb/uvitDatabaseServ.h"
#include "export/uDexGeraArquivo.h"
#include "validation/uDexDataModuloErrosAvisos.h"
#include "module/uDexClasseInterVitrum.h"
#include "module/uDexExportaCursoPG.h"
#include "platform/Application.h"

#include <memory>

namespace {

struct Objetos {
    std::unique_ptr<TdtmDexModuloPrincipal> principal;
    std::unique_ptr<TdtmDexDataModuloInicializacao> inicializacao;
    std::unique_ptr<TdtmDexModuloCDS_Clones> clones;
    std::unique_ptr<TdtmDexModuloProducao> producao;
    std::unique_ptr<TdtmDexModuloProjeto> projeto;
    std::unique_ptr<TdtmDexModuloErrosAvisos> erros;
};
Objetos& obj()
{
    static Objetos o;
    return o;
}

void liberaPrincipal();

void criaPrincipal(IIVitHost*, VitObject* database)
{
    Objetos& o = obj();
    liberaPrincipal();
    o.principal = std::make_unique<TdtmDexModuloPrincipal>();
    // Without a host answer there is no database: the queries report it when they run.
    if (database) o.principal->dtbVitrum.AttachHandle(database);
    DefineDatabaseServico(&o.principal->dtbVitrum);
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

void liberaObjetos()
{
    // Fixed order: wizard, working store, production, projects, errors, initialisation.
    Objetos& o = obj();
    o.clones.reset();
    o.producao.reset();
    o.projeto.reset();
    if (dtmDexModuloErrosAvisos == o.erros.get()) dtmDexModuloErrosAvisos = nullptr;
    o.erros.reset();
    o.inicializacao.reset();
}

void liberaPrincipal()
{
    Objetos& o = obj();
    if (!o.principal) return;
    TDAODatabase& dtbVitrum = o.principal->dtbVitrum;
    if (DatabaseServico() == &dtbVitrum) DefineDatabaseServico(nullptr);
    // Every dataset still open on the host's database is closed before it is given back;
    // the database itself stays open: it belongs to the host.
    dtbVitrum.CloseDataSets();
    dtbVitrum.ReleaseHandle();
    o.principal.reset();
}

} // namespace

TDAODatabase* BaseSessao() { return obj().principal ? &obj().principal->Banco() : nullptr; }

void InstalaSessaoDex()
{
    TDexSessao& s = SessaoDex();
    s.criaModuloPesquisador = &criaPrincipal;
    s.escolhePrograma = &escolhePrograma;
    s.criaObjetos[0] = [] { obj().inicializacao = std::make_unique<TdtmDexDataModuloInicializacao>(BaseSessao()); };
    s.criaObjetos[2] = [] { obj().clones = std::make_unique<TdtmDexModuloCDS_Clones>(); };
    s.criaObjetos[3] = [] { obj().producao = std::make_unique<TdtmDexModuloProducao>(); };
    s.criaObjetos[4] = [] { obj().projeto = std::make_unique<TdtmDexModuloProjeto>(); };
    s.criaObjetos[5] = [] {
        obj().erros = std::make_unique<TdtmDexModuloErrosAvisos>();
        dtmDexModuloErrosAvisos = obj().erros.get();
        // The check sees the wizard's current data: the whole session is saved first.
        obj().erros->GravaSessao = [] {
            if (obj().principal) obj().principal->GravaTabelasSessao();
        };
    };
    s.iniciaSessao = [] { return dtmDexDataModuloInicializacao && dtmDexDataModuloInicializacao->IniciaSessao(); };
    s.cargaInicial = [] {
        if (obj().principal) obj().principal->CarregaDadosPesquisador();
    };
    // Until the wizard's window is part of the run, its first show's loading and the save of
    // the whole session take its place: the session's table files are written, and nothing
    // is confirmed, so no file is generated.
    s.executaAssistente = [] {
        Objetos& o = obj();
        if (o.producao) o.producao->AbreModuloProducao();
        if (o.principal) {
            try {
                o.principal->MontaFormacaoMaxima();
            } catch (...) {
            }
            o.principal->GravaTabelasSessao();
        }
        return false;
    };
    s.atualizaCoautores = [] {
        Objetos& o = obj();
        if (!o.producao) return;
        o.producao->AtualizaCoautores();
        o.producao->MontaDocumentoCoautores(QStringLiteral("Fl_CoAutor_Documento"));
    };
    s.gravaSessao = [] {
        if (obj().principal) obj().principal->GravaTabelasSessao();
    };
    s.geraArquivo = [](const QString& email) { return GeraArquivoEnvio(email); };
    s.fechaSessao = [] { EncerraArquivosSessao(); };
    s.apagaTabelas = [] { ApagaTabelasCompartilhadas(); };
    s.liberaObjetos = &liberaObjetos;
    s.liberaModuloPesquisador = &liberaPrincipal;
}

void RemoveSessaoDex()
{
    liberaObjetos();
    liberaPrincipal();
    SessaoDex() = TDexSessao();
}
