#pragma once
// The CV database was a Jet (Access) database; here it is SQLite. Its queries keep their
// Jet flavour: Jet's built-in functions are registered on the connection under their Jet
// names, %Macro names are replaced before prepare (identifiers only: a value never becomes
// SQL), and :parameters are bound by name without regard to letter case.
//
// Jet functions registered (names are case-insensitive in SQL):
//   Mid(s, start[, len])  Left(s, n)  Right(s, n)  Len(s)  InStr([start,] s, find[, compare])
//   UCase(s)  LCase(s)  Trim(s)  LTrim(s)  RTrim(s)  Val(s)  CInt(x)  CLng(x)  CStr(x)
//   Year(d)  Month(d)  Day(d)  Format(x[, fmt])  Nz(x[, default])  IsNull(x)  Now()  Date()
//   InList(value, "a,b,c")  (membership in a comma-separated list; stands in for Jet's
//                            text macros that pasted value lists into IN (...))
// IIf is SQLite's own iif(), which already has Jet's semantics (a null condition takes the
// false branch). LEFT, RIGHT and ISNULL are SQLite keywords, so calls are written
// [Left](...), [Right](...) and [IsNull](...). LIKE follows Jet's wildcards
// (* ? # [list] [!list]) and ignores letter case.
// Jet's run-time errors ("Uso inválido de Nulo", "Tipos incompatíveis", ...) become SQLite
// errors of the statement.
// Dates are ISO text: 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM:SS'; Year/Month/Day also read
// 'dd/MM/yyyy' and Jet's day numbers (days since 1899-12-30).
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/Exceptions.h"

struct sqlite3;
struct sqlite3_stmt;

namespace jetsql {

DEX_DECLARE_EXCEPTION(JetSqlError, plat::Exception)

struct Options {
    bool jetLike = true;   // LIKE with Jet wildcards instead of SQLite's % and _
};

// Registers the functions above on `db`. Raises JetSqlError when SQLite refuses one.
void registerJetFunctions(sqlite3* db, const Options& options = {});

// True for a plain identifier: a letter or '_' followed by letters, digits or '_'.
bool isIdentifier(const QString& text);

// Names of the %Macro references of a statement, in order of first appearance and each
// once (compared without case); text inside quotes, brackets and comments is ignored.
QStringList macroNames(const QString& sql);

// Replaces every %Macro by its value (macro names match without case). Raises JetSqlError
// when a macro has no value or a value is not an identifier.
QString substituteMacros(const QString& sql, const QHash<QString, QString>& values);

// Names of the :parameters of a statement (without the colon), first spelling kept, each
// once (compared without case), in order of first appearance.
QStringList parameterNames(const QString& sql);

// Binds `value` to every parameter of `stmt` whose name equals `name` ignoring case (with
// or without the leading colon). Returns the number of slots bound (0 when the statement
// has no such parameter). Null/invalid variants bind NULL, booleans Jet's -1/0, dates ISO
// text.
int bindParameter(sqlite3_stmt* stmt, const QString& name, const QVariant& value);
bool hasParameter(sqlite3_stmt* stmt, const QString& name);

// A column value as a variant: integer (qlonglong), double, QString, QByteArray or null.
QVariant columnValue(sqlite3_stmt* stmt, int column);

// A prepared statement that finalizes itself.
class Statement {
public:
    // Substitutes the macros, then prepares. Raises JetSqlError with SQLite's message.
    Statement(sqlite3* db, const QString& sql, const QHash<QString, QString>& macros = {});
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* handle() const { return m_stmt; }
    QString sql() const { return m_sql; }

    // As bindParameter; raises JetSqlError when the statement has no such parameter.
    void bind(const QString& name, const QVariant& value);
    // As bindParameter; returns the number of slots bound.
    int bindIfPresent(const QString& name, const QVariant& value);

    bool step();                          // true while a row is available; raises on error
    void reset();                         // ready to run again (bindings are kept)
    int execute();                        // runs to the end; returns the rows it changed

    int columnCount() const;
    QString columnName(int column) const;
    int columnIndex(const QString& name) const;   // ignoring case; -1 when absent
    QVariant value(int column) const;
    QVariant value(const QString& name) const;    // raises when there is no such column

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
};

} // namespace jetsql
