#pragma once
// Columnar row store behind datasets (internal to the table engine).
//
// Every row occupies a slot: one cell per column, kept in typed column vectors (no heap
// object per cell; texts live in one UTF-16 arena per column). A row has a key that never
// changes (bookmarks) and an update status for the change log. The original values of a
// changed row are kept in a shadow slot. The natural order lists the slots of the rows,
// including rows deleted under the change log (hidden by cursors, kept for undo).
// Cursors (datasets) attached to the store are told about every change.
#include "platform/DataSet.h"
#include "platform/TableRows.h"

#include <QStringView>

#include <cstdint>
#include <limits>
#include <vector>

namespace plat {

constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

using ColumnKind = TCellKind;
inline ColumnKind columnKindOf(TFieldType t) { return CellKindOf(t); }

// A column of the store: its cells (TableRows.h) and its type.
struct Column : TColumnCells {
    TFieldType type = ftUnknown;
    ColumnKind kind = ColumnKind::I32;
    int size = 0;

    void resize(std::size_t n);
    void reserve(std::size_t n);
    QStringView textAt(std::uint32_t slot) const
    { return QStringView(text.data() + off[slot], qsizetype(len[slot])); }
};

// Slot status values: TUpdateStatus in the low bits, plus these flags.
constexpr std::uint8_t kStatusMask = 0x0F;
constexpr std::uint8_t kShadowFlag = 0x10;  // holds original values of another slot
constexpr std::uint8_t kDeadFlag = 0x20;    // free

class TRowStore {
public:
    explicit TRowStore(const TFieldDefs& defs);
    ~TRowStore();
    TRowStore(const TRowStore&) = delete;
    TRowStore& operator=(const TRowStore&) = delete;

    std::uint64_t id() const { return m_id; }
    const TFieldDefs& defs() const { return m_defs; }
    int columnCount() const { return int(m_cols.size()); }
    Column& column(int c) { return m_cols[std::size_t(c)]; }
    const Column& column(int c) const { return m_cols[std::size_t(c)]; }
    TIndexDefs& indexDefs() { return m_indexDefs; }
    const TIndexDefs& indexDefs() const { return m_indexDefs; }

    // ---- cells ----
    bool isNull(int c, std::uint32_t slot) const { return m_cols[std::size_t(c)].nulls[slot] != 0; }
    QVariant value(int c, std::uint32_t slot) const;              // invalid when null
    void setValue(int c, std::uint32_t slot, const QVariant& v);  // v canonical (or invalid)
    void copyCell(int c, std::uint32_t from, std::uint32_t to);

    // ---- rows ----
    std::uint32_t slotCount() const { return std::uint32_t(m_status.size()); }
    const std::vector<std::uint32_t>& natural() const { return m_natural; }
    std::uint32_t rowKey(std::uint32_t slot) const { return m_rowKey[slot]; }
    std::uint32_t slotOf(std::uint32_t rowKey) const
    { return rowKey < m_slotOfKey.size() ? m_slotOfKey[rowKey] : kNoSlot; }
    TUpdateStatus status(std::uint32_t slot) const { return TUpdateStatus(m_status[slot] & kStatusMask); }
    std::uint32_t original(std::uint32_t slot) const { return m_orig[slot]; }
    bool isDeleted(std::uint32_t slot) const { return status(slot) == usDeleted; }
    // Rows a cursor shows: live rows, plus deleted ones in a delta.
    bool isVisible(std::uint32_t slot) const { return m_deltaMode || !isDeleted(slot); }
    std::uint32_t liveRowCount() const;

    // Inserts a row (values by column, canonical) at a place in the natural order
    // (beforeSlot = kNoSlot: at the end). Returns the new slot.
    std::uint32_t insertRow(const QVariantList& values, std::uint32_t beforeSlot);
    void updateRow(std::uint32_t slot, const QVariantList& values);
    void deleteRow(std::uint32_t slot);
    // Loading: appends an unmodified row without notifications.
    std::uint32_t appendLoaded(const QVariantList& values);
    std::uint32_t appendEmptySlot();                 // all null; not in the natural order
    // Loading: n unmodified rows, all null, in the natural order (the caller fills the cells).
    void initRows(std::uint32_t n);
    void reserveRows(std::uint32_t n);
    // Loading: n unmodified rows whose cells are these columns (checked by the caller).
    void adoptColumns(std::uint32_t n, std::vector<TColumnCells>&& cells);
    void addToNatural(std::uint32_t slot) { m_natural.push_back(slot); }
    void setStatus(std::uint32_t slot, TUpdateStatus s, std::uint32_t orig);
    void empty();
    void notifyReset();

