#include "cvdb/utkvUpdateSQL.h"
#include "platform/Texto.h"

#include <exception>
#include <limits>
#include <memory>

using namespace plat;

namespace {
using plat::tr8;
} // namespace

TtkvUpdateSQL::TtkvUpdateSQL()
{
    m_delta.SetName(QStringLiteral("TDeltaDataSet"));
    m_result.SetName(QStringLiteral("TResultDataSet"));
}

TtkvUpdateSQL::~TtkvUpdateSQL() = default;

int TtkvUpdateSQL::ApplyUpdates(int maxErrors)
{
    if (!m_dataSet) throw EDAOError(tr8("DataSet não está setado"));
    m_dataSet->CheckBrowseMode();
    int errors = 0;
    AplicaAtualizacoes(m_dataSet->Delta(), maxErrors, errors);
    return errors;
}

QByteArray TtkvUpdateSQL::AplicaAtualizacoes(const QByteArray& packet, int maxErrors, int& errorCount)
{
    if (!m_database) throw EDAOError(tr8("Database não está setado"));

    // Each apply walks its own copy of the packet: a handler that applies another packet on
    // this component must not move the outer walk.
    auto delta = std::make_unique<TClientDataSet>();
    delta->SetName(QStringLiteral("TDeltaDataSet"));
    delta->SetData(packet);
    delta->SetReadOnly(true);
    delta->First();
    errorCount = 0;
    const int maximum = maxErrors < 0 ? std::numeric_limits<int>::max() : maxErrors;
    m_lastError = 0;

    if (m_depth == 0) m_database->Conecta();
    // Depth 1 is the transaction; a nested apply is a savepoint inside it.
    m_database->StartTransaction();
    ++m_depth;
    m_deltas.push_back(delta.get());

    std::exception_ptr pending;     // the error to raise again after the transaction ends
    bool walkFailed = false;        // an error escaped the walk itself
    QByteArray result;
    try {
        while (errorCount <= maximum && !delta->Eof()) {
            const TUpdateKind kind = TClientDataSet::UpdateKindOf(delta->UpdateStatus());
            for (;;) {
                try {
                    bool applied = false;
                    if (OnUpdateRecord) OnUpdateRecord(*delta, kind, applied);
                    break;
                } catch (const EAbort&) {
                    throw;   // a silent abort stops the whole apply
                } catch (const std::exception& e) {
                    int code = kErroNaoMotor;
                    if (const auto* dao = dynamic_cast<const EDAOError*>(&e); dao && dao->ErrorCode() != 0)
                        code = dao->ErrorCode();
                    const EUpdateError erro(plat::exceptionText(e), code, m_lastError);
                    m_lastError = short(code);
                    TResolverResponse action = errorCount >= maximum ? rrAbort : rrSkip;
                    if (OnUpdateError) OnUpdateError(*this, *delta, action, kind, erro);
                    if (action == rrApply) continue;   // the same record again
                    ++errorCount;
                    if (errorCount > maximum) pending = std::current_exception();
                    break;
                }
            }
            if (pending) break;
            delta->Next();
        }
        result = m_result.Active() ? m_result.Data() : QByteArray();
    } catch (...) {
        walkFailed = true;
        pending = std::current_exception();
    }

    // Every record or none: anything that left the walk undoes the whole packet.
    m_deltas.pop_back();
    --m_depth;
    const int level = m_database->TransactionDepth();
    try {
        if (!walkFailed && errorCount <= maximum) m_database->Commit(true);
        else m_database->Rollback();
    } catch (...) {
        if (!pending) pending = std::current_exception();
        // A commit that failed and left its level open: undo it rather than leave it behind.
        try {
            if (m_database->TransactionDepth() == level) m_database->Rollback();
        } catch (...) {
        }
    }
    if (m_result.Active()) m_result.EmptyDataSet();
    if (pending) std::rethrow_exception(pending);
    return result;
}
