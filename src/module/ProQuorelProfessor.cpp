// Library start-up, unload and the one export the host looks up.
#include "components/utkvConsAreaConhecimento.h"
#include "components/utkvInterfaceVisual.h"
#include "components/utkvWizCadastroAuxiliares.h"
#include "cvdb/uvitDatabaseServ.h"
#include "export/uDexErrosXML.h"
#include "export/uDexGeraArquivo.h"
#include "export/uDexGeraArquivoForm.h"
#include "framework/uTelarDicas.h"
#include "framework/uTelarRoteiro.h"
#include "platform/InterVitrumABI.h"
#include "module/uDexClasseInterVitrum.h"
#include "environment/uDexGlobal.h"
#include "module/uDexSessao.h"
#include "platform/Application.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Runs at load, possibly before the library's own static objects are initialised: it only
// computes the environment, whose values live in function-local statics.
__attribute__((constructor)) void aoCarregar()
{
    try {
        IniciaAmbiente(QStringLiteral("Vitrum"));
    } catch (...) {
        std::fprintf(stderr, "ProQuorelProfessor: falha na carga da biblioteca\n");
    }
}

// The services the run installs into other units' globals are installed once the library is
// fully initialised: on the host's first call, GetModuleInfo.
bool g_instalado = false;
// Set while the process ends (exit handlers): the library's static objects are destroyed by
// then, before its unload hook runs, so there is nothing left to give back. When the host
// unloads the library (dlclose) the hook runs before those objects go.
bool g_saindo = false;

void instalaServicos()
{
    if (g_instalado) return;
    g_instalado = true;
    std::atexit([] { g_saindo = true; });
    CriaServicoInstituicao();
    // The chooser registers own entries through the registration wizards.
    InstalaAssistentesCadastro();
    InstalaCompactacao();
    InstalaJanelasGeraArquivo();
    InstalaJanelaErrosXML();
    InstalaSessaoDex();
    // Unattended runs (an answers file) drive every window the run shows.
    InstalaObservadorRoteiro();
}

__attribute__((destructor)) void aoDescarregar()
{
    try {
        if (!g_instalado || g_saindo) return;
        RemoveSessaoDex();
        RemoveObservadorRoteiro();
        // Windows whose code lives in this library go before it is unloaded.
        LiberaJanelaDicas();
        RemoveInterfaceVisual();
        LiberaClasses();
        RemoveAssistentesCadastro();
        EsqueceArvoreAreas();
        LiberaServicoInstituicao();
        EsqueceValoresHost();
    } catch (...) {
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) TISysModuleInfo* GetModuleInfo()
{
    try {
        // Windows may be created by the run only when the host already has its QApplication.
        InstalaInterfaceVisual();
        instalaServicos();
        return ObtemInfoModulo();
    } catch (...) {
        plat::Application::handleCurrentException();
        return nullptr;
    }
}
