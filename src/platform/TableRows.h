#pragma once
// Bulk loads of the table engine: rows gathered outside a dataset and handed to it whole,
// without a notification per row and without a copy.
//
//   TTableRows    rows for one set of field definitions, kept in the engine's columnar form.
//                 Filled row by row (AppendRow: values converted to each field's type, as a
//                 post converts them) or, by loaders that read whole columns, column by column
//                 (SetColumns: cells already in the engine's cell encodings). A dataset takes
//                 the rows as they are: TClientDataSet::AssignRows, or a derived dataset's
//                 LoadStoredRows while it opens.
//   TColumnCells  the cells of one column, in the cell encodings of the table files
//                 (ClientDataSet.h): i32 for Smallint, Integer, Word, AutoInc, Boolean (0/1),
//                 Date (Julian day) and Time (milliseconds of the day); i64 for Largeint,
//                 Currency (value x 10000) and DateTime (dateTimeToCell); f64 for Float; String
//                 and Memo: one UTF-16 arena (text) with an offset and a length per cell; Blob:
//                 one byte arena (bytes) likewise. nulls[i] = 1 marks a null cell; a null cell's
//                 value is ignored.
//
//   plat::TTableRows rows(defs);
//   rows.AppendRow({"BR", "BRASIL"});
//   table.AssignRows(std::move(rows));   // one open, no change log
#include "platform/DataSet.h"

#include <QDateTime>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

class TRowStore;

// Which vector of TColumnCells holds a field type's values.
enum class TCellKind : std::uint8_t { I32, I64, F64, Text, Bytes };
TCellKind CellKindOf(TFieldType t);

struct TColumnCells {
    std::vector<std::uint8_t> nulls;      // one per row, 1 = null
    std::vector<std::int32_t> i32;
    std::vector<std::int64_t> i64;
    std::vector<double> f64;
    std::vector<std::uint32_t> off, len;  // Text / Bytes: place of each cell in its arena
    std::vector<char16_t> text;
    std::vector<char> bytes;

    // Cells for `rows` rows of a field type: the type's vectors sized, every cell null.
    static TColumnCells ForType(TFieldType type, std::uint32_t rows);
};

class TTableRows {
public:
    // Rows a store can hold (row numbers are 32-bit, one value is reserved).
    static constexpr std::uint32_t kMaxRows = 0xFFFFFFFEu;

    explicit TTableRows(const TFieldDefs& defs);   // raises EDatabaseError without definitions
    ~TTableRows();
    TTableRows(TTableRows&&) noexcept;
    TTableRows& operator=(TTableRows&&) noexcept;
    TTableRows(const TTableRows&) = delete;
    TTableRows& operator=(const TTableRows&) = delete;

    const TFieldDefs& FieldDefs() const;
    int RowCount() const;
    void Reserve(int rows);

    // Appends a row; values by definition (missing ones null), converted to each field's type.
    // A value that does not fit raises EDatabaseError naming the field, and the row is not added.
    // AutoInc numbers of a table that takes the rows go on after the highest appended.
    void AppendRow(const QVariantList& values);

    // Sets every column at once, before any row was appended: one TColumnCells per definition,
    // each holding `rows` cells in its type's vector. Raises EDatabaseError (the rows stay
    // empty) when the cells do not match the definitions, an offset or length leaves its
    // arena, or there are too many rows.
    void SetColumns(std::uint32_t rows, std::vector<TColumnCells>&& columns);

private:
    friend class TDataSet;
    friend class TDataSetAccess;
    std::shared_ptr<TRowStore> takeStore();   // the rows leave; this object is empty after
    std::shared_ptr<TRowStore> m_store;
};

// ---- Values and cell encodings --------------------------------------------------------------

// Converts any value to the canonical QVariant of a field type: what a field of that type
// stores and returns. An invalid QVariant (null) stays invalid; an empty text becomes null for
// non-text types; String texts are cut to `size`. Raises EDatabaseError naming `fieldName`
// when the value does not fit.
QVariant toCanonical(TFieldType type, int size, const QVariant& v, const QString& fieldName);
// Text form of a canonical value, as TField::AsString gives it.
QString canonicalToText(TFieldType type, const QVariant& v);
// The DateTime cell of a date and time, and back.
std::int64_t dateTimeToCell(const QDateTime& dt);
QDateTime cellToDateTime(std::int64_t v);

} // namespace plat
