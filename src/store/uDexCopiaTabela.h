#pragma once
// Tables of the session built in one pass. A client table filled row by row (Append, Post)
// pays at every post a search of the rows it already holds, so a copy costs the square of
// its rows; the session's large tables (productions, authorships, references, co-authors)
// are built here instead: rows go straight into a row store that the table then takes as
// its data, at a cost proportional to the rows.
#include "platform/ClientDataSet.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

namespace dexcopia {

// Replaces the table's definitions and rows with these (values in the order of the
// definitions; converted to each field's type). Index definitions, the active order,
// declared calculated, lookup and aggregate fields of the table stay. The table ends open on
// its first row, without a change log.
void MontaTabela(plat::TClientDataSet& destino, const plat::TFieldDefs& defs, const std::vector<QVariantList>& linhas);

// What CopiaDataSet does (one field per field of the source, calculated and lookup fields
// as plain data; every row the source shows; a pending edit of the source posted first),
// in one pass. `filtra` sees each row's values (by field of the source) and may change them
// or, answering false, leave the row out.
using TFiltroLinha = std::function<bool(QVariantList& valores)>;
void CopiaTabela(plat::TClientDataSet& destino, plat::TDataSet& origem, const TFiltroLinha& filtra = {});

// CopiaESalvaTabela of the working store, in one pass.
void CopiaESalvaTabela(plat::TDataSet& origem, const QString& nome, bool naSessao);

} // namespace dexcopia
