// Bulk rows of the table engine: TTableRows, a derived dataset's LoadStoredRows, a client
// table's AssignRows, and the one copy of a dataset (CopyDataSet, behind CopiaDataSet and the
// session's copies).
#include "TableEngineTestUtil.h"
#include "platform/TableRows.h"

#include <gtest/gtest.h>

#include <functional>

using namespace plat;
using namespace enginetest;

namespace {

// Counts each kind of notice a data link gets from its dataset, so the tests can check how many
// times a load or copy told its links and by which path; reset() zeroes the three counters just
// before the step being measured, so notices from setup are left out.
class CountingLink : public TDataLink {
public:
    int data = 0, layout = 0, scroll = 0;
    void reset() { data = layout = scroll = 0; }
protected:
    void DataSetChanged() override { ++data; }
    void LayoutChanged() override { ++layout; }
    void DataSetScrolled(int) override { ++scroll; }
};

// Fourteen fields, one of each type the copy test covers; rowOfEveryType fills them by position,
// so its lists follow this order, with the AutoInc "Numero" at index 10. "Texto" holds 8
// characters, enough for "ç39".
TFieldDefs everyType()
{
    TFieldDefs d;
    d.Add(QStringLiteral("Texto"), ftString, 8);
    d.Add(QStringLiteral("Pequeno"), ftSmallint);
    d.Add(QStringLiteral("Inteiro"), ftInteger);
    d.Add(QStringLiteral("Palavra"), ftWord);
    d.Add(QStringLiteral("Logico"), ftBoolean);
    d.Add(QStringLiteral("Real"), ftFloat);
    d.Add(QStringLiteral("Dinheiro"), ftCurrency);
    d.Add(QStringLiteral("Dia"), ftDate);
    d.Add(QStringLiteral("Hora"), ftTime);
    d.Add(QStringLiteral("Quando"), ftDateTime);
    d.Add(QStringLiteral("Numero"), ftAutoInc);
    d.Add(QStringLiteral("Grande"), ftLargeint);
    d.Add(QStringLiteral("Nota"), ftMemo);
    d.Add(QStringLiteral("Bytes"), ftBlob);
    return d;
}

// Row i of every type; every third row is all null but its number.
QVariantList rowOfEveryType(int i)
{
    // The null row still sets index 10, the AutoInc "Numero", to i + 1, so the numbers run 1 to 40
    // with no gap; for i = 5 the row is fourteen values, all null but Numero 6.
    if (i % 3 == 2) {
        QVariantList nulls(14);
        nulls[10] = i + 1;
        return nulls;
    }
    // Values vary with i so rows differ in every field; for i = 4: "ç4", -4, 4000, 5, true, 1.0,
    // 4.938, 2003-05-05, 04:30:15.250, the day 1200 days after 1899-12-30 at 23:59:59.999, Numero
    // 5, 4 shifted left 40 bits, an empty memo since 4 % 4 is 0, and four blob bytes. Palavra
    // carries i + 1 like Numero, and the lookup in the copy test keys on it.
    return {QString::fromUtf8("ç%1").arg(i), -i, i * 1000, i + 1, i % 2 == 0, i / 4.0, i * 1.2345,
            QDate(2003, 1 + i % 12, 1 + i % 28), QTime(i % 24, 30, 15, 250),
            QDateTime(QDate(1899, 12, 30).addDays(i * 300), QTime(23, 59, 59, 999)), i + 1,
            qlonglong(i) << 40, QString::fromUtf8("memória %1").arg(i).repeated(i % 4),
            QByteArray(i % 5, char(0xF0 + i % 10))};
}

// A dataset filled while it opens from rows built by the test, and reloaded while open.
class BulkDataSet : public TDataSet {
public:
    // How many rows InternalOpen loads on the next Open; change it while the dataset is closed.
    int rowsOnOpen = 3;
    // Loads into the dataset while it is open; a caller passes other defs to offer rows whose
    // columns differ from the stored ones.
    void reload(int rows, const TFieldDefs& defs = numbers()) { LoadStoredRows(build(rows, defs)); }
    static TFieldDefs numbers()
    {
        TFieldDefs d;
        d.Add(QStringLiteral("N"), ftInteger);
        d.Add(QStringLiteral("Nome"), ftString, 10);
        return d;
    }
protected:
    // Opening fills the rows through the same LoadStoredRows call that reload uses.
    void InternalOpen() override { LoadStoredRows(build(rowsOnOpen, numbers())); }
private:
    // Row i holds i and "n<i>", so the first row is (1, "n1") and a load of k rows ends at (k,
    // "nk"); with one-field defs each row still offers two values.
    static TTableRows build(int rows, const TFieldDefs& defs)
    {
        TTableRows t(defs);
        for (int i = 1; i <= rows; ++i) t.AppendRow({i, QStringLiteral("n%1").arg(i)});
        return t;
    }
};

// Every value of every field over the rows the dataset shows, as variants.
std::vector<QVariantList> allValues(TDataSet& ds)
{
    std::vector<QVariantList> out;
    // r walks the rows as the dataset shows them, so comparing two results checks both the values
    // and their order, and rows hidden by a filter are left out.
    for (int r = 0; r < ds.ViewRowCount(); ++r) {
        QVariantList row;
        for (int f = 0; f < ds.FieldCount(); ++f) row << ds.ViewValue(r, f);
        out.push_back(row);
    }
    return out;
}

} // namespace

