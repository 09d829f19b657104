#pragma once
// The two kinds of dataset a grid shows, with the same rows: the sample professor's
// co-authors as a query on a private copy of the sample CV (TtkvDataSet, written through to
// SQLite, undone by DesfazAlteracoes) and as a working-store table (TClientDataSet, undone by
// CancelUpdates). Each kind tells what was persisted, so a test compares the grid, the
// dataset and the storage after acting through the grid.
#include "components/utkvDialogs.h"
#include "support/DaoTestSupport.h"
#include "support/StoreTestSupport.h"
#include "cvdb/utkvDataSet.h"
#include "platform/ClientDataSet.h"
#include "support/MensagensTestSupport.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace gridtest {

using Gravador = testsupport::GravadorMensagens;

enum class Tipo { Cv, Armazem };
inline const char* nomeTipo(Tipo t) { return t == Tipo::Cv ? "Cv" : "Armazem"; }

inline const QString kCampos = QStringLiteral("NRO_ID_TARQ;SEQ_COAUTOR;NME_COAUTOR;NME_CITACAO_BIBLIOGRAFICA");

// A row as "SEQ|NOME|CITA" (null shown as "<null>").
inline QString linhaTexto(const QVariant& seq, const QVariant& nome, const QVariant& cita)
{
    auto t = [](const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString() : QStringLiteral("<null>"); };
    return t(seq) + QLatin1Char('|') + t(nome) + QLatin1Char('|') + t(cita);
}

class Lado {
public:
    virtual ~Lado() = default;
    virtual plat::TDataSet& ds() = 0;
    // The rows as stored: SQLite seen by another connection, or the table's own rows.
    virtual QStringList persistidas() = 0;
    // Undoes every change made since the dataset was opened.
    virtual void desfaz() = 0;
};

// The query on the CV database.
class LadoCv : public Lado {
public:
    LadoCv()
    {
        m_cv.prepara();
        m_q.SetDatabase(&m_cv.base());
        m_q.SetName(QStringLiteral("dstCoautores"));
        m_q.SetSQL(QStringLiteral("SELECT NRO_ID_TARQ, SEQ_COAUTOR, NME_COAUTOR, NME_CITACAO_BIBLIOGRAFICA "
                                  "FROM EN_COAUTOR WHERE NRO_ID_TARQ = :NROID ORDER BY SEQ_COAUTOR"));
        m_q.SetBaseTable(QStringLiteral("EN_COAUTOR"), {QStringLiteral("NRO_ID_TARQ"), QStringLiteral("SEQ_COAUTOR")});
        AbreConsultaSessao(m_q, csNROID);
    }
    plat::TDataSet& ds() override { return m_q; }
    TtkvDataSet& consulta() { return m_q; }
    TDAODatabase& base() { return m_cv.base(); }
    QStringList persistidas() override
    {
        QStringList out;
        sqlite3* outra = nullptr;
        sqlite3_open_v2(m_cv.caminho().toUtf8().constData(), &outra, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(outra,
                           "SELECT SEQ_COAUTOR, NME_COAUTOR, NME_CITACAO_BIBLIOGRAFICA FROM EN_COAUTOR "
                           "WHERE NRO_ID_TARQ = ?1 ORDER BY SEQ_COAUTOR", -1, &st, nullptr);
        const QByteArray id = daotest::kCv.toUtf8();
        sqlite3_bind_text(st, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        auto col = [st](int i) -> QVariant {
            if (sqlite3_column_type(st, i) == SQLITE_NULL) return {};
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        };
        while (sqlite3_step(st) == SQLITE_ROW) out << linhaTexto(col(0), col(1), col(2));
        sqlite3_finalize(st);
        sqlite3_close(outra);
        return out;
    }
    void desfaz() override { DesfazAlteracoes(m_q); }

private:
    struct Cv : daotest::CvFixture {
        void TestBody() override {}
        void prepara() { SetUp(); }
        QString caminho() const { return m_path; }
        TDAODatabase& base() { return db; }
    } m_cv;
    TtkvDataSet m_q;
};

// The working-store table with the same rows (change log on, merged after filling).
class LadoArmazem : public Lado {
public:
    LadoArmazem()
    {
        m_t.SetName(QStringLiteral("cdsCoautores"));
        m_t.FieldDefs().Add(QStringLiteral("NRO_ID_TARQ"), plat::ftString, 16, true);
        m_t.FieldDefs().Add(QStringLiteral("SEQ_COAUTOR"), plat::ftInteger, 0, true);
        m_t.FieldDefs().Add(QStringLiteral("NME_COAUTOR"), plat::ftString, 60, false);
        m_t.FieldDefs().Add(QStringLiteral("NME_CITACAO_BIBLIOGRAFICA"), plat::ftString, 60, false);
        m_t.CreateDataSet();
        m_t.AddIndex(QStringLiteral("IdxSeq"), QStringLiteral("SEQ_COAUTOR"));
        m_t.SetIndexName(QStringLiteral("IdxSeq"));
        LadoCv origem;
        plat::TDataSet& q = origem.ds();
        for (q.First(); !q.Eof(); q.Next())
            m_t.AppendRecord({q.FieldValue(QStringLiteral("NRO_ID_TARQ")), q.FieldValue(QStringLiteral("SEQ_COAUTOR")),
                              q.FieldValue(QStringLiteral("NME_COAUTOR")),
                              q.FieldValue(QStringLiteral("NME_CITACAO_BIBLIOGRAFICA"))});
        m_t.MergeChangeLog();
        m_t.First();
    }
    plat::TDataSet& ds() override { return m_t; }
    plat::TClientDataSet& tabela() { return m_t; }
    QStringList persistidas() override
    {
        // A second cursor on the same rows, in key order.
        plat::TClientDataSet leitor;
        leitor.CloneCursor(m_t, true);
        leitor.SetIndexFieldNames(QStringLiteral("SEQ_COAUTOR"));
        QStringList out;
        for (leitor.First(); !leitor.Eof(); leitor.Next())
            out << linhaTexto(leitor.FieldValue(QStringLiteral("SEQ_COAUTOR")), leitor.FieldValue(QStringLiteral("NME_COAUTOR")),
                              leitor.FieldValue(QStringLiteral("NME_CITACAO_BIBLIOGRAFICA")));
        return out;
    }
    void desfaz() override { m_t.CancelUpdates(); }

private:
    plat::TClientDataSet m_t;
};

inline std::unique_ptr<Lado> criaLado(Tipo t)
{
    if (t == Tipo::Cv) return std::make_unique<LadoCv>();
    return std::make_unique<LadoArmazem>();
}

} // namespace gridtest
