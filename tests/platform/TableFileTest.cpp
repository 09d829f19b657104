// Table files: round trip of every type, saving while filtered, crash safety, damaged files.
#include "TableEngineTestUtil.h"
#include "platform/FileOps.h"
#include "platform/TableFile_p.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cerrno>
#include <cmath>
#include <limits>

using namespace plat;
using namespace enginetest;

namespace {

// Pins the header hash to fixed expected values for the empty input, a three-byte text and a
// longer sentence, so a change to the hash function fails here before it makes every saved file
// unreadable.
TEST(TableFileHash, Xxh64KnownValues)
{
    EXPECT_EQ(tablefile::xxh64("", 0), 0xEF46DB3751D8E999ULL);
    EXPECT_EQ(tablefile::xxh64("abc", 3), 0x44BC2CF5AD770999ULL);
    const char* s = "Nobody inspects the spammish repetition";
    EXPECT_EQ(tablefile::xxh64(s, std::strlen(s)), 0xFBCEA83C8A378BF1ULL);
}

// Every field type, with nulls, empty texts, extremes, long memos and accented text.
void makeAllTypes(TClientDataSet& t)
{
    t.FieldDefs().Add(QStringLiteral("Texto"), ftString, 10, true);
    t.FieldDefs().Add(QStringLiteral("Curto"), ftSmallint);
    t.FieldDefs().Add(QStringLiteral("Inteiro"), ftInteger);
    t.FieldDefs().Add(QStringLiteral("Palavra"), ftWord);
    t.FieldDefs().Add(QStringLiteral("Auto"), ftAutoInc);
    t.FieldDefs().Add(QStringLiteral("Grande"), ftLargeint);
    t.FieldDefs().Add(QStringLiteral("Logico"), ftBoolean);
    t.FieldDefs().Add(QStringLiteral("Real"), ftFloat);
    t.FieldDefs().Add(QStringLiteral("Moeda"), ftCurrency);
    t.FieldDefs().Add(QStringLiteral("Dia"), ftDate);
    t.FieldDefs().Add(QStringLiteral("Hora"), ftTime);
    t.FieldDefs().Add(QStringLiteral("Momento"), ftDateTime);
    t.FieldDefs().Add(QString::fromUtf8("Comentário"), ftMemo);
    t.FieldDefs().Add(QStringLiteral("Bytes"), ftBlob);
    // IdxTexto is case-insensitive on its one field; IdxDois is unique over two fields, descending
    // on Inteiro and case-insensitive on Texto, and each of these parts is checked after loading.
    t.IndexDefs().Add(QStringLiteral("IdxTexto"), QStringLiteral("Texto"), ixCaseInsensitive);
    t.IndexDefs().Add(QStringLiteral("IdxDois"), QStringLiteral("Inteiro;Texto"), ixUnique, QStringLiteral("Inteiro"),
                      QStringLiteral("Texto"));
    t.CreateDataSet();
    const QVariant n;
    // Eleven characters repeated 20000 times give a memo of 220000 characters with accented
    // letters throughout, far longer than any other cell.
    const QString memo = QString::fromUtf8("Ação çãõ ü ").repeated(20000);
    // Lowest values of the signed types, highest of Word and Largeint, a huge double and a time
    // with milliseconds; Auto is left null so the table numbers the row itself.
    t.AppendRecord({QString::fromUtf8("ÁÉÍÓÚ çã"), -32768, std::numeric_limits<int>::min(), 65535, n,
                    qlonglong(std::numeric_limits<qint64>::max()), true, 1e300, 123456789.1234,
                    QDate(1899, 12, 30), QTime(23, 59, 59, 999), QDateTime(QDate(2003, 5, 1), QTime(10, 20, 30, 123)),
                    memo, QByteArray("\0\1\2\xff", 4)});
    // Zeros, a negative currency below one cent, the first day of year 1, and an empty string,
    // memo and blob, which must come back empty rather than null.
    t.AppendRecord({QString(""), 0, 0, 0, n, qlonglong(0), false, -0.5, -0.0001, QDate(1, 1, 1), QTime(0, 0),
                    QDateTime(QDate(1900, 1, 1), QTime(0, 0)), QString(""), QByteArray("")});
    t.AppendRecord({QStringLiteral("nulos"), n, n, n, n, n, n, n, n, n, n, n, n, n});
    t.AppendRecord({QStringLiteral("x"), 32767, std::numeric_limits<int>::max(), 1, n,
                    qlonglong(std::numeric_limits<qint64>::min()), n, std::numeric_limits<double>::denorm_min(), 0.5,
                    QDate(9999, 12, 31), n, QDateTime(QDate(2038, 1, 19), QTime(3, 14, 8)), QStringLiteral("\n\r\t"), n});
    t.Last();
    t.Delete();                          // AutoInc must continue after 4, not after 3
    t.AppendRecord({QStringLiteral("ultimo"), n, 7, n, n, n, n, n, n, n, n, n, n, n});
}

// Renders each row as type name and value per cell, so two tables compare as one string; the type
// prefix tells an empty value from null and exposes a cell that came back with another type.
QString dump(TDataSet& t)
{
    QStringList rows;
    for (t.First(); !t.Eof(); t.Next()) {
        QStringList cells;
        for (int i = 0; i < t.FieldCount(); ++i) {
            const TField& f = t.Fields(i);
            const QVariant v = f.AsVariant();
            QString cell = v.isValid() ? QString::fromLatin1(v.typeName()) + QLatin1Char(':') : QStringLiteral("null");
            if (v.isValid()) {
                if (f.DataType() == ftFloat || f.DataType() == ftCurrency) cell += QString::number(v.toDouble(), 'g', 17);
                else if (f.DataType() == ftDateTime) cell += v.toDateTime().toString(Qt::ISODateWithMs);
                else if (f.DataType() == ftTime) cell += v.toTime().toString(Qt::ISODateWithMs);
                else if (f.DataType() == ftBlob) cell += QString::fromLatin1(v.toByteArray().toHex());
                else cell += v.toString();
            }
            cells << cell;
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

TEST(TableFile, RoundTripOfEveryTypeKeepsSchemaRowsNullsIndexesAndAutoInc)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tudo.cds"));
    TClientDataSet t;
    makeAllTypes(t);
    t.SaveToFile(path);
    TClientDataSet u;
    u.LoadFromFile(path);
    EXPECT_TRUE(u.FieldDefs() == t.FieldDefs());
    EXPECT_TRUE(u.FieldDefs()[0].Required);
    EXPECT_EQ(u.FieldDefs()[0].Size, 10);
    EXPECT_EQ(dump(u), dump(t));
    // The row with the empty Texto is found by an empty string, and its memo reads as empty but
    // not null.
    EXPECT_TRUE(u.Locate(QStringLiteral("Texto"), QString("")));
    EXPECT_FALSE(u.FieldByName(QString::fromUtf8("Comentário")).IsNull());
    EXPECT_TRUE(u.FieldByName(QString::fromUtf8("Comentário")).AsString().isEmpty());
    EXPECT_TRUE(u.Locate(QStringLiteral("Texto"), QStringLiteral("nulos")));
    // Starts at 1 because field 0 holds the search key; Auto is skipped because the table numbered
    // that row when it was appended.
    for (int i = 1; i < u.FieldCount(); ++i)
        if (u.Fields(i).DataType() != ftAutoInc) { EXPECT_TRUE(u.Fields(i).IsNull()) << i; }
    ASSERT_EQ(u.IndexDefs().Count(), 2);
    EXPECT_EQ(u.IndexDefs()[1].Name, QStringLiteral("IdxDois"));
    EXPECT_EQ(u.IndexDefs()[1].Fields, QStringLiteral("Inteiro;Texto"));
    EXPECT_EQ(u.IndexDefs()[1].Options, TIndexOptions(ixUnique));
    EXPECT_EQ(u.IndexDefs()[1].DescFields, QStringLiteral("Inteiro"));
    EXPECT_EQ(u.IndexDefs()[1].CaseInsFields, QStringLiteral("Texto"));
    // Four rows took Auto 1 to 4, the fourth was deleted and the next row got 5, so after loading
    // the counter must offer 6 rather than reuse a freed number.
    EXPECT_EQ(u.NextAutoIncValue(), 6);
    u.AppendRecord({QStringLiteral("novo")});
    EXPECT_EQ(u.FieldByName(QStringLiteral("Auto")).AsInteger(), 6);
    // the saved copy is loadable again byte for byte
    const QString path2 = dir.filePath(QStringLiteral("Tudo2.cds"));
    TClientDataSet w;
    w.LoadFromFile(path);
    w.SaveToFile(path2);
    EXPECT_EQ(readWholeFile(path), readWholeFile(path2));
}

TEST(TableFile, SavedWhileFilteredKeepsEveryRowAndTheFilter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Filtrada.cds"));
    TClientDataSet t;
    makePeople(t);
    t.SetIndexFieldNames(QStringLiteral("Nome"));
    t.SetFilter(QStringLiteral("Seq = 1"));
    t.SetFiltered(true);
    // A range is set too, so the save runs with an index, a filter and a range all active on the
    // cursor.
    t.SetRange({}, {});
    t.SaveToFile(path);
    EXPECT_TRUE(t.Filtered());
    EXPECT_EQ(t.RecordCount(), 1);
    TClientDataSet u;
    u.LoadFromFile(path);
    // The loaded table holds all five rows in the order they were appended, not in the Nome order
    // the saving cursor used.
    EXPECT_EQ(u.RecordCount(), 5);
    EXPECT_EQ(column(u, QStringLiteral("Codigo")), QStringList({"A1", "A2", "B1", "B2", "<null>"}));   // natural order
}

TEST(TableFile, SaveWritesTheMergedRowsAndPostsAPendingEdit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Log.cds"));
    TClientDataSet t;
    makePeople(t);
    // makePeople leaves the cursor on A1, so A1 is deleted and A2, now current, is put in edit
    // without posting.
    t.Delete();
    t.Edit();
    t.FieldByName(QStringLiteral("Nome")).SetAsString(QStringLiteral("Editado"));
    t.SaveToFile(path);
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(t.ChangeCount(), 2);   // the table's own log is left to its owner
    TClientDataSet u;
    u.LoadFromFile(path);
    EXPECT_EQ(u.ChangeCount(), 0);
    // The edited A2 is now the first row because A1 was deleted, and the loaded file holds four
    // rows with an empty change log.
    EXPECT_EQ(column(u, QStringLiteral("Nome")).first(), QStringLiteral("Editado"));
    EXPECT_EQ(u.RecordCount(), 4);
}

TEST(TableFile, ClosedTableWithoutRowsCannotBeSavedOrOpened)
{
    QTemporaryDir dir;
    TClientDataSet t;
    EXPECT_THROW(t.SaveToFile(dir.filePath(QStringLiteral("x.cds"))), EDatabaseError);
    EXPECT_THROW(t.Open(), EDatabaseError);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.cds"))));
}

TEST(TableFile, AFailingWriteLeavesThePreviousFileIntact)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Seguro.cds"));
    TClientDataSet t;
    makePeople(t);
    t.SaveToFile(path);
    const QByteArray before = readWholeFile(path);

    TClientDataSet big;
    big.FieldDefs().Add(QStringLiteral("Texto"), ftMemo);
    big.CreateDataSet();
    for (int i = 0; i < 400; ++i) big.AppendRecord({QString(4000, QLatin1Char('x'))});   // > 3 MB: several chunks
    // The probe is handed a count of bytes written and raises once it reaches 1 MiB (1048576),
    // breaking the save midway; it is global, so it is cleared right after.
    tablefile::g_writeProbe = [](qint64 written) {
        if (written >= (1 << 20)) throw Exception(QStringLiteral("disco cheio"));
    };
    EXPECT_THROW(big.SaveToFile(path), Exception);
    tablefile::g_writeProbe = nullptr;
    EXPECT_EQ(readWholeFile(path), before);
    TClientDataSet u;
    u.LoadFromFile(path);
    EXPECT_EQ(u.RecordCount(), 5);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Seguro.cds"}));   // no temp left
}

// A full disk while a session table is saved: the system's reason and the table's name, not
// "Unknown error"; the previous file stays and no temporary is left.
TEST(TableFile, AFullDiskWhileSavingIsSaidSoAndNamesTheTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Fl_Info_Gerais.cds"));
    TClientDataSet t;
    makePeople(t);
    t.SaveToFile(path);
    const QByteArray before = readWholeFile(path);
    t.AppendRecord({"Z9", "Zeca"});
    QStringList faltou;
    // The handler records each file it is asked about and makes the write fail with ENOSPC;
    // setWriteFault returns the handler it replaced, which is put back afterwards.
    const WriteFault anterior = setWriteFault([&faltou](const QString& file, qint64) {
        faltou << file;
        return ENOSPC;
    });
    try {
        t.SaveToFile(path);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Não foi possível gravar %1: sem espaço em disco").arg(path));
    }
    setWriteFault(anterior);
    // Exactly one write failed, and it was reported under the final path rather than the name of a
    // temporary file.
    EXPECT_EQ(faltou, QStringList{path});
    EXPECT_EQ(readWholeFile(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Fl_Info_Gerais.cds"}));
}

// Writes the bytes to a file and checks that loading it into a table already holding data raises
// the unreadable-file error naming the path, while the table stays open with its five rows.
void expectUnreadable(const QByteArray& bytes, const QString& what)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Dano.cds"));
    atomicWriteFile(path, bytes);
    TClientDataSet t;
    makePeople(t);   // what it holds must survive a failed load
    try {
        t.LoadFromFile(path);
        ADD_FAILURE() << "loaded a damaged file: " << what.toStdString();
    } catch (const EUnreadableTableFile& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
    EXPECT_TRUE(t.Active());
    EXPECT_EQ(t.RecordCount(), 5);
}

TEST(TableFile, DamagedForeignAndNewerFilesRaiseTheUnreadableError)
{
    TClientDataSet t;
    makeAllTypes(t);
    const QByteArray good = t.Data();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Bom.cds"));
    t.SaveToFile(path);
    const QByteArray file = readWholeFile(path);

    expectUnreadable(QByteArray(), QStringLiteral("empty"));
    expectUnreadable(QByteArray("\x89PNG\r\n\x1a\n0000000000000000000000000000000000000000", 48), QStringLiteral("png"));
    expectUnreadable(QByteArray("Codigo;Descricao\n99;Brasil\n"), QStringLiteral("text"));
    // A single extra byte after a valid file is enough to refuse it.
    expectUnreadable(file + QByteArray("x"), QStringLiteral("trailing byte"));
    // every truncation of the header and a spread of truncations of the body
    for (qsizetype n = 1; n < file.size(); n += (n < 64 ? 1 : 977)) expectUnreadable(file.left(n), QStringLiteral("cut %1").arg(n));
    // bit flips anywhere
    QRandomGenerator rng(99);
    for (int i = 0; i < 60; ++i) {
        QByteArray b = file;
        const qsizetype pos = qsizetype(rng.bounded(quint32(b.size())));
        b[pos] = char(b[pos] ^ char(1 << rng.bounded(8)));
        expectUnreadable(b, QStringLiteral("flip at %1").arg(pos));
    }
    // a newer format version with a consistent header
    QByteArray newer = file;
    // Stores 2 as the 16-bit version at offset 8, then recomputes the hash of the first 32 bytes
    // and stores it at offset 32, so the header is consistent and only the version can cause the
    // refusal.
    const quint16 v = 2;
    std::memcpy(newer.data() + 8, &v, 2);
    const quint64 h = tablefile::xxh64(newer.constData(), 32);
    std::memcpy(newer.data() + 32, &h, 8);
    try {
        TClientDataSet u;
        u.LoadFromFile([&] { atomicWriteFile(path, newer); return path; }());
        FAIL();
    } catch (const EUnreadableTableFile& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("versão 2"))) << e.message().toStdString();
    }
    // packets are checked the same way
    TClientDataSet p;
    EXPECT_THROW(p.SetData(good.left(good.size() / 2)), EUnreadableTableFile);
    // a missing file is not a damaged one
    TClientDataSet m;
    try {
        // A missing file must raise an error, but not the damaged-file one; the specific handler
        // comes first so it sees that error before the general one.
        m.LoadFromFile(dir.filePath(QStringLiteral("naoexiste.cds")));
        FAIL();
    } catch (const EUnreadableTableFile&) {
        FAIL() << "missing file reported as damaged";
    } catch (const Exception&) {
    }
}

TEST(TableFile, CraftedPayloadsWithValidHashesNeverCrash)
{
    // Damage behind a recomputed hash exercises the parser's own bounds checks.
    TClientDataSet t;
    makeAllTypes(t);
    const QByteArray file = t.Data();
    QRandomGenerator rng(7);
    int rejected = 0;
    // Each of 400 packets gets one to four random bytes past the header, and about a third are
    // also cut short; the fixed seed repeats the same packets on every run.
    for (int i = 0; i < 400; ++i) {
        QByteArray b = file;
        const int edits = 1 + int(rng.bounded(4));
        for (int k = 0; k < edits; ++k) {
            const qsizetype pos = tablefile::kHeaderSize + qsizetype(rng.bounded(quint32(b.size() - tablefile::kHeaderSize)));
            b[pos] = char(rng.bounded(256));
        }
        if (rng.bounded(3) == 0) b.truncate(tablefile::kHeaderSize + qsizetype(rng.bounded(quint32(b.size() - tablefile::kHeaderSize))));
        // Writes the new payload length at offset 16, the payload hash at 24 and the header hash
        // over the first 32 bytes at 32; without this the hash check would reject every packet
        // before the parser saw it.
        const quint64 payload = quint64(b.size() - tablefile::kHeaderSize);
        std::memcpy(b.data() + 16, &payload, 8);
        const quint64 ph = tablefile::xxh64(b.constData() + tablefile::kHeaderSize, std::size_t(payload));
        std::memcpy(b.data() + 24, &ph, 8);
        const quint64 hh = tablefile::xxh64(b.constData(), 32);
        std::memcpy(b.data() + 32, &hh, 8);
        TClientDataSet u;
        try {
            // A packet that is accepted must be readable to the end, with every cell of every row
            // turned into text.
            u.SetData(b);
            // accepted: it must be a usable table
            for (u.First(); !u.Eof(); u.Next())
                for (int f = 0; f < u.FieldCount(); ++f) (void)u.Fields(f).AsString();
        } catch (const EUnreadableTableFile&) {
            ++rejected;
        } catch (const EDatabaseError&) {
            ++rejected;   // a definition the dataset refuses (e.g. an index naming no field)
        }
    }
    EXPECT_GT(rejected, 0);
}

TEST(TableFile, DateTimeCellsAtTheEndsOfTheirRangeReadWithoutOverflow)
{
    // A damaged file may hold any 64-bit number in a DateTime cell: day and time of day are
    // the floor division of its milliseconds, whatever its size or sign.
    struct Caso { std::int64_t celula; qint64 dia; int ms; };
    // For example -1 ms floor-divides by 86400000 to day -1 with 86399999 ms into it, where
    // truncating division would give day 0 and a negative time; the last two rows are quotient and
    // remainder for the extreme cell values.
    const Caso casos[] = {
        {0, 0, 0},
        {-1, -1, 86399999},
        {86400000, 1, 0},
        {std::numeric_limits<std::int64_t>::min(), -106751991168LL, 60424192},
        {std::numeric_limits<std::int64_t>::max(), 106751991167LL, 25975807},
    };
    for (const Caso& c : casos) {
        const QDateTime dt = plat::cellToDateTime(c.celula);
        // Beyond what a date-time can hold the value reads as an invalid one.
        if (!dt.isValid()) {
            // Only the two extreme cells may come out invalid; every other case must give a valid
            // date-time.
            EXPECT_TRUE(c.celula == std::numeric_limits<std::int64_t>::min() || c.celula == std::numeric_limits<std::int64_t>::max());
            continue;
        }
        EXPECT_EQ(dt.date().toJulianDay(), c.dia) << c.celula;
        EXPECT_EQ(dt.time().msecsSinceStartOfDay(), c.ms) << c.celula;
    }
    const QDateTime comum(QDate(2003, 5, 17), QTime(10, 20, 30, 123));
    // An ordinary date-time with milliseconds must survive conversion to a cell and back
    // unchanged.
    EXPECT_EQ(plat::cellToDateTime(plat::dateTimeToCell(comum)), comum);
}

} // namespace
