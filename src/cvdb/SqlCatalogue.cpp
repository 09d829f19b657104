/*
 * Parses SQL text units into named queries and serves them by unit and query name. Each unit's
 * text is cut into blocks opened by a "-- @query NAME" line. The comment lines right after that
 * line carry @params, @base and free description, and the remaining lines form the SQL body.
 * finish() closes a block, checking that declared and used :parameters agree both ways and
 * recording its %Macro names. embedded() loads every *.sql resource under :/dexsql once, in
 * file-name order, and all lookups compare unit, query and parameter names without letter case.
 */
#include "cvdb/SqlCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <mutex>

namespace jetsql {

namespace {

// Takes whatever follows the first occurrence of the tag, so "-- @base T key A" with "@base" gives
// "T key A".
QString headerValue(const QString& line, const QString& tag)
{
    // line is "-- @tag value"
    return line.mid(line.indexOf(tag) + tag.size()).trimmed();
}

// Accepts text, int or real in any case after trimming; for any other word it clears *ok and
// returns Text only as a filler.
SqlParam::Type parseType(const QString& text, bool* ok)
{
    const QString t = text.trimmed().toLower();
    *ok = true;
    if (t == QLatin1String("text")) return SqlParam::Type::Text;
    if (t == QLatin1String("int")) return SqlParam::Type::Int;
    if (t == QLatin1String("real")) return SqlParam::Type::Real;
    *ok = false;
    return SqlParam::Type::Text;
}

// Accepts letters, digits and '_' in any position, so unlike isIdentifier a leading digit passes.
bool isParamName(const QString& name)
{
    if (name.isEmpty()) return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_')) return false;
    return true;
}

} // namespace

const SqlParam* SqlQuery::param(const QString& name) const
{
    // A leading colon is dropped, so ":Ano" and "ano" both find a parameter declared as "ANO".
    const QString wanted = (name.startsWith(u':') ? name.mid(1) : name).toCaseFolded();
    for (const SqlParam& p : params)
        if (p.name.toCaseFolded() == wanted) return &p;
    return nullptr;
}

const SqlCatalogue& SqlCatalogue::embedded()
{
    static SqlCatalogue catalogue;
    static std::once_flag once;
    // std::call_once leaves the flag unset when the lambda throws, so a later call retries the
    // load; filling a local and moving it in keeps a failed load from leaving a half-filled
    // catalogue.
    std::call_once(once, [] {
        SqlCatalogue loaded;
        QDir dir(QStringLiteral(":/dexsql"));
        const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        if (files.isEmpty())
            throw JetSqlError(QStringLiteral("Os textos SQL dos módulos de dados não foram incluídos na biblioteca"));
        for (const QString& file : files) {
            QFile f(dir.filePath(file));
            if (!f.open(QIODevice::ReadOnly))
                throw JetSqlError(QStringLiteral("Não foi possível ler %1").arg(file));
            // The unit name is the file name without its last suffix, so "a.b.sql" gives unit
            // "a.b".
            loaded.addUnit(QFileInfo(file).completeBaseName(), QString::fromUtf8(f.readAll()));
        }
        catalogue = std::move(loaded);
    });
    return catalogue;
}

void SqlCatalogue::addUnit(const QString& unit, const QString& text)
{
    const QString unitKey = unit.toCaseFolded();
    if (m_queries.contains(unitKey))
        throw JetSqlError(QStringLiteral("%1: unidade repetida").arg(unit));
    QList<SqlQuery> list;
    QSet<QString> names;

    const QStringList lines = text.split(u'\n');
    SqlQuery* current = nullptr;
    bool inHeader = false;
    QStringList body;
    // Line number of the current @query line, which is reported in errors raised by finish().
    int blockLine = 0;

    auto fail = [&](int line, const QString& what) {
        throw JetSqlError(QStringLiteral("%1.sql, linha %2: %3").arg(unit).arg(line).arg(what));
    };
    // Drops trailing blank lines and one final ';' from the body, so "SELECT 1;\n\n" is stored as
    // "SELECT 1".
    auto finish = [&]() {
        if (!current) return;
        while (!body.isEmpty() && body.last().trimmed().isEmpty()) body.removeLast();
        QString sql = body.join(u'\n').trimmed();
        if (sql.endsWith(u';')) sql.chop(1);
        sql = sql.trimmed();
        if (sql.isEmpty()) fail(blockLine, QStringLiteral("consulta %1 sem texto SQL").arg(current->name));
        current->sql = sql;
        current->macros = macroNames(sql);
        // Parameters used and declared must agree, so that a binder can rely on @params.
        const QStringList used = parameterNames(sql);
        QSet<QString> declared;
        for (const SqlParam& p : current->params) declared.insert(p.name.toCaseFolded());
        for (const QString& u : used)
            if (!declared.contains(u.toCaseFolded()))
                fail(blockLine, QStringLiteral("consulta %1 usa o parâmetro :%2 sem declará-lo").arg(current->name, u));
        QSet<QString> usedSet;
        for (const QString& u : used) usedSet.insert(u.toCaseFolded());
        for (const SqlParam& p : current->params)
            if (!usedSet.contains(p.name.toCaseFolded()))
                fail(blockLine, QStringLiteral("consulta %1 declara o parâmetro %2 sem usá-lo").arg(current->name, p.name));
        body.clear();
        current = nullptr;
    };

    for (int i = 0; i < lines.size(); ++i) {
        const QString raw = lines[i];
        const QString line = raw.trimmed();
        const bool comment = line.startsWith(QLatin1String("--"));
        const QString tagText = comment ? line.mid(2).trimmed() : QString();

        if (comment && tagText.startsWith(QLatin1String("@query"))) {
            finish();
            const QString name = headerValue(line, QStringLiteral("@query"));
            static const QRegularExpression nameRe(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z0-9_]+)*$"));
            if (!nameRe.match(name).hasMatch()) fail(i + 1, QStringLiteral("nome de consulta inválido: \"%1\"").arg(name));
            if (names.contains(name.toCaseFolded())) fail(i + 1, QStringLiteral("consulta %1 repetida").arg(name));
            names.insert(name.toCaseFolded());
            list.append(SqlQuery{});
            // The pointer is taken after the append, and finish() clears it before the next
            // append, so it never outlives a reallocation of list.
            current = &list.last();
            current->unit = unit;
            current->name = name;
            inHeader = true;
            blockLine = i + 1;
            continue;
        }
        // Only blank lines and comments may come before the first @query.
        if (!current) {
            if (line.isEmpty() || comment) continue;   // file header
            fail(i + 1, QStringLiteral("texto fora de um bloco -- @query"));
        }
        // The header is the run of comment lines right after @query; the first other line, blank
        // ones included, ends it, and later comments go into the SQL body.
        if (inHeader && comment) {
            if (tagText.startsWith(QLatin1String("@params"))) {
                const QString spec = headerValue(line, QStringLiteral("@params"));
                // "ano:int, nome:text" gives two parameters; an item without exactly one ':' or
                // with an unknown type fails.
                for (const QString& item : spec.split(u',', Qt::SkipEmptyParts)) {
                    const QStringList parts = item.split(u':');
                    bool ok = parts.size() == 2;
                    SqlParam p;
                    if (ok) {
                        p.name = parts[0].trimmed();
                        p.type = parseType(parts[1], &ok);
                    }
                    if (!ok || !isParamName(p.name)) fail(i + 1, QStringLiteral("parâmetro mal declarado: \"%1\"").arg(item.trimmed()));
                    if (current->param(p.name)) fail(i + 1, QStringLiteral("parâmetro %1 declarado duas vezes").arg(p.name));
                    current->params.append(p);
                }
            } else if (tagText.startsWith(QLatin1String("@base"))) {
                // "CLIENTES key ID,SEQ" gives table CLIENTES and key [ID, SEQ]; a space inside the
                // column list makes four parts and fails.
                const QStringList parts = headerValue(line, QStringLiteral("@base")).split(u' ', Qt::SkipEmptyParts);
                if (parts.size() != 3 || parts[1] != QLatin1String("key") || !isIdentifier(parts[0]))
                    fail(i + 1, QStringLiteral("linha @base deve ser \"@base TABELA key COL[,COL]\""));
                current->baseTable = parts[0];
                for (const QString& col : parts[2].split(u',', Qt::SkipEmptyParts)) {
                    if (!isIdentifier(col.trimmed())) fail(i + 1, QStringLiteral("coluna-chave inválida: %1").arg(col));
                    current->baseKey << col.trimmed();
                }
                if (current->baseKey.isEmpty()) fail(i + 1, QStringLiteral("@base sem colunas-chave"));
            } else if (tagText.startsWith(u'@')) {
                fail(i + 1, QStringLiteral("marcador desconhecido: %1").arg(tagText.section(u' ', 0, 0)));
            } else {
                // Untagged header comments are collected as the description, one per line.
                current->comment += (current->comment.isEmpty() ? QString() : QStringLiteral("\n")) + tagText;
            }
            continue;
        }
        inHeader = false;
        // The raw line is kept so the SQL keeps its indentation.
        body << raw;
    }
    finish();

