#pragma once
// In-memory dataset engine: the common dataset base that every table and query of the
// product derives from. A dataset is a cursor over rows kept in a columnar row store;
// fields read and write the cursor's current record; data-aware controls follow it
// through data sources and data links.
//
//   TDataSet        abstract base: fields, states, navigation, editing, bookmarks,
//                   locate/lookup, text filters and OnFilterRecord, events, controls
//                   notification, update status. Rows live in memory (TRowStore).
//                   Derived classes fill the rows on open (InternalOpen) and may write
//                   posts and deletes through to a database (InternalWritePost/Delete).
//   TClientDataSet  (ClientDataSet.h) field and index definitions, indexes, clones,
//                   change log, aggregates and table files (*.cds).
//   TField          one column of the current record.
//   TDataSource / TDataLink   the observer link used by data-aware widgets.
//   TTableRows      (TableRows.h) rows handed to a dataset whole: bulk loads and copies.
//
// Sources: DataSet.cpp (life, stores), DataSetFields.cpp, DataSetView.cpp (the cursor,
// navigation, bookmarks, order and range, rows for grids), DataSetEditing.cpp,
// DataSetFilter.cpp (filters, searching), DataSetNotify.cpp (links, store notifications). The
// cursor's state is a TCursorState of its own (CursorState_p.h, internal like every *_p.h).
//
// Names compare without regard to letter case everywhere (fields, indexes, aggregates).
// Null and empty text are distinct: AsString() of a null field is a null QString,
// AsVariant() of a null field is an invalid QVariant, Clear() (or an invalid QVariant)
// stores null, SetAsString("") stores empty text in text fields. Numeric, date and
// boolean fields store null for an empty text.
//
// Everything runs on one thread; datasets are not thread-safe.
#include "platform/Exceptions.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace plat {

// ---- Errors -----------------------------------------------------------------------------

// Any dataset failure (unknown field, wrong state, conversion, required field, ...).
DEX_DECLARE_EXCEPTION(EDatabaseError, Exception)
// A filter text that does not parse, names an unknown field or compares incompatible values.
// The message names the filter text.
DEX_DECLARE_EXCEPTION(EFilterError, EDatabaseError)
// A table file that is truncated, corrupt, of another format or of a newer format version.
DEX_DECLARE_EXCEPTION(EUnreadableTableFile, EDatabaseError)
// Silent abort: event handlers raise it (Abort()) to stop an operation without a message;
// callers that show errors ignore it.
DEX_DECLARE_EXCEPTION(EAbort, Exception)
[[noreturn]] void Abort();

// ---- Enumerations (the stored numbers of TFieldType are part of the table file format) ---

enum TFieldType : std::uint8_t {
    ftUnknown = 0,
    ftString = 1,    // text of at most Size characters (longer texts are cut); Size <= 0: unbounded
    ftSmallint = 2,  // 16-bit signed
    ftInteger = 3,   // 32-bit signed
    ftWord = 4,      // 16-bit unsigned
    ftBoolean = 5,
    ftFloat = 6,     // 64-bit floating point
    ftCurrency = 7,  // fixed point, 4 decimals, kept exact
    ftDate = 8,
    ftTime = 9,
    ftDateTime = 10, // date and time to the millisecond, without time zone
    ftAutoInc = 11,  // 32-bit, numbered by the table on insert, read-only
    ftLargeint = 12, // 64-bit signed
    ftMemo = 13,     // text of unbounded length
    ftBlob = 14,     // bytes
};
constexpr int kFieldTypeCount = 15;

QString FieldTypeName(TFieldType t);                 // "String", "Smallint", ... "Blob"
TFieldType FieldTypeFromName(const QString& name);  // ignoring case; ftUnknown when unknown
bool IsTextType(TFieldType t);       // String, Memo
bool IsIntegerType(TFieldType t);    // Smallint, Integer, Word, AutoInc, Largeint
bool IsNumericType(TFieldType t);    // integers, Float, Currency
bool IsDateTimeType(TFieldType t);   // Date, Time, DateTime

