#pragma once
// The cursor of a dataset (internal to the table engine): which rows of its store it shows, in
// which order, and where it stands among them.
//
//   TCursorSettings  what the cursor shows: index order, text filter, range. A plain value:
//                    kept across Close and Open, copied to clones.
//   TCursorState     the settings, the compiled filter and the view: the slots of the shown
//                    rows in order, the current row (by row key, so that it survives changes
//                    of the view) and the Bof/Eof flags. The view is rebuilt lazily (invalidate
//                    marks it stale) and kept up to date row by row as the store changes.
//
// The dataset decides which rows pass its filter (the compiled text and OnFilterRecord need
// the dataset's fields); the cursor applies the range and the order itself.
#include "platform/DataSet.h"
#include "platform/RowStore_p.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

class TFilterExpr;

struct TCursorSettings {
    std::vector<TIndexKey> order;          // empty: natural order
    QString filterText;
    bool filtered = false;
    TFilterOptions filterOptions = 0;
    bool hasRange = false;
    QVariantList rangeStart, rangeEnd;     // canonical values of the leading order fields
};

class TCursorState {
public:
    TCursorState();
    ~TCursorState();
    TCursorState(const TCursorState&) = delete;
    TCursorState& operator=(const TCursorState&) = delete;

    TCursorSettings settings;
    std::unique_ptr<TFilterExpr> filter;   // compiled while open and filtered
    bool bof = true, eof = true;

    // ---- View ----
    bool stale() const { return m_stale; }
    // The filter or the range changed: the view goes stale, the rows kept in order stay.
    void invalidate() { m_stale = true; }
    // The rows or the order changed: the view and the rows kept in order go stale.
    void invalidateRows()
    {
        m_stale = true;
        m_sortedValid = false;
    }
    // A row changed while the view is kept up to date row by row: only the rows kept in order
    // go stale.
    void forgetSorted() { m_sortedValid = false; }
    // Slots of the shown rows, in order (valid while not stale).
    const std::vector<std::uint32_t>& rows() const { return m_view; }
    int rowCount() const { return int(m_view.size()); }
    // The rows of the store's natural order that pass: all live rows when `plain`, else those
    // `passes(slot)` accepts within the range; sorted by the order. Then finds the current row
    // again (sync). With an order, every live row is kept sorted while neither the rows nor the
    // order change, so a new filter (typing in a search) only walks it instead of sorting again.
    template <class Passes> void rebuild(const TRowStore& store, bool plain, Passes&& passes);
    // An empty view that is not stale (no store to show).
    void clearView() { m_view.clear(); m_stale = false; }
    // Empties the view and forgets the position (a closed dataset).
    void reset();

    // ---- Position ----
    int index() const { return m_index; }                  // -1 when none
    int currentSlot() const                                 // -1 when none
    { return m_index >= 0 && m_index < int(m_view.size()) ? int(m_view[std::size_t(m_index)]) : -1; }
    bool hasCurrentRow() const { return m_hasRow; }
    std::uint32_t currentRowKey() const { return m_rowKey; }
    // Makes a row current by its key; sync finds it in the view.
    void followRow(std::uint32_t rowKey) { m_rowKey = rowKey; m_hasRow = true; }
    void forgetRow() { m_hasRow = false; }
    void setIndex(int index) { m_index = index; }
    // Moves to a view index (clamped); no current row in an empty view.
    void moveTo(const TRowStore& store, int index);
    // After a change of the view: the current row where it now is (searched from the end, as
    // rows are mostly appended), else the nearest index.
    void sync(const TRowStore& store)
    {
        if (m_hasRow && m_index >= 0 && m_index < int(m_view.size())
            && m_view[std::size_t(m_index)] == store.slotOf(m_rowKey))
            return;   // still where it was
        resync(store);
    }
    int indexOf(std::uint32_t slot) const;                 // -1 when not shown

