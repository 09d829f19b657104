#pragma once
// Datasets on the CV database.
//
//   TDAODataSet  common base: a plat::TDataSet whose rows are the materialised result of a
//                statement, read when the dataset opens. Field types come from the declared
//                column types (VARCHAR(n) String(n), SMALLINT Smallint, INTEGER Integer,
//                DOUBLE Float, TEXT Memo, DATETIME DateTime); computed columns take the
//                type of their values (text String(255), or Memo when longer).
//                Write-through: a dataset with a base table writes each post and delete to
//                that one table, the row located by the key columns; only columns that come
//                from the base table are written (computed and joined columns change in
//                memory only), and only those whose value changed. A write that does not
//                find exactly one row is refused and leaves the database as it was.
//   TDAOQuery    SQL text with :parameters (set by name; text or integer), %macros
//                (identifiers only), a sort clause (SortText) applied when it opens, and a
//                loader for the texts of the SQL catalogue (LoadQuery: text, parameters and
//                the base table with its key in one call).
//   TDAOTable    one table opened by name in the order of an index ("PrimaryKey" or an
//                index name), with FindKey on that index and write-through by primary key.
//
// Every dataset registers itself with its database while open (TDAODatabase::CloseDataSets).
#include "cvdb/DaoDatabase.h"
#include "cvdb/SqlCatalogue.h"
#include "platform/DataSet.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class TDAODataSet : public plat::TDataSet {
public:
    TDAODataSet();
    ~TDAODataSet() override;

    TDAODatabase* Database() const { return m_database; }
    void SetDatabase(TDAODatabase* db);   // while closed

    // The table that edits, inserts and deletes go to, and its key columns. Without a base
    // table the rows are read-only: posting or deleting raises.
    const QString& BaseTable() const { return m_baseTable; }
    const QStringList& BaseKey() const { return m_baseKey; }
    void SetBaseTable(const QString& table, const QStringList& keyColumns);
    // While false edits stay in memory only (the dataset is a scratch copy).
    bool WriteThrough() const { return m_writeThrough; }
    void SetWriteThrough(bool v) { m_writeThrough = v; }

    // Name of the base-table column behind a field ("" for computed and joined columns).
    QString BaseColumnOf(const QString& fieldName) const;

    // Rows read by the last open (for statistics).
    int RowsRead() const { return m_rowsRead; }

protected:
    // The statement to run and its values (macros already substituted by the subclass).
    virtual QString SelectSql() const = 0;
    virtual TDAOParamValues SelectParams() const { return {}; }
    // Applied after the rows are stored (ordering).
    virtual void AfterRowsLoaded() {}

    void InternalOpen() override;
    void InternalClose() override;
    void InternalWritePost(bool inserting, QVariantList& values, const plat::TBookmark& row) override;
    void InternalWriteDelete(const plat::TBookmark& row) override;

    // Hooks for a change log, called after the database accepted a write. `before` holds the
    // row's stored values before the change (empty when inserting), `after` the values the
    // row now has (empty when deleting); both by stored column.
    virtual void RowWritten(bool inserting, const QVariantList& before, const QVariantList& after,
                            const plat::TBookmark& row)
    { (void)inserting; (void)before; (void)after; (void)row; }
    virtual void RowDeleted(const QVariantList& before, const plat::TBookmark& row) { (void)before; (void)row; }

    // Stored values of a row, by column.
    QVariantList StoredRow(const plat::TBookmark& row) const;
    // Stored columns that make up the base table's key ("" key when the dataset has none).
    std::vector<int> KeyColumns() const;
    void CheckDatabase() const;
    // A stored value in the form the database keeps (dates as ISO text, booleans -1/0).
    QVariant ToDatabaseValue(int column, const QVariant& v) const;
    [[noreturn]] void RaiseDatabaseError(const std::exception& e) const;
    // SetBaseTable without the closed-state check (for subclasses while opening).
    void AssignBaseTable(const QString& table, const QStringList& keyColumns);

private:
    friend class TDAODatabase;
    void databaseGone();
    struct ColumnInfo {
        QString baseColumn;       // column of the base table, "" when not from it
        bool withTime = false;    // DateTime values written with their time of day
    };
    void requireBase(const char* operation) const;
    void rereadInserted(QVariantList& values, qint64 rowid);

    TDAODatabase* m_database = nullptr;
    QString m_baseTable;
    QStringList m_baseKey;
    bool m_writeThrough = true;
    std::vector<ColumnInfo> m_columns;   // by stored column, while open
    int m_rowsRead = 0;
};

