/*
 * Lets the host load shared-library modules, list their menu entries and run them, while it lends
 * them a SQLite curriculum database and answers their requests. loadModules finds lib*.so files
 * and loadLibrary turns each class record that has a menu path into a HostEntry. run creates an
 * instance and passes it callback with this host, so each module request reaches answer.
 * openDatabase checks the file and wraps the connection in a reference-counted HostDatabase.
 * Modules get that object through VIT_OP_DATABASE. The answers member records each operation, each
 * checked year and each chosen course.
 */
#include "HostModules.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <dlfcn.h>
#include <sqlite3.h>

namespace {

void dbAddRef(VitObject* o) { ++reinterpret_cast<HostDatabase*>(o)->refs; }
// When the count reaches zero, the connection is closed with sqlite3_close_v2 and the wrapper is
// freed.
void dbRelease(VitObject* o)
{
    auto* d = reinterpret_cast<HostDatabase*>(o);
    // The last reference is the host's own, dropped only when the host closes.
    if (--d->refs == 0) {
        if (d->db) sqlite3_close_v2(d->db);
        delete d;
    }
}
const char* dbKind(VitObject*) { return "VitDatabase/1"; }
// Every object handed out for VIT_OP_DATABASE carries this table, so a module's release lands in
// dbRelease.
const VitObjectVtbl kDbVtbl = {&dbAddRef, &dbRelease, &dbKind};

// Modules call back through this function, and data is the HostModules given to bindAndRun. The
// result is cleared to empty first, so any operation that answer does not fill returns empty.
void callback(VitVariant* result, void* data, int32_t op, VitVariant arg)
{
    if (!result) return;
    *result = vit_empty();
    if (data) static_cast<HostModules*>(data)->answer(result, op, arg);
}

// Strings and the three integer widths become text; any other type, or a null string pointer,
// gives an empty QString.
QString text(const VitVariant& v)
{
    if (v.vt == VIT_VT_STR && v.u.str) return QString::fromUtf8(v.u.str);
    if (v.vt == VIT_VT_I4) return QString::number(v.u.lVal);
    if (v.vt == VIT_VT_I2) return QString::number(v.u.iVal);
    if (v.vt == VIT_VT_I8) return QString::number(v.u.llVal);
    return {};
}

// Doubles are truncated toward zero (2.9 gives 2), 64-bit values are narrowed to int, and strings
// go through toInt, so "abc" gives 0. Any other type also gives 0.
int integer(const VitVariant& v)
{
    switch (v.vt) {
    case VIT_VT_I2: return v.u.iVal;
    case VIT_VT_I4: return v.u.lVal;
    case VIT_VT_I8: return int(v.u.llVal);
    case VIT_VT_R8: return int(v.u.dblVal);
    case VIT_VT_STR: return text(v).toInt();
    default: return 0;
    }
}

} // namespace

HostModules::HostModules() = default;

// Handles are closed in the reverse of their load order.
HostModules::~HostModules()
{
    // Modules go first: their unload may still release the database they held.
    for (auto it = m_handles.rbegin(); it != m_handles.rend(); ++it) dlclose(*it);
    // This drops the host's own reference, so the connection closes here unless a module still
    // holds one.
    if (m_db) dbRelease(&m_db->vit.base);
}

