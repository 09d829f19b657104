// Dataset base: editing, inserting, posting, cancelling and deleting rows.
#include "platform/DataSetImpl_p.h"

namespace plat {

using namespace dsimpl;

// Hands back auto-increment numbers that the pending insert took but does not keep, working from
// the (column, number) pairs recorded when the insert began.
void TDataSet::returnUnusedAutoInc()
{
    // A number the pending insert does not keep goes back when nothing took a later one,
    // so cancelled inserts and explicit numbers leave no gaps.
    for (const auto& [c, taken] : m_autoIncTaken) {
        // A number counts as kept only while its column in the edit buffer still holds exactly
        // that number; a cleared buffer keeps none.
        const bool kept = c < m_editBuffer.size() && m_editBuffer[c].isValid() && m_editBuffer[c].toInt() == taken;
        // The counter rewinds only if nothing was taken after this number: with 7 taken and the
        // next at 8 it goes back to 7, but if 8 has since been taken the next is 9 and 7 stays
        // used.
        if (!kept && m_store && m_store->nextAutoInc() == taken + 1) m_store->setNextAutoInc(taken);
    }
    m_autoIncTaken.clear();
}

// Resets all edit and insert bookkeeping but leaves m_state alone, so callers set the state
// themselves. Because it drops the taken list without returning numbers, Post and Cancel call
// returnUnusedAutoInc first.
void TDataSet::freeEditBuffer()
{
    m_autoIncTaken.clear();
    m_editBuffer.clear();
    m_editRow = 0;
    m_hasInsertBefore = false;
    m_insertViewIndex = -1;
    m_modified = false;
    invalidateCalc();
}

void TDataSet::Edit()
{
    checkActive();
    // Calling Edit while already editing or inserting does nothing, so pending buffer changes are
    // not reloaded.
    if (m_state == dsEdit || m_state == dsInsert) return;
    // On an empty dataset, Edit becomes an insert instead of failing.
    if (IsEmpty()) {
        Insert();
        return;
    }
    CheckBrowseMode();
    if (m_readOnly) RaiseError(tr8("Não é possível modificar um conjunto de dados somente leitura"));
    if (BeforeEdit) BeforeEdit(*this);
    const int slot = currentSlot();
    if (slot < 0) RaiseError(tr8("Registro não encontrado"));
    // The row key is saved rather than the slot, so Post and Delete can find the row again through
    // slotOf and detect that it was deleted meanwhile.
    m_editRow = m_store->rowKey(std::uint32_t(slot));
    m_editBuffer.clear();
    m_editBuffer.reserve(m_store->columnCount());
    for (int c = 0; c < m_store->columnCount(); ++c) m_editBuffer << m_store->value(c, std::uint32_t(slot));
    m_state = dsEdit;
    m_modified = false;
    invalidateCalc();
    DataEvent(deUpdateState);
    DataEvent(deRecordChange);
    if (AfterEdit) AfterEdit(*this);
}

void TDataSet::beginInsertAppend(bool append)
{
    checkActive();
    CheckBrowseMode();
    if (m_readOnly) RaiseError(tr8("Não é possível modificar um conjunto de dados somente leitura"));
    if (BeforeInsert) BeforeInsert(*this);
    if (BeforeScroll) BeforeScroll(*this);
    ensureView();
    // All values start null, so checkRequiredFields rejects any required field that nothing fills.
    m_editBuffer = QVariantList(m_store->columnCount());   // every value null
    for (int c = 0; c < m_store->columnCount(); ++c)
        if (m_store->defs()[c].DataType == ftAutoInc) {
            // Numbers are taken when the insert begins, so OnNewRecord and the user can see them.
            // Recording each one lets Post or Cancel hand back those that end up unused.
            const std::int32_t n = m_store->takeAutoInc();
            m_editBuffer[c] = QVariant(int(n));
            m_autoIncTaken.emplace_back(c, n);
        }
    // Appending, an empty view or no current row all place the new row at the end of the view.
    // Otherwise it goes before the current row, which is remembered by key.
    if (append || m_cursor->rows().empty() || currentSlot() < 0) {
        m_hasInsertBefore = false;
        m_insertViewIndex = int(m_cursor->rows().size());
    } else {
        m_hasInsertBefore = true;
        m_insertBefore = m_store->rowKey(std::uint32_t(currentSlot()));
        m_insertViewIndex = m_cursor->index();
    }
    m_insertAppend = append;
    m_state = dsInsert;
    invalidateCalc();
    try {
        if (OnNewRecord) OnNewRecord(*this);
    } catch (...) {
        freeEditBuffer();
        m_state = dsBrowse;
        throw;
    }
    // Cleared after OnNewRecord, so values set by that handler alone do not count as changes.
    // CheckBrowseMode then cancels such an insert instead of posting it.
    m_modified = false;
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    if (AfterInsert) AfterInsert(*this);
    if (AfterScroll) AfterScroll(*this);
}

void TDataSet::Insert() { beginInsertAppend(false); }
void TDataSet::Append() { beginInsertAppend(true); }

void TDataSet::UpdateRecord()
{
    if (m_state != dsEdit && m_state != dsInsert)
        RaiseError(tr8("O conjunto de dados não está em modo de edição ou inserção"));
    // Post calls this before its checks, so anything reacting to deUpdateRecord runs before the
    // required-field and key checks.
    DataEvent(deUpdateRecord);
}

void TDataSet::checkRequiredFields()
{
    for (TField* f : m_fields) {
        // Only bound data fields marked required are checked; auto-increment fields are exempt. An
        // invalid QVariant counts as a missing value.
        if (f->m_kind != fkData || !f->m_required || f->m_type == ftAutoInc || f->m_column < 0) continue;
        if (!m_editBuffer[f->m_column].isValid()) {
            f->FocusControl();
            RaiseError(tr8("O campo '%1' deve ter um valor").arg(f->DisplayName()));
        }
    }
}

void TDataSet::checkUniqueIndexes(const QVariantList& values, int selfSlot) const
{
    // Each unique or primary index is checked by a linear scan over every live slot, comparing the
    // buffer value of each key column. A row clashes only when all key columns compare equal, with
    // case ignored on keys marked case-insensitive.
    for (const TIndexDef& d : m_store->indexDefs()) {
        if (!(d.Options & (ixUnique | ixPrimary))) continue;
        const std::vector<IndexKey> keys = KeysForFields(d.Fields, d.DescFields, d.CaseInsFields, d.Options);
        for (std::uint32_t s : m_store->natural()) {
            // selfSlot excludes the row being edited, so it cannot clash with its own stored
            // values; inserts pass -1.
            if (int(s) == selfSlot || m_store->isDeleted(s)) continue;
            bool same = true;
            for (const IndexKey& k : keys)
                if (compareCellToValue(m_store->column(k.column), s, values[k.column], k.caseInsensitive) != 0) {
                    same = false;
                    break;
                }
            if (same) RaiseError(tr8("Violação de chave no índice '%1'").arg(d.Name));
        }
    }
}

void TDataSet::Post()
{
    checkActive();
    if (m_state != dsEdit && m_state != dsInsert) return;
    UpdateRecord();
    DataEvent(deCheckBrowseMode);
    if (BeforePost) BeforePost(*this);
    // A BeforePost handler may already have posted or cancelled, and then there is nothing left to
    // do.
    if (m_state != dsEdit && m_state != dsInsert) return;   // a handler settled it
    checkRequiredFields();
    const bool inserting = m_state == dsInsert;
    std::uint32_t slot = kNoSlot;
    if (!inserting) {
        slot = m_store->slotOf(m_editRow);
        // The row saved by Edit may have been removed since, so it is looked up again by key.
        if (slot == kNoSlot || m_store->isDeleted(slot))
            RaiseError(tr8("Registro não encontrado: foi excluído por outro cursor"));
    }
    checkUniqueIndexes(m_editBuffer, inserting ? -1 : int(slot));
    const TBookmark row = inserting ? TBookmark{} : TBookmark{m_store->id(), m_editRow};
    // The subclass write runs before the store changes, so a throw here leaves the dataset in its
    // editing state with the buffer intact.
    InternalWritePost(inserting, m_editBuffer, row);
    // The subclass may have adjusted values: keep them canonical.
    for (int c = 0; c < m_store->columnCount() && c < m_editBuffer.size(); ++c) {
        const TFieldDef& d = m_store->defs()[c];
        m_editBuffer[c] = toCanonical(d.DataType, d.Size, m_editBuffer[c], d.Name);
    }
    std::uint32_t key;
    {
        OriginGuard g(*m_store, this);
        if (inserting) {
            std::uint32_t before = kNoSlot;
            // The insert-before slot is resolved only now, because slots can shift between Insert
            // and Post.
            if (m_hasInsertBefore) before = m_store->slotOf(m_insertBefore);
            // Unused numbers are returned before explicit values are noted. For example, if 5 was
            // taken and the user typed 100, the counter first falls back to 5 and then
            // noteAutoIncValue sees 100.
            returnUnusedAutoInc();
            for (int c = 0; c < m_store->columnCount(); ++c)
                if (m_store->defs()[c].DataType == ftAutoInc && m_editBuffer[c].isValid())
                    m_store->noteAutoIncValue(m_editBuffer[c].toInt());
            key = m_store->insertRow(m_editBuffer, before);
        } else {
            m_store->updateRow(slot, m_editBuffer);
            key = m_editRow;
        }
    }
    freeEditBuffer();
    m_state = dsBrowse;
    // The cursor follows the row by key, so it lands on the posted row even if the view order
    // moved it.
    m_cursor->followRow(key);
    syncPosition();
    m_cursor->bof = m_cursor->eof = false;
    if (viewEmpty()) m_cursor->bof = m_cursor->eof = true;
    invalidateCalc();
    invalidateAggregates();
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    if (AfterPost) AfterPost(*this);
}

void TDataSet::Cancel()
{
    checkActive();
    if (m_state != dsEdit && m_state != dsInsert) return;
    DataEvent(deCheckBrowseMode);
    if (BeforeCancel) BeforeCancel(*this);
    if (m_state == dsInsert) {
        // Emptying the buffer first makes every taken number count as not kept, so all of them can
        // be returned.
        m_editBuffer.clear();
        returnUnusedAutoInc();
    }
    freeEditBuffer();
    m_state = dsBrowse;
    syncPosition();
    if (viewEmpty()) m_cursor->bof = m_cursor->eof = true;
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    if (AfterCancel) AfterCancel(*this);
}

void TDataSet::Delete()
{
    checkActive();
    // Deleting a row that was never posted just cancels the insert.
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    if (IsEmpty()) RaiseError(tr8("Operação não aplicável a um conjunto de dados vazio"));
    if (m_readOnly) RaiseError(tr8("Não é possível modificar um conjunto de dados somente leitura"));
    DataEvent(deCheckBrowseMode);
    if (BeforeDelete) BeforeDelete(*this);
    if (BeforeScroll) BeforeScroll(*this);
    // While editing, the row is found again by its saved key, because the current slot may have
    // moved. Pending edits are discarded, not posted.
    std::uint32_t slot = m_state == dsEdit ? m_store->slotOf(m_editRow) : std::uint32_t(currentSlot());
    if (slot == kNoSlot) RaiseError(tr8("Registro não encontrado"));
    InternalWriteDelete({m_store->id(), m_store->rowKey(slot)});
    const bool wasEditing = m_state == dsEdit;
    freeEditBuffer();
    m_state = dsBrowse;
    {
        OriginGuard g(*m_store, this);
        m_store->deleteRow(slot);
    }
    syncPosition();
    m_cursor->bof = m_cursor->eof = false;
    if (viewEmpty()) m_cursor->bof = m_cursor->eof = true;
    invalidateCalc();
    // Only a delete made while editing changes the state, so only that case reports deUpdateState.
    if (wasEditing) DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    if (AfterDelete) AfterDelete(*this);
    if (AfterScroll) AfterScroll(*this);
}

void TDataSet::CheckBrowseMode()
{
    checkActive();
    DataEvent(deCheckBrowseMode);
    if (m_state == dsEdit || m_state == dsInsert) {
        UpdateRecord();
        // Pending changes are posted only if something was modified; otherwise the edit or insert
        // is cancelled.
        if (m_modified) Post();
        else Cancel();
    }
}

static void setRecordValues(TDataSet& ds, const QVariantList& values)
{
    for (int i = 0; i < values.size() && i < ds.FieldCount(); ++i) {
        TField& f = ds.Fields(i);
        // Values map to fields by position and extra entries are ignored. A null entry leaves the
        // field as it is, so an auto-increment number already taken survives.
        if (!values[i].isValid() || f.IsCalculated()) continue;
        if (f.DataType() == ftAutoInc) f.ForceValue(values[i]);
        else f.SetAsVariant(values[i]);
    }
}

// Fills the row just appended or inserted and posts it; a failure takes the new row back.
static void postNewRecord(TDataSet& ds, const QVariantList& values)
{
    try {
        setRecordValues(ds, values);
        ds.Post();
    } catch (...) {
        // The insert is cancelled only if it is still pending. If Post succeeded and AfterPost
        // threw, the posted row stays.
        if (ds.State() == dsInsert) ds.Cancel();
        throw;
    }
}

void TDataSet::AppendRecord(const QVariantList& values)
{
    Append();
    postNewRecord(*this, values);
}

void TDataSet::InsertRecord(const QVariantList& values)
{
    Insert();
    postNewRecord(*this, values);
}

TUpdateStatus TDataSet::UpdateStatus() const
{
    if (!Active()) return usUnmodified;
    // A pending insert reports usInserted before any row exists in the store.
    if (m_state == dsInsert) return usInserted;
    const int slot = currentSlot();
    return slot < 0 ? usUnmodified : m_store->status(std::uint32_t(slot));
}

} // namespace plat
