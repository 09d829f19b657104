// Dataset base and client datasets: fields, navigation, editing, events, searching, order,
// clones, change log, aggregates, calculated and lookup fields, data links.
#include "TableEngineTestUtil.h"
#include "platform/RowStore_p.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <map>

using namespace plat;
using namespace enginetest;

namespace {

TEST(Fields, ByNameIgnoringCaseAndClearErrorForUnknown)
{
    TClientDataSet t;
    makePeople(t);
    // FieldByName ignores case and returns the same field object for both spellings; FindField
    // gives nullptr instead of throwing.
    EXPECT_EQ(&t.FieldByName(QStringLiteral("codigo")), &t.FieldByName(QStringLiteral("CODIGO")));
    EXPECT_EQ(t.FindField(QStringLiteral("nada")), nullptr);
    try {
        t.FieldByName(QStringLiteral("Inexistente"));
        FAIL();
    } catch (const EDatabaseError& e) {
        // The error names the field that was asked for.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Inexistente")));
    }
    // Case folding also covers accented letters, and FieldName keeps the declared spelling.
    EXPECT_EQ(t.FieldByName(QString::fromUtf8("COMENTÁRIO")).FieldName(), QString::fromUtf8("Comentário"));
}

TEST(Fields, ConversionsNullsAndEmptyText)
{
    TClientDataSet t;
    makePeople(t);
    // Fields can only be set in an edit state; Cancel at the end throws every change away.
    t.Edit();
    TField& cod = t.FieldByName(QStringLiteral("Codigo"));
    TField& seq = t.FieldByName(QStringLiteral("Seq"));
    TField& val = t.FieldByName(QStringLiteral("Valor"));
    cod.SetAsString(QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(cod.AsString(), QStringLiteral("ABCDE"));         // String(5) cuts
    cod.SetAsString(QString(""));
    EXPECT_FALSE(cod.IsNull());                                  // empty text is not null
    EXPECT_TRUE(cod.AsString().isEmpty());
    cod.Clear();
    EXPECT_TRUE(cod.IsNull());
    EXPECT_TRUE(cod.AsString().isNull());
    seq.SetAsString(QString(""));
    EXPECT_TRUE(seq.IsNull());                                   // numbers: empty text is null
    EXPECT_EQ(seq.AsInteger(), 0);
    // Surrounding spaces are trimmed before the number is read.
    seq.SetAsString(QStringLiteral(" 42 "));
    EXPECT_EQ(seq.AsInteger(), 42);
    // A failed conversion throws and leaves the earlier value, 42, in place.
    EXPECT_THROW(seq.SetAsString(QStringLiteral("4x")), EDatabaseError);
    EXPECT_EQ(seq.AsInteger(), 42);
    seq.SetAsFloat(2.6);
    // A float set on an integer field is rounded: 2.6 gives 3.
    EXPECT_EQ(seq.AsInteger(), 3);
    val.SetAsString(QStringLiteral("1,25"));
    // A comma is accepted as the decimal point: "1,25" reads as 1.25.
    EXPECT_DOUBLE_EQ(val.AsFloat(), 1.25);
    cod.SetAsString(QStringLiteral("12"));
    // A text field converts to an integer when its text is a number; "1a" throws when read.
    EXPECT_EQ(cod.AsInteger(), 12);
    cod.SetAsString(QStringLiteral("1a"));
    EXPECT_THROW(cod.AsInteger(), EDatabaseError);
    t.Cancel();
    // Cancel brings back A1, the value before the edit.
    EXPECT_EQ(t.FieldByName(QStringLiteral("Codigo")).AsString(), QStringLiteral("A1"));

    TClientDataSet s;
    s.FieldDefs().Add(QStringLiteral("P"), ftSmallint);
    s.FieldDefs().Add(QStringLiteral("W"), ftWord);
    s.FieldDefs().Add(QStringLiteral("C"), ftCurrency);
    s.CreateDataSet();
    s.Append();
    // Smallint spans -32768..32767, so 40000 is refused; Word takes no negatives, so -1 is
    // refused; the lowest Smallint is accepted.
    EXPECT_THROW(s.FieldByName(QStringLiteral("P")).SetAsInteger(40000), EDatabaseError);
    EXPECT_THROW(s.FieldByName(QStringLiteral("W")).SetAsInteger(-1), EDatabaseError);
    s.FieldByName(QStringLiteral("P")).SetAsInteger(-32768);
    s.FieldByName(QStringLiteral("C")).SetAsFloat(0.1 + 0.2);
    s.Post();
    EXPECT_EQ(s.FieldByName(QStringLiteral("P")).AsInteger(), -32768);
    // 0.1 + 0.2 gives 0.30000000000000004 as a double; the currency field reads back exactly 0.3,
    // as the exact EXPECT_EQ requires.
    EXPECT_EQ(s.FieldByName(QStringLiteral("C")).AsFloat(), 0.3);
}

// The copy-free read gives what AsVariant gives, for every stored text field of every row, and
// declines what it cannot view (other types, calculated fields, a record being edited).
TEST(Fields, StoredTextReadsWhatAsVariantReads)
{
    TClientDataSet t;
    t.AddField(QStringLiteral("Codigo"), ftString, 5);
    t.AddField(QStringLiteral("Seq"), ftInteger);
    t.AddField(QStringLiteral("Obs"), ftMemo);
    t.AddCalcField(QStringLiteral("Rotulo"), ftString, 20);
    t.OnCalcFields = [](TDataSet& ds) {
        ds.FieldByName(QStringLiteral("Rotulo")).SetAsString(QStringLiteral("r") + ds.FieldByName(QStringLiteral("Codigo")).AsString());
    };
    t.CreateDataSet();
    // A null QVariant; row 2 has empty text in Codigo and null in Obs, row 3 null in Codigo.
    const QVariant n;
    t.AppendRecord({"A1", 1, "x"});
    t.AppendRecord({"", 2, n});
    // The memo value includes a character outside the basic plane, written as a surrogate pair.
    t.AppendRecord({n, n, QString::fromUtf8("ação \U0001F600")});
    t.MergeChangeLog();
    struct Campo {
        const char* nome;
        bool visto;   // StoredText can read it
    };
    // Seq is an integer and Rotulo is calculated, so StoredText declines both.
    const Campo campos[] = {{"Codigo", true}, {"Seq", false}, {"Obs", true}, {"Rotulo", false}};
    int linhas = 0;
    for (t.First(); !t.Eof(); t.Next(), ++linhas) {
        for (const Campo& c : campos) {
            SCOPED_TRACE(std::string(c.nome) + " row " + std::to_string(linhas));
            const TField& f = t.FieldByName(QLatin1String(c.nome));
            // texto starts non-null so a stale value would show if StoredText did not set it.
            QStringView texto = u"lixo";
            bool nulo = false;
            // The return value tells whether StoredText could read the field; ASSERT stops the row
            // if that differs.
            ASSERT_EQ(f.StoredText(texto, nulo), c.visto);
            if (!c.visto) continue;
            const QVariant v = f.AsVariant();
            EXPECT_EQ(nulo, !v.isValid());
            EXPECT_EQ(texto.toString(), v.toString());
            // Null maps to a null view, and empty text to an empty non-null view.
            EXPECT_EQ(texto.isNull(), nulo);
        }
    }
    EXPECT_EQ(linhas, 3);

    // Editing: the edit buffer is no stored text.
    t.First();
    t.Edit();
    t.FieldByName(QStringLiteral("Codigo")).SetAsString(QStringLiteral("Z9"));
    QStringView texto;
    bool nulo = false;
    // During Edit the field's value lives in the edit buffer, so StoredText declines; after Cancel
    // it reads A1 again.
    EXPECT_FALSE(t.FieldByName(QStringLiteral("Codigo")).StoredText(texto, nulo));
    t.Cancel();
    ASSERT_TRUE(t.FieldByName(QStringLiteral("Codigo")).StoredText(texto, nulo));
    EXPECT_EQ(texto, u"A1");

    // No current record (a filter that shows nothing) reads as null, as AsVariant does.
    t.SetFilter(QStringLiteral("Codigo = 'nada'"));
    t.SetFiltered(true);
    // With no current record StoredText still succeeds and reports null.
    ASSERT_TRUE(t.FieldByName(QStringLiteral("Codigo")).StoredText(texto, nulo));
    EXPECT_TRUE(nulo);
    EXPECT_FALSE(t.FieldByName(QStringLiteral("Codigo")).AsVariant().isValid());
}

TEST(Fields, WritesNeedEditStateAndRespectReadOnly)
{
    TClientDataSet t;
    makePeople(t);
    // In browse state a write throws.
    EXPECT_THROW(t.FieldByName(QStringLiteral("Nome")).SetAsString(QStringLiteral("x")), EDatabaseError);
    t.FieldByName(QStringLiteral("Nome")).SetReadOnly(true);
    t.Edit();
    EXPECT_THROW(t.FieldByName(QStringLiteral("Nome")).SetAsString(QStringLiteral("x")), EDatabaseError);
    // ForceValue writes despite the read-only flag, and Post stores its value.
    t.FieldByName(QStringLiteral("Nome")).ForceValue(QStringLiteral("x"));
    t.Post();
    EXPECT_EQ(t.FieldByName(QStringLiteral("Nome")).AsString(), QStringLiteral("x"));
}

TEST(Fields, OnValidateSeesNewValueAndCanRefuseOnChangeFollows)
{
    TClientDataSet t;
    makePeople(t);
    TField& seq = t.FieldByName(QStringLiteral("Seq"));
    QStringList log;
    // OnValidate sees the new value before it is kept and can refuse by throwing; OnChange runs
    // only after a value passes.
    seq.OnValidate = [&log](TField& f) {
        log << QStringLiteral("validate %1").arg(f.AsInteger());
        if (f.AsInteger() > 99) throw EDatabaseError(QStringLiteral("fora"));
    };
    seq.OnChange = [&log](TField& f) { log << QStringLiteral("change %1").arg(f.AsInteger()); };
    t.Edit();
    seq.SetAsInteger(50);
    EXPECT_THROW(seq.SetAsInteger(100), EDatabaseError);
    // The refused 100 left the field at 50, and no change event was logged for it.
    EXPECT_EQ(seq.AsInteger(), 50);
    EXPECT_EQ(log, QStringList({"validate 50", "change 50", "validate 100"}));
}

TEST(Navigation, LoopsBofEofRecNoAndMoveBy)
{
    TClientDataSet t;
    makePeople(t);
    // An opened dataset stands on row 1 with Bof set.
    EXPECT_TRUE(t.Bof());
    EXPECT_FALSE(t.Eof());
    EXPECT_EQ(t.RecNo(), 1);
    int n = 0;
    // Next from the last row sets Eof without moving, so RecNo stays 5, not 6.
    while (!t.Eof()) { ++n; t.Next(); }
    EXPECT_EQ(n, 5);
    EXPECT_EQ(t.RecNo(), 5);
    t.Prior();
    EXPECT_EQ(t.RecNo(), 4);
    EXPECT_FALSE(t.Eof());
    // MoveBy stops at the first row and returns the distance actually moved: from row 4, -10 moves
    // -3.
    EXPECT_EQ(t.MoveBy(-10), -3);
    EXPECT_TRUE(t.Bof());
    // From row 1, two steps reach row 3, B1.
    EXPECT_EQ(t.MoveBy(2), 2);
    EXPECT_EQ(t.FieldByName(QStringLiteral("Codigo")).AsString(), QStringLiteral("B1"));
    t.SetRecNo(4);
    EXPECT_EQ(t.FieldByName(QStringLiteral("Codigo")).AsString(), QStringLiteral("B2"));
    // Last sets Eof as well as moving to the last row.
    t.Last();
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.RecordCount(), 5);

    TClientDataSet e;
    e.FieldDefs().Add(QStringLiteral("X"), ftInteger);
    e.CreateDataSet();
    EXPECT_TRUE(e.IsEmpty());
    // An empty dataset has both Bof and Eof, RecNo 0, and fields read as null.
    EXPECT_TRUE(e.Bof() && e.Eof());
    EXPECT_EQ(e.RecNo(), 0);
    e.Next();
    EXPECT_TRUE(e.Eof());
    EXPECT_TRUE(e.FieldByName(QStringLiteral("X")).IsNull());
}

TEST(Editing, InsertPlacesBeforeCurrentAppendAtEndCancelRestores)
{
    TClientDataSet t;
    makePeople(t);
    t.SetRecNo(2);
    // Insert at row 2 places the new row before A2; while it is being inserted RecNo is -1.
    t.Insert();
    t.FieldByName(QStringLiteral("Codigo")).SetAsString(QStringLiteral("N1"));
    EXPECT_EQ(t.RecNo(), -1);
    t.Post();
    t.Append();
    t.FieldByName(QStringLiteral("Codigo")).SetAsString(QStringLiteral("N2"));
    t.Post();
    // N1 sits before A2 and N2 at the end; the null Codigo row is shown as <null>.
    EXPECT_EQ(column(t, QStringLiteral("Codigo")), QStringList({"A1", "N1", "A2", "B1", "B2", "<null>", "N2"}));
    t.SetRecNo(3);
    t.Insert();
    // Insert then Cancel returns to the row that was current, A2 at row 3.
    t.Cancel();
    EXPECT_EQ(t.FieldByName(QStringLiteral("Codigo")).AsString(), QStringLiteral("A2"));
    // Delete makes the next row, B1, current.
    t.Delete();
    EXPECT_EQ(t.FieldByName(QStringLiteral("Codigo")).AsString(), QStringLiteral("B1"));
    t.Last();
    // Deleting N2, the last row, makes the null-Codigo row current; 7 rows minus 2 leaves 5.
    t.Delete();
    EXPECT_TRUE(t.FieldByName(QStringLiteral("Codigo")).IsNull());   // the new last row
    EXPECT_EQ(t.RecordCount(), 5);
}

TEST(Editing, EditOnEmptyInsertsAndUnmodifiedInsertIsDroppedOnScroll)
{
    TClientDataSet t;
    t.FieldDefs().Add(QStringLiteral("X"), ftInteger);
    t.CreateDataSet();
    // Edit on an empty dataset starts an insert.
    t.Edit();
    EXPECT_EQ(t.State(), dsInsert);
    t.First();                          // nothing typed: the insert is cancelled
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(t.RecordCount(), 0);
    t.Append();
    t.FieldByName(QStringLiteral("X")).SetAsInteger(1);
    t.First();                          // typed: posted
    EXPECT_EQ(t.RecordCount(), 1);
}

TEST(Editing, RequiredFieldsAndAbortKeepTheEdit)
{
    TClientDataSet t;
    // The fourth argument marks Codigo as required.
    t.FieldDefs().Add(QStringLiteral("Codigo"), ftString, 2, true);
    t.FieldDefs().Add(QStringLiteral("Nome"), ftString, 10);
    t.CreateDataSet();
    t.Append();
    t.FieldByName(QStringLiteral("Nome")).SetAsString(QStringLiteral("x"));
    try {
        // Post fails naming the empty required field, and the insert stays open to be completed.
        t.Post();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Codigo")));
    }
    EXPECT_EQ(t.State(), dsInsert);
    t.BeforePost = [](TDataSet& ds) {
        // Abort from BeforePost throws EAbort; the insert stays open as with a required-field
        // error.
        if (ds.FieldByName(QStringLiteral("Codigo")).AsString() == QLatin1String("XX")) Abort();
    };
    t.FieldByName(QStringLiteral("Codigo")).SetAsString(QStringLiteral("XX"));
    EXPECT_THROW(t.Post(), EAbort);
    EXPECT_EQ(t.State(), dsInsert);
    t.FieldByName(QStringLiteral("Codigo")).SetAsString(QStringLiteral("OK"));
    t.Post();
    EXPECT_EQ(t.RecordCount(), 1);
}

TEST(Editing, UniqueIndexRefusesDuplicates)
{
    TClientDataSet t;
    t.FieldDefs().Add(QStringLiteral("K"), ftString, 5);
    // A primary, case-insensitive index on K, so "A" duplicates "a".
    t.IndexDefs().Add(QStringLiteral("PK"), QStringLiteral("K"), ixPrimary | ixCaseInsensitive);
    t.CreateDataSet();
    t.AppendRecord({"a"});
    // The refused AppendRecord leaves the dataset in browse with no new row.
    EXPECT_THROW(t.AppendRecord({"A"}), EDatabaseError);
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(t.RecordCount(), 1);
    t.Edit();
    t.FieldByName(QStringLiteral("K")).SetAsString(QStringLiteral("a"));
    t.Post();   // the row itself is no duplicate
}

TEST(Events, OrderOfNotifications)
{
    TClientDataSet t;
    QStringList log;
    // Builds a handler that appends the given event name to log.
    auto hook = [&log](const char* name) { return [&log, name](TDataSet&) { log << QString::fromLatin1(name); }; };
    t.BeforeOpen = hook("BeforeOpen");
    t.AfterOpen = hook("AfterOpen");
    t.BeforeClose = hook("BeforeClose");
    t.AfterClose = hook("AfterClose");
    t.BeforeInsert = hook("BeforeInsert");
    t.AfterInsert = hook("AfterInsert");
    t.BeforeEdit = hook("BeforeEdit");
    t.AfterEdit = hook("AfterEdit");
    t.BeforePost = hook("BeforePost");
    t.AfterPost = hook("AfterPost");
    t.BeforeCancel = hook("BeforeCancel");
    t.AfterCancel = hook("AfterCancel");
    t.BeforeDelete = hook("BeforeDelete");
    t.AfterDelete = hook("AfterDelete");
    t.BeforeScroll = hook("BeforeScroll");
    t.AfterScroll = hook("AfterScroll");
    t.OnNewRecord = hook("OnNewRecord");
    t.FieldDefs().Add(QStringLiteral("X"), ftInteger);

    struct Step { std::function<void()> action; QStringList expected; };
    // Each step lists exactly the events it must fire, in order. Append fires BeforeScroll before
    // OnNewRecord; Next at Eof fires BeforeScroll but no AfterScroll; an edit followed by Next
    // posts first; Open fires AfterScroll, CreateDataSet does not.
    const std::vector<Step> steps = {
        {[&] { t.CreateDataSet(); }, {"BeforeOpen", "AfterOpen"}},
        {[&] { t.Append(); }, {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        {[&] { t.FieldByName("X").SetAsInteger(1); t.Post(); }, {"BeforePost", "AfterPost"}},
        {[&] { t.Edit(); }, {"BeforeEdit", "AfterEdit"}},
        {[&] { t.Cancel(); }, {"BeforeCancel", "AfterCancel"}},
        {[&] { t.AppendRecord({2}); }, {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",
                                       "BeforePost", "AfterPost"}},
        {[&] { t.First(); }, {"BeforeScroll", "AfterScroll"}},
        {[&] { t.Next(); }, {"BeforeScroll", "AfterScroll"}},
        {[&] { t.Next(); }, {"BeforeScroll", "AfterScroll"}},   // reaches Eof
        {[&] { t.Next(); }, {"BeforeScroll"}},                  // already at Eof
        {[&] { t.Delete(); }, {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {[&] { t.Edit(); t.FieldByName("X").SetAsInteger(5); t.Next(); },
         {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
        {[&] { t.Close(); }, {"BeforeClose", "AfterClose"}},
        {[&] { t.Open(); }, {"BeforeOpen", "AfterOpen", "AfterScroll"}},
    };
    // The log is cleared before each step, and the step index names a failure.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        log.clear();
        steps[i].action();
        EXPECT_EQ(log, steps[i].expected) << "step " << i;
    }
}

// Records each data-link notification by name; RecordChanged logs the field name, or nothing after
// "record " when no field is given.
class RecordingLink : public TDataLink {
public:
    QStringList log;
protected:
    void ActiveChanged() override { log << QStringLiteral("active"); }
    void DataSetChanged() override { log << QStringLiteral("data"); }
    void DataSetScrolled(int d) override { log << QStringLiteral("scroll %1").arg(d); }
    void RecordChanged(TField* f) override { log << QStringLiteral("record %1").arg(f ? f->FieldName() : QString()); }
    void EditingChanged() override { log << QStringLiteral("editing"); }
    void UpdateData() override { log << QStringLiteral("update"); }
};

TEST(DataLinks, NotificationsAndDisabledControls)
{
    TClientDataSet t;
    TDataSource src(&t);
    RecordingLink link;
    link.SetDataSource(&src);
    makePeople(t);
    // The link was set before the dataset was filled, and it turns active once the dataset opens.
    EXPECT_TRUE(link.Active());
    link.log.clear();
    t.Next();
    // One Next reports a scroll of distance 1.
    EXPECT_EQ(link.log, QStringList({"scroll 1"}));
    link.log.clear();
    t.Edit();
    t.FieldByName(QStringLiteral("Nome")).SetAsString(QStringLiteral("Ana"));
    t.Post();
    // Edit, then a record change with no field, then one for Nome, then UpdateData before the
    // post, editing off again, and a data change.
    EXPECT_EQ(link.log, QStringList({"editing", "record ", "record Nome", "update", "editing", "data"}));
    link.log.clear();
    t.DisableControls();
    t.First();
    while (!t.Eof()) t.Next();
    t.AppendRecord({"Z9"});
    // While controls are disabled the link hears nothing, neither scrolling nor the appended row.
    EXPECT_TRUE(link.log.isEmpty());
    t.EnableControls();
    // EnableControls sends one data change for everything that happened.
    EXPECT_EQ(link.log, QStringList({"data"}));
    link.log.clear();
    t.Close();
    EXPECT_FALSE(link.Active());
    // Close deactivates the link, and the active change comes first.
    EXPECT_EQ(link.log.first(), QStringLiteral("active"));
}

TEST(DataLinks, ClonesTellTheirControlsAboutChangesMadeElsewhere)
{
    TClientDataSet a, b;
    makePeople(a);
    b.CloneCursor(a, true);
    TDataSource src(&b);
    RecordingLink link;
    link.SetDataSource(&src);
    link.log.clear();
    a.Edit();
    a.FieldByName(QStringLiteral("Nome")).SetAsString(QStringLiteral("Outra"));
    a.Post();
    // A post through a reaches b's link as a data change, and b reads the new value because the
    // rows are shared.
    EXPECT_EQ(link.log, QStringList({"data"}));
    EXPECT_EQ(b.FieldByName(QStringLiteral("Nome")).AsString(), QStringLiteral("Outra"));
}

TEST(DataLinks, DestroyingEitherSideUnlinks)
{
    auto t = std::make_unique<TClientDataSet>();
    makePeople(*t);
    auto src = std::make_unique<TDataSource>(t.get());
    RecordingLink link;
    link.SetDataSource(src.get());
    // Destroying the dataset clears the source's DataSet and deactivates the link; destroying the
    // source clears the link's DataSource.
    t.reset();
    EXPECT_EQ(src->DataSet(), nullptr);
    EXPECT_FALSE(link.Active());
    src.reset();
    EXPECT_EQ(link.DataSource(), nullptr);
}

TEST(Bookmarks, StableAcrossOrderAndInvalidAfterDelete)
{
    TClientDataSet t;
    makePeople(t);
    t.Locate(QStringLiteral("Codigo"), QStringLiteral("B1"));
    // The bookmark of B1 stays valid after the order changes to Seq, and going to it finds B1
    // again.
    const TBookmark b = t.GetBookmark();
    t.SetIndexFieldNames(QStringLiteral("Seq"));
    t.First();
    EXPECT_TRUE(t.BookmarkValid(b));
    t.GotoBookmark(b);
    EXPECT_EQ(t.FieldByName(QStringLiteral("Codigo")).AsString(), QStringLiteral("B1"));
    t.Delete();
    // After the row is deleted the bookmark is invalid, GotoBookmark throws, and a default
    // bookmark is never valid.
    EXPECT_FALSE(t.BookmarkValid(b));
    EXPECT_THROW(t.GotoBookmark(b), EDatabaseError);
    EXPECT_FALSE(t.BookmarkValid(TBookmark{}));
}

// fields is a semicolon-separated field list; with more than one, values is a QVariantList in the
// same order.
struct LocateCase {
    const char* fields;
    QVariant values;
    TLocateOptions options;
    const char* found;   // Codigo of the located row, "" when none
};

TEST(Searching, LocateAndLookupTable)
{
    // The rows from makePeople, as these cases show: A1 Maria, A2 maria, B1 partial "JO"
    // case-insensitive, B2 Seq 10 and Valor 10, null Codigo with date 2003-12-31. The first match
    // is found whichever row is current; field names ignore case; "10" as text matches an integer;
    // a null value matches a null field.
    const std::vector<LocateCase> cases = {
        {"Nome", QStringLiteral("maria"), 0, "A2"},
        {"Nome", QStringLiteral("MARIA"), 0, ""},
        {"Nome", QStringLiteral("MARIA"), loCaseInsensitive, "A1"},
        {"Nome", QStringLiteral("Ma"), loPartialKey, "A1"},
        {"Nome", QStringLiteral("ma"), loPartialKey, "A2"},
        {"Nome", QStringLiteral("JO"), loPartialKey | loCaseInsensitive, "B1"},
        {"Nome;Seq", QVariantList{QStringLiteral("maria"), 2}, 0, "A2"},
        {"nome;SEQ", QVariantList{QStringLiteral("maria"), 1}, 0, ""},
        {"Seq", QStringLiteral("10"), 0, "B2"},
        {"Codigo", QVariant(), 0, "<null>"},
        {"Data", QDate(2003, 12, 31), 0, "<null>"},
        {"Valor", 10, 0, "B2"},
    };
    for (const LocateCase& c : cases) {
        TClientDataSet t;
        makePeople(t);
        // Starting at row 3 shows that a failed Locate leaves the cursor there.
        t.SetRecNo(3);
        const bool found = t.Locate(QString::fromLatin1(c.fields), c.values, c.options);
        const QString expected = QString::fromLatin1(c.found);
        EXPECT_EQ(found, !expected.isEmpty()) << c.fields;
        if (found) {
            const TField& cod = t.FieldByName(QStringLiteral("Codigo"));
            EXPECT_EQ(cod.IsNull() ? QStringLiteral("<null>") : cod.AsString(), expected) << c.fields;
        } else {
            EXPECT_EQ(t.RecNo(), 3) << c.fields;    // not found: stays put
        }
    }
    TClientDataSet t;
    makePeople(t);
    t.SetRecNo(2);
    // Lookup returns values without moving: one result field gives a value, two give a list, no
    // match gives an invalid QVariant, and RecNo stays 2.
    EXPECT_EQ(t.Lookup(QStringLiteral("Seq"), 10, QStringLiteral("Nome")).toString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(t.Lookup(QStringLiteral("Seq"), 10, QStringLiteral("Nome;Codigo")).toList(),
              QVariantList({QStringLiteral("O'Brien"), QStringLiteral("B2")}));
    EXPECT_FALSE(t.Lookup(QStringLiteral("Seq"), 77, QStringLiteral("Nome")).isValid());
    EXPECT_EQ(t.RecNo(), 2);
    // A value that cannot be converted for Seq throws instead of counting as not found.
    EXPECT_THROW(t.Locate(QStringLiteral("Seq"), QStringLiteral("abc")), EDatabaseError);
}

// desc and caseIns name the fields that sort descending or ignoring case, as passed to AddIndex.
struct OrderCase {
    const char* fields;
    TIndexOptions options;
    const char* desc;
    const char* caseIns;
    const char* expected;   // Nome values in order
};

TEST(Order, IndexesSortAsDefined)
{
    // The two Brunos were added with Seq 2 and Seq 1. Seq descending within Nome keeps Bruno 2
    // before Bruno 1; ignoring case, Bruno, bruno and Bruno tie and stay in the order added. Under
    // Seq;Nome, Seq 2 holds bruno then Bruno, lower case first; with Nome descending and case
    // ignored they tie and stay Bruno, bruno.
    const std::vector<OrderCase> cases = {
        {"Nome", 0, "", "", "<null>;Álvaro;bruno;Bruno;Bruno;carla;Érica"},
        {"Nome", ixDescending, "", "", "Érica;carla;Bruno;Bruno;bruno;Álvaro;<null>"},
        {"Nome", ixCaseInsensitive, "", "", "<null>;Álvaro;Bruno;bruno;Bruno;carla;Érica"},
        {"Nome;Seq", 0, "Seq", "", "<null>;Álvaro;bruno;Bruno;Bruno;carla;Érica"},
        {"Seq;Nome", 0, "", "", "<null>;Bruno;bruno;Bruno;carla;Érica;Álvaro"},
        {"Seq;Nome", 0, "Nome", "Nome", "<null>;Bruno;Bruno;bruno;carla;Érica;Álvaro"},
    };
    // Nulls first; texts alphabetical with accents ignored first, then lower case first;
    // equal keys keep the order in which the rows were added.
    for (const OrderCase& c : cases) {
        TClientDataSet t;
        t.FieldDefs().Add(QStringLiteral("Nome"), ftString, 20);
        t.FieldDefs().Add(QStringLiteral("Seq"), ftInteger);
        t.CreateDataSet();
        t.AppendRecord({"Bruno", 2});
        t.AppendRecord({QString::fromUtf8("Érica"), 5});
        t.AppendRecord({"bruno", 2});
        t.AppendRecord({QString::fromUtf8("Álvaro"), 9});
        t.AppendRecord({QVariant(), QVariant()});
        t.AppendRecord({"carla", 3});
        t.AppendRecord({"Bruno", 1});
        t.AddIndex(QStringLiteral("Idx"), QString::fromLatin1(c.fields), c.options, QString::fromLatin1(c.desc),
                   QString::fromLatin1(c.caseIns));
        // The index only orders the rows once it is selected by name.
        t.SetIndexName(QStringLiteral("Idx"));
        EXPECT_EQ(column(t, QStringLiteral("Nome")).join(QLatin1Char(';')), QString::fromUtf8(c.expected)) << c.fields;
    }
}

// The text order where texts share long starts (titles do): the first difference decides
// whether it lies before, on or after a four-unit boundary, and an accent or a case
// difference early in the texts only counts when the base letters are equal throughout.
TEST(Order, TextsWithLongCommonStartsCompareByTheirFirstDifference)
{
    struct Caso {
        const char* a;
        const char* b;
        bool caseInsensitive;
        int expected;   // sign of collateText(a, b)
    };
    // Base letters are compared across the whole text first, then accents, then case. For example,
    // "análise de dadoz" after "analise de dados" because z > s outweighs the earlier accent, and
    // a prefix comes before the longer text.
    const Caso casos[] = {
        {"estudo de caso", "estudo de caso", false, 0},
        {"abc", "abd", false, -1},                       // before the first boundary
        {"abcd", "abce", false, -1},                     // last unit of the first four
        {"abcdx", "abcdy", false, -1},                   // first unit after it
        {"abcdefgh", "abcdefgi", false, -1},             // last unit of the second four
        {"abcdefghz", "abcdefgha", false, 1},            // a tail shorter than four units
        {"estudo de caso", "estudo de casos", false, -1}, // a prefix comes first
        {"estudo de caso", "estudo", false, 1},
        {"", "a", false, -1},
        {"análise de dados", "analise de dados", false, 1},   // accent only: decided after the base letters
        {"análise de dadoz", "analise de dados", false, 1},   // the base letters decide first
        {"análise de dados", "analise de dadoz", false, -1},
        {"sistemas Brasil", "sistemas brasil", false, 1},     // lower case first
        {"sistemas Brasil", "sistemas brasil", true, 0},
        {"sistemas Brasil x", "sistemas brasil a", true, 1},  // case ignored, then the letters
        {"SISTEMAS de saúde", "sistemas de saude", true, 1},  // the accent still counts
        {"pesquisa αβ", "pesquisa αα", false, 1},           // beyond the letters of the table
        {"pesquisa Ωa", "pesquisa ωb", true, -1},
    };
    for (const Caso& c : casos) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        const auto sinal = [](int r) { return r < 0 ? -1 : (r > 0 ? 1 : 0); };
        EXPECT_EQ(sinal(collateText(a, b, c.caseInsensitive)), c.expected) << c.a << " | " << c.b;
        // Swapping the arguments must flip the sign, so the order is consistent both ways.
        EXPECT_EQ(sinal(collateText(b, a, c.caseInsensitive)), -c.expected) << c.b << " | " << c.a;
    }
}

TEST(Order, FieldNamesFindKeyRangeAndRowsFollowTheirKey)
{
    TClientDataSet t;
    makePeople(t);
    t.SetIndexFieldNames(QStringLiteral("Seq"));
    // Ordered by Seq: -1, 1, 2, 3, 10, so the null-Codigo row comes first.
    EXPECT_EQ(column(t, QStringLiteral("Codigo")), QStringList({"<null>", "A1", "A2", "B1", "B2"}));
    EXPECT_TRUE(t.FindKey({3}));
    EXPECT_EQ(t.FieldByName(QStringLiteral("Codigo")).AsString(), QStringLiteral("B1"));
    EXPECT_FALSE(t.FindKey({4}));
    // No key 4, so FindNearest lands on the first key above it, 10, which is B2.
    t.FindNearest({4});
    EXPECT_EQ(t.FieldByName(QStringLiteral("Codigo")).AsString(), QStringLiteral("B2"));
    // The range is inclusive at both ends: Seq 1 to 3.
    t.SetRange({1}, {3});
    EXPECT_EQ(column(t, QStringLiteral("Codigo")), QStringList({"A1", "A2", "B1"}));
    t.CancelRange();
    // Editing the key moves the row; the cursor follows it.
    t.FindKey({1});
    t.Edit();
    t.FieldByName(QStringLiteral("Seq")).SetAsInteger(99);
    t.Post();
    EXPECT_EQ(t.FieldByName(QStringLiteral("Codigo")).AsString(), QStringLiteral("A1"));
    EXPECT_TRUE(t.Eof() || t.RecNo() == 5);
    EXPECT_EQ(t.RecNo(), 5);
    // Changing the order keeps the current row.
    t.SetIndexFieldNames(QString());
    EXPECT_EQ(t.FieldByName(QStringLiteral("Codigo")).AsString(), QStringLiteral("A1"));
    // An unknown index name or field name throws.
    EXPECT_THROW(t.SetIndexName(QStringLiteral("Nenhum")), EDatabaseError);
    EXPECT_THROW(t.SetIndexFieldNames(QStringLiteral("Nada")), EDatabaseError);
}

TEST(Order, IncrementalViewMatchesAFreshSortUnderRandomEdits)
{
    // Sorted, filtered view kept up to date row by row must equal a view built from scratch.
    TClientDataSet t;
    t.FieldDefs().Add(QStringLiteral("K"), ftInteger);
    t.FieldDefs().Add(QStringLiteral("T"), ftString, 8);
    t.CreateDataSet();
    // A fixed seed makes the 1500 operations the same on every run.
    QRandomGenerator rng(1234);
    // K is drawn from 0..49 and T is text of 0..999, so the K >= 10 filter hides about a fifth of
    // the rows, and T sorts as text.
    for (int i = 0; i < 300; ++i) t.AppendRecord({int(rng.bounded(50)), QString::number(rng.bounded(1000))});
    TClientDataSet clone;
    clone.CloneCursor(t, true);
    clone.SetIndexFieldNames(QStringLiteral("T;K"));
    clone.SetFilter(QStringLiteral("K >= 10"));
    clone.SetFiltered(true);
    for (int op = 0; op < 1500; ++op) {
        const int which = int(rng.bounded(3));
        if (which == 0 || t.IsEmpty()) {
            t.AppendRecord({int(rng.bounded(50)), QString::number(rng.bounded(1000))});
        } else {
            // A random row from 1 to RecordCount.
            t.SetRecNo(1 + int(rng.bounded(quint32(t.RecordCount()))));
            if (which == 1) {
                t.Edit();
                t.FieldByName(QStringLiteral("K")).SetAsInteger(int(rng.bounded(50)));
                t.FieldByName(QStringLiteral("T")).SetAsString(QString::number(rng.bounded(1000)));
                t.Post();
            } else {
                t.Delete();
            }
        }
    }
    const QStringList incremental = column(clone, QStringLiteral("T"));
    TClientDataSet fresh;
    fresh.CloneCursor(t, true);
    fresh.SetIndexFieldNames(QStringLiteral("T;K"));
    fresh.SetFilter(QStringLiteral("K >= 10"));
    fresh.SetFiltered(true);
    // A fresh clone made after all the operations gives the order a full sort produces.
    EXPECT_EQ(incremental, column(fresh, QStringLiteral("T")));
    EXPECT_EQ(clone.RecordCount(), fresh.RecordCount());
}

TEST(Clones, ShareRowsWithIndependentCursorsAndSettings)
{
    TClientDataSet src, a, b;
    makePeople(src);
    src.SetFilter(QStringLiteral("Seq > 1"));
    src.SetFiltered(true);
    src.Last();
    a.CloneCursor(src, false);                 // copies filter and position
    b.CloneCursor(src, true);                  // starts plain
    // The filter Seq > 1 leaves Seq 2, 3 and 10, and Last left src on B2.
    EXPECT_EQ(a.RecordCount(), 3);
    EXPECT_EQ(a.FieldByName(QStringLiteral("Codigo")).AsString(), QStringLiteral("B2"));
    EXPECT_EQ(b.RecordCount(), 5);
    EXPECT_EQ(b.FieldByName(QStringLiteral("Codigo")).AsString(), QStringLiteral("A1"));
    b.SetIndexFieldNames(QStringLiteral("Nome"));
    b.Last();
    EXPECT_EQ(src.FieldByName(QStringLiteral("Codigo")).AsString(), QStringLiteral("B2"));   // own cursor
    // an edit through one cursor is seen by all
    b.Locate(QStringLiteral("Codigo"), QStringLiteral("A1"));
    b.Edit();
    b.FieldByName(QStringLiteral("Seq")).SetAsInteger(7);
    b.Post();
    // A1's Seq goes from 1 to 7, so it now passes the Seq > 1 filter of src and a: 3 rows become
    // 4.
    EXPECT_EQ(src.RecordCount(), 4);
    EXPECT_EQ(a.RecordCount(), 4);
    EXPECT_TRUE(a.Locate(QStringLiteral("Codigo"), QStringLiteral("A1")));
    EXPECT_EQ(a.FieldByName(QStringLiteral("Seq")).AsInteger(), 7);
    // a delete through the source disappears from the clones
    src.Locate(QStringLiteral("Codigo"), QStringLiteral("B2"));
    src.Delete();
    EXPECT_FALSE(b.Locate(QStringLiteral("Codigo"), QStringLiteral("B2")));
    // b, unfiltered, had 5 rows and loses B2.
    EXPECT_EQ(b.RecordCount(), 4);
    // closing the source does not take the rows from the clone
    src.Close();
    EXPECT_EQ(b.RecordCount(), 4);
}

TEST(Clones, PostOfARowDeletedByAnotherCursorFails)
{
    TClientDataSet a, b;
    makePeople(a);
    b.CloneCursor(a, true);
    a.Edit();
    a.FieldByName(QStringLiteral("Nome")).SetAsString(QStringLiteral("x"));
    // b, unfiltered at its first row, stands on A1, the same row a is editing.
    b.Delete();   // the same first row
    EXPECT_THROW(a.Post(), EDatabaseError);
}

TEST(ChangeLog, StatusesCountMergeAndCancel)
{
    TClientDataSet t;
    makePeople(t);
    // The change log starts empty.
    EXPECT_EQ(t.ChangeCount(), 0);
    t.Edit();
    t.FieldByName(QStringLiteral("Nome")).SetAsString(QStringLiteral("Mudou"));
    t.Post();
    EXPECT_EQ(t.UpdateStatus(), usModified);
    EXPECT_EQ(t.FieldByName(QStringLiteral("Nome")).OldValue().toString(), QStringLiteral("Maria"));
    t.Edit();
    t.FieldByName(QStringLiteral("Nome")).SetAsString(QStringLiteral("Outra vez"));
    t.Post();
    // OldValue stays the value before the first change, so one log entry per row holds the
    // original.
    EXPECT_EQ(t.FieldByName(QStringLiteral("Nome")).OldValue().toString(), QStringLiteral("Maria"));
    t.AppendRecord({"N1"});
    EXPECT_EQ(t.UpdateStatus(), usInserted);
    EXPECT_FALSE(t.FieldByName(QStringLiteral("Codigo")).OldValue().isValid());
    t.Locate(QStringLiteral("Codigo"), QStringLiteral("B1"));
    t.Delete();
    // Three entries: A1 modified, N1 inserted, B1 deleted; 5 + 1 - 1 = 5 rows remain.
    EXPECT_EQ(t.ChangeCount(), 3);
    EXPECT_EQ(t.RecordCount(), 5);

    t.CancelUpdates();
    EXPECT_EQ(t.ChangeCount(), 0);
    // CancelUpdates restores the original rows in their original order.
    EXPECT_EQ(column(t, QStringLiteral("Codigo")), QStringList({"A1", "A2", "B1", "B2", "<null>"}));
    EXPECT_EQ(column(t, QStringLiteral("Nome"))[0], QStringLiteral("Maria"));

    t.AppendRecord({"N2"});
    t.First();
    t.Delete();
    // Merging makes the current rows the new baseline, so the CancelUpdates below keeps A1 gone
    // and N2 present.
    t.MergeChangeLog();
    EXPECT_EQ(t.ChangeCount(), 0);
    t.CancelUpdates();
    EXPECT_EQ(column(t, QStringLiteral("Codigo")), QStringList({"A2", "B1", "B2", "<null>", "N2"}));

    // an inserted row edited and deleted leaves nothing behind
    t.AppendRecord({"N3"});
    t.Edit();
    t.FieldByName(QStringLiteral("Nome")).SetAsString(QStringLiteral("y"));
    t.Post();
    t.Delete();
    // An insert that is later deleted cancels out and leaves no entry.
    EXPECT_EQ(t.ChangeCount(), 0);

    t.SetLogChanges(false);
    t.First();
    t.Delete();
    // With logging off, the delete leaves no entry.
    EXPECT_EQ(t.ChangeCount(), 0);
}

TEST(ChangeLog, RevertRecordAndDeltaPacket)
{
    TClientDataSet t;
    makePeople(t);
    t.Edit();
    t.FieldByName(QStringLiteral("Seq")).SetAsInteger(100);
    t.FieldByName(QStringLiteral("Nome")).SetAsString(QStringLiteral("Nova"));
    t.Post();
    t.Next();
    t.Edit();
    t.FieldByName(QStringLiteral("Seq")).SetAsInteger(200);
    t.Post();
    // RevertRecord undoes only the current row: A2's Seq goes back to 2, and A1's change stays.
    t.RevertRecord();
    EXPECT_EQ(t.FieldByName(QStringLiteral("Seq")).AsInteger(), 2);
    // Values follow the field order Codigo, Nome, Seq, so N1 gets Seq 50.
    t.AppendRecord({"N1", "Novo", 50});
    t.Locate(QStringLiteral("Codigo"), QStringLiteral("B2"));
    t.Delete();

    TClientDataSet delta;
    delta.SetData(t.Delta());
    // The delta holds only the changed rows: A1 modified, N1 inserted, B2 deleted.
    ASSERT_EQ(delta.RecordCount(), 3);
    std::map<QString, std::pair<TUpdateKind, QVariant>> seen;
    for (delta.First(); !delta.Eof(); delta.Next()) {
        const QString cod = delta.FieldByName(QStringLiteral("Codigo")).AsString();
        // Each row's update kind and the old value of Seq are kept by Codigo for the checks below.
        seen[cod] = {TClientDataSet::UpdateKindOf(delta.UpdateStatus()), delta.FieldByName(QStringLiteral("Seq")).OldValue()};
        if (cod == QLatin1String("A1")) {
            EXPECT_EQ(delta.FieldByName(QStringLiteral("Seq")).AsInteger(), 100);
            EXPECT_EQ(delta.FieldByName(QStringLiteral("Seq")).NewValue().toInt(), 100);
            // In a modify row, NewValue is valid only for fields that changed.
            EXPECT_FALSE(delta.FieldByName(QStringLiteral("Valor")).NewValue().isValid());   // unchanged
        }
    }
    EXPECT_EQ(seen[QStringLiteral("A1")].first, ukModify);
    EXPECT_EQ(seen[QStringLiteral("A1")].second.toInt(), 1);
    EXPECT_EQ(seen[QStringLiteral("N1")].first, ukInsert);
    EXPECT_EQ(seen[QStringLiteral("B2")].first, ukDelete);
    // The deleted row keeps its old Seq, 10.
    EXPECT_EQ(seen[QStringLiteral("B2")].second.toInt(), 10);

    // The full packet keeps the log: cancelling after a reload restores the original rows.
    TClientDataSet copy;
    copy.SetData(t.Data());
    // The full packet carries the log, so the three changes survive the copy.
    EXPECT_EQ(copy.ChangeCount(), 3);
    copy.CancelUpdates();
    EXPECT_EQ(column(copy, QStringLiteral("Seq")), QStringList({"1", "2", "3", "10", "-1"}));
}

TEST(Aggregates, MaintainedOverTheRowsShown)
{
    TClientDataSet t;
    // Aggregates are declared before the dataset is created; aggregate names and function names
    // ignore case.
    t.AddAggregate(QStringLiteral("Maxima"), QStringLiteral("max(Seq)"));
    t.AddAggregate(QStringLiteral("Total"), QStringLiteral("Count(*)"));
    t.AddAggregate(QStringLiteral("Soma"), QStringLiteral("SUM(Seq)"));
    makePeople(t);
    EXPECT_EQ(t.AggregateValue(QStringLiteral("maxima")).toInt(), 10);
    EXPECT_EQ(t.FieldByName(QStringLiteral("Total")).AsInteger(), 5);
    // Over Seq 1, 2, 3, 10 and -1: max 10, count 5, sum 15.
    EXPECT_EQ(t.AggregateValue(QStringLiteral("Soma")).toLongLong(), 15);
    // A new row with Seq 40: max 40, count 6.
    t.AppendRecord({"N", "n", 40});
    EXPECT_EQ(t.AggregateValue(QStringLiteral("Maxima")).toInt(), 40);
    EXPECT_EQ(t.AggregateValue(QStringLiteral("Total")).toInt(), 6);
    t.Edit();
    // The appended row's Seq goes from 40 to 4, so the max falls back to 10.
    t.FieldByName(QStringLiteral("Seq")).SetAsInteger(4);
    t.Post();
    EXPECT_EQ(t.AggregateValue(QStringLiteral("Maxima")).toInt(), 10);
    t.Locate(QStringLiteral("Seq"), 10);
    // With 10 deleted, the max of 1, 2, 3, -1 and 4 is 4.
    t.Delete();
    EXPECT_EQ(t.AggregateValue(QStringLiteral("Maxima")).toInt(), 4);
    // The filter leaves A1 and A2: max 2, count 2.
    t.SetFilter(QStringLiteral("Codigo LIKE 'A%'"));
    t.SetFiltered(true);
    EXPECT_EQ(t.AggregateValue(QStringLiteral("Maxima")).toInt(), 2);
    EXPECT_EQ(t.AggregateValue(QStringLiteral("Total")).toInt(), 2);
    t.SetFilter(QStringLiteral("Codigo = 'nada'"));
    // A filter matching nothing gives an invalid max and a count of 0.
    EXPECT_FALSE(t.AggregateValue(QStringLiteral("Maxima")).isValid());   // "1 when null" is the caller's
    EXPECT_EQ(t.AggregateValue(QStringLiteral("Total")).toInt(), 0);
    t.SetAggregatesActive(false);
    // Inactive aggregates read as invalid.
    EXPECT_FALSE(t.AggregateValue(QStringLiteral("Total")).isValid());

    TClientDataSet bad;
    bad.AddAggregate(QStringLiteral("X"), QStringLiteral("max(Nada)"));
    // An aggregate over an unknown field throws when the dataset is created.
    EXPECT_THROW(makePeople(bad), EDatabaseError);
}

TEST(CalculatedAndLookup, ComputedPerRowAndFromTheLookupTable)
{
    TClientDataSet meses;
    meses.FieldDefs().Add(QStringLiteral("Codigo"), ftString, 2);
    meses.FieldDefs().Add(QStringLiteral("Descricao"), ftString, 12);
    meses.CreateDataSet();
    meses.AppendRecord({"1", "Janeiro"});
    meses.AppendRecord({"5", "Maio"});
    auto clone = std::make_unique<TClientDataSet>();
    // The lookup reads through a clone, so it moves a cursor of its own, not meses's.
    clone->CloneCursor(meses, true);

    TClientDataSet t;
    t.AddField(QStringLiteral("Mes"), ftString, 2);
    t.AddField(QStringLiteral("Seq"), ftInteger);
    t.AddCalcField(QStringLiteral("Rotulo"), ftString, 20);
    // NomeMes looks up the row's Mes in the clone's Codigo and takes its Descricao.
    t.AddLookupField(QStringLiteral("NomeMes"), ftString, 12, QStringLiteral("Mes"), clone.get(),
                     QStringLiteral("Codigo"), QStringLiteral("Descricao"));
    int calcs = 0;
    t.OnCalcFields = [&calcs](TDataSet& ds) {
        ++calcs;
        // OnCalcFields runs in the dsCalcFields state and can already read the lookup field.
        EXPECT_EQ(ds.State(), dsCalcFields);
        ds.FieldByName(QStringLiteral("Rotulo"))
            .SetAsString(ds.FieldByName(QStringLiteral("NomeMes")).AsString() + QLatin1Char('/')
                         + ds.FieldByName(QStringLiteral("Seq")).AsString());
    };
    t.CreateDataSet();   // from the declared data fields
    // Two data fields, one calculated and one lookup field: 4.
    EXPECT_EQ(t.FieldCount(), 4);
    t.AppendRecord({"5", 1});
    t.AppendRecord({"1", 2});
    t.AppendRecord({"9", 3});
    EXPECT_EQ(column(t, QStringLiteral("NomeMes")), QStringList({"Maio", "Janeiro", "<null>"}));
    // Mes "9" has no match, so NomeMes is null and reads as empty text, giving "/3".
    EXPECT_EQ(column(t, QStringLiteral("Rotulo")), QStringList({"Maio/1", "Janeiro/2", "/3"}));
    // A calculated field cannot be set by the user.
    EXPECT_THROW({ t.Edit(); t.FieldByName(QStringLiteral("Rotulo")).SetAsString(QStringLiteral("x")); }, EDatabaseError);
    t.Cancel();
    // Locate works on a lookup field.
    EXPECT_TRUE(t.Locate(QStringLiteral("NomeMes"), QStringLiteral("Janeiro")));
    EXPECT_EQ(t.FieldByName(QStringLiteral("Seq")).AsInteger(), 2);
    t.Edit();
    t.FieldByName(QStringLiteral("Mes")).SetAsString(QStringLiteral("5"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("NomeMes")).AsString(), QStringLiteral("Maio"));   // follows the edit
    EXPECT_EQ(t.FieldByName(QStringLiteral("Rotulo")).AsString(), QStringLiteral("Maio/2"));
    t.Post();
    // The handler ran at least once; the exact count is left open.
    EXPECT_GT(calcs, 0);
    clone.reset();   // the lookup table goes away: values become null, nothing dangles
    EXPECT_TRUE(t.FieldByName(QStringLiteral("NomeMes")).IsNull());
    // declared fields survive close and open
    t.Close();
    t.Open();
    // After reopening, the first row (Mes 5, Seq 1) has no lookup table left, so Rotulo is "/1".
    EXPECT_EQ(t.FieldByName(QStringLiteral("Rotulo")).AsString(), QStringLiteral("/1"));
}

TEST(AutoInc, NumberedOnInsertReadOnlyAndContinuing)
{
    TClientDataSet t;
    t.FieldDefs().Add(QStringLiteral("Sequencia"), ftAutoInc);
    t.FieldDefs().Add(QStringLiteral("Codigo"), ftString, 1);
    t.CreateDataSet();
    t.AppendRecord({QVariant(), "a"});
    t.AppendRecord({QVariant(), "b"});
    // A null value gets the next number, starting at 1.
    EXPECT_EQ(column(t, QStringLiteral("Sequencia")), QStringList({"1", "2"}));
    t.Edit();
    // An auto-increment field is read-only.
    EXPECT_THROW(t.FieldByName(QStringLiteral("Sequencia")).SetAsInteger(9), EDatabaseError);
    t.Cancel();
    t.Last();
    t.Delete();
    t.AppendRecord({QVariant(), "c"});
    // Number 2 was deleted but is not reused: the next is 3.
    EXPECT_EQ(t.FieldByName(QStringLiteral("Sequencia")).AsInteger(), 3);
    t.AppendRecord({20, "d"});   // an explicit number moves the counter past it
    t.AppendRecord({QVariant(), "e"});
    // After the explicit 20, the counter goes on from 21.
    EXPECT_EQ(t.FieldByName(QStringLiteral("Sequencia")).AsInteger(), 21);
    // NextAutoIncValue shows the next number without using it.
    EXPECT_EQ(t.NextAutoIncValue(), 22);
    t.Append();                  // a cancelled insert gives its number back
    // Append takes number 22 at once; after Cancel the number is free again.
    EXPECT_EQ(t.FieldByName(QStringLiteral("Sequencia")).AsInteger(), 22);
    t.Cancel();
    t.AppendRecord({5, "f"});    // so does an insert that brings its own number
    t.AppendRecord({QVariant(), "g"});
    // The explicit 5 is below the counter and leaves it alone, so g gets the returned 22.
    EXPECT_EQ(t.FieldByName(QStringLiteral("Sequencia")).AsInteger(), 22);
}

TEST(CopiaDataSetTest, CopiesStructureRowsAndMergesTheLog)
{
    TClientDataSet src;
    src.AddCalcField(QStringLiteral("Dobro"), ftInteger);
    src.OnCalcFields = [](TDataSet& ds) {
        ds.FieldByName(QStringLiteral("Dobro")).SetAsInteger(ds.FieldByName(QStringLiteral("Seq")).AsInteger() * 2);
    };
    makePeople(src);
    // The filter Seq > 0 leaves four rows, and the edit on the last one is left pending.
    src.FieldDefs();
    src.SetFilter(QStringLiteral("Seq > 0"));
    src.SetFiltered(true);
    src.Last();
    src.Edit();
    src.FieldByName(QStringLiteral("Nome")).SetAsString(QStringLiteral("Pendente"));   // not posted yet

    TClientDataSet dst;
    dst.FieldDefs().Add(QStringLiteral("Velho"), ftInteger);
    dst.CreateDataSet();
    dst.AppendRecord({1});
    int calls = 0;
    int token = 7;
    // The callback runs four times here, as many as the rows copied, each with the given arg and
    // dst in browse state.
    CopiaDataSet(dst, src, [&calls](TClientDataSet& d, void* arg) {
        ++calls;
        EXPECT_EQ(*static_cast<int*>(arg), 7);
        EXPECT_EQ(d.State(), dsBrowse);
    }, &token);
    EXPECT_EQ(calls, 4);
    // dst's old structure is replaced by src's: nine fields, the calculated Dobro copied as a
    // plain data field.
    EXPECT_EQ(dst.FindField(QStringLiteral("Velho")), nullptr);
    ASSERT_EQ(dst.FieldDefs().Count(), 9);
    EXPECT_EQ(dst.FieldDefs()[0].Name, QStringLiteral("Codigo"));
    EXPECT_EQ(dst.FieldDefs()[0].Size, 5);
    EXPECT_EQ(dst.FieldDefs()[8].Name, QStringLiteral("Dobro"));
    EXPECT_EQ(dst.FieldByName(QStringLiteral("Dobro")).FieldKind(), fkData);
    EXPECT_EQ(dst.ChangeCount(), 0);
    EXPECT_EQ(dst.RecNo(), 1);
    // Dobro holds the values computed in src: 2, 4, 6 and 20 for Seq 1, 2, 3 and 10.
    EXPECT_EQ(column(dst, QStringLiteral("Dobro")), QStringList({"2", "4", "6", "20"}));
    EXPECT_EQ(column(dst, QStringLiteral("Nome")).last(), QStringLiteral("Pendente"));   // the pending edit was posted
    EXPECT_EQ(src.State(), dsBrowse);
    EXPECT_TRUE(dst.FieldByName(QStringLiteral("Valor")).DataType() == ftFloat);
}

TEST(GridSupport, ViewRowsIncludeThePendingInsert)
{
    TClientDataSet t;
    makePeople(t);
    t.SetRecNo(2);
    t.Insert();
    t.FieldByName(QStringLiteral("Codigo")).SetAsString(QStringLiteral("NV"));
    // The view counts the pending insert: 5 rows plus 1.
    EXPECT_EQ(t.ViewRowCount(), 6);
    // View rows count from 0; the insert placed before A2 is view row 1.
    EXPECT_EQ(t.CurrentViewRow(), 1);
    const int cod = t.FieldByName(QStringLiteral("Codigo")).Index();
    EXPECT_EQ(t.ViewValue(0, cod).toString(), QStringLiteral("A1"));
    EXPECT_EQ(t.ViewValue(1, cod).toString(), QStringLiteral("NV"));
    EXPECT_EQ(t.ViewValue(2, cod).toString(), QStringLiteral("A2"));
    EXPECT_EQ(t.ViewUpdateStatus(1), usInserted);
    t.Post();
    // After Post, view row 3 is B1: A1, NV, A2, B1.
    t.MoveToViewRow(3);
    EXPECT_EQ(t.FieldByName(QStringLiteral("Codigo")).AsString(), QStringLiteral("B1"));
    // The decimal separator is global, so it is put back to an empty QChar at the end so later
    // tests are not affected.
    FormatSettings().decimalSeparator = QLatin1Char(',');
    t.FieldByName(QStringLiteral("Valor")).SetDisplayFormat(QStringLiteral("#,##0.00"));
    // 1.5 with #,##0.00 and a comma separator gives "1,50"; B1's null Valor shows as an empty
    // string.
    EXPECT_EQ(t.ViewDisplayText(0, t.FieldByName(QStringLiteral("Valor")).Index()), QStringLiteral("1,50"));
    EXPECT_EQ(t.ViewDisplayText(3, t.FieldByName(QStringLiteral("Valor")).Index()), QString());
    FormatSettings().decimalSeparator = QChar();
}

} // namespace

namespace {

// A query-like dataset: rows materialised on open, posts and deletes written through.
class WriteThroughQuery : public TDataSet {
public:
    QStringList writes;
    bool refuse = false;
protected:
    void InternalOpen() override
    {
        TFieldDefs defs;
        defs.Add(QStringLiteral("ID"), ftInteger);
        defs.Add(QStringLiteral("NOME"), ftString, 20);
        CreateStore(defs);
        AppendStoredRow({1, QStringLiteral("um")});
        AppendStoredRow({2, QStringLiteral("dois")});
    }
    void InternalWritePost(bool inserting, QVariantList& values, const TBookmark& row) override
    {
        if (refuse) throw EDatabaseError(QStringLiteral("recusado pelo banco"));
        if (inserting) values[0] = 100;   // a number the database generated
        // Logs the kind, the new NOME, and the stored ID of the row, or -1 for an insert, which
        // has no stored row yet.
        writes << QStringLiteral("%1 %2 %3").arg(inserting ? "insert" : "update").arg(values[1].toString())
                      .arg(row.IsNull() ? -1 : StoredValue(row, 0).toInt());
    }
    void InternalWriteDelete(const TBookmark& row) override
    {
        writes << QStringLiteral("delete %1").arg(StoredValue(row, 0).toInt());
    }
};

TEST(DerivedDataSets, MaterialisedRowsAndWriteThroughHooks)
{
    WriteThroughQuery q;
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
    q.Edit();
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("UM"));
    q.Post();
    q.Append();
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("novo"));
    q.Post();
    // The ID the hook wrote into values is what the posted row holds.
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 100);
    q.First();
    q.Delete();
    // The update shows the stored ID 1; the insert has no stored row; the delete of the first row
    // shows ID 1.
    EXPECT_EQ(q.writes, QStringList({"update UM 1", "insert novo -1", "delete 1"}));
    q.refuse = true;
    q.Edit();
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("x"));
    EXPECT_THROW(q.Post(), EDatabaseError);
    EXPECT_EQ(q.State(), dsEdit);              // the refused edit is still there to fix or cancel
    q.Cancel();
    // Cancel drops the refused value, and the row reads "dois" again.
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("dois"));
    EXPECT_EQ(q.GetBookmark().RowKey(), 1);     // row keys for change logs keyed by bookmark
}

} // namespace
