#pragma once
// A private copy of the sample CV (schema + sample script, the texts the build turns into
// Curriculos/exemplo.db) in a temporary file, attached to a database component as the host
// would hand it over; plus a full dump of its tables for before/after comparisons.
#include "cvdb/DaoDatabase.h"
#include "cv-synth/SyntheticCv.h"
#include "environment/uDexGlobal.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

namespace daotest {

inline const QString kCv = QString::fromLatin1(synthcv::kSampleCvId);
inline const QString kOutroCv = QStringLiteral("1184420937716603");

// The sample's session values (what the programme dialog and the session start set).
inline void sessaoExemplo()
{
    for (auto& v : DadosSessao) v = QVariant();
    DadosSessao[sesIdCV] = kCv;
    DadosSessao[sesAnoBase] = QStringLiteral("2003");
    DadosSessao[sesSeqAtividade] = synthcv::kSampleSeqAtividade;
    DadosSessao[sesCodInstituicao] = QString::fromLatin1(synthcv::kSampleCodInst);
    DadosSessao[sesCodCurso] = QString::fromLatin1(synthcv::kSampleCodCurso);
    DadosSessao[sesSeqFuncao] = synthcv::kSampleSeqFuncaoAtiv;
}

// Every row of every table, each value with its storage type (quote()), rows sorted.
inline QString dumpDatabase(sqlite3* db)
{
    QStringList out;
    QStringList tables;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    for (const QString& t : tables) {
        QStringList cols;
        sqlite3_stmt* st = nullptr;
        const QByteArray info = QStringLiteral("PRAGMA table_info(\"%1\")").arg(t).toUtf8();
        sqlite3_prepare_v2(db, info.constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            cols << QStringLiteral("quote(\"%1\")").arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
        sqlite3_finalize(st);
        const QByteArray sel = QStringLiteral("SELECT %1 FROM \"%2\"").arg(cols.join(QStringLiteral("||'|'||")), t).toUtf8();
        QStringList rows;
        sqlite3_prepare_v2(db, sel.constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        std::sort(rows.begin(), rows.end());
        out << QStringLiteral("== %1 (%2)").arg(t).arg(rows.size());
        out << rows;
    }
    return out.join(QLatin1Char('\n'));
}

// The sample CV in a temporary file, attached to `db` (dtbVitrum of the tests).
class CvFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("exemplo.db"));
        ASSERT_TRUE(QFile::copy(modelo(), m_path));
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        QString error;
        VitDatabase* vit = dao::OpenDatabaseObject(m_path, false, &error);
        ASSERT_NE(vit, nullptr) << error.toStdString();
        db.AttachHandle(vit);
        vit->base.vtbl->release(&vit->base);   // the component holds the only reference now
        sessaoExemplo();
    }

    // The sample built once per test program; every test works on its own copy.
    static QString modelo()
    {
        static QTemporaryDir dir;
        static const QString path = [] {
            const QString p = dir.filePath(QStringLiteral("modelo.db"));
            sqlite3* raw = nullptr;
            sqlite3_open(p.toUtf8().constData(), &raw);
            sqlite3_exec(raw, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
            synthcv::createSample(raw);
            sqlite3_close(raw);
            return p;
        }();
        return path;
    }

    sqlite3* conexao() const { return db.Connection(); }
    QString dump() const { return dumpDatabase(db.Connection()); }
    QVariant valor(const QString& sql) { return db.SelectValue(sql); }
    // Rows as another connection sees them (what reached the file).
    QString dumpOutraConexao() const
    {
        sqlite3* other = nullptr;
        sqlite3_open_v2(m_path.toUtf8().constData(), &other, SQLITE_OPEN_READONLY, nullptr);
        const QString d = dumpDatabase(other);
        sqlite3_close(other);
        return d;
    }

    QTemporaryDir m_dir;
    QString m_path;
    TDAODatabase db;
};

} // namespace daotest