enum TFieldKind : std::uint8_t { fkData, fkCalculated, fkLookup, fkAggregate };

enum TDataSetState : std::uint8_t {
    dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsOpening
};

enum TUpdateStatus : std::uint8_t { usUnmodified, usModified, usInserted, usDeleted };
// Update kinds of a change packet, as apply-updates components number them.
enum TUpdateKind : std::uint8_t { ukModify = 0, ukInsert = 1, ukDelete = 2 };

enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

// Filter texts compare text case-sensitively unless foCaseInsensitive is set.
// Wildcards exist only in LIKE ('%' any run, '_' one character); '*' is an ordinary character.
enum TFilterOption : unsigned { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = unsigned;

enum TIndexOption : unsigned { ixPrimary = 1, ixUnique = 2, ixDescending = 4, ixCaseInsensitive = 8 };
using TIndexOptions = unsigned;

// Data events sent to data sources and their links.
enum TDataEvent : std::uint8_t {
    deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange,
    deUpdateRecord, deUpdateState, deCheckBrowseMode, deFocusControl
};

// ---- Process-wide text formats of field values ----------------------------------------------

// How AsString/SetAsString render and read dates, times and decimals (Qt format strings).
// Defaults follow the product's Brazilian formats; the decimal separator defaults to the
// current QLocale's.
struct TFormatSettings {
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy");
    QString longTimeFormat = QStringLiteral("hh:mm:ss");
    QChar decimalSeparator;   // null: QLocale().decimalPoint()
};
TFormatSettings& FormatSettings();

// ---- Definitions ---------------------------------------------------------------------------

struct TFieldDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;            // characters of a String; 0 elsewhere
    bool Required = false;
    bool ReadOnly = false;   // AutoInc fields are always read-only
};

class TFieldDefs {
public:
    TFieldDef& Add(const QString& name, TFieldType type, int size = 0, bool required = false);
    void Clear() { m_defs.clear(); }
    int Count() const { return int(m_defs.size()); }
    TFieldDef& operator[](int i) { return m_defs.at(std::size_t(i)); }
    const TFieldDef& operator[](int i) const { return m_defs.at(std::size_t(i)); }
    int IndexOf(const QString& name) const;          // ignoring case; -1 when absent
    const TFieldDef* Find(const QString& name) const;
    void Update() {}                                  // definitions are always current
    auto begin() const { return m_defs.begin(); }
    auto end() const { return m_defs.end(); }
    bool operator==(const TFieldDefs&) const;
private:
    std::vector<TFieldDef> m_defs;
};

struct TIndexDef {
    QString Name;
    QString Fields;          // "A;B"
    TIndexOptions Options = 0;
    QString DescFields;      // fields of Fields sorted descending ("" = none; ixDescending = all)
    QString CaseInsFields;   // fields of Fields compared ignoring case (ixCaseInsensitive = all)
};

class TIndexDefs {
public:
    TIndexDef& Add(const QString& name, const QString& fields, TIndexOptions options = 0,
                   const QString& descFields = {}, const QString& caseInsFields = {});
    void Clear() { m_defs.clear(); }
    int Count() const { return int(m_defs.size()); }
    TIndexDef& operator[](int i) { return m_defs.at(std::size_t(i)); }
    const TIndexDef& operator[](int i) const { return m_defs.at(std::size_t(i)); }
    int IndexOf(const QString& name) const;          // ignoring case; -1 when absent
    const TIndexDef* Find(const QString& name) const;
    void Remove(int i) { m_defs.erase(m_defs.begin() + i); }
    void Update() {}                                  // definitions are always current
    auto begin() const { return m_defs.begin(); }
    auto end() const { return m_defs.end(); }
private:
    std::vector<TIndexDef> m_defs;
};