TEST(TableRows, AppendRowConvertsEachValueOrRefusesTheWholeRow)
{
    TFieldDefs defs;
    defs.Add(QStringLiteral("N"), ftInteger);
    defs.Add(QStringLiteral("S"), ftString, 3);
    defs.Add(QStringLiteral("D"), ftDate);
    TTableRows rows(defs);
    // "abcdef" is cut to the field size 3 and "10/01/2003" is read day first, as the checks below
    // show ("abc", January 10).
    rows.AppendRow({QStringLiteral("7"), QStringLiteral("abcdef"), QStringLiteral("10/01/2003")});
    rows.AppendRow({});   // missing values are null
    // "x" is no integer, so the row is refused; RowCount stays 2 below, so a refused row leaves no
    // partial values behind.
    EXPECT_THROW(rows.AppendRow({QStringLiteral("x"), QStringLiteral("a")}), EDatabaseError);
    // Day 32 of month 13 is no date; a valid first value does not save the row.
    EXPECT_THROW(rows.AppendRow({1, QStringLiteral("a"), QStringLiteral("32/13/2003")}), EDatabaseError);
    EXPECT_EQ(rows.RowCount(), 2);
    // Rows without any field are refused when constructed.
    EXPECT_THROW(TTableRows{TFieldDefs{}}, EDatabaseError);

    TClientDataSet t;
    t.AssignRows(std::move(rows));
    EXPECT_EQ(rows.RowCount(), 0);   // the rows moved into the table
    EXPECT_EQ(column(t, QStringLiteral("N")), QStringList({"7", "<null>"}));
    EXPECT_EQ(column(t, QStringLiteral("S")), QStringList({"abc", "<null>"}));
    t.First();
    EXPECT_EQ(t.FieldByName(QStringLiteral("D")).AsDate(), QDate(2003, 1, 10));
    EXPECT_THROW(t.AssignRows(std::move(rows)), EDatabaseError);   // moved-from rows are no rows
    // The failed assign leaves the table's two earlier rows in place.
    EXPECT_EQ(t.RecordCount(), 2);
}

