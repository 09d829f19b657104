/*
 * Builds session tables in one pass: MontaTabela packs every row into a bulk row set and hands it
 * to the table at once. The other two functions forward straight to the engine's copy and to the
 * store's save.
 */
#include "store/uDexCopiaTabela.h"

#include "store/uDexArmazem.h"

#include "platform/ControlesSuspensos.h"

using namespace plat;

namespace dexcopia {

void MontaTabela(TClientDataSet& destino, const TFieldDefs& defs, const std::vector<QVariantList>& linhas)
{
    TTableRows rows(defs);
    // Reserves one slot per incoming row before appending.
    rows.Reserve(int(linhas.size()));
    for (const QVariantList& l : linhas) rows.AppendRow(l);
    TControlesSuspensos suspensos(destino);
    destino.AssignRows(std::move(rows));
    destino.First();
}

void CopiaTabela(TClientDataSet& destino, TDataSet& origem, const TFiltroLinha& filtra)
{
    CopyDataSet(destino, origem, filtra);
}

void CopiaESalvaTabela(TDataSet& origem, const QString& nome, bool naSessao)
{
    ::CopiaESalvaTabela(origem, nome, naSessao);
}

} // namespace dexcopia