// ---- Bookmark ----------------------------------------------------------------------------------

// Identifies a row of a row store for as long as the row exists; stays valid across
// edits, sorting, filtering and the compaction of the store. Clones share bookmarks.
struct TBookmark {
    std::uint64_t store = 0;   // 0: no bookmark
    std::uint32_t row = 0;     // row key, unique within its store, never reused
    bool IsNull() const { return store == 0; }
    // The row key as a 32-bit integer (change logs that key rows by bookmark use it).
    std::int32_t RowKey() const { return std::int32_t(row); }
    bool operator==(const TBookmark&) const = default;
};

class TDataSet;
class TDataSource;
class TRowStore;
class TFilterExpr;
class TTableRows;
class TCursorState;

// One key of an order: a stored column, descending or not, texts compared ignoring case or not.
struct TIndexKey {
    int column = -1;
    bool descending = false;
    bool caseInsensitive = false;
};

// ---- Field -------------------------------------------------------------------------------------

class TField {
public:
    using TFieldNotifyEvent = std::function<void(TField&)>;
    using TFieldGetTextEvent = std::function<void(TField&, QString& text, bool displayText)>;
    using TFieldSetTextEvent = std::function<void(TField&, const QString& text)>;

    TDataSet* DataSet() const { return m_dataSet; }
    const QString& FieldName() const { return m_name; }
    TFieldType DataType() const { return m_type; }
    TFieldKind FieldKind() const { return m_kind; }
    int Size() const { return m_size; }
    int Index() const;                 // position in the dataset's Fields (-1 for aggregates)
    int FieldNo() const { return Index() + 1; }
    bool IsCalculated() const { return m_kind == fkCalculated || m_kind == fkLookup; }

