#pragma once
// Tables of the session built in one pass. A client table filled row by row (Append, Post)
// runs every post's checks and events and tells its links at every row; the session's large
// tables (productions, authorships, references, co-authors) are built here instead, their
// rows handed to the table at once (the engine's bulk rows, TableRows.h), at a cost
// proportional to the rows.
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

// The engine's copy of a dataset (plat::CopyDataSet, also behind CopiaDataSet): one field per
// field of the source, calculated and lookup fields as plain data; every row the source shows;
// a pending edit of the source posted first. `filtra` sees each row's values (by field of the
// source) and may change them or, answering false, leave the row out.
using TFiltroLinha = plat::TCopyRowFilter;
void CopiaTabela(plat::TClientDataSet& destino, plat::TDataSet& origem, const TFiltroLinha& filtra = {});

// CopiaESalvaTabela of the working store (uDexArmazem.h).
void CopiaESalvaTabela(plat::TDataSet& origem, const QString& nome, bool naSessao);

} // namespace dexcopia