namespace {

// The first column of the first row, bound to `param` when given; empty when there is none.
QString firstText(sqlite3* db, const char* sql, const QString& param = QString())
{
    sqlite3_stmt* st = nullptr;
    QString r;
    // A failed prepare gives the same empty result as a query with no row.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return r;
    const QByteArray p = param.toUtf8();
    // A null param leaves ?1 unbound. An empty but non-null param is bound as ''. SQLITE_TRANSIENT
    // makes SQLite copy the bytes before p goes out of scope.
    if (!param.isNull()) sqlite3_bind_text(st, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
        r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return r;
}

// Wraps the name in double quotes and doubles any quote inside it, so my"tab becomes "my""tab".
QString quoted(const QString& identifier) { return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

} // namespace

// Returns an empty string on success and a message otherwise. Every failure after the open closes
// the new connection, and only success replaces m_db. The checks run in order: path, open, schema
// read, researcher table and columns, at least one researcher, the requested CV, and finally write
// access.
QString HostModules::openDatabase(const QString& path)
{
    if (path.isEmpty()) return QStringLiteral("Nenhum banco de dados de currículo foi indicado.");
    const QFileInfo info(path);
    if (!info.exists()) return QStringLiteral("O banco de dados de currículo não existe: %1").arg(path);
    if (info.isDir()) return QStringLiteral("%1 é uma pasta, não um banco de dados de currículo.").arg(path);
    if (!info.isReadable()) return QStringLiteral("O banco de dados de currículo não pode ser lido: %1").arg(path);
    sqlite3* db = nullptr;
    const QByteArray p = QFile::encodeName(info.absoluteFilePath());
    // The flags omit CREATE, so a missing file is never created here.
    int rc = sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    auto falha = [&](const QString& motivo) {
        const QString msg = QStringLiteral("Não foi possível abrir o banco de dados de currículo %1: %2").arg(path, motivo);
        if (db) sqlite3_close_v2(db);
        return msg;
    };
    auto naoCurriculo = [&](const QString& motivo) {
        if (db) sqlite3_close_v2(db);
        return QStringLiteral("O arquivo %1 não é um banco de dados de currículo do Vitrum: %2").arg(path, motivo);
    };
    // A failed open may still return a handle, whose errmsg is more specific than the generic text
    // for the code.
    if (rc != SQLITE_OK) return falha(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    // A locked file is retried for up to 3 seconds before an error is reported.
    sqlite3_busy_timeout(db, 3000);
    // Reading the schema reveals a file that is not a database or is damaged.
    char* err = nullptr;
    // The count is discarded; only the return code is used to detect a non-database or damaged
    // file.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc == SQLITE_NOTADB) return naoCurriculo(QStringLiteral("não é um banco de dados SQLite."));
    if (rc == SQLITE_CORRUPT) return falha(QStringLiteral("o arquivo está danificado."));
    if (rc != SQLITE_OK) return falha(QString::fromUtf8(sqlite3_errmsg(db)));
    // A CV is its researcher's row: a database without that table is something else.
    const QString colunas = firstText(db, "SELECT group_concat(upper(name), ',') FROM pragma_table_info('EN_RECURSO_HUMANO')");
    const QStringList lista = colunas.split(QLatin1Char(','));
    if (colunas.isEmpty()) return naoCurriculo(QStringLiteral("não tem a tabela de pesquisadores (EN_RECURSO_HUMANO)."));
    if (!lista.contains(QLatin1String("NRO_ID_TARQ")) || !lista.contains(QLatin1String("NME_RH")))
        return naoCurriculo(QStringLiteral("a tabela de pesquisadores (EN_RECURSO_HUMANO) não tem o identificador e o nome."));
    // The first researcher by rowid becomes the default CV further down.
    const QString primeiro = firstText(db, "SELECT NRO_ID_TARQ FROM EN_RECURSO_HUMANO ORDER BY rowid LIMIT 1");
    if (primeiro.isEmpty()) {
        sqlite3_close_v2(db);
        return QStringLiteral("O banco de dados %1 não contém nenhum currículo.").arg(path);
    }
    // A CV identifier that is already set must exist in this file, or the open fails.
    if (!answers.cvIdentifier.isEmpty()
        && firstText(db, "SELECT NRO_ID_TARQ FROM EN_RECURSO_HUMANO WHERE NRO_ID_TARQ = ?1", answers.cvIdentifier).isEmpty()) {
        sqlite3_close_v2(db);
        return QStringLiteral("O currículo %1 não existe em %2.").arg(answers.cvIdentifier, path);
    }
    // The write check comes after the content checks, so a read-only file that is not a CV reports
    // the content problem.
    if (sqlite3_db_readonly(db, "main") == 1) return falha(QStringLiteral("o arquivo está protegido contra gravação"));
    // Without planner statistics some of the modules' joins take a quadratic plan; a CV
    // that never had them gets them once.
    sqlite3_stmt* stat = nullptr;
    bool temEstatisticas = false;
    // The mere presence of sqlite_stat1 counts as having statistics. Errors from ANALYZE are
    // ignored.
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name='sqlite_stat1'", -1, &stat, nullptr) == SQLITE_OK)
        temEstatisticas = sqlite3_step(stat) == SQLITE_ROW;
    sqlite3_finalize(stat);
    if (!temEstatisticas) sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr);
    // A page cache that holds a large CV keeps the year's queries linear.
    sqlite3_exec(db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    // The previous database loses the host's reference; it stays open only while some module still
    // holds one.
    if (m_db) dbRelease(&m_db->vit.base);
    m_db = new HostDatabase;
    m_db->vit.base.vtbl = &kDbVtbl;
    m_db->db = db;
    // The wrapper keeps the path bytes so that vit.path stays valid for as long as the wrapper
    // lives.
    m_db->path = p;
    m_db->vit.sqlite = db;
    m_db->vit.path = m_db->path.constData();
    // The open curriculum: the first researcher recorded in the file (--cv picks another).
    if (answers.cvIdentifier.isEmpty()) answers.cvIdentifier = primeiro;
    return {};
}

// Without an open database the summary keeps its defaults.
HostCvSummary HostModules::cvSummary() const
{
    HostCvSummary r;
    if (!m_db) return r;
    sqlite3* db = m_db->db;
    r.identifier = answers.cvIdentifier;
    r.name = firstText(db, "SELECT NME_RH FROM EN_RECURSO_HUMANO WHERE NRO_ID_TARQ = ?1", r.identifier);
    // Every year column (ANO_...) of every table of the CV's rows: its first and last year. The
    // year of a work a production refers to (ANO_OBRA...) is no year of the CV.
    QStringList partes;
    {
        sqlite3_stmt* st = nullptr;
        const char* sql = "SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                          "WHERE m.type = 'table' AND upper(p.name) LIKE 'ANO\\_%' ESCAPE '\\' AND upper(p.name) NOT LIKE 'ANO\\_OBRA%' ESCAPE '\\' "
                          "AND EXISTS (SELECT 1 FROM pragma_table_info(m.name) k WHERE upper(k.name) = 'NRO_ID_TARQ')";
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString tabela = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                const QString coluna = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
                // Names from the file's own schema, quoted as identifiers; the CV is bound.
                partes << QStringLiteral("SELECT CAST(%1 AS INTEGER) AS a FROM %2 WHERE NRO_ID_TARQ = ?1").arg(quoted(coluna), quoted(tabela));
            }
        sqlite3_finalize(st);
    }
    if (!partes.isEmpty()) {
        // For example, two year columns in tables A and B give min and max over "SELECT ... FROM A
        // ... UNION ALL SELECT ... FROM B ...". A value outside 1900–2100 is skipped, and so is
        // text that casts to 0.
        const QByteArray sql = QStringLiteral("SELECT min(a), max(a) FROM (%1) WHERE a BETWEEN 1900 AND 2100").arg(partes.join(QStringLiteral(" UNION ALL "))).toUtf8();
        sqlite3_stmt* st = nullptr;
        const QByteArray id = r.identifier.toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                // When no year falls in range, min and max are NULL and sqlite3_column_int reads
                // them as 0.
                r.firstYear = sqlite3_column_int(st, 0);
                r.lastYear = sqlite3_column_int(st, 1);
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_stmt* st = nullptr;
    // Rows come out in ascending year order, and productions ends up as the sum of the per-year
    // counts.
    if (sqlite3_prepare_v2(db, "SELECT CAST(ANO_PRODUCAO AS INTEGER), count(*) FROM EN_PRODUCAO_CIENTIF_TECNOL "
                               "WHERE NRO_ID_TARQ = ?1 GROUP BY 1 ORDER BY 1", -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray id = r.identifier.toUtf8();
        sqlite3_bind_text(st, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            r.productionsPerYear.emplace_back(sqlite3_column_int(st, 0), sqlite3_column_int(st, 1));
            r.productions += sqlite3_column_int(st, 1);
        }
    }
    sqlite3_finalize(st);
    return r;
}

// Failures are appended to m_errors instead of thrown, so one bad library does not stop the others
// from loading.
void HostModules::loadLibrary(const QString& path)
{
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here. RTLD_LOCAL keeps
    // this module's symbols from resolving references in libraries loaded later.
    void* h = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        m_errors << QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(dlerror()));
        return;
    }
    auto get = reinterpret_cast<VitGetModuleInfo>(dlsym(h, VIT_GET_MODULE_INFO));
    if (!get) {
        m_errors << QStringLiteral("%1: %2").arg(path, QStringLiteral("não exporta GetModuleInfo"));
        dlclose(h);
        return;
    }
    // From here on the handle stays loaded, even when no record comes back, until the destructor
    // closes it.
    m_handles.push_back(h);
    TISysModuleInfo* info = get();
    if (!info) {
        m_errors << QStringLiteral("%1: %2").arg(path, QStringLiteral("GetModuleInfo não devolveu o registro do módulo"));
        return;
    }
    // Only records with kindFlag 1 and a menu path become entries.
    for (const TISysClassInfo* c = info->classes; c; c = c->next) {
        if (c->kindFlag != 1 || !c->menuPath) continue;
        HostEntry e;
        e.libraryPath = path;
        e.moduleName = QString::fromUtf8(info->moduleName ? info->moduleName : "");
        e.menuPath = QString::fromUtf8(c->menuPath);
        e.description = QString::fromUtf8(c->description ? c->description : "");
        // The record lives in the library's memory and is valid while its handle stays open.
        e.record = c;
        if (c->getMenuIcon) {
            VitObject* pic = nullptr;
            c->getMenuIcon(&pic);
            if (pic) {
                auto* vp = reinterpret_cast<VitPicture*>(pic);
                // The icon bytes are copied before the picture is released back to the module.
                e.menuIconPng = QByteArray(reinterpret_cast<const char*>(vp->png), qsizetype(vp->size));
                pic->vtbl->release(pic);
            }
        }
        m_entries.push_back(e);
    }
}

void HostModules::loadModules(const QString& folder)
{
    if (!QDir(folder).exists()) {
        m_errors << QStringLiteral("%1: %2").arg(folder, QStringLiteral("pasta de módulos inexistente"));
        return;
    }
    QStringList libs;
    QDirIterator it(folder, {QStringLiteral("lib*.so")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) libs << it.next();
    // Sorting fixes the load order, and so the entry order, whatever order the directory listing
    // returns.
    libs.sort();
    for (const QString& l : libs) {
        // Libraries a module loads itself (its "Bibliotecas" folder) are not modules.
        if (QFileInfo(l).absolutePath().endsWith(QLatin1String("/Bibliotecas"))) continue;
        loadLibrary(l);
    }
}

// Single & mnemonic markers are dropped and && becomes one &, so "&Arquivo && dados" becomes
// "Arquivo & dados".
QString HostModules::plainCaption(const QString& caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) out += QLatin1Char('&'), ++i;
            continue;
        }
        out += caption[i];
    }
    return out;
}

