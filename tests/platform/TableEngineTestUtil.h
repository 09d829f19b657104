#pragma once
// Small fixtures shared by the table engine tests.
#include "platform/ClientDataSet.h"
#include "support/TestSupport.h"

#include <QStringList>

namespace enginetest {

using namespace plat;

// Values of one field over the rows the dataset shows, from the first (nulls as "<null>").
inline QStringList column(TDataSet& ds, const QString& field)
{
    QStringList out;
    const TBookmark b = ds.GetBookmark();
    ds.First();
    while (!ds.Eof()) {
        TField& f = ds.FieldByName(field);
        out << (f.IsNull() ? QStringLiteral("<null>") : f.AsString());
        ds.Next();
    }
    if (ds.BookmarkValid(b)) ds.GotoBookmark(b);
    return out;
}

// People: Codigo String(5), Nome String(30), Seq Integer, Valor Float, Data Date, Ativo Boolean,
// Obs Memo, "Comentário" String(20).
inline void makePeople(TClientDataSet& t)
{
    t.FieldDefs().Clear();
    t.FieldDefs().Add(QStringLiteral("Codigo"), ftString, 5);
    t.FieldDefs().Add(QStringLiteral("Nome"), ftString, 30);
    t.FieldDefs().Add(QStringLiteral("Seq"), ftInteger);
    t.FieldDefs().Add(QStringLiteral("Valor"), ftFloat);
    t.FieldDefs().Add(QStringLiteral("Data"), ftDate);
    t.FieldDefs().Add(QStringLiteral("Ativo"), ftBoolean);
    t.FieldDefs().Add(QStringLiteral("Obs"), ftMemo);
    t.FieldDefs().Add(QString::fromUtf8("Comentário"), ftString, 20);
    t.CreateDataSet();
    const QVariant n;
    t.AppendRecord({"A1", "Maria", 1, 1.5, QDate(2003, 1, 10), true, "x", "ok"});
    t.AppendRecord({"A2", "maria", 2, 2.5, QDate(2003, 5, 1), false, n, ""});
    t.AppendRecord({"B1", QString::fromUtf8("João"), 3, n, n, n, "", n});
    t.AppendRecord({"B2", "O'Brien", 10, 10.0, QDate(2004, 1, 1), true, "y", "c"});
    t.AppendRecord({n, QString::fromUtf8("Zé"), -1, 0.0, QDate(2003, 12, 31), false, "z", "d"});
    t.MergeChangeLog();
    t.First();
}

} // namespace enginetest
