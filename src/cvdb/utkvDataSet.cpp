/*
 * Keeps an undo log for TtkvDataSet. Each row the query writes or deletes is recorded in a client
 * dataset that holds the row's earlier values, a STATUS and a BMK number. m_ids maps the key text
 * of every logged row still in the query to its BMK. RowWritten and RowDeleted, called as rows are
 * written through, keep the log and m_ids in step. DesfazAlteracoes plays the log back against the
 * query with logging suspended, and LimpaAlteracoes just empties it. InternalOpen builds the log
 * from the stored field definitions when logging is on, and InternalClose drops it.
 */
#include "cvdb/utkvDataSet.h"
#include "platform/Texto.h"
#include "platform/ControlesSuspensos.h"

#include "environment/uDexGlobal.h"

#include <QSet>

#include <algorithm>

using namespace plat;

namespace {

using plat::tr8;

// Names of the two fields added after the stored columns. ensureLog refuses a query that has a
// column with either name, because the log would then hold two fields with the same name.
const QString kStatus = QStringLiteral("STATUS");
const QString kBmk = QStringLiteral("BMK");

// Restores a flag (and the controls) also when an error passes.
class LogGuard {
public:
    // Clears the flag for the guard's lifetime so that the undo's own Delete, Post and Append
    // calls are not logged again through RowWritten and RowDeleted. It also holds a
    // TControlesSuspensos on the dataset for the same span.
    LogGuard(bool& flag, TDataSet& ds) : m_flag(flag), m_saved(flag), m_controles(ds) { m_flag = false; }
    ~LogGuard() { m_flag = m_saved; }
    LogGuard(const LogGuard&) = delete;
    LogGuard& operator=(const LogGuard&) = delete;
private:
    bool& m_flag;
    bool m_saved;
    plat::TControlesSuspensos m_controles;
};

// Two invalid variants count as equal, and an invalid one differs from any valid one. The undo
// uses this to skip fields that already hold their logged value.
bool differs(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid()) return a.isValid() != b.isValid();
    return a != b;
}

} // namespace

TtkvDataSet::TtkvDataSet()
{
    // Only the name is set here; ensureLog gives the log its fields when it is first needed.
    m_log.SetName(QStringLiteral("LogAlteracoes"));
}

TtkvDataSet::~TtkvDataSet()
{
    // Close runs InternalClose and dropLog, either of which can raise. A destructor must not let
    // that escape, so any error is dropped.
    try {
        Close();
    } catch (...) {
    }
}

int TtkvDataSet::ContaAlteracoes() const
{
    return m_log.Active() ? m_log.RecordCount() : 0;
}

// ---- Log structure -------------------------------------------------------------------------------

void TtkvDataSet::ensureLog()
{
    // Called before every logged write. An open log already has its layout, so nothing is rebuilt.
    if (m_log.Active()) return;
    m_log.FieldDefs().Clear();
    // One log field per stored column, in the same order, so that writeLogValues can copy a row's
    // values by position.
    const TFieldDefs& stored = StoredFieldDefs();
    for (const TFieldDef& d : stored) {
        if (d.Name.compare(kStatus, Qt::CaseInsensitive) == 0 || d.Name.compare(kBmk, Qt::CaseInsensitive) == 0)
            RaiseError(tr8("O campo %1 da consulta coincide com um campo do registro de alterações").arg(d.Name));
        // The log holds values to restore: nothing in it is generated or required.
        m_log.FieldDefs().Add(d.Name, d.DataType == ftAutoInc ? ftInteger : d.DataType, d.Size, false);
    }
    // STATUS and BMK come last. writeLogValues and the undo loop count on this when they stop at
    // FieldCount() - 2.
    m_log.FieldDefs().Add(kStatus, ftSmallint, 0, true);
    m_log.FieldDefs().Add(kBmk, ftInteger, 0, true);
    // The log's own edits are not kept as pending changes of the log.
    m_log.SetLogChanges(false);
    m_log.CreateDataSet();
    // findLog searches this index with FindKey on the BMK number.
    m_log.AddIndex(QStringLiteral("idxBMK"), kBmk);
    m_log.SetIndexName(QStringLiteral("idxBMK"));
}

void TtkvDataSet::dropLog()
{
    // The field and index definitions are cleared as well, so the next ensureLog rebuilds the log
    // from the query's stored fields at that time. BMK numbering restarts at 1.
    if (m_log.Active()) {
        m_log.EmptyDataSet();
        m_log.Close();
    }
    m_log.SetIndexName(QString());
    m_log.FieldDefs().Clear();
    m_log.IndexDefs().Clear();
    m_ids.clear();
    m_nextId = 1;
}