    bool Required() const { return m_required; }
    void SetRequired(bool v) { m_required = v; }
    bool ReadOnly() const { return m_readOnly || m_type == ftAutoInc || m_kind == fkAggregate; }
    void SetReadOnly(bool v) { m_readOnly = v; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool v);
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void SetDisplayLabel(const QString& v);
    QString DisplayName() const { return DisplayLabel(); }
    int DisplayWidth() const;          // characters; default from the size or the type
    void SetDisplayWidth(int v);
    // Formats for widgets: Delphi-style patterns ("#,##0.00", "d/m/yyyy h:nn") and masks.
    const QString& DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& v) { m_displayFormat = v; }
    const QString& EditFormat() const { return m_editFormat; }
    void SetEditFormat(const QString& v) { m_editFormat = v; }
    const QString& EditMask() const { return m_editMask; }
    void SetEditMask(const QString& v) { m_editMask = v; }

    // Lookup fields: value = LookupResultField of the first row of LookupDataSet whose
    // LookupKeyFields equal this dataset's KeyFields ("A;B" lists of the same length).
    TDataSet* LookupDataSet() const { return m_lookupDataSet; }
    const QString& KeyFields() const { return m_keyFields; }
    const QString& LookupKeyFields() const { return m_lookupKeyFields; }
    const QString& LookupResultField() const { return m_lookupResultField; }
    void SetLookupDataSet(TDataSet* ds);
    void SetKeyFields(const QString& v) { m_keyFields = v; }
    void SetLookupKeyFields(const QString& v) { m_lookupKeyFields = v; }
    void SetLookupResultField(const QString& v) { m_lookupResultField = v; }

    // Aggregate fields: the expression ("COUNT(*)", "MAX(F)", "MIN(F)", "SUM(F)", "AVG(F)",
    // "COUNT(F)") over the rows the dataset shows (filter and range applied).
    const QString& Expression() const { return m_expression; }

    // ---- Values of the current record ----
    bool IsNull() const;
    QVariant AsVariant() const;        // invalid QVariant when null
    // The current record's text as stored, without a copy, for readers of many rows. False
    // when the field cannot be read so (not a stored text field, or the record is being
    // edited): read AsVariant then. Otherwise `null` tells a null cell (as AsVariant would)
    // and `text` views the stored characters until the table changes or its cursor moves.
    bool StoredText(QStringView& text, bool& null) const;
    QVariant Value() const { return AsVariant(); }
    QString AsString() const;          // null QString when null
    std::int32_t AsInteger() const;    // 0 when null; text that is not a number raises
    std::int64_t AsLargeInt() const;
    double AsFloat() const;            // 0 when null
    double AsCurrency() const { return AsFloat(); }
    bool AsBoolean() const;            // false when null
    QDateTime AsDateTime() const;      // invalid when null
    QDate AsDate() const;
    QTime AsTime() const;
    QByteArray AsBytes() const;
    // Texts for widgets: DisplayText uses DisplayFormat, Text uses EditFormat; OnGetText wins.
    QString DisplayText() const;
    QString Text() const;

    // Setters convert to the field's type (raising EDatabaseError with the field's name when
    // the value does not fit) and need the dataset in edit or insert state (calculated
    // fields: in OnCalcFields). OnValidate sees the new value and may raise to refuse it;
    // OnChange follows the change.
    void SetAsVariant(const QVariant& v) { setChecked(v, false); }
    void SetValue(const QVariant& v) { SetAsVariant(v); }
    void SetAsString(const QString& v);
    void SetAsInteger(std::int32_t v);
    void SetAsLargeInt(std::int64_t v);
    void SetAsFloat(double v);
    void SetAsCurrency(double v) { SetAsFloat(v); }
    void SetAsBoolean(bool v);
    void SetAsDateTime(const QDateTime& v);
    void SetAsDate(const QDate& v);
    void SetAsTime(const QTime& v);
    void SetAsBytes(const QByteArray& v);
    void SetText(const QString& v);    // through OnSetText when set, else SetAsString
    void Clear();                      // stores null
    // Stores a value even in a read-only or AutoInc field (copying rows, restoring values).
    void ForceValue(const QVariant& v);

    // Value before the record's pending changes: the original value of a changed row of the
    // change log (null for an inserted row); the current value otherwise.
    QVariant OldValue() const;
    // In edit state the value being edited; for a changed row of a change log (delta), the
    // new value when it differs from the original, else an invalid QVariant.
    QVariant NewValue() const;
    bool CanModify() const;
    void FocusControl();               // asks the bound control to take the focus

    TFieldNotifyEvent OnValidate;
    TFieldNotifyEvent OnChange;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;
    ~TField();

private:
    friend class TDataSet;
    friend class TFilterExpr;
    friend class TDataSetAccess;
    TField(TDataSet* ds, const QString& name, TFieldType type, int size, TFieldKind kind);
    void setChecked(const QVariant& v, bool force);
    QString formatValue(const QVariant& v, const QString& format) const;

    TDataSet* m_dataSet = nullptr;
    QString m_name;
    TFieldType m_type = ftUnknown;
    TFieldKind m_kind = fkData;
    int m_size = 0;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_visible = true;
    bool m_declared = false;     // declared in code (survives close), else created on open
    int m_displayWidth = -1;
    int m_column = -1;           // data fields: column of the row store while open
    int m_calcSlot = -1;         // calculated/lookup fields: slot in the calculated values
    QString m_displayLabel, m_displayFormat, m_editFormat, m_editMask;
    TDataSet* m_lookupDataSet = nullptr;
    QString m_keyFields, m_lookupKeyFields, m_lookupResultField;
    QString m_expression;
    bool m_validating = false;
    QVariant m_validatingValue;
};

// ---- Data source and data link ---------------------------------------------------------------

