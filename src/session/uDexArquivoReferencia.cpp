/*
 * Keeps the installed unpacker in one function-local static, lets callers swap it, and runs it
 * through a copy only when one is set, so with none installed a call does nothing.
 */
#include "session/uDexArquivoReferencia.h"

#include <utility>

namespace {
TDescompactador& instalado()
{
    static TDescompactador d;
    return d;
}
} // namespace

TDescompactador DefineDescompactador(TDescompactador descompactador)
{
    return std::exchange(instalado(), std::move(descompactador));
}

bool DescompactadorInstalado() { return bool(instalado()); }

void DescompactaArquivo(const QString& arquivoOrigem, const QString& pastaDestino, bool semCaminhos,
                        const TFiltroNomes& aceita)
{
    // A copy: the unpacker may install another one while it runs.
    const TDescompactador d = instalado();
    if (d) d(arquivoOrigem, pastaDestino, semCaminhos, aceita);
}