TEST(TableRows, SetColumnsRefusesCellsThatDoNotMatchAndKeepsNothing)
{
    TFieldDefs defs;
    defs.Add(QStringLiteral("Nome"), ftString, 10);
    defs.Add(QStringLiteral("Ativo"), ftBoolean);
    defs.Add(QStringLiteral("Seq"), ftAutoInc);
    auto good = [] {
        std::vector<TColumnCells> c;
        c.push_back(TColumnCells::ForType(ftString, 3));
        // One arena holds every character of the column; a row's text is len characters from off,
        // so row 0 is "ana" (0, 3) and row 1 is "bo" (3, 2), using all five characters.
        c[0].text = {u'a', u'n', u'a', u'b', u'o'};
        c[0].nulls = {0, 0, 1};
        c[0].off = {0, 3, 4000};    // a null cell's place is never read
        c[0].len = {3, 2, 9};
        c.push_back(TColumnCells::ForType(ftBoolean, 3));
        c[1].nulls = {0, 0, 0};
        c[1].i32 = {5, 0, 1};       // any number but 0 is true
        c.push_back(TColumnCells::ForType(ftAutoInc, 3));
        c[2].nulls = {0, 1, 0};
        // Seq holds 4, null, 9; the highest, 9, makes the next AutoInc number 10, checked below.
        c[2].i32 = {4, 0, 9};
        return c;
    };
    // spoil breaks one rule of a good column set; rows is the row count handed to SetColumns, 3
    // unless a case says otherwise.
    struct Case {
        const char* name;
        std::function<void(std::vector<TColumnCells>&)> spoil;
        std::uint32_t rows = 3;
    };
    // Each case breaks one shape rule: column count against the fields, row count against the
    // cells, lengths of nulls, values and lengths against the rows, values in the vector of the
    // field's type, and text ranges inside the arena (len 3 at off 3 reaches character 6 of 5).
    const Case cases[] = {
        {"a column too few", [](auto& c) { c.pop_back(); }},
        {"a column too many", [](auto& c) { c.push_back(TColumnCells::ForType(ftInteger, 3)); }},
        {"more rows than cells", [](auto&) {}, 4},
        {"null flags of another length", [](auto& c) { c[1].nulls.pop_back(); }},
        {"values of another length", [](auto& c) { c[2].i32.push_back(1); }},
        {"values in the wrong vector", [](auto& c) { c[1].i64 = {1, 2, 3}; c[1].i32.clear(); }},
        {"a text beyond its arena", [](auto& c) { c[0].len[1] = 3; }},
        {"an offset beyond its arena", [](auto& c) { c[0].off[0] = 0xFFFFFFF0u; }},
        {"lengths of another count", [](auto& c) { c[0].len.pop_back(); }},
    };
    // Every case starts from fresh rows and good cells, so only its own change is tested; RowCount
    // 0 afterwards shows a refused load keeps no column.
    for (const Case& k : cases) {
        TTableRows rows(defs);
        auto cells = good();
        k.spoil(cells);
        EXPECT_THROW(rows.SetColumns(k.rows, std::move(cells)), EDatabaseError) << k.name;
        EXPECT_EQ(rows.RowCount(), 0) << k.name;
    }

    TTableRows rows(defs);
    rows.SetColumns(3, good());
    EXPECT_THROW(rows.SetColumns(3, good()), EDatabaseError);   // only into empty rows
    TClientDataSet t;
    t.AssignRows(std::move(rows));
    EXPECT_EQ(column(t, QStringLiteral("Nome")), QStringList({"ana", "bo", "<null>"}));
    // Booleans come as i32: 5 and 1 read True, 0 reads False.
    EXPECT_EQ(column(t, QStringLiteral("Ativo")), QStringList({"True", "False", "True"}));
    EXPECT_EQ(column(t, QStringLiteral("Seq")), QStringList({"4", "<null>", "9"}));
    t.Append();
    EXPECT_EQ(t.FieldByName(QStringLiteral("Seq")).AsInteger(), 10);   // numbers go on after the highest
    t.Cancel();
    // The table sorts and compares the loaded cells like any others.
    t.SetIndexFieldNames(QStringLiteral("Ativo;Nome"));
    // Ordered by Ativo then Nome: the one False row "bo" comes first, then among the True rows the
    // null Nome before "ana".
    EXPECT_EQ(column(t, QStringLiteral("Nome")), QStringList({"bo", "<null>", "ana"}));
    // Locate finds a loaded boolean value like any other.
    EXPECT_TRUE(t.Locate(QStringLiteral("Ativo"), true));
}

TEST(LoadStoredRows, TheLinksAreToldOncePerLoad)
{
    BulkDataSet q;
    TDataSource src(&q);
    CountingLink link;
    link.SetDataSource(&src);
    q.rowsOnOpen = 500;
    q.Open();
    // A 500-row open tells the link once, not once per row.
    EXPECT_EQ(link.data, 1);
    EXPECT_EQ(q.RecordCount(), 500);
    EXPECT_EQ(q.FieldByName(QStringLiteral("N")).AsInteger(), 1);

    // Moving ten rows first shows the reload puts the cursor back on row 1 rather than keeping row
    // 11.
    q.MoveBy(10);
    link.reset();
    q.reload(2000);
    EXPECT_EQ(link.data, 1);
    // The reload reports as one data change, never as a scroll.
    EXPECT_EQ(link.scroll, 0);
    EXPECT_EQ(q.RecordCount(), 2000);
    EXPECT_EQ(q.RecNo(), 1);
    EXPECT_TRUE(q.Bof());
    EXPECT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName(QStringLiteral("Nome")).AsString(), QStringLiteral("n1"));

    link.reset();
    q.reload(0);
    EXPECT_EQ(link.data, 1);
    EXPECT_TRUE(q.IsEmpty());
    // An empty load leaves the dataset at both Bof and Eof.
    EXPECT_TRUE(q.Bof() && q.Eof());

    // Open: the rows must have the stored columns; a pending edit must be settled first.
    q.reload(4);
    TFieldDefs other;
    other.Add(QStringLiteral("N"), ftInteger);
    // One-field rows do not match the open dataset's two stored columns, so it keeps its 4 rows.
    EXPECT_THROW(q.reload(1, other), EDatabaseError);
    EXPECT_EQ(q.RecordCount(), 4);
    q.Edit();
    // While the row is in Edit the load is refused; Cancel settles the edit so the dataset can
    // close.
    EXPECT_THROW(q.reload(1), EDatabaseError);
    q.Cancel();
    // Closed: any columns; the next open shows them.
    q.Close();
    q.rowsOnOpen = 2;
    // Opening after Close loads rowsOnOpen again, now 2 rows.
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
}

