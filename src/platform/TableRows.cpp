/*
 * Collects rows for a set of field definitions into a TRowStore and hands the store over whole.
 * Rows arrive either one at a time (AppendRow, each value converted by toCanonical) or as complete
 * columns (SetColumns, fully validated before being normalised and adopted). takeStore moves the
 * store out, and copyShownRows fills an empty TTableRows from a dataset's visible rows. After a
 * move or takeStore, m_store is null; FieldDefs and RowCount then report nothing, and the filling
 * methods raise.
 */
#include "platform/TableRows.h"
#include "platform/DataSetImpl_p.h"
#include "platform/RowStore_p.h"
#include "platform/Texto.h"

#include <algorithm>
#include <limits>

namespace plat {

// Only the vectors of the type's cell kind are sized, and every nulls entry starts at 1. For
// example, Text with rows=3 gives nulls {1,1,1}, off and len of three zeros each, and an empty
// arena.
TColumnCells TColumnCells::ForType(TFieldType type, std::uint32_t rows)
{
    TColumnCells c;
    c.nulls.assign(rows, 1);
    switch (CellKindOf(type)) {
    case TCellKind::I32: c.i32.assign(rows, 0); break;
    case TCellKind::I64: c.i64.assign(rows, 0); break;
    case TCellKind::F64: c.f64.assign(rows, 0.0); break;
    case TCellKind::Text: case TCellKind::Bytes: c.off.assign(rows, 0); c.len.assign(rows, 0); break;
    }
    return c;
}

TTableRows::TTableRows(const TFieldDefs& defs)
{
    if (defs.Count() == 0) throw EDatabaseError(tr8("Não há definições de campos"));
    m_store = std::make_shared<TRowStore>(defs);
}

TTableRows::~TTableRows() = default;
TTableRows::TTableRows(TTableRows&&) noexcept = default;
TTableRows& TTableRows::operator=(TTableRows&&) noexcept = default;

const TFieldDefs& TTableRows::FieldDefs() const
{
    // The static empty definitions keep the returned reference valid once the store has been taken
    // or moved away.
    static const TFieldDefs none;
    return m_store ? m_store->defs() : none;
}

int TTableRows::RowCount() const { return m_store ? int(m_store->natural().size()) : 0; }

void TTableRows::Reserve(int rows)
{
    // A zero or negative count is ignored rather than reserving nothing.
    if (m_store && rows > 0) m_store->reserveRows(std::uint32_t(rows));
}

void TTableRows::AppendRow(const QVariantList& values)
{
    if (!m_store) throw EDatabaseError(tr8("Tabela sem estrutura"));
    const TFieldDefs& defs = m_store->defs();
    // Definitions drive the loop: missing trailing values become invalid (null), and values beyond
    // the last definition are dropped. toCanonical can raise before the store is touched, so a
    // failing row leaves no trace.
    QVariantList canonical;
    canonical.reserve(defs.Count());
    for (int c = 0; c < defs.Count(); ++c) {
        const TFieldDef& d = defs[c];
        canonical << toCanonical(d.DataType, d.Size, c < values.size() ? values[c] : QVariant(), d.Name);
    }
    if (m_store->slotCount() >= kMaxRows) throw EDatabaseError(tr8("Tabela grande demais"));
    m_store->appendLoaded(canonical);
    // Only non-null AutoInc values are noted, after the append, so later numbering continues past
    // the highest one appended.
    for (int c = 0; c < defs.Count(); ++c)
        if (defs[c].DataType == ftAutoInc && canonical[c].isValid()) m_store->noteAutoIncValue(canonical[c].toInt());
}

void TTableRows::SetColumns(std::uint32_t rows, std::vector<TColumnCells>&& columns)
{
    if (!m_store) throw EDatabaseError(tr8("Tabela sem estrutura"));
    // Columns can only be adopted into a store that has no slots yet.
    if (m_store->slotCount() != 0) throw EDatabaseError(tr8("Tabela já preenchida"));
    if (rows > kMaxRows) throw EDatabaseError(tr8("Tabela grande demais"));
    const TFieldDefs& defs = m_store->defs();
    if (int(columns.size()) != defs.Count())
        throw EDatabaseError(tr8("Número de colunas (%1) diferente do número de campos (%2)")
                                 .arg(columns.size()).arg(defs.Count()));
    // Everything is checked before anything is kept: cells that point outside their arena
    // would be read by every later access.
    for (int c = 0; c < defs.Count(); ++c) {
        const TColumnCells& k = columns[std::size_t(c)];
        const TFieldDef& d = defs[c];
        auto bad = [&d]() { throw EDatabaseError(tr8("Células inválidas para o campo '%1'").arg(d.Name)); };
        if (k.nulls.size() != rows) bad();
        switch (CellKindOf(d.DataType)) {
        case TCellKind::I32: if (k.i32.size() != rows) bad(); break;
        case TCellKind::I64: if (k.i64.size() != rows) bad(); break;
        case TCellKind::F64: if (k.f64.size() != rows) bad(); break;
        case TCellKind::Text: case TCellKind::Bytes: {
            if (k.off.size() != rows || k.len.size() != rows) bad();
            // Offsets are 32-bit, so an arena larger than that range could not be addressed. The
            // sum is taken in 64 bits so it cannot wrap: off 0xFFFFFFFF plus len 2 would be 1 in
            // 32 bits and would pass. Null cells are not checked because their off and len are
            // zeroed below.
            const std::uint64_t arena = CellKindOf(d.DataType) == TCellKind::Text ? k.text.size() : k.bytes.size();
            if (arena > std::numeric_limits<std::uint32_t>::max()) bad();
            for (std::uint32_t i = 0; i < rows; ++i)
                if (!k.nulls[i] && std::uint64_t(k.off[i]) + k.len[i] > arena) bad();
            break;
        }
        }
    }
    for (int c = 0; c < defs.Count(); ++c) {
        TColumnCells& k = columns[std::size_t(c)];
        const TCellKind kind = CellKindOf(defs[c].DataType);
        // Any non-zero null flag, for example 5, becomes 1.
        for (std::uint8_t& n : k.nulls) n = n ? 1 : 0;
        // Only the type's own vectors stay.
        if (kind != TCellKind::I32) std::vector<std::int32_t>().swap(k.i32);
        if (kind != TCellKind::I64) std::vector<std::int64_t>().swap(k.i64);
        if (kind != TCellKind::F64) std::vector<double>().swap(k.f64);
        if (kind != TCellKind::Text) std::vector<char16_t>().swap(k.text);
        if (kind != TCellKind::Bytes) std::vector<char>().swap(k.bytes);
        if (kind != TCellKind::Text && kind != TCellKind::Bytes) {
            std::vector<std::uint32_t>().swap(k.off);
            std::vector<std::uint32_t>().swap(k.len);
        } else {
            // The unchecked off/len values of null cells are replaced with 0, so none of them
            // reach the store.
            for (std::uint32_t i = 0; i < rows; ++i)
                if (k.nulls[i]) k.off[i] = k.len[i] = 0;
        }
        // Boolean cells are normalised to 0/1, for example 7 becomes 1.
        if (defs[c].DataType == ftBoolean)
            for (std::int32_t& v : k.i32) v = v != 0 ? 1 : 0;
    }
    m_store->adoptColumns(rows, std::move(columns));
    // AutoInc numbering restarts from the adopted values, since SetColumns does not note them cell
    // by cell.
    m_store->resetAutoIncFromRows();
}

std::shared_ptr<TRowStore> TTableRows::takeStore()
{
    if (!m_store) throw EDatabaseError(tr8("Tabela sem estrutura"));
    // The store leaves this object null, so any later AppendRow or SetColumns raises "Tabela sem
    // estrutura".
    return std::move(m_store);
}

} // namespace plat