void TtkvDataSet::InternalOpen()
{
    // Each open starts with an empty key map. The log is created now only when logging is on;
    // otherwise ensureLog creates it at the first logged write.
    TDAOQuery::InternalOpen();
    m_ids.clear();
    m_nextId = 1;
    if (m_registra && !m_log.Active()) ensureLog();
}

void TtkvDataSet::InternalClose()
{
    // Closing discards the log. Changes that were not undone stay in the database.
    TDAOQuery::InternalClose();
    dropLog();
}

// ---- Logging ----------------------------------------------------------------------------------------

QString TtkvDataSet::keyText(const QVariantList& values) const
{
    // By the field's type, so that a value read back from the database (an integer of 64
    // bits) and the stored one (a 16-bit field) give the same key.
    const TFieldDefs& defs = StoredFieldDefs();
    // Example: key columns 0 and 2 holding 7 in an integer field and "ab" in a text field give
    // "i7", separator, "sab", separator. A null gives "null", which a text value cannot match,
    // because text always carries the "s" prefix.
    QString key;
    for (int c : KeyColumns()) {
        // A values list shorter than the key column index counts as null at that column.
        const QVariant& v = c < values.size() ? values[c] : QVariant();
        const TFieldType t = defs[c].DataType;
        if (!v.isValid() || v.isNull()) key += QStringLiteral("null");
        else if (IsIntegerType(t)) key += QStringLiteral("i") + QString::number(v.toLongLong());
        else if (IsDateTimeType(t)) key += QStringLiteral("d") + v.toDateTime().toString(Qt::ISODateWithMs);
        else if (IsNumericType(t)) key += QStringLiteral("f") + QString::number(v.toDouble(), 'g', 17);
        else key += QStringLiteral("s") + v.toString();
        // The separator ends each column, so the values "1" then "23" and "12" then "3" give
        // different keys.
        key += QChar(0x1f);
    }
    return key;
}

bool TtkvDataSet::findLog(int id)
{
    // Id 0 means not logged: it is the default of m_ids.value and m_ids.take, and BMK numbers
    // start at 1. On success the log's cursor rests on the record, which callers then read, edit
    // or delete.
    return id > 0 && m_log.Active() && m_log.FindKey({QVariant(id)});
}

void TtkvDataSet::writeLogValues(const QVariantList& values)
{
    // The minimum keeps a values list of any length inside the data fields, so STATUS and BMK are
    // never overwritten.
    const int n = std::min<int>(int(values.size()), m_log.FieldCount() - 2);
    for (int c = 0; c < n; ++c) m_log.Fields(c).ForceValue(values[c]);
}

void TtkvDataSet::RowWritten(bool inserting, const QVariantList& before, const QVariantList& after, const TBookmark&)
{
    // An insert gets a new BMK, maps the key of its new values to that BMK, and is logged with
    // those values and status 3. With logging off the row gets no entry in m_ids, so a later edit
    // of it is logged as an ordinary edit.
    if (inserting) {
        if (!m_registra) return;
        ensureLog();
        const int id = m_nextId++;
        m_ids.insert(keyText(after), id);
        m_log.Append();
        writeLogValues(after);
        m_log.FieldByName(kStatus).SetAsInteger(kIncluido);
        m_log.FieldByName(kBmk).SetAsInteger(id);
        m_log.Post();
        return;
    }

    // The row is found by the key it had before this write. An edit that changes the key is
    // rekeyed below.
    const QString oldKey = keyText(before);
    const QString newKey = keyText(after);
    int id = m_ids.value(oldKey, 0);
    if (m_registra) {
        ensureLog();
        // A row already in the log is never appended twice. Its record stays where it is, and only
        // an inserted row's copy is updated.
        if (findLog(id)) {
            // An inserted row follows its edits; an edited one keeps its earliest values.
            if (m_log.FieldByName(kStatus).AsInteger() == kIncluido) {
                m_log.Edit();
                writeLogValues(after);
                m_log.Post();
            }
        } else {
            // First change of a row that was in the query when it opened: the before values are
            // stored with status 2.
            id = m_nextId++;
            m_log.Append();
            writeLogValues(before);
            m_log.FieldByName(kStatus).SetAsInteger(kEditado);
            m_log.FieldByName(kBmk).SetAsInteger(id);
            m_log.Post();
        }
    }
    // Runs with logging on or off, so a row logged earlier is still found after a key change that
    // was not logged. Example: key 5 edited to 6 turns the map entry for 5 (BMK 1) into an entry
    // for 6 with BMK 1.
    if (id > 0 && oldKey != newKey) {
        m_ids.remove(oldKey);
        m_ids.insert(newKey, id);
    } else if (id > 0) {
        m_ids.insert(newKey, id);
    }
}

