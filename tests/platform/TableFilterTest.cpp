// Filter language: a table of valid filters with the rows they keep, and of malformed ones.
#include "TableEngineTestUtil.h"
#include "platform/FilterExpr_p.h"

#include <gtest/gtest.h>

using namespace plat;
using namespace enginetest;

namespace {

struct FilterCase {
    const char* filter;
    TFilterOptions options;
    const char* expected;   // Codigo values kept, ';'-separated ("<null>" for the null code)
};

class FilterTable : public ::testing::TestWithParam<FilterCase> {};

// Each case gets a fresh people table with the options set before the text; both the visible codes
// and RecordCount must match.
TEST_P(FilterTable, KeepsExactlyTheMatchingRows)
{
    const FilterCase& c = GetParam();
    TClientDataSet t;
    makePeople(t);
    t.SetFilterOptions(c.options);
    t.SetFilter(QString::fromUtf8(c.filter));
    t.SetFiltered(true);
    const QString expected = QString::fromUtf8(c.expected);
    // An empty expectation is compared as an empty QStringList because splitting an empty string
    // gives one empty element, not none.
    EXPECT_EQ(column(t, QStringLiteral("Codigo")), expected.isEmpty() ? QStringList() : expected.split(QLatin1Char(';')))
        << c.filter;
    EXPECT_EQ(t.RecordCount(), expected.isEmpty() ? 0 : int(expected.split(QLatin1Char(';')).size()));
}

// Among the expectations: nulls fail every comparison (Valor < 2 keeps the 0.0 row but not B1's
// null), AND binds tighter than OR, a bare Boolean field is a condition, 'S' and '2,5' convert to
// the field's type, an empty string differs from null, * is no wildcard and % is one only under
// LIKE, and text order puts "maria" before "Maria".
INSTANTIATE_TEST_SUITE_P(Cases, FilterTable, ::testing::Values(
    FilterCase{"", 0, "A1;A2;B1;B2;<null>"},
    FilterCase{"Codigo = 'A1'", 0, "A1"},
    FilterCase{"codigo = 'a1'", 0, ""},
    FilterCase{"codigo = 'a1'", foCaseInsensitive, "A1"},
    FilterCase{"Nome = 'maria'", 0, "A2"},
    FilterCase{"Nome = 'maria'", foCaseInsensitive, "A1;A2"},
    FilterCase{"Seq > 1", 0, "A2;B1;B2"},
    FilterCase{"Seq >= 2 AND Seq <= 3", 0, "A2;B1"},
    FilterCase{"Seq <> 1", 0, "A2;B1;B2;<null>"},
    FilterCase{"Seq = '2'", 0, "A2"},
    FilterCase{"SEQ = -1", 0, "<null>"},
    FilterCase{"Seq > 1.5", 0, "A2;B1;B2"},
    FilterCase{"Valor < 2", 0, "A1;<null>"},
    FilterCase{"Valor = '2,5'", 0, "A2"},
    FilterCase{"Codigo LIKE 'A%'", 0, "A1;A2"},
    FilterCase{"Codigo LIKE '_1'", 0, "A1;B1"},
    FilterCase{"Nome LIKE '%ria'", 0, "A1;A2"},
    FilterCase{"Nome LIKE 'MAR%'", 0, ""},
    FilterCase{"Nome LIKE 'MAR%'", foCaseInsensitive, "A1;A2"},
    FilterCase{"Nome LIKE '%o%'", 0, "B1"},
    FilterCase{"Nome LIKE 'Z*'", 0, ""},
    FilterCase{"Seq IN (1, 3, 10)", 0, "A1;B1;B2"},
    FilterCase{"Codigo IN ('A1','B2')", 0, "A1;B2"},
    FilterCase{"Seq in ('1', '2')", 0, "A1;A2"},
    FilterCase{"Obs IS NULL", 0, "A2"},
    FilterCase{"Obs IS NOT NULL", 0, "A1;B1;B2;<null>"},
    FilterCase{"Obs = ''", 0, "B1"},
    FilterCase{"Codigo is null", 0, "<null>"},
    FilterCase{"NOT (Codigo = 'A1')", 0, "A2;B1;B2"},
    FilterCase{"not Codigo = 'A1' or Codigo is null", 0, "A2;B1;B2;<null>"},
    FilterCase{"(Seq = 1 OR Seq = 2) AND Ativo = TRUE", 0, "A1"},
    FilterCase{"Seq = 1 OR Seq = 2 AND Ativo = TRUE", 0, "A1"},
    FilterCase{"Ativo", 0, "A1;B2"},
    FilterCase{"NOT Ativo", 0, "A2;<null>"},
    FilterCase{"Ativo = 'S'", 0, "A1;B2"},
    FilterCase{"Nome = 'O''Brien'", 0, "B2"},
    FilterCase{"Data >= '2003-05-01' AND Data < '01/01/2004'", 0, "A2;<null>"},
    FilterCase{"[Comentário] = 'ok'", 0, "A1"},
    FilterCase{"Comentário = 'ok'", 0, "A1"},
    FilterCase{"[Comentário] = ''", 0, "A2"},
    FilterCase{"1=2", 0, ""},
    FilterCase{"1 = 1", 0, "A1;A2;B1;B2;<null>"},
    FilterCase{"((Codigo = 'B1'))", 0, "B1"},
    FilterCase{"Nome > 'M'", 0, "A1;A2;B2;<null>"},
    FilterCase{"Nome < 'Maria'", 0, "A2;B1"},
    FilterCase{"Nome = 'Jo%'", 0, ""}
));

struct BadCase {
    const char* filter;
};

class BadFilterTable : public ::testing::TestWithParam<BadCase> {};

// The table first shows the three rows with Seq above 1; a rejected text must leave that filter
// and its three rows in place.
TEST_P(BadFilterTable, RaisesNamingTheFilterAndKeepsThePreviousOne)
{
    TClientDataSet t;
    makePeople(t);
    t.SetFilter(QStringLiteral("Seq > 1"));
    t.SetFiltered(true);
    ASSERT_EQ(t.RecordCount(), 3);
    const QString bad = QString::fromUtf8(GetParam().filter);
    try {
        t.SetFilter(bad);
        FAIL() << "no error for " << GetParam().filter;
    } catch (const EFilterError& e) {
        EXPECT_TRUE(e.message().contains(bad)) << e.message().toStdString();
    }
    EXPECT_EQ(t.Filter(), QStringLiteral("Seq > 1"));
    EXPECT_EQ(t.RecordCount(), 3);

    // Not filtered yet: the text is still checked when set on an open table, and a table
    // switched to filtering with it raises instead of showing every row.
    TClientDataSet u;
    makePeople(u);
    // On an open unfiltered table the text is checked when set, and filtering stays off.
    EXPECT_THROW(u.SetFilter(bad), EFilterError);
    EXPECT_FALSE(u.Filtered());
}

// Besides broken syntax these include a bare non-Boolean field, unknown fields, values that do not
// convert to the field's type, double-quoted text, a field compared with another field, and a name
// starting with digits.
INSTANTIATE_TEST_SUITE_P(Cases, BadFilterTable, ::testing::Values(
    BadCase{"Codigo = 'A1' AND"},
    BadCase{"Codigo ="},
    BadCase{"(Codigo = 'A1'"},
    BadCase{"Codigo = 'A1')"},
    BadCase{"Codigo = 'A1"},
    BadCase{"Codigo == 'A1'"},
    BadCase{"Seq IN ()"},
    BadCase{"Seq IN (1, )"},
    BadCase{"Seq IN (Nome)"},
    BadCase{"Codigo LIKE 5"},
    BadCase{"Codigo LIKE Nome"},
    BadCase{"Seq"},
    BadCase{"Codigo = 'A1' Seq = 1"},
    BadCase{"Codigo # 'A'"},
    BadCase{"Desconhecido = 1"},
    BadCase{"[Desconhecido] = 1"},
    BadCase{"Seq = 'abc'"},
    BadCase{"Data = 'não é data'"},
    BadCase{"Ativo = 'talvez'"},
    BadCase{"Seq = Nome"},
    BadCase{"Codigo IS 'A1'"},
    BadCase{"Codigo IS NOT"},
    BadCase{"AND"},
    BadCase{"Codigo = \"A1\""},
    BadCase{"12abc = 1"},
    BadCase{"[Codigo = 'A1'"}
));

TEST(Filter, FilteredOnWithBadTextRaisesAndStaysOff)
{
    TClientDataSet t;
    makePeople(t);
    t.Close();
    // While the table is closed the bad text is accepted; Open applies it, fails and leaves the
    // table closed.
    t.SetFilter(QStringLiteral("Nada = 1"));   // closed: checked when it takes effect
    t.SetFiltered(true);
    EXPECT_THROW(t.Open(), EFilterError);
    EXPECT_FALSE(t.Active());
    // With filtering off the same text is ignored and all five rows open, but switching filtering
    // on raises and leaves it off.
    t.SetFiltered(false);
    t.Open();
    EXPECT_EQ(t.RecordCount(), 5);
    EXPECT_THROW(t.SetFiltered(true), EFilterError);
    EXPECT_FALSE(t.Filtered());
    EXPECT_EQ(t.RecordCount(), 5);
}

TEST(Filter, EmptyTextWithFilteringOnShowsEveryRow)
{
    TClientDataSet t;
    makePeople(t);
    // A null filter text with filtering on keeps every row rather than raising.
    t.SetFilter(QString());
    t.SetFiltered(true);
    EXPECT_EQ(t.RecordCount(), 5);
}

TEST(Filter, RecordHandlerAndTextBothApplyAndRefreshReevaluates)
{
    TClientDataSet t;
    makePeople(t);
    int minSeq = 2;
    t.SetFilter(QStringLiteral("Codigo IS NOT NULL"));
    // The handler runs in the dsFilter state and keeps rows with Seq at least minSeq; together
    // with the text this drops the null-code row and A1, leaving A2, B1 and B2.
    t.SetOnFilterRecord([&minSeq](TDataSet& ds, bool& accept) {
        EXPECT_EQ(ds.State(), dsFilter);
        accept = ds.FieldByName(QStringLiteral("Seq")).AsInteger() >= minSeq;
    });
    t.SetFiltered(true);
    EXPECT_EQ(column(t, QStringLiteral("Codigo")), QStringList({"A2", "B1", "B2"}));
    minSeq = 10;
    // Refresh runs the handler again with the new threshold, so only B2 with Seq 10 remains, and
    // the state is back to browse afterwards.
    t.Refresh();
    EXPECT_EQ(column(t, QStringLiteral("Codigo")), QStringList({"B2"}));
    EXPECT_EQ(t.State(), dsBrowse);
}

TEST(Filter, FilterMovesToTheFirstPassingRowAndCountsIt)
{
    TClientDataSet t;
    makePeople(t);
    // Starting from the last row, turning the filter on moves the cursor to B1, the first passing
    // row, which also counts as Bof.
    t.Last();
    t.SetFilter(QStringLiteral("Codigo LIKE 'B%'"));
    t.SetFiltered(true);
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.FieldByName(QStringLiteral("Codigo")).AsString(), QStringLiteral("B1"));
    EXPECT_TRUE(t.Bof());
}

