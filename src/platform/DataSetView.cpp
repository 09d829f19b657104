// Dataset base: the cursor (the rows shown and the position among them), navigation,
// bookmarks, order and range, rows for grids.
#include "platform/DataSetImpl_p.h"

#include <algorithm>

namespace plat {

using namespace dsimpl;

// ---- The cursor ---------------------------------------------------------------------------------

void TDataSet::rebuildView() const
{
    // Aggregates are cleared on every rebuild, including when there is no store.
    invalidateAggregates();
    TCursorState& c = *m_cursor;
    if (!m_store) {
        c.clearView();
        return;
    }
    // plain is true only when no filter, no range and no delta mode apply. The lambda tests only
    // the filter, through filterPasses, which may call OnFilterRecord.
    const bool plain = !c.settings.filtered && !c.settings.hasRange && !m_store->deltaMode();
    c.rebuild(*m_store, plain,
              [this, &c](std::uint32_t slot) { return !c.settings.filtered || filterPasses(slot); });
}

int TDataSet::viewIndexOf(std::uint32_t slot) const
{
    ensureView();
    // A slot absent from the view gives a negative index, which callers test with < 0.
    return m_cursor->indexOf(slot);
}

void TDataSet::setCurrentByIndex(int index) const
{
    ensureView();
    m_cursor->moveTo(*m_store, index);
    // Calculated values are cleared only when a row exists to recompute them for.
    if (m_cursor->rowCount() > 0) invalidateCalc();
}

// ---- Navigation ---------------------------------------------------------------------------------

void TDataSet::doScroll(const std::function<void()>& move)
{
    // The order is fixed: pending edits are settled, then BeforeScroll runs, then the move, then
    // the calc reset, deDataSetChange and AfterScroll. If BeforeScroll raises, nothing moves.
    checkActive();
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    move();
    invalidateCalc();
    DataEvent(deDataSetChange);
    if (AfterScroll) AfterScroll(*this);
}

void TDataSet::First()
{
    doScroll([this] {
        ensureView();
        setCurrentByIndex(0);
        // First always sets bof, and sets eof too when the view is empty.
        m_cursor->bof = true;
        m_cursor->eof = m_cursor->rows().empty();
    });
}

void TDataSet::Last()
{
    doScroll([this] {
        ensureView();
        // On an empty view Last passes -1 to setCurrentByIndex.
        setCurrentByIndex(int(m_cursor->rows().size()) - 1);
        m_cursor->eof = true;
        m_cursor->bof = m_cursor->rows().empty();
    });
}

int TDataSet::MoveBy(int distance)
{
    checkActive();
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    int moved = 0;
    // Moving forward at eof, backward at bof, or by zero does nothing more, and AfterScroll does
    // not fire even though BeforeScroll already ran.
    if ((distance > 0 && !m_cursor->eof) || (distance < 0 && !m_cursor->bof)) {
        ensureView();
        m_cursor->bof = m_cursor->eof = false;
        if (m_cursor->rows().empty()) {
            m_cursor->bof = m_cursor->eof = true;
        } else {
            // An index of -1 counts as 0. The sum is computed in long long so a huge distance
            // cannot overflow.
            const long long target = (long long)std::max(m_cursor->index(), 0) + distance;
            // With 5 rows at index 3 and a distance of 4, target is 7, t is 4, eof is set and
            // moved is 1.
            int t = int(std::clamp<long long>(target, 0, (long long)m_cursor->rows().size() - 1));
            if (target >= (long long)m_cursor->rows().size()) m_cursor->eof = true;
            if (target < 0) m_cursor->bof = true;
            moved = t - std::max(m_cursor->index(), 0);
            setCurrentByIndex(t);
        }
        invalidateCalc();
        // Links get deDataSetScroll with the real row count moved, negative when moving backward.
        DataEvent(deDataSetScroll, nullptr, moved);
        if (AfterScroll) AfterScroll(*this);
    }
    return moved;
}

bool TDataSet::Eof() const { return m_cursor->eof; }
bool TDataSet::Bof() const { return m_cursor->bof; }
void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

bool TDataSet::IsEmpty() const
{
    if (!Active() || !m_store) return true;
    // A record being inserted makes the dataset non-empty even when the view has no rows.
    if (m_state == dsInsert) return false;
    ensureView();
    return m_cursor->rows().empty();
}

int TDataSet::RecordCount() const
{
    checkActive();
    ensureView();
    return int(m_cursor->rows().size());
}

int TDataSet::RecNo() const
{
    checkActive();
    // RecNo is -1 while inserting, 0 on an empty view, and otherwise the 1-based view position.
    if (m_state == dsInsert) return -1;
    ensureView();
    if (m_cursor->rows().empty()) return 0;
    return m_cursor->index() + 1;
}

void TDataSet::SetRecNo(int recNo)
{
    checkActive();
    ensureView();
    if (m_cursor->rows().empty()) return;
    // Out-of-range values clamp: 0 or below goes to the first row, and too large goes to the last
    // row.
    const int idx = std::clamp(recNo, 1, int(m_cursor->rows().size())) - 1;
    // Scrolling is skipped only for the same row while browsing. In edit mode it still runs, so
    // CheckBrowseMode settles the edit.
    if (idx == m_cursor->index() && m_state == dsBrowse) return;
    doScroll([this, idx] {
        setCurrentByIndex(idx);
        m_cursor->bof = m_cursor->eof = false;
    });
}

// ---- Bookmarks ----------------------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() const
{
    if (!Active() || !m_store || m_state == dsInsert) return {};
    const int slot = currentSlot();
    if (slot < 0) return {};
    // A bookmark is the store id plus a row key, not a view index, so it survives reordering and
    // filtering.
    return {m_store->id(), m_store->rowKey(std::uint32_t(slot))};
}

bool TDataSet::BookmarkValid(const TBookmark& b) const
{
    if (!Active() || !m_store || b.IsNull() || b.store != m_store->id()) return false;
    const std::uint32_t slot = m_store->slotOf(b.row);
    // A bookmark is valid only if its row still exists in the store and appears in the current
    // view.
    return slot != kNoSlot && viewIndexOf(slot) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& b)
{
    checkActive();
    if (b.IsNull() || b.store != m_store->id()) RaiseError(tr8("Marcador inválido"));
    CheckBrowseMode();
    const std::uint32_t slot = m_store->slotOf(b.row);
    const int idx = slot == kNoSlot ? -1 : viewIndexOf(slot);
    if (idx < 0) RaiseError(tr8("Registro não encontrado"));
    doScroll([this, idx] {
        setCurrentByIndex(idx);
        m_cursor->bof = m_cursor->eof = false;
    });
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const
{
    // Null bookmarks sort before non-null ones, and two nulls compare equal.
    if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
    if (!m_store) return 0;
    const std::uint32_t sa = m_store->slotOf(a.row), sb = m_store->slotOf(b.row);
    // Rows missing from the view get -1, so they sort before all visible rows and compare equal to
    // each other.
    const int ia = sa == kNoSlot ? -1 : viewIndexOf(sa), ib = sb == kNoSlot ? -1 : viewIndexOf(sb);
    return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

// ---- Order and range ----------------------------------------------------------------------------

std::vector<TDataSet::IndexKey> TDataSet::KeysForFields(const QString& fields, const QString& descFields,
                                                       const QString& caseInsFields, TIndexOptions options) const
{
    if (!m_store) RaiseError(tr8("Tabela sem estrutura"));
    std::vector<IndexKey> keys;
    for (const QString& n : splitNames(fields)) {
        const int c = m_store->defs().IndexOf(n);
        if (c < 0) {
            // A name with a field but no store column gets its own message, distinct from an
            // unknown name.
            if (FindField(n)) RaiseError(tr8("O campo '%1' não pode ser usado num índice").arg(n));
            RaiseError(tr8("Campo '%1' não encontrado").arg(n));
        }
        IndexKey k;
        k.column = c;
        // ixDescending and ixCaseInsensitive apply to every key. The name lists pick individual
        // fields, matched case-insensitively.
        k.descending = (options & ixDescending) || listContains(descFields, n);
        k.caseInsensitive = (options & ixCaseInsensitive) || listContains(caseInsFields, n);
        keys.push_back(k);
    }
    return keys;
}

const std::vector<TDataSet::IndexKey>& TDataSet::Ordering() const { return m_cursor->settings.order; }
bool TDataSet::HasRange() const { return m_cursor->settings.hasRange; }

void TDataSet::SetOrdering(std::vector<IndexKey> keys)
{
    m_cursor->settings.order = std::move(keys);
    m_cursor->invalidateRows();
    // While opening, the fields are not bound yet: a record filter could not read them. The
    // view is built once the dataset is open.
    if (Active() && m_state != dsOpening) {
        ensureView();
        DataEvent(deDataSetChange);
    }
}

bool TDataSet::FindKeyValues(const QVariantList& values, bool nearest)
{
    checkActive();
    CheckBrowseMode();
    if (m_cursor->settings.order.empty()) RaiseError(tr8("Nenhum índice ativo"));
    // Fewer values than keys searches on a prefix, and extra values are ignored. With order A;B;C
    // and values {1}, only A is compared.
    const int n = std::min<int>(int(values.size()), int(m_cursor->settings.order.size()));
    QVariantList key;
    for (int i = 0; i < n; ++i) {
        const TFieldDef& d = m_store->defs()[m_cursor->settings.order[std::size_t(i)].column];
        key << toCanonical(d.DataType, 0, values[i], d.Name);
    }
    ensureView();
    const TCursorState& c = *m_cursor;
    const std::vector<std::uint32_t>& view = c.rows();
    // lower_bound requires the view to be sorted by the order keys. It finds the first row not
    // below the key, and the 0u value is never read.
    auto it = std::lower_bound(view.begin(), view.end(), 0u, [&](std::uint32_t slot, std::uint32_t) {
        return c.compareToKey(*m_store, slot, key, n) < 0;
    });
    int idx = int(it - view.begin());
    const bool found = it != view.end() && c.compareToKey(*m_store, *it, key, n) == 0;
    // An exact search that fails returns false without moving.
    if (!found && !nearest) return false;
    if (view.empty()) return false;
    // A nearest search past the last key lands on the last row.
    if (idx >= int(view.size())) idx = int(view.size()) - 1;
    doScroll([this, idx] {
        setCurrentByIndex(idx);
        m_cursor->bof = m_cursor->eof = false;
    });
    // The result is still false when only a nearest row was reached.
    return found;
}

void TDataSet::SetRangeValues(const QVariantList& start, const QVariantList& end)
{
    checkActive();
    CheckBrowseMode();
    if (m_cursor->settings.order.empty()) RaiseError(tr8("Nenhum índice ativo"));
    auto conv = [this](const QVariantList& in) {
        QVariantList out;
        // Range values beyond the number of order keys are dropped.
        for (int i = 0; i < in.size() && i < int(m_cursor->settings.order.size()); ++i) {
            const TFieldDef& d = m_store->defs()[m_cursor->settings.order[std::size_t(i)].column];
            out << toCanonical(d.DataType, 0, in[i], d.Name);
        }
        return out;
    };
    m_cursor->settings.rangeStart = conv(start);
    m_cursor->settings.rangeEnd = conv(end);
    m_cursor->settings.hasRange = true;
    m_cursor->invalidate();
    First();
}

void TDataSet::ClearRange()
{
    if (!m_cursor->settings.hasRange) return;
    m_cursor->settings.hasRange = false;
    m_cursor->settings.rangeStart.clear();
    m_cursor->settings.rangeEnd.clear();
    m_cursor->invalidate();
    // An inactive dataset only clears the range settings.
    if (Active()) First();
}

void TDataSet::CopyCursorSettingsTo(TDataSet& other) const
{
    // Only the settings are copied. The compiled filter the cursor holds apart is not, and the
    // other dataset's rows are marked for rebuild.
    other.m_cursor->settings = m_cursor->settings;
    other.m_cursor->invalidateRows();
}

void TDataSet::PositionLike(const TDataSet& other)
{
    if (!Active() || !other.Active() || !other.m_cursor->hasCurrentRow()) return;
    // The row is followed by its key, so the same record is found under a different order. bof and
    // eof are both set only when empty.
    m_cursor->followRow(other.m_cursor->currentRowKey());
    syncPosition();
    m_cursor->bof = m_cursor->eof = IsEmpty();
}

// ---- Rows for grids -----------------------------------------------------------------------------

int TDataSet::ViewRowCount() const
{
    if (!Active() || !m_store) return 0;
    ensureView();
    // While inserting, one extra row stands for the insert buffer.
    return int(m_cursor->rows().size()) + (m_state == dsInsert ? 1 : 0);
}

int TDataSet::CurrentViewRow() const
{
    if (!Active() || !m_store) return -1;
    ensureView();
    // The insert row's position is clamped to 0 through rowCount.
    if (m_state == dsInsert) return std::clamp(m_insertViewIndex, 0, int(m_cursor->rows().size()));
    return m_cursor->index();
}

std::uint32_t TDataSet::slotOfViewRow(int viewRow) const
{
    // View rows below the insert row shift up by one. With the insert at 2, view row 3 reads view
    // index 2.
    const int idx = m_state == dsInsert && viewRow > CurrentViewRow() ? viewRow - 1 : viewRow;
    return m_cursor->rows()[std::size_t(idx)];
}

static bool viewRowIsBuffer(const TDataSet& ds, int viewRow)
{
    // The current row in edit or insert shows the record buffer, not stored values.
    return (ds.State() == dsInsert || ds.State() == dsEdit) && viewRow == ds.CurrentViewRow();
}

QVariant TDataSet::ViewValue(int viewRow, int fieldIndex) const
{
    if (viewRow < 0 || viewRow >= ViewRowCount()) return {};
    const TField& f = Fields(fieldIndex);
    if (viewRowIsBuffer(*this, viewRow)) return f.AsVariant();
    return valueAtSlot(f, int(slotOfViewRow(viewRow)));
}

QString TDataSet::ViewDisplayText(int viewRow, int fieldIndex) const
{
    if (viewRow < 0 || viewRow >= ViewRowCount()) return {};
    const TField& f = Fields(fieldIndex);
    if (viewRowIsBuffer(*this, viewRow)) return f.DisplayText();
    const int slot = int(slotOfViewRow(viewRow));
    auto* self = const_cast<TDataSet*>(this);
    // The temporary record makes DisplayText read the given row, and the guard restores the
    // previous state on return.
    TempRecordGuard g(self->m_useTemp, self->m_state, self->m_tempRecord.slot, self->m_tempRecord.buffer);
    self->m_useTemp = true;
    self->m_tempRecord = {slot, nullptr};
    return f.DisplayText();
}

TUpdateStatus TDataSet::ViewUpdateStatus(int viewRow) const
{
    if (viewRow < 0 || viewRow >= ViewRowCount()) return usUnmodified;
    // The insert row has no store row, so it reports usInserted and gets a null bookmark.
    if (m_state == dsInsert && viewRow == CurrentViewRow()) return usInserted;
    return m_store->status(slotOfViewRow(viewRow));
}

TBookmark TDataSet::ViewBookmark(int viewRow) const
{
    if (viewRow < 0 || viewRow >= ViewRowCount()) return {};
    if (m_state == dsInsert && viewRow == CurrentViewRow()) return {};
    return {m_store->id(), m_store->rowKey(slotOfViewRow(viewRow))};
}

void TDataSet::MoveToViewRow(int viewRow)
{
    checkActive();
    const TBookmark b = ViewBookmark(viewRow);
    if (b.IsNull()) return;
    // In browse mode, clicking the current row does nothing.
    if (m_state == dsBrowse && b == GetBookmark()) return;
    CheckBrowseMode();
    // A bookmark that is no longer in the view is ignored silently.
    if (BookmarkValid(b)) GotoBookmark(b);
}

} // namespace plat