// The observer side of a dataset: widgets derive from TDataLink and bind it to a data source.
// The link is told about opening/closing, data, scrolling, record and state changes; before a
// post the dataset asks it to write pending edits (UpdateData).
class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return m_source; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const;
    bool Active() const;           // the dataset is open
    bool Editing() const;          // the dataset is in edit or insert state
    bool Edit();                   // starts editing when the source allows (AutoEdit); true when editing
    void UpdateRecord();           // asks this link to write its pending edit (UpdateData)
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }

protected:
    virtual void ActiveChanged() {}
    virtual void DataSetChanged() {}
    virtual void DataSetScrolled(int distance) { (void)distance; DataSetChanged(); }
    virtual void RecordChanged(TField* field) { (void)field; }
    virtual void EditingChanged() {}
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void UpdateData() {}
    virtual void CheckBrowseMode() {}
    virtual void FocusControl(TField* field) { (void)field; }

private:
    friend class TDataSource;
    void dataEvent(TDataEvent event, TField* field, int info);
    TDataSource* m_source = nullptr;
    bool m_readOnly = false;
    bool m_active = false;
    bool m_editing = false;
    bool m_updating = false;
};

class TDataSource {
public:
    explicit TDataSource(TDataSet* dataSet = nullptr);
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet* ds);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool v);
    bool AutoEdit() const { return m_autoEdit; }
    void SetAutoEdit(bool v) { m_autoEdit = v; }
    TDataSetState State() const;
    void Edit();                      // starts editing when AutoEdit and browsing
    bool IsLinkedTo(const TDataSet* ds) const { return m_dataSet == ds; }

    std::function<void(TDataSource&)> OnStateChange;
    std::function<void(TDataSource&, TField*)> OnDataChange;  // field null: whole record
    std::function<void(TDataSource&)> OnUpdateData;

private:
    friend class TDataSet;
    friend class TDataLink;
    void dataEvent(TDataEvent event, TField* field, int info);
    void notifyLinks(TDataEvent event, TField* field, int info);
    TDataSet* m_dataSet = nullptr;
    std::vector<TDataLink*> m_links;
    bool m_enabled = true;
    bool m_autoEdit = true;
    TDataSetState m_state = dsInactive;
};

// ---- Dataset -------------------------------------------------------------------------------------

class TDataSet {
public:
    using TDataSetNotifyEvent = std::function<void(TDataSet&)>;
    using TFilterRecordEvent = std::function<void(TDataSet&, bool& accept)>;

    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    // A name for messages (component name: "cdsOutraAtuacao").
    const QString& Name() const { return m_name; }
    void SetName(const QString& n) { m_name = n; }

    // ---- Opening ----
    void Open();
    void Close();
    bool Active() const { return m_state != dsInactive; }
    void SetActive(bool v) { v ? Open() : Close(); }
    TDataSetState State() const { return m_state; }
    void Refresh();                    // re-applies filter, order and range; keeps the record

    // ---- Fields ----
    // Fields of the open dataset: declared data fields (when any were declared only those),
    // otherwise one field per stored column; then declared calculated and lookup fields.
    int FieldCount() const { return int(m_fields.size()); }
    TField& Fields(int i) const { return *m_fields.at(std::size_t(i)); }
    TField& FieldByName(const QString& name) const;   // raises "Campo 'X' não encontrado"
    TField* FindField(const QString& name) const;     // also finds aggregate fields
    QStringList FieldNames() const;
    QVariant FieldValue(const QString& name) const { return FieldByName(name).AsVariant(); }
    void SetFieldValue(const QString& name, const QVariant& v) { FieldByName(name).SetAsVariant(v); }
    // Values of several fields "A;B": one value, or a QVariantList for two or more.
    QVariant FieldValues(const QString& names) const;
    // Declaring fields in code (while inactive). Declared fields keep their settings and
    // events across Close/Open; data fields bind by name to the stored columns on open.
    TField& AddField(const QString& name, TFieldType type, int size = 0, bool required = false);
    TField& AddCalcField(const QString& name, TFieldType type, int size = 0);
    TField& AddLookupField(const QString& name, TFieldType type, int size, const QString& keyFields,
                           TDataSet* lookupDataSet, const QString& lookupKeyFields,
                           const QString& lookupResultField);
    TField& AddAggregateField(const QString& name, const QString& expression);
    void RemoveDeclaredFields();       // forgets every declared field (while inactive)
    int AggregateFieldCount() const { return int(m_aggFields.size()); }
    TField& AggregateFields(int i) const { return *m_aggFields.at(std::size_t(i)); }