// A parameter of a query: its name as written, its type and its value.
class TDAOParam {
public:
    enum TType { ptUnknown, ptString, ptInteger, ptFloat };
    TDAOParam() = default;
    TDAOParam(const QString& name, TType type) : m_name(name), m_type(type) {}

    const QString& Name() const { return m_name; }
    TType DataType() const { return m_type; }
    void SetDataType(TType t) { m_type = t; }
    bool IsBound() const { return m_bound; }
    QVariant Value() const { return m_value; }
    QString AsString() const { return m_value.toString(); }
    qint64 AsInteger() const { return m_value.toLongLong(); }

    void SetAsString(const QString& v);
    void SetAsInteger(qint64 v);
    void SetAsFloat(double v);
    void SetValue(const QVariant& v);   // an invalid QVariant binds NULL
    void Clear();                       // binds NULL
    void Unbind() { m_bound = false; m_value = {}; }
    // The value converted to the parameter's type (raises EDAOError when it does not fit).
    QVariant BindValue() const;

private:
    QString m_name;
    TType m_type = ptUnknown;
    QVariant m_value;
    bool m_bound = false;
};

enum TDAOOpenType { dbOpenDynaset, dbOpenSnapshot };

class TDAOQuery : public TDAODataSet {
public:
    TDAOQuery();
    ~TDAOQuery() override;

    // ---- SQL text ----
    const QString& SQL() const { return m_sql; }
    // Replaces the text (while closed). The parameter list follows the text: parameters
    // that remain keep their type and value.
    void SetSQL(const QString& sql);
    // A catalogue query: text, declared parameters and base table with its key.
    void LoadQuery(const jetsql::SqlQuery& q);
    void LoadQuery(const QString& unit, const QString& name);
    const QString& QueryUnit() const { return m_unit; }
    const QString& QueryName() const { return m_queryName; }

    // ---- Parameters ----
    int ParamCount() const { return int(m_params.size()); }
    TDAOParam& Params(int i) { return m_params.at(std::size_t(i)); }
    // Names compare without case. ParamByName raises "Parâmetro 'X' não encontrado".
    TDAOParam* FindParam(const QString& name);
    TDAOParam& ParamByName(const QString& name);

    // ---- Macros (%Name) ----
    QStringList MacroNames() const { return jetsql::macroNames(m_sql); }
    void SetMacro(const QString& name, const QString& value);   // an identifier (table name)
    QString Macro(const QString& name) const;

    // ---- Open type and sort ----
    TDAOOpenType OpenType() const { return m_openType; }
    void SetOpenType(TDAOOpenType t) { m_openType = t; }
    // "COLUMN asc" / "COLUMN desc" (several separated by commas), applied in memory when the
    // query opens; text compares without case. A column the query does not have makes the
    // open fail.
    const QString& SortText() const { return m_sortText; }
    void SetSortText(const QString& s) { m_sortText = s; }

    // The statement as it runs (macros substituted).
    QString ExpandedSql() const;

protected:
    QString SelectSql() const override { return ExpandedSql(); }
    TDAOParamValues SelectParams() const override;
    void AfterRowsLoaded() override;
    void InternalOpen() override;

private:
    void rebuildParams(const QList<jetsql::SqlParam>* declared);

    QString m_sql;
    QString m_unit, m_queryName;
    std::vector<TDAOParam> m_params;
    QHash<QString, QString> m_macros;   // key: name folded
    TDAOOpenType m_openType = dbOpenDynaset;
    QString m_sortText;
};

class TDAOTable : public TDAODataSet {
public:
    TDAOTable();
    ~TDAOTable() override;

    const QString& TableName() const { return m_tableName; }
    void SetTableName(const QString& name);      // while closed; an identifier
    const QString& IndexName() const { return m_indexName; }
    void SetIndexName(const QString& name);      // "PrimaryKey" or an index of the table
    // Key columns of the active index (known once open).
    const QStringList& IndexFields() const { return m_indexFields; }

    // Moves to the row whose leading index columns equal the values; false and no move when
    // absent (Seek with "=").
    bool FindKey(const QVariantList& values);

protected:
    QString SelectSql() const override;
    void AfterRowsLoaded() override;
    void InternalOpen() override;

private:
    QString m_tableName;
    QString m_indexName = QStringLiteral("PrimaryKey");
    QStringList m_indexFields;
};