void TtkvDataSet::RowDeleted(const QVariantList& before, const TBookmark&)
{
    // The row is gone: a later insert with the same key is another row.
    const int id = m_ids.take(keyText(before));
    if (!m_registra) return;
    ensureLog();
    if (findLog(id)) {
        // Insert followed by delete: the log record is dropped and the row leaves no trace.
        if (m_log.FieldByName(kStatus).AsInteger() == kIncluido) {
            m_log.Delete();   // it did not exist when the query was opened
        } else {
            // An edited row keeps its values from before its first edit, so the undo re-creates it
            // as it was when the query opened.
            m_log.Edit();
            m_log.FieldByName(kStatus).SetAsInteger(kExcluido);
            m_log.Post();
        }
        return;
    }
    // Never logged: the before values are recorded with status 4 under a fresh BMK. m_ids gets no
    // entry because the row is gone.
    m_log.Append();
    writeLogValues(before);
    m_log.FieldByName(kStatus).SetAsInteger(kExcluido);
    m_log.FieldByName(kBmk).SetAsInteger(m_nextId++);
    m_log.Post();
}

// ---- Undo and clear ------------------------------------------------------------------------------

void TtkvDataSet::DesfazAlteracoes(const QString& nomeTabela)
{
    // Folded column names of the given table. When the set is empty, every logged field is put
    // back on re-created rows.
    QSet<QString> campos;
    if (!nomeTabela.isEmpty()) {
        CheckDatabase();
        const QStringList names = Database()->TableFieldNames(nomeTabela);
        // An unknown table raises before anything is undone.
        if (names.isEmpty()) throw EDAOError(tr8("Tabela '%1' não encontrada no banco de dados").arg(nomeTabela));
        for (const QString& n : names) campos.insert(n.toCaseFolded());
    }
    if (!Active()) {
        // A closed query has no rows to restore against, so the log is simply discarded.
        dropLog();
        return;
    }
    // A pending edit or insert is cancelled before the cursor position is saved, so that posting
    // it cannot add to the log during the undo.
    if (State() == dsEdit || State() == dsInsert) Cancel();
    const TBookmark marca = GetBookmark();
    {
        LogGuard guard(m_registra, *this);
        // The filter is lifted so that rows it hides are also visited. FilterRestore switches it
        // back on when the block ends, even after an error, and drops any error from doing so.
        const bool filtrado = Filtered();
        struct FilterRestore {
            TDataSet& ds; bool on;
            ~FilterRestore() { try { if (on) ds.SetFiltered(true); } catch (...) {} }
        } restore{*this, filtrado};
        if (filtrado) SetFiltered(false);

        if (m_log.Active() && !m_log.IsEmpty()) {
            // Rows still in the query: inserted ones go, edited ones get their values back.
            // Inserted rows go first, so that an edited row can take back a key that an
            // inserted one occupies now.
            std::vector<TBookmark> linhas, editadas;
            // Bookmarks are collected before any row is deleted, because deleting changes the
            // view's row numbers.
            linhas.reserve(std::size_t(ViewRowCount()));
            for (int i = 0; i < ViewRowCount(); ++i) linhas.push_back(ViewBookmark(i));
            for (const TBookmark& b : linhas) {
                // Each row is matched to its log record through its current key. A row with no log
                // record is left alone.
                const int id = m_ids.value(keyText(StoredRow(b)), 0);
                if (!findLog(id)) continue;
                if (m_log.FieldByName(kStatus).AsInteger() != kIncluido) {
                    editadas.push_back(b);
                    continue;
                }
                // The inserted row is deleted from the database while logging is off, and its log
                // record goes with it.
                GotoBookmark(b);
                Delete();
                m_log.Delete();
            }
            for (const TBookmark& b : editadas) {
                // Skipped when the bookmark no longer points to a row.
                if (!BookmarkValid(b)) continue;
                const int id = m_ids.value(keyText(StoredRow(b)), 0);
                if (!findLog(id)) continue;
                GotoBookmark(b);
                bool editando = false;
                // Only data fields whose name also exists in the log and whose value differs are
                // written. Edit is opened only once a difference is found, so a row that already
                // matches is not posted.
                for (int f = 0; f < FieldCount(); ++f) {
                    TField& campo = Fields(f);
                    if (campo.FieldKind() != fkData) continue;
                    TField* logado = m_log.FindField(campo.FieldName());
                    if (!logado || logado == &m_log.FieldByName(kStatus) || logado == &m_log.FieldByName(kBmk)) continue;
                    const QVariant valor = logado->AsVariant();
                    if (!differs(campo.AsVariant(), valor)) continue;
                    if (!editando) {
                        Edit();
                        editando = true;
                    }
                    campo.ForceValue(valor);
                }
                if (editando) Post();
                m_log.Delete();
            }
            // Rows deleted through the query come back.
            m_log.First();
            while (!m_log.Eof()) {
                if (m_log.FieldByName(kStatus).AsInteger() != kExcluido) {
                    m_log.Next();
                    continue;
                }
                Append();
                // FieldCount() - 2 leaves out STATUS and BMK. Calculated and lookup fields of the
                // query are skipped because they are not fkData.
                for (int c = 0; c < m_log.FieldCount() - 2; ++c) {
                    TField& logado = m_log.Fields(c);
                    if (!campos.isEmpty() && !campos.contains(logado.FieldName().toCaseFolded())) continue;
                    TField* campo = FindField(logado.FieldName());
                    if (!campo || campo->FieldKind() != fkData) continue;
                    campo->ForceValue(logado.AsVariant());
                }
                Post();
                m_log.Next();
            }
        }
        // The log stays open and keeps its index, only emptied, so writes after the undo are
        // logged without rebuilding it.
        if (m_log.Active()) m_log.EmptyDataSet();
        m_ids.clear();
    }
    try {
        // By now the guard has restored the logging flag and the filter. BookmarkValid is false
        // for a saved row that the undo deleted.
        if (!marca.IsNull() && BookmarkValid(marca)) GotoBookmark(marca);
    } catch (...) {
        // A row that no longer exists: stay where the undo left the cursor.
    }
}

