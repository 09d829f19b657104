#include "store/uDexCopiaTabela.h"

#include "store/uDexArmazem.h"
#include "platform/RowStore.h"
#include "platform/TableFile.h"

#include <algorithm>
#include <cstdint>

using namespace plat;

namespace dexcopia {

void MontaTabela(TClientDataSet& destino, const TFieldDefs& defs, const std::vector<QVariantList>& linhas)
{
    TRowStore loja(defs);
    loja.setLogChanges(false);
    loja.indexDefs() = destino.IndexDefs();
    const int colunas = defs.Count();
    QVariantList canonicos;
    for (const QVariantList& l : linhas) {
        canonicos.clear();
        for (int c = 0; c < colunas; ++c) {
            const TFieldDef& d = defs[c];
            canonicos << toCanonical(d.DataType, d.Size, c < l.size() ? l[c] : QVariant(), d.Name);
        }
        loja.appendLoaded(canonicos);
    }
    // Numbers of AutoInc columns go on after the highest copied.
    std::int32_t proximo = 1;
    for (int c = 0; c < colunas; ++c) {
        if (defs[c].DataType != ftAutoInc) continue;
        for (const QVariantList& l : linhas)
            if (c < l.size() && l[c].isValid() && !l[c].isNull()) proximo = std::max(proximo, std::int32_t(l[c].toInt() + 1));
    }
    loja.setNextAutoInc(proximo);
    destino.DisableControls();
    try {
        destino.SetData(tablefile::encode(loja, false, false));
        destino.First();
    } catch (...) {
        destino.EnableControls();
        throw;
    }
    destino.EnableControls();
}

void CopiaTabela(TClientDataSet& destino, TDataSet& origem, const TFiltroLinha& filtra)
{
    if (origem.State() == dsEdit || origem.State() == dsInsert) origem.Post();
    TFieldDefs defs;
    std::vector<int> campos;   // field of the source behind each column
    for (int i = 0; i < origem.FieldCount(); ++i) {
        const TField& f = origem.Fields(i);
        if (defs.IndexOf(f.FieldName()) >= 0) continue;
        defs.Add(f.FieldName(), f.DataType(), f.Size(), f.Required());
        campos.push_back(i);
    }
    std::vector<QVariantList> linhas;
    const int n = origem.ViewRowCount();
    linhas.reserve(std::size_t(n));
    for (int r = 0; r < n; ++r) {
        QVariantList l;
        l.reserve(qsizetype(campos.size()));
        for (int i : campos) l << origem.ViewValue(r, i);
        if (filtra && !filtra(l)) continue;
        linhas.push_back(std::move(l));
    }
    MontaTabela(destino, defs, linhas);
}

void CopiaESalvaTabela(TDataSet& origem, const QString& nome, bool naSessao)
{
    TClientDataSet copia;
    copia.SetName(nome);
    CopiaTabela(copia, origem);
    SalvaTabela(copia, nome, naSessao);
}

} // namespace dexcopia
