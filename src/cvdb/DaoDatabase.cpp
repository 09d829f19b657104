/*
 * Binds the data-module database component to a host-supplied VitDatabase object, holding one
 * reference from AttachHandle until ReleaseHandle or destruction, and runs nesting transactions as
 * SQLite savepoints named by depth. StartTransaction, Commit and Rollback keep m_depth and m_lost
 * in step with the engine: when a failed statement leaves the connection in autocommit, the levels
 * still counted are marked lost, so a later Commit raises instead of reporting success. Each
 * level's end, and each handle release, is announced to registered observers through avisaFim.
 * Statement helpers prepare through jetsql::Statement and turn engine exceptions into EDAOError
 * carrying the extended result code. A private vtable lets tools open connection objects that
 * count references the same way.
 */
#include "cvdb/DaoDatabase.h"
#include "platform/Texto.h"

#include "cvdb/DaoQuery.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <algorithm>

namespace {

// Kind string checked by AttachHandle and returned by ownedKind, so objects opened here pass the
// same check as the host's.
const char* kDatabaseKind = "VitDatabase/1";

using plat::tr8;

} // namespace

TDAODatabase::TDAODatabase() = default;

// Order matters: open datasets close while the connection is still held, then every attached
// dataset is detached so none keeps a pointer to this object, then the handle goes (rolling back
// open levels); observers get Encerrada once more, even when no handle was attached.
TDAODatabase::~TDAODatabase()
{
    try {
        CloseDataSets();
    } catch (...) {
        // Closing in-memory cursors does not fail in practice; a destructor must not throw.
    }
    // Datasets outliving the database forget it.
    const std::vector<TDAODataSet*> attached = m_attached;
    // A copy is walked, so whatever a dataset's Close does to the registration lists cannot
    // disturb the loop.
    for (TDAODataSet* ds : attached) ds->databaseGone();
    try {
        ReleaseHandle();
    } catch (...) {
    }
    avisaFim(TFimTransacao::Encerrada, 0);
}

// ---- Handle ----------------------------------------------------------------------------------

void TDAODatabase::AttachHandle(VitObject* database)
{
    // The object is checked through its own vtable: a null object, a missing vtable or kind
    // function, or a kind other than kDatabaseKind is refused before any cast.
    if (!database || !database->vtbl || !database->vtbl->kind
        || qstrcmp(database->vtbl->kind(database), kDatabaseKind) != 0)
        throw EDAOError(tr8("O objeto recebido do programa não é um banco de dados"));
    // The cast relies on the kind check and on VitDatabase beginning with its VitObject base.
    auto* vit = reinterpret_cast<VitDatabase*>(database);
    if (!vit->sqlite) throw EDAOError(tr8("O banco de dados recebido do programa não está aberto"));
    // Attaching the same object again does nothing: no second reference and no second function
    // registration.
    if (vit == m_handle) return;
    // Jet's functions on the host's connection: every query text relies on them.
    try {
        // Registration runs before addRef and ReleaseHandle, so when it throws, the previous
        // handle, its open levels and the reference counts are left as they were.
        jetsql::registerJetFunctions(static_cast<sqlite3*>(vit->sqlite));
    } catch (const std::exception& e) {
        throw EDAOError(plat::exceptionText(e));
    }
    // The new reference is taken first; ReleaseHandle then rolls back the old handle's open levels
    // and tells observers Encerrada before m_handle is replaced.
    database->vtbl->addRef(database);
    ReleaseHandle();
    m_handle = vit;
}

void TDAODatabase::ReleaseHandle()
{
    if (!m_handle) return;
    // Work left in an open transaction is not the host's to keep.
    while (m_depth > 0) {
        try {
            Rollback();
        } catch (...) {
            m_depth = 0;
        }
    }
    // m_lost describes this connection's transaction and must not carry over to the next handle.
    m_lost = false;
    VitDatabase* h = m_handle;
    // Cleared before the release call, so Connected() is already false when the reference is given
    // back.
    m_handle = nullptr;
    h->base.vtbl->release(&h->base);
    avisaFim(TFimTransacao::Encerrada, 0);
}

sqlite3* TDAODatabase::Connection() const
{
    return m_handle ? static_cast<sqlite3*>(m_handle->sqlite) : nullptr;
}

void TDAODatabase::Conecta()
{
    if (!Connected()) throw EDAOError(tr8("Database não conectado"));
}

// ---- Datasets ----------------------------------------------------------------------------------

void TDAODatabase::CloseDataSets()
{
    // Closes the last opened dataset first; a normal Close removes it from m_open through
    // InternalClose and unregisterOpen.
    while (!m_open.empty()) {
        TDAODataSet* ds = m_open.back();
        ds->Close();
        // A dataset whose close failed to unregister must not stall the loop.
        if (!m_open.empty() && m_open.back() == ds) m_open.pop_back();
    }
}

