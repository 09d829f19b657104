#pragma once
// TtkvDataSet: the query of every data module on the CV database, with a change log that
// can undo what was written through it since it was opened.
//
// A data module declares a query from the SQL catalogue, binds the session values and
// edits through it; the edits reach the database at once (write-through, TDAODataSet) and
// the log remembers how to put every changed row back:
//
//   TtkvDataSet dst;
//   dst.SetDatabase(&dtbVitrum);
//   dst.LoadQuery("uDexDataModuloProjeto", "dstProjetoPesquisa");
//   AbreConsultaSessao(dst, csNROID | csAno | csSeqAtiv | csFuncaoAtiv, 2);
//   dst.Edit(); dst.FieldByName("TXT_NOME_PROJETO").SetAsString(nome); dst.Post();
//   ...
//   DesfazAlteracoes(dst);      // cancel: every changed row back as it was
//   LimpaAlteracoes(dst);       // confirm: the changes stay, the log is emptied
//
// The log (LogAlteracoes) is a client dataset with one field per stored column of the
// query plus "STATUS" (2 edited, 3 inserted, 4 deleted) and "BMK" (the number the log
// gives the database row), indexed by "idxBMK". An edited row keeps the values it had
// before its first edit; a row inserted and deleted again leaves no trace. Rows are told
// apart by the base table's key, so the log stays right however the cursor is sorted or
// filtered.
#include "cvdb/DaoQuery.h"
#include "platform/ClientDataSet.h"

#include <QHash>

// Flags of AbreConsultaSessao: which session values (DadosSessao) go to which parameters.
enum TConsultaSessao : int {
    csNROID = 1,         // "NROID"      slot 0, text
    csAno = 2,           // "Ano1".."An" slot 1, text (as many as the year count)
    csSeqAtiv = 4,       // "pSeqAtiv"   slot 2, integer
    csCodInst = 8,       // "pCodInst"   slot 3, text
    csCodCurso = 16,     // "pCodCurso"  slot 4, text
    csFuncaoAtiv = 64,   // "pFuncaoAtiv" slot 6, integer
    csNROID2 = 128,      // "NROID2"     slot 0, text
};

class TtkvDataSet : public TDAOQuery {
public:
    static constexpr short kEditado = 2;
    static constexpr short kIncluido = 3;
    static constexpr short kExcluido = 4;

    TtkvDataSet();
    ~TtkvDataSet() override;

    // Logging starts enabled; while disabled nothing is logged.
    bool RegistraAlteracoes() const { return m_registra; }
    void SetRegistraAlteracoes(bool v) { m_registra = v; }

    // The change log (a client dataset; read it, do not edit it).
    plat::TClientDataSet& LogAlteracoes() { return m_log; }
    const plat::TClientDataSet& LogAlteracoes() const { return m_log; }
    // Rows in the log (0 when it is closed).
    int ContaAlteracoes() const;

    // Restores every database row changed through the query since it was opened (or since
    // the last LimpaAlteracoes). With a table name, rows re-created after a delete get only
    // the fields that table has. Ends with an empty log.
    void DesfazAlteracoes(const QString& nomeTabela = QString());
    // Posts a pending edit and empties the log; the changes stay in the database.
    void LimpaAlteracoes();

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void RowWritten(bool inserting, const QVariantList& before, const QVariantList& after,
                    const plat::TBookmark& row) override;
    void RowDeleted(const QVariantList& before, const plat::TBookmark& row) override;

private:
    void ensureLog();
    void dropLog();
    QString keyText(const QVariantList& values) const;
    void writeLogValues(const QVariantList& values);
    bool findLog(int id);

    plat::TClientDataSet m_log;
    bool m_registra = true;
    QHash<QString, int> m_ids;   // base-table key of a logged row -> its BMK
    int m_nextId = 1;
};

// Closes the query when open, binds the flagged session values, opens it. A flagged
// parameter that the query lacks raises and leaves the query closed. anos: 1 to 4.
void AbreConsultaSessao(TDAOQuery& query, int flags, int anos = 1);
// Toggles the sort by the column (ascending unless it is ascending now) and reopens; when
// that fails the sort is cleared and the query reopened unsorted.
void AlternaOrdemConsulta(const QString& coluna, TDAOQuery& query);
void DesfazAlteracoes(TtkvDataSet& query, const QString& nomeTabela = QString());
void LimpaAlteracoes(TtkvDataSet& query);
