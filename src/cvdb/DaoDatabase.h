#pragma once
// TDAODatabase: the database component of the data modules (dtbVitrum). It does not open a
// file: it holds the host's open CV database (a VitDatabase object, one reference from
// AttachHandle to ReleaseHandle), keeps the list of datasets open on it, and runs
// transactions that nest.
//
// Transactions nest as a depth stack of SQLite savepoints: StartTransaction pushes one,
// Commit releases the innermost (its work joins the enclosing level; the outermost release
// commits), Rollback undoes the innermost only. So a chooser holding a transaction can let
// a registration wizard apply and roll back its own without losing the chooser's work.
//
//   TDAODatabase dtbVitrum;
//   dtbVitrum.AttachHandle(hostDatabase);        // addRef; the host keeps its database
//   dtbVitrum.StartTransaction();                 // depth 1
//     dtbVitrum.StartTransaction();               // depth 2
//     dtbVitrum.Rollback();                       // depth 1: depth-2 work undone
//   dtbVitrum.Commit(true);                       // depth 0: committed and flushed
//   dtbVitrum.CloseDataSets();
//   dtbVitrum.ReleaseHandle();
//
// Statements run with values bound as parameters; macros (%Name) take identifiers only.
#include "cvdb/JetSql.h"
#include "platform/InterVitrumABI.h"
#include "platform/Exceptions.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3;
class TDAODataSet;

// A failure of the database engine or of the dataset components. ErrorCode() is the
// engine's (extended) result code, 0 when the error did not come from the engine.
class EDAOError : public plat::Exception {
public:
    explicit EDAOError(QString message, int errorCode = 0)
        : plat::Exception(std::move(message)), m_errorCode(errorCode) {}
    int ErrorCode() const noexcept { return m_errorCode; }
private:
    int m_errorCode = 0;
};

// Parameter values by name (names compare without case; a leading ':' is optional).
using TDAOParamValues = QList<QPair<QString, QVariant>>;

class TDAODatabase {
public:
    TDAODatabase();
    ~TDAODatabase();   // closes its datasets and gives the host's database back
    TDAODatabase(const TDAODatabase&) = delete;
    TDAODatabase& operator=(const TDAODatabase&) = delete;

    const QString& Name() const { return m_name; }
    void SetName(const QString& n) { m_name = n; }
    // Stored-layout property, kept for fidelity ("2.00").
    const QString& Version() const { return m_version; }
    void SetVersion(const QString& v) { m_version = v; }

    // ---- The host's database ----
    // Takes one reference to the host's database object and registers the Jet functions
    // on its connection. A previous handle is released first. Raises EDAOError when the
    // object is not a database ("VitDatabase/1") or has no connection.
    void AttachHandle(VitObject* database);
    void AttachHandle(VitDatabase* database) { AttachHandle(database ? &database->base : nullptr); }
    // Gives the reference back (the host's database stays open: it belongs to the host).
    // Open transactions are rolled back first.
    void ReleaseHandle();
    VitDatabase* Handle() const { return m_handle; }
    sqlite3* Connection() const;
    bool Connected() const { return Connection() != nullptr; }
    // Makes sure there is a connection: with the host's database attached there is nothing
    // to open; without it raises "Database não conectado".
    void Conecta();

    // ---- Datasets open on this database (the cleanup closes them, last first) ----
    int DataSetCount() const { return int(m_open.size()); }
    TDAODataSet* DataSets(int i) const { return m_open.at(std::size_t(i)); }
    void CloseDataSets();

    // ---- Transactions (nesting) ----
    void StartTransaction();
    // Releases the innermost level. forceFlush: when this commits the outermost level, the
    // engine is asked to write everything to the file before returning. Raises when no
    // transaction is open, or when the engine had already undone the transaction (its work
    // is lost: committing must not report success).
    void Commit(bool forceFlush = false);
    // Undoes the innermost level's work and releases it; the enclosing levels keep theirs.
    void Rollback();
    int TransactionDepth() const { return m_depth; }
    bool InTransaction() const { return m_depth > 0; }