    // m_units keeps the spelling and order in which units were added; m_queries is keyed by the
    // folded name.
    m_units << unit;
    m_queries.insert(unitKey, list);
}

QStringList SqlCatalogue::units() const { return m_units; }

QList<const SqlQuery*> SqlCatalogue::queries(const QString& unit) const
{
    QList<const SqlQuery*> out;
    const auto it = m_queries.constFind(unit.toCaseFolded());
    // An unknown unit gives an empty list; the pointers point into the stored lists.
    if (it != m_queries.cend())
        for (const SqlQuery& q : *it) out << &q;
    return out;
}

QList<const SqlQuery*> SqlCatalogue::allQueries() const
{
    QList<const SqlQuery*> out;
    // Queries come unit by unit in load order, then in file order within each unit.
    for (const QString& u : m_units) out << queries(u);
    return out;
}

const SqlQuery* SqlCatalogue::find(const QString& unit, const QString& name) const
{
    const auto it = m_queries.constFind(unit.toCaseFolded());
    if (it == m_queries.cend()) return nullptr;
    const QString wanted = name.toCaseFolded();
    for (const SqlQuery& q : *it)
        if (q.name.toCaseFolded() == wanted) return &q;
    return nullptr;
}

const SqlQuery& SqlCatalogue::query(const QString& unit, const QString& name) const
{
    if (const SqlQuery* q = find(unit, name)) return *q;
    throw JetSqlError(QStringLiteral("Consulta %1 da unidade %2 não encontrada").arg(name, unit));
}

} // namespace jetsql