void TtkvDataSet::LimpaAlteracoes()
{
    // The pending edit is posted first, and so logged, and only then is the log emptied. In the
    // other order, the posted edit would remain in the log.
    if (Active()) CheckBrowseMode();
    if (m_log.Active()) m_log.EmptyDataSet();
    m_ids.clear();
}

// ---- Session parameters, sorting -------------------------------------------------------------------

void AbreConsultaSessao(TDAOQuery& query, int flags, int anos)
{
    // Closed first so that the parameters can be bound. Every flagged parameter must exist in the
    // query's text.
    query.Close();
    if (flags & csNROID) query.ParamByName(QStringLiteral("NROID")).SetAsString(DadosSessao[sesIdCV].toString());
    if (flags & csAno) {
        // Example: anos 3 binds Ano1, Ano2 and Ano3, all to the same base year; anos 0 binds only
        // Ano1, and 9 binds four.
        const int n = std::clamp(anos, 1, 4);
        for (int i = 1; i <= n; ++i)
            query.ParamByName(QStringLiteral("Ano%1").arg(i)).SetAsString(DadosSessao[sesAnoBase].toString());
    }
    if (flags & csSeqAtiv) query.ParamByName(QStringLiteral("pSeqAtiv")).SetAsInteger(DadosSessao[sesSeqAtividade].toLongLong());
    if (flags & csCodInst) query.ParamByName(QStringLiteral("pCodInst")).SetAsString(DadosSessao[sesCodInstituicao].toString());
    if (flags & csCodCurso) query.ParamByName(QStringLiteral("pCodCurso")).SetAsString(DadosSessao[sesCodCurso].toString());
    if (flags & csFuncaoAtiv)
        query.ParamByName(QStringLiteral("pFuncaoAtiv")).SetAsInteger(DadosSessao[sesSeqFuncao].toLongLong());
    // NROID2 gets the same session value as NROID.
    if (flags & csNROID2) query.ParamByName(QStringLiteral("NROID2")).SetAsString(DadosSessao[sesIdCV].toString());
    query.Open();
}

void AlternaOrdemConsulta(const QString& coluna, TDAOQuery& query)
{
    plat::TControlesSuspensos semControles(query);
    query.Close();
    // Example: for column "NME" and a sort text of " nme ASC ", the trimmed text matches
    // regardless of case, so the result is "NME desc". Any other text, "NME desc" included, gives
    // "NME asc".
    const QString asc = coluna + QStringLiteral(" asc");
    query.SetSortText(query.SortText().trimmed().compare(asc, Qt::CaseInsensitive) == 0
                          ? coluna + QStringLiteral(" desc")
                          : asc);
    try {
        query.Open();
    } catch (...) {
        // An error from this second, unsorted open reaches the caller.
        query.SetSortText(QString());
        query.Open();
    }
}

void DesfazAlteracoes(TtkvDataSet& query, const QString& nomeTabela)
{
    query.DesfazAlteracoes(nomeTabela);
}

void LimpaAlteracoes(TtkvDataSet& query)
{
    query.LimpaAlteracoes();
}
