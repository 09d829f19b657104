#pragma once
// TClientDataSet: the in-memory table of the working store. Field and index definitions,
// named and ad-hoc indexes, clones sharing rows, change log with delta packets, maintained
// aggregates, and the table files (*.cds) that the module and the viewer library share.
//
// Typical use:
//   TClientDataSet t;
//   t.FieldDefs().Add("Codigo", ftString, 2, true);
//   t.FieldDefs().Add("Descricao", ftString, 40);
//   t.IndexDefs().Add("IdxDescricao", "Descricao", ixCaseInsensitive);
//   t.CreateDataSet();
//   t.AppendRecord({"BR", "BRASIL"});
//   t.SaveToFile(folder + "Fl_Paises.cds");    // atomic; all rows, change log merged
//   t.LoadFromFile(path);                        // EUnreadableTableFile when damaged
//
// Table file (format version 1, little-endian; all of it is checked by a 64-bit hash):
//   header 40 bytes: magic "\x89DEXCDS\n" (8), u16 format version, u16 flags
//     (bit 0: change-log packet), u32 header size (40), u64 payload size,
//     u64 XXH64(payload, seed 0), u64 XXH64(header bytes 0..31, seed 0)
//   payload: u32 column count; per column: name (u16 length + UTF-8), u8 field type,
//     i32 size, u8 flags (1 required, 2 read-only); u32 index count; per index: name,
//     fields, desc fields, case-insensitive fields (u32 length + UTF-8 each), u32 options;
//     i32 next AutoInc value; u32 row count; per column: null bitmap (1 bit per row, set =
//     null), then values: i32/i64/f64 arrays for fixed types, or u32 lengths per row + u64
//     unit count + UTF-16LE text (String, Memo) / bytes (Blob). Packets add after the
//     rows: u8 status per row and the original values of the changed rows (u32 count,
//     u32 row numbers, then the columns as above).
// Cell encodings: i32 for Smallint, Integer, Word, AutoInc, Boolean (0/1), Date (Julian day)
// and Time (milliseconds of the day); i64 for Largeint, Currency (value x 10000) and DateTime
// (Julian day x 86400000 + milliseconds of the day); f64 for Float. Null cells hold 0 / no text.
// Rows are written in their natural order; a file never holds deleted rows.
#include "platform/DataSet.h"
#include "platform/TableRows.h"

#include <functional>
#include <vector>

namespace plat {

class TClientDataSet : public TDataSet {
public:
    TClientDataSet();
    ~TClientDataSet() override;

    // ---- Definitions ----
    // FieldDefs survive Close; LoadFromFile replaces them with the file's.
    TFieldDefs& FieldDefs() { return m_fieldDefs; }
    const TFieldDefs& FieldDefs() const { return m_fieldDefs; }
    // Index definitions are shared by the clones of a table and kept in its file.
    TIndexDefs& IndexDefs();
    const TIndexDefs& IndexDefs() const;
    // A new empty table from FieldDefs (or, when FieldDefs is empty, from the declared data
    // fields), opened. Clones of an earlier table keep the earlier rows.
    void CreateDataSet();
    // Deletes every row of the table (all clones see it) and empties the change log.
    void EmptyDataSet();
    // Replaces definitions and rows with the given rows (TableRows.h), taking them without a
    // copy: FieldDefs become the rows' definitions; index definitions, the active order, the
    // filter, declared fields and events stay; clones keep the earlier rows. The table ends
    // open on its first row without a change log; the links see one close and one open. When
    // the table cannot open the rows (a declared field or the active index names a field they
    // lack) it keeps what it held and the error is raised.
    void AssignRows(TTableRows&& rows);
    // The same from rows of values (in the order of the definitions; converted to each field's
    // type). A value that does not fit raises before anything changes.
    void AssignRows(const TFieldDefs& defs, const std::vector<QVariantList>& rows);
    // Open() reopens the rows kept since the last Close; without rows it loads FileName when
    // set, else raises "Faltando provedor de dados ou pacote de dados".
    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& f) { m_fileName = f; }

