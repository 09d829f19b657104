#pragma once
// The SQL texts of the data modules, one file per unit (src/cvdb/sql/<unit>.sql, compiled
// into the library). Each block of a file is one query of the unit:
//   -- @query dstPesquisador
//   -- @params NROID:text, Ano1:text, pSeqAtiv:int     (optional)
//   -- @base EN_RECURSO_HUMANO key NRO_ID_TARQ          (optional: rows edited through it)
//   -- any other comment line describes the query
//   SELECT ...
// See src/cvdb/sql/README.txt for the rules.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "cvdb/JetSql.h"

namespace jetsql {

struct SqlParam {
    enum class Type { Text, Int, Real };
    QString name;
    Type type = Type::Text;
};

struct SqlQuery {
    QString unit;
    QString name;
    QString comment;          // the free comment lines of the header, joined by '\n'
    QString sql;              // as written, macros not yet substituted
    QList<SqlParam> params;   // as declared by @params
    QString baseTable;        // empty when the query is read-only
    QStringList baseKey;      // key columns of baseTable
    QStringList macros;       // %Macro names used by the text

    const SqlParam* param(const QString& name) const;   // ignoring case; null when absent
};

class SqlCatalogue {
public:
    SqlCatalogue() = default;

    // The unit files compiled into the library, loaded on first use.
    static const SqlCatalogue& embedded();

    // Parses one unit file. Raises JetSqlError naming the unit and line on a format error,
    // a duplicate query name, a parameter used but not declared (or declared but unused), or
    // a bad @base line.
    void addUnit(const QString& unit, const QString& text);

    QStringList units() const;
    QList<const SqlQuery*> queries(const QString& unit) const;   // in file order
    QList<const SqlQuery*> allQueries() const;

    // Unit and query names match without regard to case.
    const SqlQuery* find(const QString& unit, const QString& name) const;
    const SqlQuery& query(const QString& unit, const QString& name) const;   // raises when absent

private:
    QStringList m_units;                        // first spelling, file order
    QHash<QString, QList<SqlQuery>> m_queries;  // key: unit folded
};

} // namespace jetsql