void TDAODatabase::registerOpen(TDAODataSet* ds)
{
    // A dataset already listed is not added again, so it appears at most once.
    if (std::find(m_open.begin(), m_open.end(), ds) == m_open.end()) m_open.push_back(ds);
}

void TDAODatabase::unregisterOpen(TDAODataSet* ds)
{
    // Erase-remove drops every copy; a dataset not in the list is ignored.
    m_open.erase(std::remove(m_open.begin(), m_open.end(), ds), m_open.end());
}

void TDAODatabase::registerAttached(TDAODataSet* ds)
{
    if (std::find(m_attached.begin(), m_attached.end(), ds) == m_attached.end()) m_attached.push_back(ds);
}

void TDAODatabase::unregisterAttached(TDAODataSet* ds)
{
    m_attached.erase(std::remove(m_attached.begin(), m_attached.end(), ds), m_attached.end());
    // A dataset no longer attached cannot stay in the open list.
    unregisterOpen(ds);
}

// ---- Transactions ------------------------------------------------------------------------------

QString TDAODatabase::savepointName(int level) const
{
    // Level 1 gives dex_transacao_1; callers always derive the level from m_depth, so RELEASE and
    // ROLLBACK TO name the savepoint that SAVEPOINT created for that depth.
    return QStringLiteral("dex_transacao_%1").arg(level);
}