TEST(AssignRows, KeepsTheTableSettingsAndLeavesClonesTheEarlierRows)
{
    TClientDataSet t;
    makePeople(t);
    // A descending order on Seq, a filter and an aggregate, all set before the rows are replaced,
    // are what the checks below expect to survive AssignRows.
    t.IndexDefs().Add(QStringLiteral("IdxSeq"), QStringLiteral("Seq"), ixDescending);
    t.SetIndexName(QStringLiteral("IdxSeq"));
    t.SetFilter(QStringLiteral("Seq > 1"));
    t.SetFiltered(true);
    t.AddAggregate(QStringLiteral("Maior"), QStringLiteral("MAX(Seq)"));
    t.Close();
    t.Open();
    TClientDataSet clone;
    // The clone is taken before the assign so that afterwards it can show the table's earlier rows
    // and fields.
    clone.CloneCursor(t, true);

    TFieldDefs defs;
    defs.Add(QStringLiteral("Seq"), ftInteger);
    defs.Add(QStringLiteral("Nome"), ftString, 10);
    // Three rows with new fields; the filter Seq > 1 hides 1 and the descending order gives 3, 2.
    t.AssignRows(defs, {{1, QStringLiteral("um")}, {3, QStringLiteral("três")}, {2, QStringLiteral("dois")}});
    EXPECT_EQ(t.FieldNames(), QStringList({"Seq", "Nome"}));
    EXPECT_EQ(t.FieldDefs().Count(), 2);
    EXPECT_EQ(t.IndexName(), QStringLiteral("IdxSeq"));
    EXPECT_EQ(column(t, QStringLiteral("Seq")), QStringList({"3", "2"}));   // order and filter stay
    EXPECT_EQ(t.AggregateValue(QStringLiteral("Maior")).toInt(), 3);
    // Assigned rows are not pending changes, so the change log stays empty.
    EXPECT_EQ(t.ChangeCount(), 0);
    // The clone still shows the earlier 5 rows and 8 fields.
    EXPECT_EQ(clone.RecordCount(), 5);
    EXPECT_EQ(clone.FieldCount(), 8);

    // Rows the table cannot show (its order names a field they lack): it keeps what it held.
    TFieldDefs sem;
    sem.Add(QStringLiteral("Nome"), ftString, 10);
    // These rows lack Seq, which the kept index orders on, so the table cannot show them and the
    // assign throws.
    EXPECT_THROW(t.AssignRows(sem, {{QStringLiteral("x")}}), EDatabaseError);
    EXPECT_TRUE(t.Active());
    EXPECT_EQ(t.FieldNames(), QStringList({"Seq", "Nome"}));
    EXPECT_EQ(column(t, QStringLiteral("Seq")), QStringList({"3", "2"}));
}