    // ---- Navigation (over the rows the cursor shows: filter, order and range applied) ----
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);          // rows actually moved
    bool Eof() const;
    bool Bof() const;
    bool IsEmpty() const;
    int RecordCount() const;           // rows shown (the pending insert not counted)
    int RecNo() const;                 // 1-based position, 0 when empty, -1 while inserting
    void SetRecNo(int recNo);

    // ---- Bookmarks ----
    TBookmark GetBookmark() const;     // null bookmark when there is no current row
    void GotoBookmark(const TBookmark& b);      // raises when the row is not shown
    bool BookmarkValid(const TBookmark& b) const;  // the row exists and is shown
    int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;  // by shown position

    // ---- Editing ----
    void Edit();                       // an empty dataset inserts instead
    void Insert();                     // a new row before the current one
    void Append();                     // a new row at the end
    void Post();
    void Cancel();
    void Delete();
    void AppendRecord(const QVariantList& values);  // by field position; invalid = leave null
    void InsertRecord(const QVariantList& values);
    void CheckBrowseMode();            // posts a pending edit or insert
    void UpdateRecord();               // lets bound controls write their pending edits
    bool Modified() const { return m_modified; }
    bool CanModify() const { return !m_readOnly; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }
    TUpdateStatus UpdateStatus() const;   // of the current row

    // ---- Searching ----
    // Moves to the first shown row whose fields "A;B" equal the values (a single value or a
    // QVariantList). loCaseInsensitive compares texts ignoring case; loPartialKey accepts
    // texts that begin with the key. Values convert to each field's type; a null value
    // matches null. Returns false and stays put when nothing matches.
    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = 0);
    // The result fields "X;Y" of the first matching shown row (QVariantList for several),
    // without moving; an invalid QVariant when nothing matches.
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);

    // ---- Filtering ----
    // Filter text: comparisons = <> < > <= >=, LIKE with % and _, IN (...), IS [NOT] NULL,
    // AND, OR, NOT, parentheses, 'quoted text' ('' for a quote), numbers, TRUE/FALSE, field
    // names ignoring case (also [bracketed]). Literals convert to the compared field's type.
    // Comparisons with null are unknown and never pass. An empty text lets every row pass.
    const QString& Filter() const;
    void SetFilter(const QString& text);       // raises EFilterError (state unchanged) when bad
    bool Filtered() const;
    void SetFiltered(bool v);                   // raises EFilterError when the text is bad
    TFilterOptions FilterOptions() const;
    void SetFilterOptions(TFilterOptions o);
    // Row filter in code; runs in dsFilter state on each row while Filtered. Changing what the
    // handler accepts needs Refresh() (or toggling Filtered) to take effect.
    TFilterRecordEvent OnFilterRecord;
    void SetOnFilterRecord(TFilterRecordEvent handler);  // also refilters when open

    // ---- Controls ----
    void DisableControls();
    void EnableControls();             // when the count reaches 0 the links see the whole data anew
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // ---- Rows for grids (shown rows; while inserting, the new row is shown at its place) ----
    int ViewRowCount() const;
    int CurrentViewRow() const;        // -1 when none
    QVariant ViewValue(int viewRow, int fieldIndex) const;   // computes calculated fields
    QString ViewDisplayText(int viewRow, int fieldIndex) const;
    TUpdateStatus ViewUpdateStatus(int viewRow) const;
    TBookmark ViewBookmark(int viewRow) const;
    void MoveToViewRow(int viewRow);   // scrolls with the usual events

    // ---- Events ----
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;