TEST(Filter, CalculatedFieldsCanBeFiltered)
{
    TClientDataSet t;
    // The calculated field is added before makePeople creates the table; Dobro is twice Seq, so
    // Dobro >= 6 keeps Seq 3 and 10, that is B1 and B2.
    t.AddCalcField(QStringLiteral("Dobro"), ftInteger);
    t.OnCalcFields = [](TDataSet& ds) {
        ds.FieldByName(QStringLiteral("Dobro")).SetAsInteger(ds.FieldByName(QStringLiteral("Seq")).AsInteger() * 2);
    };
    makePeople(t);
    t.SetFilter(QStringLiteral("Dobro >= 6"));
    t.SetFiltered(true);
    EXPECT_EQ(column(t, QStringLiteral("Codigo")), QStringList({"B1", "B2"}));
}

TEST(Filter, RowsPostedOutsideTheFilterLeaveTheView)
{
    TClientDataSet t;
    makePeople(t);
    t.SetFilter(QStringLiteral("Codigo LIKE 'A%'"));
    t.SetFiltered(true);
    t.Edit();
    t.FieldByName(QStringLiteral("Codigo")).SetAsString(QStringLiteral("C1"));
    // A1 posted as C1 no longer passes and leaves the view, while the appended A9 passes and joins
    // it; unfiltered, the table holds the five rows plus A9.
    t.Post();
    EXPECT_EQ(column(t, QStringLiteral("Codigo")), QStringList({"A2"}));
    t.Append();
    t.FieldByName(QStringLiteral("Codigo")).SetAsString(QStringLiteral("A9"));
    t.Post();
    EXPECT_EQ(column(t, QStringLiteral("Codigo")), QStringList({"A2", "A9"}));
    t.SetFiltered(false);
    EXPECT_EQ(t.RecordCount(), 6);
}

