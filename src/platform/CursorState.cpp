/*
 * Keeps a cursor's view (the slots of the shown rows, in order) and its position consistent with a
 * row store. The position is held twice: m_index into the view, and the current row's key in
 * m_rowKey, which outlives changes of the view. moveTo and resync set both together. rowChanged
 * and placeByOrder patch an ordered view in place with a binary search, and withinRange checks a
 * row against the range on the leading keys of the order.
 */
#include "platform/CursorState_p.h"
#include "platform/FilterExpr_p.h"

namespace plat {

TCursorState::TCursorState() = default;
TCursorState::~TCursorState() = default;

// m_stale stays true after a reset, so the next rebuild runs; m_sortedValid is cleared as well
// because the store may change while closed.
void TCursorState::reset()
{
    m_view.clear();
    m_stale = true;
    m_sorted.clear();
    m_sortedValid = false;
    m_index = -1;
    m_hasRow = false;
    bof = eof = true;
}

void TCursorState::moveTo(const TRowStore& store, int index)
{
    if (m_view.empty()) {
        m_index = -1;
        m_hasRow = false;
        return;
    }
    // The index is clamped into the view: with 5 shown rows, 7 becomes 4 and -1 becomes 0.
    m_index = std::clamp(index, 0, int(m_view.size()) - 1);
    m_rowKey = store.rowKey(m_view[std::size_t(m_index)]);
    m_hasRow = true;
}

void TCursorState::resync(const TRowStore& store)
{
    if (m_view.empty()) {
        m_index = -1;
        m_hasRow = false;
        return;
    }
    if (m_hasRow) {
        const std::uint32_t slot = store.slotOf(m_rowKey);
        if (slot != kNoSlot) {
            // This is the fast path, taken when the row still sits at its old index.
            if (m_index >= 0 && m_index < int(m_view.size()) && m_view[std::size_t(m_index)] == slot) return;
            // Rows are mostly appended: the search starts at the end, so filling a table
            // row by row stays linear.
            auto it = std::find(m_view.rbegin(), m_view.rend(), slot);
            if (it != m_view.rend()) {
                // Converts a reverse iterator to a forward index. With 5 rows and a match at the
                // last one, it is rbegin, rend()-it is 5, and the index is 4.
                m_index = int(m_view.rend() - it) - 1;
                return;
            }
        }
    }
    // The row is gone, hidden or never set, so the cursor takes the nearest index instead; an
    // index of -1 becomes 0.
    m_index = std::clamp(m_index, 0, int(m_view.size()) - 1);
    m_rowKey = store.rowKey(m_view[std::size_t(m_index)]);
    m_hasRow = true;
}

int TCursorState::indexOf(std::uint32_t slot) const
{
    auto it = std::find(m_view.begin(), m_view.end(), slot);
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

void TCursorState::placeByOrder(const TRowStore& store, std::uint32_t slot)
{
    // The view must already be sorted by compare and must not hold the slot. Row keys break ties,
    // so the insertion point is unique.
    auto it = std::upper_bound(m_view.begin(), m_view.end(), slot,
                               [this, &store](std::uint32_t a, std::uint32_t b) { return compare(store, a, b) < 0; });
    m_view.insert(it, slot);
}

void TCursorState::rowChanged(const TRowStore& store, std::uint32_t slot, bool passes)
{
    const bool ordered = !settings.order.empty();
    // The changed row is usually the current one.
    auto it = (m_index >= 0 && m_index < int(m_view.size()) && m_view[std::size_t(m_index)] == slot)
        ? m_view.begin() + m_index
        : std::find(m_view.begin(), m_view.end(), slot);
    if (it != m_view.end()) {
        const int at = int(it - m_view.begin());
        // With an order, the row is taken out and placed again because its sort values may have
        // changed. Removing a row before the current one shifts the current index down by one.
        if (!passes || ordered) {
            m_view.erase(it);
            if (at < m_index) --m_index;
        }
        if (passes && ordered) placeByOrder(store, slot);
    } else if (passes) {
        if (ordered) placeByOrder(store, slot);
        else m_stale = true;
    }
}

bool TCursorState::withinRange(const TRowStore& store, std::uint32_t slot) const
{
    const QVariantList& start = settings.rangeStart;
    const QVariantList& end = settings.rangeEnd;
    // Only leading order keys that a bound gives are compared. With 2 order keys, a start of 1
    // value and an end of 3, n is 2: the start is compared on 1 key and the end on 2. A row equal
    // to a bound on those keys passes.
    const int n = std::min<int>(int(settings.order.size()), int(std::max(start.size(), end.size())));
    if (n <= 0) return true;
    if (!start.isEmpty() && compareToKey(store, slot, start, std::min<int>(n, int(start.size()))) < 0) return false;
    if (!end.isEmpty() && compareToKey(store, slot, end, std::min<int>(n, int(end.size()))) > 0) return false;
    return true;
}

} // namespace plat
