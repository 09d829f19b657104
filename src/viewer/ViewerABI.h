/* The one call between the module and the viewer library (libVitrumExpNorvaViewer.so),
 * shared by both sides. Plain C: the library is loaded with dlopen for each preview,
 * the operation looked up by name, called and the library released with dlclose. The
 * library is linked with -z nodelete: Qt keeps pointers into any library that used it,
 * so its code stays mapped; everything the call builds is torn down before it returns.
 *
 *   int32_t ViewerCurriculoAc(void* AppHandle, void* Database,
 *                             const TParametrosVisualizacao* ParametrosVisualizacao);
 *
 * AppHandle      the caller's main window as a QObject* (static_cast<QObject*>(widget)) of
 *                the same process, or NULL; the library makes it the owner of its windows.
 * Database       the caller's CV database connection; opaque, never used by the library.
 * Parametros...  the eight parameters below; owned by the caller, read during the call only.
 *
 * Texts are zero-terminated UTF-8 (NULL reads as empty); folders end with '/'.
 * The call returns VIEWER_OK when it ran (its own messages already told the user about
 * anything that went wrong inside) and VIEWER_ERRO when a failure reached the entry:
 * no C++ exception ever crosses the boundary. The caller answers VIEWER_ERRO with
 * "Erro na chamada da função de visualização". Nothing allocated by the library
 * outlives the call.
 */
#ifndef VIEWER_ABI_H
#define VIEWER_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VIEWER_NOME_OPERACAO "ViewerCurriculoAc"
#define VIEWER_ARQUIVO_BIBLIOTECA "libVitrumExpNorvaViewer.so"

#define VIEWER_OK 0
#define VIEWER_ERRO 1
#define VIEWER_ERRO_PARAMETROS 2   /* null or too small a parameter structure */

typedef struct TParametrosVisualizacao {
    uint32_t Tamanho;             /* sizeof(TParametrosVisualizacao), checked by the library */
    const char* IdCurriculo;      /* 1: CV identifier (session slot 0) */
    const char* CodCurso;         /* 2: agency course code (slot 12) */
    const char* CodInstituicao;   /* 3: institution code (slot 3) */
    const char* AnoBase;          /* 4: base year (slot 1) */
    int32_t ModoExecucao;         /* 5: 1 parameter window, 2 generate at once, other: nothing */
    const char* PastaTabelas;     /* 6: tables folder */
    const char* PastaSessao;      /* 7: session folder (the page is written there) */
    int32_t MostraResultado;      /* 8: non-zero: show the page after a successful generation */
} TParametrosVisualizacao;

typedef int32_t (*TViewerCurriculoAc)(void* AppHandle, void* Database,
                                      const TParametrosVisualizacao* ParametrosVisualizacao);

#ifdef __cplusplus
}
#endif

#endif
