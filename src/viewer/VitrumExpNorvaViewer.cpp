// The one export the module looks up, and the release of everything a call built.
#include "components/utkvButton.h"
#include "components/utkvInterfaceVisual.h"
#include "platform/Exceptions.h"
#include "viewer/ViewerABI.h"
#include "viewer/unrvCPViewerPrincipal.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstdio>
#include <memory>

namespace {

// The viewer's data module lives for one call: the module loads the library for a call and
// releases it afterwards (the code stays mapped, see the build file), so each call starts
// from fresh tables.
std::unique_ptr<TfnrvCPViewerDMPrincipal>& dataModule()
{
    static std::unique_ptr<TfnrvCPViewerDMPrincipal> dm;
    return dm;
}

// There is no unload hook: the library stays mapped until the process ends (see the
// build file), and every call already leaves nothing of it hooked into the application.
// At exit Qt may be gone, so nothing here touches it then.

QString texto(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// Leaves nothing of this library behind in the application: hooks, filters, handlers and
// objects waiting for deferred deletion (their code goes away with the library).
void desligaDaAplicacao()
{
    RemoveInterfaceVisual();
    RemoveFiltroTeclado();
    if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t ViewerCurriculoAc(void* AppHandle, void* Database,
                                                                             const TParametrosVisualizacao* p)
{
    (void)Database;   // the CV database is not used by the viewer
    if (!p || p->Tamanho < sizeof(TParametrosVisualizacao)) return VIEWER_ERRO_PARAMETROS;
    int32_t resultado = VIEWER_OK;
    try {
        TParametrosViewer par;
        par.IdCurriculo = texto(p->IdCurriculo);
        par.CodCurso = texto(p->CodCurso);
        par.CodInstituicao = texto(p->CodInstituicao);
        par.AnoBase = texto(p->AnoBase);
        par.ModoExecucao = p->ModoExecucao;
        par.PastaTabelas = texto(p->PastaTabelas);
        par.PastaSessao = texto(p->PastaSessao);
        par.MostraResultado = p->MostraResultado != 0;
        dataModule() = std::make_unique<TfnrvCPViewerDMPrincipal>();
        InstalaInterfaceVisual();
        ExecutaViewerCurriculo(static_cast<QObject*>(AppHandle), par, *dataModule());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "VitrumExpNorvaViewer: %s\n", e.what());
        resultado = VIEWER_ERRO;
    } catch (...) {
        resultado = VIEWER_ERRO;
    }
    try {
        dataModule().reset();
        desligaDaAplicacao();
    } catch (...) {
        resultado = VIEWER_ERRO;
    }
    return resultado;
}