void TDAODatabase::execPlain(const QString& sql)
{
    sqlite3* db = Connection();
    char* err = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // The engine's own message is preferred, falling back to sqlite3_errmsg; the extended result
    // code travels in the exception.
    if (sqlite3_exec(db, utf8.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString message = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_free(err);
        throw EDAOError(message, sqlite3_extended_errcode(db));
    }
}

void TDAODatabase::StartTransaction()
{
    Conecta();
    // Once the engine has undone the transaction, no new level opens until the lost levels are
    // ended by Commit or Rollback.
    if (m_lost) throw EDAOError(tr8("A transação em curso foi desfeita pelo banco de dados"));
    // The savepoint is created before the depth grows, so a failing SAVEPOINT leaves m_depth
    // unchanged. Example: at depth 0 this runs SAVEPOINT dex_transacao_1 and the depth becomes 1.
    execPlain(QStringLiteral("SAVEPOINT ") + savepointName(m_depth + 1));
    ++m_depth;
}

void TDAODatabase::Commit(bool forceFlush)
{
    Conecta();
    if (m_depth == 0) throw EDAOError(tr8("Não há transação aberta"));
    const int nivel = m_depth;
    if (m_lost) {
        // The engine rolled everything back (a full disk, a constraint that aborts the
        // transaction): the level goes, but its work did not reach the database.
        if (--m_depth == 0) m_lost = false;
        avisaFim(TFimTransacao::Desfeita, nivel);
        throw EDAOError(tr8("A transação foi desfeita pelo banco de dados; as alterações não foram gravadas"));
    }
    try {
        execPlain(QStringLiteral("RELEASE ") + savepointName(m_depth));
    } catch (const EDAOError&) {
        // A failed RELEASE with the connection back in autocommit means the engine rolled
        // everything back: this level is dropped and any outer ones are marked lost. Example:
        // failing at depth 3 leaves depth 2 with m_lost set, so the next two Commit calls raise
        // while Rollback calls just unwind. Observers hear that level 1 was undone, that is, all
        // of it.
        if (sqlite3_get_autocommit(Connection())) {
            // The savepoint is gone with the whole transaction.
            if (--m_depth == 0) m_lost = false;
            else m_lost = true;
            avisaFim(TFimTransacao::Desfeita, 1);
        }
        // With the connection still inside a transaction the level stays counted, so the caller
        // can still roll it back.
        throw;
    }
    // The depth falls only after a successful RELEASE.
    --m_depth;
    if (m_depth == 0 && forceFlush) {
        // A released outermost savepoint has committed through the journal; this writes out
        // what the connection still caches (pages of a transaction the host holds open).
        sqlite3_db_cacheflush(Connection());
    }
    avisaFim(TFimTransacao::Confirmada, nivel);
}

void TDAODatabase::Rollback()
{
    Conecta();
    if (m_depth == 0) throw EDAOError(tr8("Não há transação aberta"));
    const int nivel = m_depth;
    // A lost level has no savepoint left to undo; only the count unwinds.
    if (m_lost) {
        if (--m_depth == 0) m_lost = false;
        avisaFim(TFimTransacao::Desfeita, nivel);
        return;
    }
    const QString name = savepointName(m_depth);
    try {
        // ROLLBACK TO undoes the work but leaves the savepoint open; RELEASE then removes it, so
        // only this level goes.
        execPlain(QStringLiteral("ROLLBACK TO ") + name);
        execPlain(QStringLiteral("RELEASE ") + name);
    } catch (const EDAOError&) {
        if (sqlite3_get_autocommit(Connection())) {
            // Nothing left to undo: the engine already rolled the transaction back.
            --m_depth;
            m_lost = m_depth > 0;
            avisaFim(TFimTransacao::Desfeita, 1);
            return;
        }
        throw;
    }
    --m_depth;
    avisaFim(TFimTransacao::Desfeita, nivel);
}

int TDAODatabase::ObservaTransacoes(TObservadorTransacao observador)
{
    // Numbers start at 1 and are never reused by this object, so forgetting one observer cannot
    // remove a later one.
    const int numero = m_proximoObservador++;
    m_observadores.emplace_back(numero, std::move(observador));
    return numero;
}

void TDAODatabase::EsqueceObservadorTransacao(int numero)
{
    // An unknown number is ignored.
    std::erase_if(m_observadores, [numero](const auto& o) { return o.first == numero; });
}

void TDAODatabase::avisaFim(TFimTransacao fim, int nivel)
{
    // A copy: an observer may forget itself while being told.
    const auto observadores = m_observadores;
    for (const auto& [numero, o] : observadores) {
        try {
            // Empty std::function entries are skipped; any exception from an observer is
            // swallowed.
            if (o) o(fim, nivel);
        } catch (...) {
            // Telling a cache must never turn a finished commit or rollback into a failure.
        }
    }
}

TDAOTransaction::~TDAOTransaction()
{
    // After Commit, whether it succeeded or threw, the destructor does nothing; otherwise it rolls
    // back the level the constructor opened, ignoring errors.
    if (m_done) return;
    try {
        m_db.Rollback();
    } catch (...) {
    }
}

void TDAOTransaction::Commit(bool forceFlush)
{
    // m_done is set before committing, so the destructor never rolls back after a Commit attempt.
    m_done = true;
    m_db.Commit(forceFlush);
}

// ---- Statements --------------------------------------------------------------------------------

void TDAODatabase::RaiseEngineError(const std::exception& e) const
{
    // An EDAOError passes unchanged; any other exception takes the connection's current extended
    // code, with SQLITE_OK mapped to 0 (no engine code).
    if (const auto* dao = dynamic_cast<const EDAOError*>(&e)) throw *dao;
    sqlite3* db = Connection();
    const int code = db ? sqlite3_extended_errcode(db) : 0;
    throw EDAOError(plat::exceptionText(e), code == SQLITE_OK ? 0 : code);
}

std::unique_ptr<jetsql::Statement> TDAODatabase::Prepare(const QString& sql, const TDAOParamValues& params,
                                                         const QHash<QString, QString>& macros) const
{
    sqlite3* db = Connection();
    if (!db) throw EDAOError(tr8("Database não conectado"));
    try {
        auto st = std::make_unique<jetsql::Statement>(db, sql, macros);
        // Each named value is bound in list order; a binding failure goes through RaiseEngineError
        // like a preparing one.
        for (const auto& p : params) st->bind(p.first, p.second);
        return st;
    } catch (const std::exception& e) {
        RaiseEngineError(e);
    }
}

int TDAODatabase::ExecSQL(const QString& sql, const TDAOParamValues& params, const QHash<QString, QString>& macros)
{
    auto st = Prepare(sql, params, macros);
    try {
        return st->execute();
    } catch (const std::exception& e) {
        RaiseEngineError(e);
    }
}

QVariant TDAODatabase::SelectValue(const QString& sql, const TDAOParamValues& params,
                                   const QHash<QString, QString>& macros)
{
    auto st = Prepare(sql, params, macros);
    try {
        // No row, or a statement without columns, gives an invalid QVariant; only the first row is
        // read before the reset.
        if (!st->step() || st->columnCount() == 0) return {};
        QVariant v = st->value(0);
        st->reset();
        return v;
    } catch (const std::exception& e) {
        RaiseEngineError(e);
    }
}

QStringList TDAODatabase::TableFieldNames(const QString& table) const
{
    if (!jetsql::isIdentifier(table)) return {};
    auto st = Prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    QStringList names;
    try {
        while (st->step()) names << st->value(1).toString();
    } catch (const std::exception& e) {
        RaiseEngineError(e);
    }
    return names;
}

QStringList TDAODatabase::TableKeyFields(const QString& table, const QString& indexName) const
{
    if (!jetsql::isIdentifier(table)) throw EDAOError(tr8("Nome de tabela inválido: %1").arg(table));
    QStringList keys;
    try {
        // An empty index name and PrimaryKey in any case both select the primary key.
        if (indexName.isEmpty() || indexName.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0) {
            auto st = Prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
            QList<QPair<int, QString>> pk;
            while (st->step()) {
                // Column 5 of table_info is the column's 1-based position in the primary key, 0
                // outside it. Example: rows B with 2 and A with 1 sort to [A, B].
                const int order = st->value(5).toInt();
                if (order > 0) pk << qMakePair(order, st->value(1).toString());
            }
            std::sort(pk.begin(), pk.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& p : pk) keys << p.second;
        } else {
            if (!jetsql::isIdentifier(indexName)) throw EDAOError(tr8("Nome de índice inválido: %1").arg(indexName));
            // Column 2 of index_info is the column name; rows come in index order.
            auto st = Prepare(QStringLiteral("PRAGMA index_info(\"%1\")").arg(indexName));
            while (st->step()) keys << st->value(2).toString();
        }
    } catch (const EDAOError&) {
        // The EDAOError of the name check passes unchanged.
        throw;
    } catch (const std::exception& e) {
        RaiseEngineError(e);
    }
    // A table without a primary key, or an unknown index, leaves the list empty and raises here.
    if (keys.isEmpty())
        throw EDAOError(tr8("Índice '%1' não encontrado na tabela %2").arg(indexName, table));
    return keys;
}

// ---- Database objects for tools and tests -------------------------------------------------------

namespace {

// The VitDatabase must stay first so the VitObject* the vtable receives can be cast back to the
// whole struct; path owns the bytes that vit.path points at.
struct OwnedDatabase {
    VitDatabase vit;   // first member: seen as a VitDatabase*
    int refs = 1;
    QByteArray path;
};

void ownedAddRef(VitObject* o) { ++reinterpret_cast<OwnedDatabase*>(o)->refs; }
// The last release closes the connection and frees the whole object.
void ownedRelease(VitObject* o)
{
    auto* d = reinterpret_cast<OwnedDatabase*>(o);
    if (--d->refs > 0) return;
    sqlite3_close_v2(static_cast<sqlite3*>(d->vit.sqlite));
    delete d;
}
const char* ownedKind(VitObject*) { return kDatabaseKind; }
// Entries in the order the calls above use them: addRef, release, kind.
const VitObjectVtbl kOwnedVtbl = {&ownedAddRef, &ownedRelease, &ownedKind};

VitDatabase* openObject(const QByteArray& path, int flags, QString* error)
{
    sqlite3* db = nullptr;
    // On failure sqlite3_open_v2 may still hand back a connection holding the message; it is read
    // and then closed.
    if (sqlite3_open_v2(path.constData(), &db, flags, nullptr) != SQLITE_OK) {
        if (error) *error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("sqlite3_open_v2");
        sqlite3_close_v2(db);
        return nullptr;
    }
    auto* d = new OwnedDatabase;
    // refs starts at 1: that reference belongs to the caller.
    d->vit.base.vtbl = &kOwnedVtbl;
    d->vit.sqlite = db;
    d->path = path;
    d->vit.path = d->path.constData();
    return &d->vit;
}

} // namespace

namespace dao {

VitDatabase* OpenDatabaseObject(const QString& path, bool readOnly, QString* error)
{
    // Neither mode includes SQLITE_OPEN_CREATE, so a missing file fails to open.
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    return openObject(path.toUtf8(), flags, error);
}

VitDatabase* OpenMemoryDatabaseObject(QString* error)
{
    // Each call gets its own private in-memory database.
    return openObject(QByteArrayLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
}

VitDatabase* OpenCvDatabase(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw plat::Exception(QStringLiteral("O banco de dados de currículo não existe: %1").arg(path));
    QString error;
    // The absolute path is given in the file system's encoding.
    VitDatabase* vit = openObject(QFile::encodeName(info.absoluteFilePath()), SQLITE_OPEN_READWRITE, &error);
    if (!vit) throw plat::Exception(QStringLiteral("Não foi possível abrir %1: %2").arg(path, error));
    auto* db = static_cast<sqlite3*>(vit->sqlite);
    // Waits up to 3000 ms for a lock held by another connection.
    sqlite3_busy_timeout(db, 3000);
    char* erro = nullptr;
    // Opening succeeds on any file; the first read tells whether it is a database.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &erro) != SQLITE_OK) {
        const QString motivo = QString::fromUtf8(erro ? erro : "erro desconhecido");
        sqlite3_free(erro);
        // Releasing the only reference closes the connection before the exception is raised.
        vit->base.vtbl->release(&vit->base);
        throw plat::Exception(QStringLiteral("Não foi possível abrir %1: %2").arg(path, motivo));
    }
    // A negative cache_size is in KiB, so -65536 asks for about 64 MiB of page cache; the result
    // is not checked.
    sqlite3_exec(db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    return vit;
}

} // namespace dao
