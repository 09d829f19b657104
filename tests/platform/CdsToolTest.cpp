// cds-tool: build from source text, dump back, errors with line numbers.
#include "platform/ClientDataSet.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

using namespace plat;

namespace {

// Exit code and decoded output streams of one `cds-tool` run.
struct ToolRun {
    int code;
    QString out, err;
};

// Starts the installed `cds-tool` with `args` and waits up to 60 seconds before reading its code
// and output.
ToolRun tool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(DEX_INSTALL_ROOT "/bin/cds-tool"), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(CdsTool, BuildsDumpsAndRebuildsTheSameTable)
{
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("Paises.txt"));
    // The source covers a byte-order mark, a `#` comment, the index and autoinc directives, a
    // header where `!` marks a required field, quoted text holding a newline, a semicolon and
    // doubled quotes, and empty cells.
    testsupport::writeFile(src, QByteArray(
        "\xEF\xBB\xBF# lista\n"
        "!index IdxDesc Descricao caseinsensitive\n"
        "!autoinc 50\n"
        "Codigo:String(2)!;Descricao:String(20);Seq:AutoInc;Valor:Currency;Quando:DateTime;Obs:Memo\n"
        "99;N\xC3\xA3o Informado;;1.5;2003-05-01T10:20:30;\"linha1\nlinha2; \"\"aspas\"\"\"\n"
        "AC;\"\";7;;2003-05-01;\n"
        "\"#X\";\"  espa\xC3\xA7o \";;-0.25;;\"\"\n"));
    const QString out = dir.filePath(QStringLiteral("Paises.cds"));
    const ToolRun b = tool({QStringLiteral("build"), src, out});
    ASSERT_EQ(b.code, 0) << b.err.toStdString();

    TClientDataSet t;
    t.LoadFromFile(out);
    ASSERT_EQ(t.RecordCount(), 3);
    EXPECT_TRUE(t.FieldDefs()[0].Required);
    EXPECT_EQ(t.FieldDefs()[1].Size, 20);
    EXPECT_EQ(t.IndexDefs()[0].Options, TIndexOptions(ixCaseInsensitive));
    EXPECT_EQ(t.FieldByName(QStringLiteral("Descricao")).AsString(), QString::fromUtf8("Não Informado"));
    // An empty AutoInc cell takes the next number from `!autoinc 50`. Row 1 gets 50, row 2 keeps
    // its explicit 7, and row 3 gets 51.
    EXPECT_EQ(t.FieldByName(QStringLiteral("Seq")).AsInteger(), 50);          // numbered from !autoinc
    EXPECT_EQ(t.FieldByName(QStringLiteral("Obs")).AsString(), QStringLiteral("linha1\nlinha2; \"aspas\""));
    t.Next();
    // A quoted `""` gives empty text, while an unquoted empty cell gives null.
    EXPECT_FALSE(t.FieldByName(QStringLiteral("Descricao")).IsNull());       // "" is empty text
    EXPECT_TRUE(t.FieldByName(QStringLiteral("Valor")).IsNull());            // nothing is null
    // A date without a time is read as midnight.
    EXPECT_EQ(t.FieldByName(QStringLiteral("Quando")).AsDateTime(), QDateTime(QDate(2003, 5, 1), QTime(0, 0)));
    t.Next();
    // Quoted, `#X` is data rather than a comment line.
    EXPECT_EQ(t.FieldByName(QStringLiteral("Codigo")).AsString(), QStringLiteral("#X"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("Descricao")).AsString(), QString::fromUtf8("  espaço "));
    EXPECT_EQ(t.FieldByName(QStringLiteral("Seq")).AsInteger(), 51);

    // Dumping and rebuilding must give a byte-identical table, so the dump keeps everything
    // `build` reads.
    const ToolRun d = tool({QStringLiteral("dump"), out});
    ASSERT_EQ(d.code, 0);
    const QString again = dir.filePath(QStringLiteral("again.txt"));
    testsupport::writeFile(again, d.out.toUtf8());
    const QString out2 = dir.filePath(QStringLiteral("again.cds"));
    ASSERT_EQ(tool({QStringLiteral("build"), again, out2}).code, 0);
    EXPECT_EQ(testsupport::readFile(out), testsupport::readFile(out2));
}

TEST(CdsTool, RejectsBadSourcesNamingTheLine)
{
    QTemporaryDir dir;
    struct C { const char* text; const char* message; };
    const C cases[] = {
        {"A:String(2)\nabc\n", "linha 2"},
        {"A:Integer;B:String(3)\n1;x;y\n", "linha 2"},
        {"A:Integer\n1\nx\n", "linha 3"},
        {"A:Inteiro\n1\n", "linha 1"},
        {"A:String\nx\n", "linha 1"},
        {"A:String(3)\n\"abc\n", "linha 2"},
        {"A:Date\n31/02/2003\n", "linha 2"},
        {"!nada\nA:Integer\n", "linha 1"},
        {"# only a comment\n", "cabeçalho"},
        {"A:Integer;a:Integer\n", "linha 1"},
        {"\xff\xfe" "A:Integer\n", "UTF-8"},
    };
    // Every bad source must exit with 1, name the line (or the header, or UTF-8), and leave no
    // output file.
    for (const C& c : cases) {
        const QString src = dir.filePath(QStringLiteral("bad.txt"));
        testsupport::writeFile(src, QByteArray(c.text));
        const ToolRun r = tool({QStringLiteral("build"), src, dir.filePath(QStringLiteral("bad.cds"))});
        EXPECT_EQ(r.code, 1) << c.text;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << c.text << " -> " << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("bad.cds"))));
    }
    // No arguments is a usage error with code 2, and `--help` succeeds.
    EXPECT_EQ(tool({}).code, 2);
    EXPECT_EQ(tool({QStringLiteral("--help")}).code, 0);
}

TEST(CdsTool, SingleFieldTablesKeepNullRows)
{
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("s.txt"));
    // With a single field, the blank line is a null row rather than a skipped line, so 5, null and
    // 7 give three records.
    testsupport::writeFile(src, QByteArray("SEQ_PRODUCAO:Integer\n5\n\n7\n"));
    const QString out = dir.filePath(QStringLiteral("s.cds"));
    ASSERT_EQ(tool({QStringLiteral("build"), src, out}).code, 0);
    TClientDataSet t;
    t.LoadFromFile(out);
    EXPECT_EQ(t.RecordCount(), 3);
    t.Next();
    EXPECT_TRUE(t.FieldByName(QStringLiteral("SEQ_PRODUCAO")).IsNull());
}

} // namespace