    // ---- change log ----
    bool logChanges() const { return m_logChanges; }
    void setLogChanges(bool v) { m_logChanges = v; }
    int changeCount() const;
    void mergeChangeLog();
    void cancelUpdates();
    void revertRow(std::uint32_t slot);
    bool deltaMode() const { return m_deltaMode; }
    void setDeltaMode(bool v) { m_deltaMode = v; }

    // ---- AutoInc ----
    std::int32_t nextAutoInc() const { return m_nextAutoInc; }
    void setNextAutoInc(std::int32_t v) { m_nextAutoInc = v; }
    // The next number after the highest stored in the AutoInc columns (1 when none).
    void resetAutoIncFromRows();
    std::int32_t takeAutoInc() { return m_nextAutoInc++; }
    void noteAutoIncValue(std::int32_t v)
    { if (v >= m_nextAutoInc && v < std::numeric_limits<std::int32_t>::max()) m_nextAutoInc = v + 1; }

    // ---- cursors ----
    void attach(TDataSet* ds);
    void detach(TDataSet* ds);
    const std::vector<TDataSet*>& cursors() const { return m_cursors; }

    // Removes free and shadow-less garbage and rewrites the text arenas (row keys stay).
    void compact();

private:
    void notify(int change, std::uint32_t slot);
    void initRowBookkeeping(std::uint32_t n);
    void maybeCompact();
    std::uint32_t newRowKey(std::uint32_t slot);
    void killSlot(std::uint32_t slot);
    void eraseFromNatural(std::uint32_t slot);
    void copyRow(std::uint32_t from, std::uint32_t to);

    std::uint64_t m_id;
    TFieldDefs m_defs;
    std::vector<Column> m_cols;
    TIndexDefs m_indexDefs;
    std::vector<std::uint32_t> m_rowKey;
    std::vector<std::uint8_t> m_status;
    std::vector<std::uint32_t> m_orig;
    std::vector<std::uint32_t> m_natural;
    std::vector<std::uint32_t> m_slotOfKey;
    std::uint32_t m_deadSlots = 0;
    std::size_t m_textWaste = 0;
    bool m_logChanges = true;
    bool m_deltaMode = false;
    std::int32_t m_nextAutoInc = 1;
    std::vector<TDataSet*> m_cursors;
    TDataSet* m_origin = nullptr;     // cursor making the current change
    friend class TDataSetAccess;
public:
    TDataSet* changeOrigin() const { return m_origin; }
};

// ---- Values -----------------------------------------------------------------------------------

// toCanonical, canonicalToText, dateTimeToCell and cellToDateTime: TableRows.h.
// Parses dates in "dd/MM/yyyy[ hh:mm[:ss]]" or ISO form.
QDateTime parseDateTimeText(const QString& s, bool* ok);

// Dictionary order of texts: base letters first (case and accents ignored), then accents,
// then (case-sensitive only) case with lower case first, then code units.
int collateText(QStringView a, QStringView b, bool caseInsensitive);
bool textEquals(QStringView a, QStringView b, bool caseInsensitive);
// Compares two cells of a column (nulls first).
int compareCells(const Column& col, std::uint32_t a, std::uint32_t b, bool caseInsensitive);
// Compares a cell with a canonical value of the column's type (null values first).
int compareCellToValue(const Column& col, std::uint32_t slot, const QVariant& v, bool caseInsensitive);
// Compares two canonical values of one type (nulls first).
int compareValues(TFieldType type, const QVariant& a, const QVariant& b, bool caseInsensitive);

// Engine-internal access to dataset internals (filters, files).
class TDataSetAccess {
public:
    static QVariant valueAtSlot(const TDataSet& ds, const TField& f, int slot) { return ds.valueAtSlot(f, slot); }
    static int columnOf(const TField& f) { return f.m_column; }
    static const TRowStore* store(const TDataSet& ds) { return ds.m_store.get(); }
    static TRowStore* mutableStore(TDataSet& ds) { return ds.m_store.get(); }
    static void setChangeOrigin(TRowStore& s, TDataSet* ds) { s.m_origin = ds; }
    // The rows `ds` shows, fields by position, into empty rows of as many columns with the
    // fields' types: data fields cell by cell, calculated and lookup fields by value.
    static void copyShownRows(TDataSet& ds, const std::vector<int>& fields, TTableRows& out);
};

} // namespace plat