TEST(Filter, LikeMatcher)
{
    struct C { const char* text; const char* pattern; bool ci; bool match; };
    const C cases[] = {
        {"abc", "abc", false, true}, {"abc", "a%", false, true}, {"abc", "%c", false, true},
        {"abc", "%b%", false, true}, {"abc", "a_c", false, true}, {"abc", "a_", false, false},
        {"abc", "%", false, true}, {"", "%", false, true}, {"", "_", false, false},
        {"aXbXc", "a%b%c", false, true}, {"abcabd", "%abd", false, true}, {"ABC", "a%", false, false},
        {"ABC", "a%", true, true}, {"ação", "AÇ%", true, true}, {"a%b", "a%b", false, true},
    };
    // likeMatch takes the text, the pattern and a case-insensitive flag; the cases include a
    // literal % matched by %, a suffix found only after a false start in "abcabd", and accented
    // letters compared without case.
    for (const C& c : cases)
        EXPECT_EQ(likeMatch(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern), c.ci), c.match)
            << c.text << " LIKE " << c.pattern;
}

} // namespace

// A new filter on an ordered table walks the rows kept in order; the view must be what
// sorting the passing rows gives, also after rows change through this cursor, a clone, or
// while this cursor was closed.
TEST(Filter, OrderedViewsFollowFilterChangesAndRowChanges)
{
    TClientDataSet t;
    t.FieldDefs().Add(QStringLiteral("K"), ftInteger);
    t.FieldDefs().Add(QStringLiteral("Nome"), ftString, 20);
    t.CreateDataSet();
    const char* nomes[] = {"pera", "Uva", "abacate", "banana", "uva", "caju", "Abacaxi"};
    int k = 0;
    for (const char* n : nomes) t.AppendRecord({++k, QString::fromLatin1(n)});
    t.SetIndexFieldNames(QStringLiteral("Nome"));
    QString minimo;
    // Keeps rows whose lowercased name is not below minimo; with minimo empty every row passes.
    t.OnFilterRecord = [&](TDataSet& d, bool& aceita) { aceita = d.FieldByName(QStringLiteral("Nome")).AsString().toLower() >= minimo; };
    t.SetFiltered(true);
    auto nomesVistos = [&] { return column(t, QStringLiteral("Nome")); };
    EXPECT_EQ(nomesVistos(), (QStringList{"abacate", "Abacaxi", "banana", "caju", "pera", "uva", "Uva"}));
    // With minimo "c" the names starting with a or b drop out.
    minimo = QStringLiteral("c");
    t.Refresh();
    EXPECT_EQ(nomesVistos(), (QStringList{"caju", "pera", "uva", "Uva"}));
    // A row renamed into the middle of the order.
    ASSERT_TRUE(t.Locate(QStringLiteral("K"), 1));
    // K1 was pera; renamed damasco it must move to its new place in the Nome order.
    t.Edit();
    t.FieldByName(QStringLiteral("Nome")).SetAsString(QStringLiteral("damasco"));
    t.Post();
    minimo = QStringLiteral("b");
    t.Refresh();
    EXPECT_EQ(nomesVistos(), (QStringList{"banana", "caju", "damasco", "uva", "Uva"}));
    // Rows added through a clone, and one deleted while this cursor was closed.
    TClientDataSet clone;
    // Through the clone K8 cereja is added and K6 caju deleted, the deletion while t is closed;
    // after reopening and refreshing, t must show cereja and no longer caju.
    clone.CloneCursor(t, true);
    clone.AppendRecord({8, QStringLiteral("cereja")});
    t.Close();
    ASSERT_TRUE(clone.Locate(QStringLiteral("K"), 6));
    clone.Delete();
    t.Open();
    minimo = QStringLiteral("c");
    t.Refresh();
    EXPECT_EQ(nomesVistos(), (QStringList{"cereja", "damasco", "uva", "Uva"}));
    // Another order.
    t.SetIndexFieldNames(QStringLiteral("K"));
    // In K order the survivors are K1 damasco, K2 Uva, K5 uva and K8 cereja; K3, K4 and K7 sort
    // below "c" and K6 was deleted.
    EXPECT_EQ(column(t, QStringLiteral("K")), (QStringList{"1", "2", "5", "8"}));
}
