/* Stand-ins of the viewer library for the caller's failure paths: one without the
   operation, one whose operation reports a failure. */
#include "viewer/ViewerABI.h"

#ifdef COM_OPERACAO
__attribute__((visibility("default"))) int32_t ViewerCurriculoAc(void* AppHandle, void* Database,
                                                                 const TParametrosVisualizacao* p)
{
    (void)AppHandle;
    (void)Database;
    (void)p;
    return VIEWER_ERRO;
}
#else
__attribute__((visibility("default"))) int32_t OutraOperacao(void) { return 0; }
#endif