// "A//B//C" gives A, B and C; empty pieces from leading or doubled separators are dropped.
QStringList HostModules::menuLevels(const QString& menuPath)
{
    return menuPath.split(QStringLiteral("//"), Qt::SkipEmptyParts);
}

// A request matches, case-insensitively, the whole plain path, its last level, or its levels
// joined by "/". The first entry in load order wins, so "Exportar" finds "Arquivo//&Exportar".
const HostEntry* HostModules::find(const QString& menu) const
{
    const QString alvo = plainCaption(menu);
    for (const HostEntry& e : m_entries) {
        const QString plain = plainCaption(e.menuPath);
        const QStringList niveis = menuLevels(plain);
        if (plain.compare(alvo, Qt::CaseInsensitive) == 0
            || (!niveis.isEmpty() && niveis.last().compare(alvo, Qt::CaseInsensitive) == 0)
            || niveis.join(QLatin1Char('/')).compare(alvo, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

// Returns false when there is no constructor or no instance is made. Otherwise the instance is
// destroyed as soon as bindAndRun returns, and the module's requests reach answer through
// callback.
bool HostModules::run(const HostEntry& e, void* hostWindow)
{
    const TISysClassInfo* c = e.record;
    if (!c || !c->createInstance) return false;
    VitHandlePair par{nullptr, nullptr};
    c->createInstance(&par, hostWindow);
    if (!par.object) return false;
    c->bindAndRun(nullptr, par.object, &callback, this);
    c->destroyInstance(nullptr, par.object);
    return true;
}

// Every year is recorded. A non-negative checkAnswer replaces the real check, and the result is an
// error count of 0 or 1.
int HostModules::checkCvYear(int year)
{
    answers.yearsChecked.push_back(year);
    if (answers.checkAnswer >= 0) return answers.checkAnswer;
    // A simple real check: the open CV must have its researcher row with a name.
    if (!m_db) return 1;
    sqlite3_stmt* st = nullptr;
    int erros = 1;
    if (sqlite3_prepare_v2(m_db->db, "SELECT count(*) FROM EN_RECURSO_HUMANO WHERE NRO_ID_TARQ = ? AND coalesce(trim(NME_RH),'') <> ''",
                           -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray id = answers.cvIdentifier.toUtf8();
        sqlite3_bind_text(st, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) > 0) erros = 0;
    }
    sqlite3_finalize(st);
    return erros;
}

void HostModules::answer(VitVariant* result, int32_t op, const VitVariant& arg)
{
    // Every operation is recorded, including ones this host leaves unanswered.
    answers.operations.push_back(op);
    switch (op) {
    case VIT_OP_CHECK_CV_YEAR:
        *result = vit_int(checkCvYear(integer(arg)));
        return;
    case VIT_OP_DATABASE:
        if (m_db) {
            // The module gets its own reference to release. The host's reference keeps the
            // connection open in the meantime.
            dbAddRef(&m_db->vit.base);
            result->vt = VIT_VT_OBJECT;
            result->u.obj = &m_db->vit.base;
        }
        return;
    case VIT_OP_SYSTEM_CODE:
        *result = vit_str("CUR");
        return;
    case VIT_OP_EXTENDED: {
        // The first item of the array selects the request. A missing or empty array leaves the
        // result empty.
        if (arg.vt != VIT_VT_ARRAY || !arg.u.arr || arg.u.arr->count < 1) return;
        const VitVariantArray* a = arg.u.arr;
        switch (integer(a->items[0])) {
        case VIT_EXT_CV_IDENTIFIER:
            *result = vit_str(answers.cvIdentifier.toUtf8().constData());
            return;
        case VIT_EXT_HOST_VERSION: {
            VitVariant itens[2] = {vit_str(answers.version.toUtf8().constData()), vit_str(answers.build.toUtf8().constData())};
            *result = vit_array(itens, 2);
            return;
        }
        case VIT_EXT_COURSE_CHOSEN: {
            QStringList l;
            // The items after the selector are stored as text, and no answer is returned.
            for (int32_t i = 1; i < a->count; ++i) l << text(a->items[i]);
            answers.coursesChosen.push_back(l);
            return;
        }
        default:
            return;
        }
    }
    default:
        return;   // operations this host does not use answer empty
    }
}