    // ---- Order ----
    // IndexName selects a named index; IndexFieldNames orders ad hoc by "A;B" (ascending,
    // case-sensitive). Setting one clears the other; both empty = natural order. Texts sort
    // alphabetically with accents and case as tie-breakers (lower case first); nulls first.
    const QString& IndexName() const { return m_indexName; }
    void SetIndexName(const QString& name);
    const QString& IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const QString& fields);
    void AddIndex(const QString& name, const QString& fields, TIndexOptions options = 0,
                  const QString& descFields = {}, const QString& caseInsFields = {});
    void DeleteIndex(const QString& name);
    // Searches the active order's leading fields; moves there and returns true when found.
    bool FindKey(const QVariantList& values);
    // Moves to the first row whose key is not below the values.
    void FindNearest(const QVariantList& values);
    // Shows only rows whose leading order fields lie between start and end (inclusive).
    void SetRange(const QVariantList& start, const QVariantList& end);
    void CancelRange();

    // ---- Clones ----
    // Makes this dataset a second cursor on source's rows: edits through either are seen by
    // both, each keeps its own position, order, filter and range. reset = start without
    // filter, order and range; otherwise they are copied from source unless keepSettings
    // keeps this dataset's own. Declared calculated and lookup fields of this dataset stay.
    void CloneCursor(TClientDataSet& source, bool reset, bool keepSettings = false);

    // ---- Change log ----
    bool LogChanges() const;
    void SetLogChanges(bool v);
    int ChangeCount() const;          // rows with pending changes
    void MergeChangeLog();            // pending changes become the original data
    void CancelUpdates();             // undoes every change since the last merge
    void RevertRecord();              // undoes the pending change of the current row
    // Packets: the whole table with its change log (Data) or only the changed rows with
    // their original values and update status (Delta). SetData loads either; a loaded delta
    // shows deleted rows too, UpdateStatus() tells the kind, TField::OldValue the original.
    QByteArray Data() const;
    void SetData(const QByteArray& packet);
    QByteArray Delta() const;
    static TUpdateKind UpdateKindOf(TUpdateStatus s);

    // ---- Aggregates (over the rows shown: filter and range applied) ----
    // Declared like fields; FieldByName(name) finds them. Value is null without rows, except
    // COUNT which is 0, and while AggregatesActive is false.
    TField& AddAggregate(const QString& name, const QString& expression) { return AddAggregateField(name, expression); }
    bool AggregatesActive() const { return m_aggregatesActive; }
    void SetAggregatesActive(bool v);
    QVariant AggregateValue(const QString& name) const;

    // ---- Table files ----
    // Replaces definitions, indexes and rows with the file's and opens; the previous rows
    // stay when the file cannot be read (EUnreadableTableFile; a missing file raises
    // plat::Exception). Declared data fields must exist in the file.
    void LoadFromFile(const QString& path);
    // Posts a pending edit and writes every row (also those a filter or range hides), with
    // the change log merged, atomically: a failure leaves the previous file intact.
    void SaveToFile(const QString& path);
    std::int32_t NextAutoIncValue() const;
    // Sets the number the next inserted row gets (never below one past the highest stored).
    void SetNextAutoIncValue(std::int32_t v);

protected:
    void InternalOpen() override;
    void InternalClose() override;

private:
    void applyIndexSelection();
    void installStore(std::shared_ptr<TRowStore> store, bool open);
    // Closes, lets `install` give the table its new store, then opens; when the open fails the
    // earlier store comes back (and opens again when it was open) and the error goes on.
    void replaceStore(const std::function<void()>& install, bool open);

    TFieldDefs m_fieldDefs;
    TIndexDefs m_pendingIndexDefs;        // index definitions while there is no store
    QString m_indexName;
    QString m_indexFieldNames;
    QString m_fileName;
    bool m_logChanges = true;
};

// Test seam: when set, every table file write calls `probe` after each chunk with the bytes
// written so far; it may raise to simulate a failing disk. An empty function removes it.
void SetTableFileWriteProbe(std::function<void(qint64 written)> probe);

// ---- Copies of datasets ----------------------------------------------------------------------

// Sees the values of a row about to be copied (by field of the source) and may change them or,
// answering false, leave the row out.
using TCopyRowFilter = std::function<bool(QVariantList& values)>;

// Copies the structure and the rows of any dataset into a client table in one pass (the copy
// behind CopiaDataSet and dexcopia::CopiaTabela). A pending edit of the source is posted first;
// the source's position stays. The target gets one field per field of the source (name, type,
// size, required flag; calculated and lookup fields become data fields; a repeated name is
// taken once) and every row the source shows (filter, order and range applied), in that
// order; then AssignRows: the target keeps its index definitions, order, filter and declared
// fields, ends on its first row without a change log, and keeps what it held when the copy
// fails. The target's links are told once.
void CopyDataSet(TClientDataSet& target, TDataSet& source, const TCopyRowFilter& filter = {});

} // namespace plat

// CopyDataSet, then `proc(destino, arg)` on every copied row (the table browsing that row),
// the change log merged and the first row current.
using TProcCopia = std::function<void(plat::TClientDataSet& destino, void* arg)>;
void CopiaDataSet(plat::TClientDataSet& destino, plat::TDataSet& origem,
                  const TProcCopia& proc = {}, void* arg = nullptr);
