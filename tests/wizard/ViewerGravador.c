/* A stand-in of the viewer library that records each call: one line per call, appended to
   the file named by DEX_GRAVADOR_VISUALIZADOR, with the owner window and the parameters. */
#include "viewer/ViewerABI.h"

#include <stdio.h>
#include <stdlib.h>

static const char* texto(const char* s) { return s ? s : ""; }

__attribute__((visibility("default"))) int32_t ViewerCurriculoAc(void* AppHandle, void* Database,
                                                                 const TParametrosVisualizacao* p)
{
    (void)Database;
    const char* arquivo = getenv("DEX_GRAVADOR_VISUALIZADOR");
    if (!arquivo || !p || p->Tamanho < sizeof(TParametrosVisualizacao)) return VIEWER_ERRO_PARAMETROS;
    FILE* f = fopen(arquivo, "a");
    if (!f) return VIEWER_ERRO;
    fprintf(f, "%p|%s|%s|%s|%s|%d|%s|%s|%d\n", AppHandle, texto(p->IdCurriculo), texto(p->CodCurso),
            texto(p->CodInstituicao), texto(p->AnoBase), (int)p->ModoExecucao, texto(p->PastaTabelas),
            texto(p->PastaSessao), (int)p->MostraResultado);
    fclose(f);
    return VIEWER_OK;
}
