#pragma once
// TtkvUpdateSQL: applies the change packet (Delta) of a client dataset to the CV database,
// record by record through OnUpdateRecord, inside one transaction: every record or none.
//
//   TtkvUpdateSQL upd;
//   upd.SetDatabase(&dtbVitrum);
//   upd.OnUpdateRecord = [&](plat::TDataSet& delta, plat::TUpdateKind kind, bool& applied) {
//       servico->GravaElemento(1, chave, kind, delta);   // old values: TField::OldValue
//       applied = true;
//   };
//   int erros = 0;
//   upd.AplicaAtualizacoes(tabela.Delta(), 0, erros);    // raises after rolling back
//   tabela.MergeChangeLog();
//
// With a maximum of 0 errors (what every caller passes) the first record whose handler
// fails, unless OnUpdateError answers rrApply (retry), rolls the whole packet back and the
// error reaches the caller. Applies nested on the same component (a handler applying
// another packet) share the outer transaction; each inner apply is a savepoint of it, so
// an inner apply that fails leaves nothing behind even when the outer one goes on.
#include "cvdb/DaoDatabase.h"
#include "platform/ClientDataSet.h"

#include <QByteArray>
#include <functional>
#include <vector>

// Answers of OnUpdateError.
enum TResolverResponse : int { rrSkip = 0, rrAbort = 1, rrMerge = 2, rrApply = 3, rrIgnore = 4 };

// The error of one record: the handler's text, the engine's code (13059 when the error did
// not come from the engine) and the code of the error before it.
class EUpdateError : public EDAOError {
public:
    EUpdateError(QString message, int errorCode, int previousError)
        : EDAOError(std::move(message), errorCode), m_previous(previousError) {}
    int PreviousError() const noexcept { return m_previous; }
private:
    int m_previous = 0;
};

class TtkvUpdateSQL {
public:
    static constexpr int kErroNaoMotor = 13059;

    using TUpdateRecordEvent = std::function<void(plat::TDataSet& dataSet, plat::TUpdateKind kind, bool& applied)>;
    using TUpdateErrorEvent = std::function<void(TtkvUpdateSQL& sender, plat::TDataSet& dataSet,
                                                 TResolverResponse& action, plat::TUpdateKind kind,
                                                 const EUpdateError& error)>;

    TtkvUpdateSQL();
    ~TtkvUpdateSQL();
    TtkvUpdateSQL(const TtkvUpdateSQL&) = delete;
    TtkvUpdateSQL& operator=(const TtkvUpdateSQL&) = delete;

    TDAODatabase* Database() const { return m_database; }
    void SetDatabase(TDAODatabase* db) { m_database = db; }
    // The client dataset whose changes ApplyUpdates applies.
    plat::TClientDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(plat::TClientDataSet* ds) { m_dataSet = ds; }

    int Depth() const { return m_depth; }
    short LastErrorCode() const { return m_lastError; }
    // The packet being applied (read-only while OnUpdateRecord runs) and the result rows a
    // handler may add (new records start with every field unassigned).
    plat::TClientDataSet& DeltaDataSet() { return m_deltas.empty() ? m_delta : *m_deltas.back(); }
    plat::TClientDataSet& ResultDataSet() { return m_result; }

    // Applies a packet; maxErrors -1 means unlimited. Returns the result dataset's data when
    // it is open, else an empty packet. Raises "Database não está setado" without a
    // database, and the error beyond the maximum after rolling back.
    QByteArray AplicaAtualizacoes(const QByteArray& delta, int maxErrors, int& errorCount);
    // Applies the changes of DataSet() (its Delta); returns the error count.
    int ApplyUpdates(int maxErrors);

    TUpdateRecordEvent OnUpdateRecord;
    TUpdateErrorEvent OnUpdateError;

private:
    TDAODatabase* m_database = nullptr;
    plat::TClientDataSet* m_dataSet = nullptr;
    int m_depth = 0;
    short m_lastError = 0;
    plat::TClientDataSet m_delta;                    // idle: empty
    std::vector<plat::TClientDataSet*> m_deltas;     // the packet of each nested apply
    plat::TClientDataSet m_result;
};