    // Observers of the end of each level: told after a level was committed into the one
    // around it (or, at level 1, into the database) or undone, with the depth the level had;
    // and told "Encerrada" (level 0) when the host's database is given back or the component
    // goes. Caches of data written inside a transaction drop what an undone level took back.
    enum class TFimTransacao { Confirmada, Desfeita, Encerrada };
    using TObservadorTransacao = std::function<void(TFimTransacao fim, int nivel)>;
    // Returns the observer's number, for EsqueceObservadorTransacao.
    int ObservaTransacoes(TObservadorTransacao observador);
    void EsqueceObservadorTransacao(int numero);

    // ---- Statements ----
    // Runs one statement (macros substituted, values bound by name) and returns the rows it
    // changed. Raises EDAOError with the engine's text and code.
    int ExecSQL(const QString& sql, const TDAOParamValues& params = {},
                const QHash<QString, QString>& macros = {});
    // First column of the first row (invalid QVariant when there is no row or it is null).
    QVariant SelectValue(const QString& sql, const TDAOParamValues& params = {},
                         const QHash<QString, QString>& macros = {});
    // Column names of a table in their stored order; empty when the table does not exist.
    QStringList TableFieldNames(const QString& table) const;
    // Key columns of a table's primary key (in key order), or of a named index.
    QStringList TableKeyFields(const QString& table, const QString& indexName = QStringLiteral("PrimaryKey")) const;

    // Prepares a statement on the connection (raises EDAOError when not connected or when
    // the engine refuses the text) and binds the values.
    std::unique_ptr<jetsql::Statement> Prepare(const QString& sql, const TDAOParamValues& params = {},
                                               const QHash<QString, QString>& macros = {}) const;
    // Converts an engine error met while using a statement into EDAOError.
    [[noreturn]] void RaiseEngineError(const std::exception& e) const;

private:
    friend class TDAODataSet;
    void registerOpen(TDAODataSet* ds);
    void unregisterOpen(TDAODataSet* ds);
    void registerAttached(TDAODataSet* ds);
    void unregisterAttached(TDAODataSet* ds);
    void execPlain(const QString& sql);
    QString savepointName(int level) const;

    void avisaFim(TFimTransacao fim, int nivel);

    QString m_name = QStringLiteral("dtbVitrum");
    QString m_version = QStringLiteral("2.00");
    VitDatabase* m_handle = nullptr;
    std::vector<TDAODataSet*> m_open;       // open datasets, in opening order
    std::vector<TDAODataSet*> m_attached;   // every dataset whose Database is this
    int m_depth = 0;
    bool m_lost = false;                    // the engine undid the whole transaction
    std::vector<std::pair<int, TObservadorTransacao>> m_observadores;
    int m_proximoObservador = 1;
};

// Runs a block in a transaction level: commits on Commit(), rolls back when destroyed
// without it (also when an error passes).
class TDAOTransaction {
public:
    explicit TDAOTransaction(TDAODatabase& db) : m_db(db) { m_db.StartTransaction(); }
    ~TDAOTransaction();
    TDAOTransaction(const TDAOTransaction&) = delete;
    TDAOTransaction& operator=(const TDAOTransaction&) = delete;
    void Commit(bool forceFlush = false);
private:
    TDAODatabase& m_db;
    bool m_done = false;
};

namespace dao {

// A database object like the one the host hands over, owning its own connection (for
// command-line tools, benchmarks and tests): one reference; the last release closes the
// connection. Returns null and sets *error when the file cannot be opened.
VitDatabase* OpenDatabaseObject(const QString& path, bool readOnly, QString* error = nullptr);
// Same, for a private in-memory database.
VitDatabase* OpenMemoryDatabaseObject(QString* error = nullptr);
// The CV database of a command-line tool: the file must exist and be an SQLite database;
// opened read-write, with a busy timeout (another program may hold it a moment) and a page
// cache that holds a large CV, so the year's queries stay linear. Raises with a message
// naming the file.
VitDatabase* OpenCvDatabase(const QString& path);

} // namespace dao