// ---- Copies ---------------------------------------------------------------------------------------

namespace plat {

// Column c of out's store receives field fields[c], in the dataset's current view order. out's
// store is dereferenced unchecked and is expected to have matching column types. An inactive
// dataset leaves out untouched.
void TDataSetAccess::copyShownRows(TDataSet& ds, const std::vector<int>& fields, TTableRows& out)
{
    TRowStore& dst = *out.m_store;
    if (!ds.Active() || !ds.m_store) return;
    ds.ensureView();
    const std::vector<std::uint32_t> shown = ds.m_cursor->rows();   // computing fields may not move it
    const std::uint32_t n = std::uint32_t(shown.size());
    const TRowStore& src = *ds.m_store;
    dst.initRows(n);
    for (std::size_t c = 0; c < fields.size(); ++c) {
        const TField& f = ds.Fields(fields[c]);
        Column& to = dst.column(int(c));
        // Fields that are not data fields, or that have no backing column, are evaluated per row
        // and converted to the target column's type.
        if (f.m_kind != fkData || f.m_column < 0) {
            for (std::uint32_t k = 0; k < n; ++k)
                dst.setValue(int(c), k, toCanonical(to.type, to.size, ds.valueAtSlot(f, int(shown[k])), f.m_name));
            continue;
        }
        // Same type on both sides: the cells go across as they are.
        const Column& from = src.column(f.m_column);
        for (std::uint32_t k = 0; k < n; ++k) to.nulls[k] = from.nulls[shown[k]];
        switch (to.kind) {
        case ColumnKind::I32: for (std::uint32_t k = 0; k < n; ++k) to.i32[k] = from.i32[shown[k]]; break;
        case ColumnKind::I64: for (std::uint32_t k = 0; k < n; ++k) to.i64[k] = from.i64[shown[k]]; break;
        case ColumnKind::F64: for (std::uint32_t k = 0; k < n; ++k) to.f64[k] = from.f64[shown[k]]; break;
        case ColumnKind::Text: case ColumnKind::Bytes: {
            const bool text = to.kind == ColumnKind::Text;
            // A sized String cuts each copied cell to its size, and other types are not cut. For
            // example, size 10 with a source length of 25 copies 10 units.
            const std::uint32_t cap = to.type == ftString && to.size > 0 ? std::uint32_t(to.size)
                                                                         : std::numeric_limits<std::uint32_t>::max();
            // The total is summed first in 64 bits, so the arena is reserved once and overflow is
            // raised before anything is copied.
            std::uint64_t units = 0;
            for (std::uint32_t k = 0; k < n; ++k)
                if (!to.nulls[k]) units += std::min(from.len[shown[k]], cap);
            if (units > std::numeric_limits<std::uint32_t>::max()) throw EDatabaseError(tr8("Tabela grande demais"));
            if (text) to.text.reserve(std::size_t(units));
            else to.bytes.reserve(std::size_t(units));
            for (std::uint32_t k = 0; k < n; ++k) {
                if (to.nulls[k]) continue;
                const std::uint32_t s = shown[k];
                const std::uint32_t len = std::min(from.len[s], cap);
                // Each cell starts at the current end of the arena, so cells are packed back to
                // back in shown order.
                to.off[k] = std::uint32_t(text ? to.text.size() : to.bytes.size());
                to.len[k] = len;
                if (text) to.text.insert(to.text.end(), from.text.begin() + from.off[s], from.text.begin() + from.off[s] + len);
                else to.bytes.insert(to.bytes.end(), from.bytes.begin() + from.off[s], from.bytes.begin() + from.off[s] + len);
            }
            break;
        }
        }
    }
    dst.resetAutoIncFromRows();
}

} // namespace plat
