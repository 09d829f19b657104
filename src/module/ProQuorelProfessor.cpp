// Library start-up, unload and the one export the host looks up.
#include "components/utkvInterfaceVisual.h"
#include "data/uvitDatabaseServ.h"
#include "export/uDexGeraArquivo.h"
#include "framework/uTelarDicas.h"
#include "module/InterVitrumABI.h"
#include "module/uDexClasseInterVitrum.h"
#include "module/uDexGlobal.h"
#include "module/uDexSessao.h"
#include "platform/Application.h"

#include <cstdio>

namespace {

__attribute__((constructor)) void aoCarregar()
{
    try {
        IniciaAmbiente(QStringLiteral("Vitrum"));
        CriaServicoInstituicao();
        InstalaInterfaceVisual();
        InstalaCompactacao();
        InstalaSessaoDex();
    } catch (...) {
        std::fprintf(stderr, "ProQuorelProfessor: falha na carga da biblioteca\n");
    }
}

__attribute__((destructor)) void aoDescarregar()
{
    try {
        RemoveSessaoDex();
        // Windows whose code lives in this library go before it is unloaded.
        LiberaJanelaDicas();
        RemoveInterfaceVisual();
        LiberaClasses();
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
        return ObtemInfoModulo();
    } catch (...) {
        plat::Application::handleCurrentException();
        return nullptr;
    }
}