TEST(CopyDataSet, CellsCopiedAsTheyAreEqualValuesCopiedOneByOne)
{
    TClientDataSet lookup;
    lookup.FieldDefs().Add(QStringLiteral("K"), ftInteger);
    lookup.FieldDefs().Add(QStringLiteral("Nome"), ftString, 10);
    lookup.CreateDataSet();
    lookup.AppendRecord({2, QStringLiteral("dois")});
    lookup.AppendRecord({4, QStringLiteral("quatro")});

    TClientDataSet src;
    src.AddCalcField(QStringLiteral("Dobro"), ftInteger);
    src.AddLookupField(QStringLiteral("NomePalavra"), ftString, 10, QStringLiteral("Palavra"), &lookup,
                       QStringLiteral("K"), QStringLiteral("Nome"));
    src.OnCalcFields = [](TDataSet& ds) {
        const TField& n = ds.FieldByName(QStringLiteral("Inteiro"));
        if (!n.IsNull()) ds.FieldByName(QStringLiteral("Dobro")).SetAsInteger(n.AsInteger() * 2);
    };
    src.FieldDefs() = everyType();
    src.CreateDataSet();
    // Forty rows; the steps below delete one and filter one out, leaving the 38 checked later.
    for (int i = 0; i < 40; ++i) src.AppendRecord(rowOfEveryType(i));
    // A change log, an order, a filter: the copy takes the rows shown, in their order.
    src.First();
    src.Edit();
    src.FieldByName(QStringLiteral("Texto")).SetAsString(QStringLiteral("mudado"));
    src.Post();
    src.Next();
    src.Delete();
    src.SetIndexFieldNames(QStringLiteral("Logico;Dia"));
    // Row i = 6 carries Numero 7, so this filter hides it: 40 - 1 deleted - 1 hidden = 38.
    src.SetFilter(QStringLiteral("Numero <> 7"));
    src.SetFiltered(true);
    // The cursor is moved and a link attached so the checks can show the copy neither moves nor
    // notifies the source.
    src.MoveBy(5);
    const TBookmark where = src.GetBookmark();
    TDataSource srcSource(&src);
    CountingLink srcLink;
    srcLink.SetDataSource(&srcSource);

    TClientDataSet byCells, byValues;
    CopyDataSet(byCells, src);
    // The two calls differ only in the callback, which keeps every row; the checks below require
    // both copies to hold the same values in the same order.
    CopyDataSet(byValues, src, [](QVariantList&) { return true; });
    EXPECT_EQ(src.GetBookmark(), where);   // the source did not move
    EXPECT_EQ(srcLink.scroll + srcLink.data, 0);

    ASSERT_EQ(byCells.RecordCount(), 38);
    EXPECT_EQ(byCells.FieldNames(), byValues.FieldNames());
    // The 14 data fields plus the calculated and lookup fields, which the copy holds as data
    // fields.
    EXPECT_EQ(byCells.FieldDefs().Count(), 16);
    EXPECT_EQ(byCells.FieldByName(QStringLiteral("NomePalavra")).FieldKind(), fkData);
    const std::vector<QVariantList> expected = allValues(src);
    EXPECT_EQ(allValues(byCells), expected);
    EXPECT_EQ(allValues(byValues), expected);
    EXPECT_EQ(byCells.ChangeCount(), 0);
    // Rows with a lookup or a calculated value: they came across computed.
    EXPECT_TRUE(byCells.Locate(QStringLiteral("NomePalavra"), QStringLiteral("quatro")));
    EXPECT_EQ(byCells.FieldByName(QStringLiteral("Palavra")).AsInteger(), 4);
    EXPECT_EQ(byCells.FieldByName(QStringLiteral("Dobro")).AsInteger(), 6000);
    // The copy's own AutoInc numbers go on after the highest copied.
    byCells.Append();
    // The highest copied Numero is 40, from i = 39, so the next is 41.
    EXPECT_EQ(byCells.FieldByName(QStringLiteral("Numero")).AsInteger(), 41);
    byCells.Cancel();
}

TEST(CopyDataSet, TheTargetIsToldOnceAndKeepsItsRowsWhenTheCopyFails)
{
    TClientDataSet src;
    makePeople(src);
    TClientDataSet t;
    t.FieldDefs().Add(QStringLiteral("X"), ftInteger);
    t.CreateDataSet();
    t.AppendRecord({1});
    TDataSource ds(&t);
    CountingLink link;
    link.SetDataSource(&ds);
    link.reset();
    CopyDataSet(t, src);
    // Replacing the fields and rows of the one-field table sends exactly one notice in total.
    EXPECT_EQ(link.layout + link.data + link.scroll, 1);
    EXPECT_EQ(t.RecordCount(), 5);
    // The cursor lands on the first copied row.
    EXPECT_EQ(t.RecNo(), 1);

    // An order on a field the source lacks: the copy cannot open, the table stays as it was.
    t.SetIndexFieldNames(QStringLiteral("Codigo"));
    TClientDataSet other;
    other.FieldDefs().Add(QStringLiteral("Y"), ftInteger);
    other.CreateDataSet();
    other.AppendRecord({9});
    // other has only Y while t orders on Codigo, so the copy cannot open; t keeps its 5 rows, and
    // the first Codigo under that order is still the null one.
    EXPECT_THROW(CopyDataSet(t, other), EDatabaseError);
    EXPECT_TRUE(t.Active());
    EXPECT_EQ(t.RecordCount(), 5);
    EXPECT_EQ(column(t, QStringLiteral("Codigo")).first(), QStringLiteral("<null>"));
}
