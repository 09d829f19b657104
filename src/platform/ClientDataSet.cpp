/*
 * Implements the client table on top of a shared TRowStore. The table holds a store of its own,
 * one shared with a clone source, or one decoded from a file or packet. Until a store exists, it
 * keeps field and index definitions pending. Opening loads FileName only when no store is
 * attached, then applies the index selection. AssignRows, SetData and LoadFromFile all go through
 * replaceStore, which closes, installs the new store and opens, restoring the earlier store when
 * the open fails. CopyDataSet builds TTableRows from another dataset's shown rows and assigns
 * them.
 */
#include "platform/ClientDataSet.h"
#include "platform/ControlesSuspensos.h"
#include "platform/FileOps.h"
#include "platform/RowStore_p.h"
#include "platform/TableFile_p.h"
#include "platform/Texto.h"

namespace plat {

TClientDataSet::TClientDataSet() = default;
TClientDataSet::~TClientDataSet() = default;

// Without a store, definitions go to m_pendingIndexDefs; CreateDataSet carries them into the new
// store.
TIndexDefs& TClientDataSet::IndexDefs() { return HasStore() ? Store()->indexDefs() : m_pendingIndexDefs; }
const TIndexDefs& TClientDataSet::IndexDefs() const { return HasStore() ? Store()->indexDefs() : m_pendingIndexDefs; }

void TClientDataSet::InternalOpen()
{
    // A store kept since Close is reused, so the file is read only when none is attached.
    if (!HasStore()) {
        if (m_fileName.isEmpty()) RaiseError(tr8("Faltando provedor de dados ou pacote de dados"));
        const auto d = tablefile::decode(readWholeFile(m_fileName), m_fileName);
        d.store->setLogChanges(m_logChanges);
        AttachStore(d.store);
        m_fieldDefs = d.store->defs();
    }
    // Runs on every open. An IndexName stored while closed is validated only here, so an unknown
    // name raises at open time.
    applyIndexSelection();
}

void TClientDataSet::InternalClose() {}

// IndexName wins over IndexFieldNames; with both empty the key list is empty, which gives natural
// order.
void TClientDataSet::applyIndexSelection()
{
    if (!m_indexName.isEmpty()) {
        const TIndexDef* d = IndexDefs().Find(m_indexName);
        if (!d) RaiseError(tr8("Índice '%1' não encontrado").arg(m_indexName));
        SetOrdering(KeysForFields(d->Fields, d->DescFields, d->CaseInsFields, d->Options));
    } else if (!m_indexFieldNames.isEmpty()) {
        SetOrdering(KeysForFields(m_indexFieldNames, {}, {}, 0));
    } else {
        SetOrdering({});
    }
}

void TClientDataSet::CreateDataSet()
{
    Close();
    // Works on a copy, so the "no definitions" error leaves FieldDefs unchanged.
    TFieldDefs defs = m_fieldDefs;
    if (defs.Count() == 0) {
        for (const TField* f : declaredDataFields()) defs.Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
    }
    if (defs.Count() == 0) RaiseError(tr8("Não há definições de campos"));
    // Copied before CreateStore, because afterwards IndexDefs() refers to the new store's set.
    const TIndexDefs idx = IndexDefs();
    CreateStore(defs);
    Store()->indexDefs() = idx;
    Store()->setLogChanges(m_logChanges);
    m_fieldDefs = defs;
    Open();
}

void TClientDataSet::EmptyDataSet()
{
    if (!Active()) RaiseError(tr8("Operação não permitida com o conjunto de dados fechado"));
    // A pending edit is cancelled rather than posted, since its row is about to go.
    if (State() == dsEdit || State() == dsInsert) Cancel();
    Store()->empty();
    // Leaves delta mode, so a table loaded from a delta packet behaves as a plain table
    // afterwards.
    Store()->setDeltaMode(false);
    First();
}

// ---- Order --------------------------------------------------------------------------------------

void TClientDataSet::SetIndexName(const QString& name)
{
    // The keys are built before any member changes. An unknown name therefore raises with the
    // previous names and order intact.
    if (Active()) {
        CheckBrowseMode();
        std::vector<IndexKey> keys;
        if (!name.isEmpty()) {
            const TIndexDef* d = IndexDefs().Find(name);
            if (!d) RaiseError(tr8("Índice '%1' não encontrado").arg(name));
            keys = KeysForFields(d->Fields, d->DescFields, d->CaseInsFields, d->Options);
        }
        m_indexName = name;
        m_indexFieldNames.clear();
        SetOrdering(std::move(keys));
        return;
    }
    // While closed the name is only stored and is checked at the next open. An empty name keeps
    // IndexFieldNames.
    m_indexName = name;
    if (!name.isEmpty()) m_indexFieldNames.clear();
}

void TClientDataSet::SetIndexFieldNames(const QString& fields)
{
    if (Active()) {
        CheckBrowseMode();
        std::vector<IndexKey> keys;
        // Trimmed first. For example, "  " counts as empty and selects natural order.
        if (!fields.trimmed().isEmpty()) keys = KeysForFields(fields, {}, {}, 0);
        m_indexFieldNames = fields.trimmed();
        m_indexName.clear();
        SetOrdering(std::move(keys));
        return;
    }
    m_indexFieldNames = fields.trimmed();
    if (!m_indexFieldNames.isEmpty()) m_indexName.clear();
}

void TClientDataSet::AddIndex(const QString& name, const QString& fields, TIndexOptions options,
                              const QString& descFields, const QString& caseInsFields)
{
    // The result is discarded: the call only makes a field missing from the table raise before the
    // definition is added. Without a store nothing is checked.
    if (HasStore()) (void)KeysForFields(fields, descFields, caseInsFields, options);   // fields must exist
    IndexDefs().Add(name, fields, options, descFields, caseInsFields);
}

void TClientDataSet::DeleteIndex(const QString& name)
{
    const int i = IndexDefs().IndexOf(name);
    if (i < 0) RaiseError(tr8("Índice '%1' não encontrado").arg(name));
    // The active index is released before its definition is removed, so the order falls back to
    // natural. The name comparison ignores case.
    if (m_indexName.compare(name, Qt::CaseInsensitive) == 0) SetIndexName({});
    IndexDefs().Remove(i);
}

bool TClientDataSet::FindKey(const QVariantList& values) { return FindKeyValues(values, false); }
// The true flag asks FindKeyValues for the nearest row; its result is not used.
void TClientDataSet::FindNearest(const QVariantList& values) { FindKeyValues(values, true); }
void TClientDataSet::SetRange(const QVariantList& start, const QVariantList& end) { SetRangeValues(start, end); }
void TClientDataSet::CancelRange() { ClearRange(); }

// ---- Clones ------------------------------------------------------------------------------------

void TClientDataSet::CloneCursor(TClientDataSet& source, bool reset, bool keepSettings)
{
    // Cloning itself is skipped, since Close would shut the source too.
    if (&source == this) return;
    if (!source.Active() || !source.HasStore())
        RaiseError(tr8("O conjunto de dados de origem está fechado"));
    Close();
    // The store pointer is shared, so rows and edits are common to both cursors.
    AttachStore(source.Store());
    m_fieldDefs = source.Store()->defs();
    if (reset) {
        m_indexName.clear();
        m_indexFieldNames.clear();
        SetFiltered(false);
        SetFilter({});
        ClearRange();
    } else if (!keepSettings) {
        m_indexName = source.m_indexName;
        m_indexFieldNames = source.m_indexFieldNames;
        // Only the names are copied here; Open applies them through applyIndexSelection.
        source.CopyCursorSettingsTo(*this);
    }
    Open();
    // Without reset the clone starts on the source's current row.
    if (!reset) PositionLike(source);
}

// ---- Change log ----------------------------------------------------------------------------------

bool TClientDataSet::LogChanges() const { return HasStore() ? Store()->logChanges() : m_logChanges; }

void TClientDataSet::SetLogChanges(bool v)
{
    m_logChanges = v;
    // m_logChanges is kept as well, so the setting also reaches any store attached later.
    if (HasStore()) Store()->setLogChanges(v);
}

int TClientDataSet::ChangeCount() const { return HasStore() ? Store()->changeCount() : 0; }

void TClientDataSet::MergeChangeLog()
{
    if (!HasStore()) return;
    Store()->mergeChangeLog();
}

void TClientDataSet::CancelUpdates()
{
    if (!HasStore()) return;
    if (State() == dsEdit || State() == dsInsert) Cancel();
    Store()->cancelUpdates();
}

void TClientDataSet::RevertRecord()
{
    if (!Active()) RaiseError(tr8("Operação não permitida com o conjunto de dados fechado"));
    if (State() == dsEdit || State() == dsInsert) Cancel();
    const TBookmark b = GetBookmark();
    // Nothing to revert without a current row, for example on an empty table.
    if (b.IsNull()) return;
    const std::uint32_t slot = Store()->slotOf(b.row);
    if (slot != kNoSlot) Store()->revertRow(slot);
}

TUpdateKind TClientDataSet::UpdateKindOf(TUpdateStatus s)
{
    switch (s) {
    case usInserted: return ukInsert;
    case usDeleted: return ukDelete;
    // Every other status maps to ukModify.
    default: return ukModify;
    }
}

QByteArray TClientDataSet::Data() const
{
    if (!HasStore()) RaiseError(tr8("Faltando provedor de dados ou pacote de dados"));
    // Data and Delta encode the same store and differ only in the third argument.
    return tablefile::encode(*Store(), true, false);
}

QByteArray TClientDataSet::Delta() const
{
    if (!HasStore()) RaiseError(tr8("Faltando provedor de dados ou pacote de dados"));
    return tablefile::encode(*Store(), true, true);
}

void TClientDataSet::SetData(const QByteArray& packet)
{
    // The packet is fully decoded before the table is touched, so a damaged packet raises with the
    // table unchanged.
    const auto d = tablefile::decode(packet, tr8("pacote de dados"));
    installStore(d.store, true);
    // Set after installStore has opened the table; when the packet is a delta, Refresh rereads the
    // rows in that mode.
    d.store->setDeltaMode(d.flags & tablefile::kFlagDelta);
    if (d.flags & tablefile::kFlagDelta) Refresh();
}

void TClientDataSet::installStore(std::shared_ptr<TRowStore> store, bool open)
{
    // The store is captured by reference and moved inside the callback, which replaceStore runs
    // after Close.
    replaceStore([this, &store] { AttachStore(std::move(store)); }, open);
}

void TClientDataSet::AssignRows(TTableRows&& rows)
{
    if (rows.FieldDefs().Count() == 0) RaiseError(tr8("Não há definições de campos"));
    // Copied first so the new store ends up with this table's index definitions.
    const TIndexDefs idx = IndexDefs();
    replaceStore([this, &rows, &idx] {
        LoadStoredRows(std::move(rows));
        Store()->indexDefs() = idx;
    }, true);
}

void TClientDataSet::AssignRows(const TFieldDefs& defs, const std::vector<QVariantList>& rows)
{
    TTableRows t(defs);
    t.Reserve(int(rows.size()));
    for (const QVariantList& r : rows) t.AppendRow(r);
    AssignRows(std::move(t));
}

void TClientDataSet::replaceStore(const std::function<void()>& install, bool open)
{
    // Snapshot for the rollback: the old store, kept alive by this shared_ptr, plus its
    // definitions and whether the table was open.
    const bool wasActive = Active();
    const std::shared_ptr<TRowStore> old = Store();
    const TFieldDefs oldDefs = m_fieldDefs;
    Close();
    install();
    // Each new store receives the table's log setting, so the setting survives reloads.
    Store()->setLogChanges(m_logChanges);
    m_fieldDefs = Store()->defs();
    if (!open) return;
    try {
        Open();
    } catch (...) {
        // A table that cannot take the new rows keeps what it held.
        AttachStore(old);
        m_fieldDefs = oldDefs;
        // The old store is reopened only when it existed and was open. A second failure is
        // swallowed so the first error is the one rethrown.
        if (wasActive && old) {
            try { Open(); } catch (...) {}
        }
        throw;
    }
}

// ---- Aggregates ---------------------------------------------------------------------------------

void TClientDataSet::SetAggregatesActive(bool v)
{
    // An unchanged value sends no change notification.
    if (m_aggregatesActive == v) return;
    m_aggregatesActive = v;
    if (Active()) DataEvent(deDataSetChange);
}

QVariant TClientDataSet::AggregateValue(const QString& name) const
{
    // Names match ignoring case; the first aggregate with that name wins.
    for (int i = 0; i < AggregateFieldCount(); ++i)
        if (AggregateFields(i).FieldName().compare(name, Qt::CaseInsensitive) == 0) return AggregateFields(i).AsVariant();
    RaiseError(tr8("Agregado '%1' não encontrado").arg(name));
}

// ---- Files ------------------------------------------------------------------------------------------

void TClientDataSet::LoadFromFile(const QString& path)
{
    const QByteArray bytes = readWholeFile(path);
    const auto d = tablefile::decode(bytes, path);
    // Unlike SetData, delta mode is set before installation, so the open already sees it.
    if (d.flags & tablefile::kFlagDelta) d.store->setDeltaMode(true);
    installStore(d.store, true);
}

void TClientDataSet::SaveToFile(const QString& path)
{
    if (Active()) CheckBrowseMode();
    if (!HasStore()) RaiseError(tr8("Faltando provedor de dados ou pacote de dados"));
    // The whole store is encoded before any file work starts.
    const QByteArray bytes = tablefile::encode(*Store(), false, false);
    atomicWriteWith(path, [&bytes](const QString& tmp) { tablefile::writeBytes(tmp, bytes); });
}

void SetTableFileWriteProbe(std::function<void(qint64 written)> probe) { tablefile::g_writeProbe = std::move(probe); }

// Without a store the reported next value is 1.
std::int32_t TClientDataSet::NextAutoIncValue() const { return HasStore() ? Store()->nextAutoInc() : 1; }

void TClientDataSet::SetNextAutoIncValue(std::int32_t v)
{
    if (!HasStore()) RaiseError(tr8("Faltando provedor de dados ou pacote de dados"));
    TRowStore& st = *Store();
    // The floor is one past the highest non-null value in any AutoInc column, starting at 1. For
    // example, with stored values 3, 7 and a null, the floor is 8: v = 5 gives 8, and v = 10 gives
    // 10.
    std::int32_t floor = 1;
    for (int c = 0; c < st.columnCount(); ++c) {
        if (st.defs()[c].DataType != ftAutoInc) continue;
        for (std::uint32_t s : st.natural())
            if (!st.isNull(c, s) && st.column(c).i32[s] >= floor) floor = st.column(c).i32[s] + 1;
    }
    st.setNextAutoInc(std::max(v, floor));
}

} // namespace plat