    // ---- Row by row upkeep (the view is not stale) ----
    // A new row that passes the filter: placed by the order; without an order only a row
    // appended at the end of the natural order is placed, else the view goes stale.
    void rowInserted(const TRowStore& store, std::uint32_t slot)
    {
        if (!settings.order.empty()) placeByOrder(store, slot);
        else if (!store.natural().empty() && store.natural().back() == slot) m_view.push_back(slot);
        else m_stale = true;
    }
    // A changed or deleted row; `passes`: it is still shown.
    void rowChanged(const TRowStore& store, std::uint32_t slot, bool passes);

    // ---- Order and range ----
    int compare(const TRowStore& store, std::uint32_t a, std::uint32_t b) const   // ties by row key
    {
        for (const TIndexKey& k : settings.order) {
            const int r = compareCells(store.column(k.column), a, b, k.caseInsensitive);
            if (r) return k.descending ? -r : r;
        }
        const std::uint32_t ka = store.rowKey(a), kb = store.rowKey(b);
        return ka < kb ? -1 : (ka > kb ? 1 : 0);
    }
    int compareToKey(const TRowStore& store, std::uint32_t slot, const QVariantList& key, int keyCount) const
    {
        for (int i = 0; i < keyCount && i < int(settings.order.size()); ++i) {
            const TIndexKey& k = settings.order[std::size_t(i)];
            const int r = compareCellToValue(store.column(k.column), slot, key[i], k.caseInsensitive);
            if (r) return k.descending ? -r : r;
        }
        return 0;
    }
    bool inRange(const TRowStore& store, std::uint32_t slot) const
    { return !settings.hasRange || withinRange(store, slot); }

private:
    void resync(const TRowStore& store);
    bool withinRange(const TRowStore& store, std::uint32_t slot) const;
    void placeByOrder(const TRowStore& store, std::uint32_t slot);

    std::vector<std::uint32_t> m_view;
    bool m_stale = true;
    std::vector<std::uint32_t> m_sorted;   // every live row in the order (outside delta mode)
    bool m_sortedValid = false;
    int m_index = -1;                 // index of the current row in m_view
    std::uint32_t m_rowKey = 0;       // key of the current row
    bool m_hasRow = false;
};

template <class Passes>
void TCursorState::rebuild(const TRowStore& store, bool plain, Passes&& passes)
{
    m_view.clear();
    m_stale = false;
    const auto& nat = store.natural();
    m_view.reserve(nat.size());
    if (!settings.order.empty() && !store.deltaMode()) {
        // The order is a total one (row keys break ties), so filtering the rows already in
        // order gives the same view as sorting the rows that pass.
        if (!m_sortedValid) {
            m_sorted.clear();
            m_sorted.reserve(nat.size());
            for (std::uint32_t s : nat)
                if (!store.isDeleted(s)) m_sorted.push_back(s);
            std::sort(m_sorted.begin(), m_sorted.end(),
                      [this, &store](std::uint32_t a, std::uint32_t b) { return compare(store, a, b) < 0; });
            m_sortedValid = true;
        }
        if (plain) {
            m_view = m_sorted;
        } else {
            // Rows are tested in their stored order (memory is read in sequence), then taken
            // in the active order.
            std::vector<std::uint8_t> pass(store.slotCount(), 0);
            for (std::uint32_t s : nat) pass[s] = store.isVisible(s) && passes(s) && inRange(store, s) ? 1 : 0;
            for (std::uint32_t s : m_sorted)
                if (pass[s]) m_view.push_back(s);
        }
        sync(store);
        return;
    }
    for (std::uint32_t s : nat)
        if (plain ? !store.isDeleted(s) : (store.isVisible(s) && passes(s) && inRange(store, s))) m_view.push_back(s);
    if (!settings.order.empty())
        std::sort(m_view.begin(), m_view.end(),
                  [this, &store](std::uint32_t a, std::uint32_t b) { return compare(store, a, b) < 0; });
    sync(store);
}

} // namespace plat