protected:
    // ---- Subclass interface ----
    // Establishes the row store (LoadStoredRows, CreateStore/AppendStoredRow, or AttachStore).
    // Raise to refuse.
    virtual void InternalOpen() = 0;
    // Called after the cursor is closed; the store is kept unless the subclass drops it.
    virtual void InternalClose() {}
    // Write-through of a post, after BeforePost and the required-field check and before the
    // in-memory row changes. `values` holds the row by stored column; a subclass may adjust
    // them (values generated by a database). `row` is null when inserting. Raising aborts the
    // post and the dataset stays in edit or insert state.
    virtual void InternalWritePost(bool inserting, QVariantList& values, const TBookmark& row)
    { (void)inserting; (void)values; (void)row; }
    // Write-through of a delete before the in-memory row goes. Raising aborts the delete.
    virtual void InternalWriteDelete(const TBookmark& row) { (void)row; }

    // Store management for subclasses.
    void CreateStore(const TFieldDefs& defs);            // a new empty store with these columns
    void AttachStore(std::shared_ptr<TRowStore> store);  // shares rows (clones)
    void DropStore();
    const std::shared_ptr<TRowStore>& Store() const { return m_store; }
    bool HasStore() const { return bool(m_store); }
    // Bulk load: the rows become this dataset's stored rows, in a store of their own (other
    // cursors on the previous store keep it); no change log. Inactive or opening (from
    // InternalOpen): Open shows them. Open: the rows must have the stored definitions, the
    // cursor goes to the first row and the links are told once. Raises EDatabaseError while
    // editing or inserting.
    void LoadStoredRows(TTableRows&& rows);
    // Appends a row as loaded data (no events, no change log); values by stored column. The
    // cursors are told at every row: loads of many rows use LoadStoredRows.
    TBookmark AppendStoredRow(const QVariantList& values);
    void ClearStoredRows();
    const TFieldDefs& StoredFieldDefs() const;
    QVariant StoredValue(const TBookmark& row, int column) const;

    // ---- Ordering and range (made public by TClientDataSet) ----
    using IndexKey = TIndexKey;
    void SetOrdering(std::vector<IndexKey> keys);        // empty: natural order
    const std::vector<IndexKey>& Ordering() const;
    std::vector<IndexKey> KeysForFields(const QString& fields, const QString& descFields,
                                        const QString& caseInsFields, TIndexOptions options) const;
    bool FindKeyValues(const QVariantList& values, bool nearest);
    void SetRangeValues(const QVariantList& start, const QVariantList& end);
    void ClearRange();
    bool HasRange() const;
    // Aggregate of the shown rows ("MAX(F)" ...); raises EDatabaseError for a bad expression.
    QVariant ComputeAggregate(const QString& expression) const;
    bool m_aggregatesActive = true;
    // Copies this cursor's filter, order and range to another cursor on the same store.
    void CopyCursorSettingsTo(TDataSet& other) const;
    void PositionLike(const TDataSet& other);            // same row as another cursor
    void DataEvent(TDataEvent event, TField* field = nullptr, int info = 0);
    [[noreturn]] void RaiseError(const QString& message) const;   // EDatabaseError naming the dataset
    std::vector<const TField*> declaredDataFields() const;