// ---- Copies -------------------------------------------------------------------------------------

namespace plat {

void CopyDataSet(TClientDataSet& target, TDataSet& source, const TCopyRowFilter& filter)
{
    // A pending edit of the source would otherwise be copied half-way or lost: post it first.
    if (source.State() == dsEdit || source.State() == dsInsert) source.Post();
    TFieldDefs defs;
    std::vector<int> fields;   // field of the source behind each column
    for (int i = 0; i < source.FieldCount(); ++i) {
        const TField& f = source.Fields(i);
        // A repeated name is taken once, from its first field. `fields` maps each column back to
        // its source field index.
        if (defs.IndexOf(f.FieldName()) >= 0) continue;
        defs.Add(f.FieldName(), f.DataType(), f.Size(), f.Required());
        fields.push_back(i);
    }
    TTableRows rows(defs);
    // With a filter, rows are read by position in the source's view. The filter may change the
    // values in place before AppendRow takes them.
    if (filter) {
        const int n = source.ViewRowCount();
        QVariantList values;
        for (int r = 0; r < n; ++r) {
            values.clear();
            for (int i : fields) values << source.ViewValue(r, i);
            if (filter(values)) rows.AppendRow(values);
        }
    } else {
        // Without a filter, the shown rows are copied in one call.
        TDataSetAccess::copyShownRows(source, fields, rows);
    }
    // This object lives until the function returns, so it spans both AssignRows and First.
    TControlesSuspensos suspensos(target);
    target.AssignRows(std::move(rows));
    target.First();
}

} // namespace plat

void CopiaDataSet(plat::TClientDataSet& destino, plat::TDataSet& origem, const TProcCopia& proc, void* arg)
{
    using namespace plat;
    // Held across the copy and the per-row pass, so both run under one suspension.
    TControlesSuspensos suspensos(destino);
    CopyDataSet(destino, origem);
    if (proc) {
        // proc runs with the table on each row in turn. MergeChangeLog then turns its edits into
        // base data with no pending changes.
        for (destino.First(); !destino.Eof(); destino.Next()) proc(destino, arg);
        destino.MergeChangeLog();
        destino.First();
    }
}
