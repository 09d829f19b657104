#include "module/uDexSessao.h"

#include "components/utkvDialogs.h"
#include "data/DaoDatabase.h"
#include "data/uDexDataModuloClones.h"
#include "data/uDexDataModuloInicializacao.h"
#include "data/uvitDatabaseServ.h"
#include "module/uDexClasseInterVitrum.h"
#include "module/uDexExportaCursoPG.h"
#include "platform/Application.h"

#include <memory>

namespace {

struct Objetos {
    std::unique_ptr<TDAODatabase> dtbVitrum;
    std::unique_ptr<TdtmDexDataModuloInicializacao> inicializacao;
    std::unique_ptr<TdtmDexModuloCDS_Clones> clones;
};
Objetos& obj()
{
    static Objetos o;
    return o;
}

void criaBase(IIVitHost*, VitObject* database)
{
    Objetos& o = obj();
    if (o.dtbVitrum) {
        o.dtbVitrum->CloseDataSets();
        o.dtbVitrum->ReleaseHandle();
    }
    o.dtbVitrum = std::make_unique<TDAODatabase>();
    o.dtbVitrum->SetName(QStringLiteral("dtbVitrum"));
    // Without a host answer there is no database: the queries report it when they run.
    if (database) o.dtbVitrum->AttachHandle(database);
    DefineDatabaseServico(o.dtbVitrum.get());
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
    o.inicializacao.reset();
}

void liberaBase()
{
    Objetos& o = obj();
    if (!o.dtbVitrum) return;
    if (DatabaseServico() == o.dtbVitrum.get()) DefineDatabaseServico(nullptr);
    o.dtbVitrum->CloseDataSets();
    o.dtbVitrum->ReleaseHandle();
    o.dtbVitrum.reset();
}

} // namespace

TDAODatabase* BaseSessao() { return obj().dtbVitrum.get(); }

void InstalaSessaoDex()
{
    TDexSessao& s = SessaoDex();
    s.criaModuloPesquisador = &criaBase;
    s.escolhePrograma = &escolhePrograma;
    s.criaObjetos[0] = [] { obj().inicializacao = std::make_unique<TdtmDexDataModuloInicializacao>(BaseSessao()); };
    s.criaObjetos[2] = [] { obj().clones = std::make_unique<TdtmDexModuloCDS_Clones>(); };
    s.iniciaSessao = [] { return dtmDexDataModuloInicializacao && dtmDexDataModuloInicializacao->IniciaSessao(); };
    s.liberaObjetos = &liberaObjetos;
    s.liberaModuloPesquisador = &liberaBase;
}

void RemoveSessaoDex()
{
    liberaObjetos();
    liberaBase();
    SessaoDex() = TDexSessao();
}