private:
    friend class TField;
    friend class TDataSource;
    friend class TRowStore;
    friend class TFilterExpr;
    friend class TDataSetAccess;

    struct ActiveRecord {
        int slot = -1;                       // row store slot
        QVariantList* buffer = nullptr;      // edit buffer (edit/insert)
    };
    enum class StoreChange { RowInserted, RowChanged, RowDeleted, Reset };

    // store notifications
    void storeChanged(StoreChange change, std::uint32_t slot);
    // The row store slot shown at a view row other than the one being inserted (the rows
    // below an inserted one sit one row lower in the view than in the cursor).
    std::uint32_t slotOfViewRow(int viewRow) const;
    // fields
    TField* makeField(const QString& name, TFieldType type, int size, TFieldKind kind, bool declared);
    void bindFields();
    void unbindFields();
    ActiveRecord activeRecord() const;
    QVariant fieldValue(const TField& f) const;
    bool storedText(const TField& f, QStringView& text, bool& null) const;
    void setFieldValue(TField& f, const QVariant& converted);
    QVariant computedValue(const TField& f) const;
    void ensureCalcFields() const;
    void computeCalcFor(const ActiveRecord& rec) const;
    QVariant lookupValueFor(const TField& f) const;
    QVariant valueAtSlot(const TField& f, int slot) const;  // any field, any row (calc too)
    QVariant aggregateFieldValue(const TField& f) const;
    // view (the cursor: CursorState_p.h); the inline ones are defined in DataSetImpl_p.h
    inline void ensureView() const;
    void rebuildView() const;
    inline bool filterPasses(std::uint32_t slot) const;   // text filter and OnFilterRecord (while filtered)
    inline bool rowPasses(std::uint32_t slot) const;   // shown: visible, filter, range
    inline bool viewEmpty() const;                 // no row shown (the view brought up to date)
    int viewIndexOf(std::uint32_t slot) const;
    inline void syncPosition() const;
    inline int currentSlot() const;
    void setCurrentByIndex(int index) const;
    void doScroll(const std::function<void()>& move);
    void resetCursorAfterChange();
    // editing
    void beginInsertAppend(bool append);
    void checkActive() const;
    void checkRequiredFields();
    void checkUniqueIndexes(const QVariantList& values, int selfSlot) const;
    void freeEditBuffer();
    void compileFilter(const QString& text, TFilterOptions options, bool filtered);
    bool findRow(const std::vector<TField*>& fields, const QVariantList& values, TLocateOptions options,
                 int* viewIndexOut) const;
    std::vector<TField*> fieldList(const QString& names) const;
    void notifyLookupClientsGone();
    void invalidateCalc() const { m_calcValid = false; }
    void invalidateAggregates() const { m_aggValid = false; }

    QString m_name;
    TDataSetState m_state = dsInactive;
    std::shared_ptr<TRowStore> m_store;
    std::vector<TField*> m_fields;                   // shown fields, in order
    std::vector<std::unique_ptr<TField>> m_declared; // declared in code
    std::vector<std::unique_ptr<TField>> m_dynamic;  // created on open
    std::vector<TField*> m_aggFields;
    std::vector<TField*> m_lookupClients;            // lookup fields of other datasets on this one

    // cursor: order, filter, range, the rows shown and the position among them
    std::unique_ptr<TCursorState> m_cursor;

    // editing
    QVariantList m_editBuffer;                       // by stored column
    std::uint32_t m_editRow = 0;                     // row key being edited
    bool m_insertAppend = false;
    bool m_hasInsertBefore = false;
    std::uint32_t m_insertBefore = 0;                // row key the new row goes before
    int m_insertViewIndex = -1;
    bool m_modified = false;
    bool m_readOnly = false;
    std::vector<std::pair<int, std::int32_t>> m_autoIncTaken;   // numbers given to the pending insert
    void returnUnusedAutoInc();

    // calculated values of the active record
    mutable std::vector<QVariant> m_calcValues;
    mutable bool m_calcValid = false;
    mutable int m_calcSlot = -2;
    mutable bool m_inCalc = false;
    ActiveRecord m_tempRecord;                       // dsCalcFields / dsFilter target
    bool m_useTemp = false;

    mutable std::vector<QVariant> m_aggValues;
    mutable bool m_aggValid = false;

    // links
    std::vector<TDataSource*> m_dataSources;
    int m_disableCount = 0;
    bool m_pendingLayout = false;
};

} // namespace plat
