// Jet dialect on SQLite: the registered functions, LIKE, macro substitution, parameter
// binding and the parser of the SQL unit files.
#include "cvdb/JetSql.h"
#include "cvdb/SqlCatalogue.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <variant>

using namespace jetsql;

namespace {

struct Db {
    sqlite3* db = nullptr;
    Db()
    {
        sqlite3_open(":memory:", &db);
        registerJetFunctions(db);
    }
    ~Db() { sqlite3_close(db); }
};

// The value of "SELECT <expr>", or the error text prefixed with "ERRO:".
QVariant eval(sqlite3* db, const QString& expr)
{
    try {
        Statement st(db, QStringLiteral("SELECT ") + expr);
        if (!st.step()) return QStringLiteral("ERRO: sem linha");
        return st.value(0);
    } catch (const JetSqlError& e) {
        return QStringLiteral("ERRO: ") + e.message();
    }
}

struct Null {};
struct Error { const char* text; };
using Expected = std::variant<Null, qlonglong, double, const char*, Error>;

struct FunctionCase {
    const char* expr;
    Expected expected;
};

void PrintTo(const FunctionCase& c, std::ostream* os) { *os << c.expr; }

class JetFunctions : public ::testing::TestWithParam<FunctionCase> {};

TEST_P(JetFunctions, GiveJetResults)
{
    Db d;
    const FunctionCase& c = GetParam();
    const QVariant v = eval(d.db, QString::fromUtf8(c.expr));
    const QString shown = v.isNull() ? QStringLiteral("<null>") : v.toString();
    std::visit([&](auto&& e) {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, Null>) {
            EXPECT_TRUE(v.isNull()) << c.expr << " gave " << shown.toStdString();
        } else if constexpr (std::is_same_v<T, qlonglong>) {
            ASSERT_EQ(v.typeId(), QMetaType::LongLong) << c.expr << " gave " << shown.toStdString();
            EXPECT_EQ(v.toLongLong(), e) << c.expr;
        } else if constexpr (std::is_same_v<T, double>) {
            ASSERT_EQ(v.typeId(), QMetaType::Double) << c.expr << " gave " << shown.toStdString();
            EXPECT_DOUBLE_EQ(v.toDouble(), e) << c.expr;
        } else if constexpr (std::is_same_v<T, const char*>) {
            ASSERT_EQ(v.typeId(), QMetaType::QString) << c.expr << " gave " << shown.toStdString();
            EXPECT_EQ(v.toString(), QString::fromUtf8(e)) << c.expr;
        } else {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("ERRO: ")) && shown.contains(QString::fromUtf8(e.text)))
                << c.expr << " gave " << shown.toStdString() << ", expected an error with " << e.text;
        }
    }, c.expected);
}

const FunctionCase kFunctionCases[] = {
    // Mid: 1-based, length optional, past the end gives "", Null stays Null
    {"Mid('abcdef', 2, 3)", "bcd"},
    {"Mid('abcdef', 4)", "def"},
    {"Mid('abc', 5)", ""},
    {"Mid('abc', 2, 10)", "bc"},
    {"Mid('Ávila', 1, 2)", "Áv"},
    {"Mid(207100000002, 10, 2)", "00"},
    {"MID('000200000993', 5, 5)", "00000"},
    {"Mid(NULL, 1, 2)", Null{}},
    {"Mid('abc', 0)", Error{"Mid: Chamada de procedimento ou argumento inválido"}},
    {"Mid('abc', 1, -1)", Error{"Mid: Chamada de procedimento"}},
    {"Mid('abc', NULL)", Error{"Mid: Uso inválido de Nulo"}},
    // Left and Right (written in brackets: keywords of SQL)
    {"[Left]('abcdef', 3)", "abc"},
    {"[Left]('ção', 1)", "ç"},
    {"[Right]('abcdef', 2)", "ef"},
    {"[Right]('abc', 10)", "abc"},
    {"[Left](NULL, 2)", Null{}},
    {"[Left]('abc', -1)", Error{"Left: Chamada de procedimento"}},
    {"[Right]('abc', NULL)", Error{"Right: Uso inválido de Nulo"}},
    // Len counts characters, not bytes
    {"Len('Sant''Anna')", qlonglong(9)},
    {"len('Índices')", qlonglong(7)},
    {"Len(12345)", qlonglong(5)},
    {"Len('')", qlonglong(0)},
    {"Len(NULL)", Null{}},
    // InStr: text comparison by default, binary with compare 0
    {"InStr('abcabc', 'c')", qlonglong(3)},
    {"InStr(4, 'abcabc', 'c')", qlonglong(6)},
    {"InStr('abc', 'x')", qlonglong(0)},
    {"InStr('ABC', 'b')", qlonglong(2)},
    {"InStr(1, 'ABC', 'b', 0)", qlonglong(0)},
    {"InStr('abc', '')", qlonglong(1)},
    {"InStr(5, 'abc', 'a')", qlonglong(0)},
    {"InStr(NULL, 'a')", Null{}},
    {"InStr('abc', NULL)", Null{}},
    {"InStr(0, 'abc', 'a')", Error{"InStr: Chamada de procedimento"}},
    // UCase / LCase know accented letters
    {"UCase('d''ávila')", "D'ÁVILA"},
    {"LCase('ÇÃO')", "ção"},
    {"UCase(12)", "12"},
    {"UCase(NULL)", Null{}},
    // Trim family: blanks only
    {"Trim('  a b  ')", "a b"},
    {"LTrim('  a b  ')", "a b  "},
    {"RTrim('  a b  ')", "  a b"},
    {"Trim(char(9) || 'a ')", "\ta"},
    {"Trim(NULL)", Null{}},
    // Val: leading number, blanks anywhere ignored, no number is 0, Null is an error
    {"Val('  12 34 abc')", qlonglong(1234)},
    {"Val('0001')", qlonglong(1)},
    {"Val('3.5e2x')", qlonglong(350)},
    {"Val('-2.25')", -2.25},
    {"Val('1,5')", qlonglong(1)},
    {"Val('abc')", qlonglong(0)},
    {"Val('')", qlonglong(0)},
    {"Val('&H1F')", qlonglong(31)},
    {"Val('&O17')", qlonglong(15)},
    {"Val(7)", qlonglong(7)},
    {"Val(Mid('207107000997', 5, 2))", qlonglong(7)},
    {"Val(NULL)", Error{"Val: Uso inválido de Nulo"}},
    // CInt / CLng: banker's rounding, range checks, numeric texts
    {"CInt(2.5)", qlonglong(2)},
    {"CInt(3.5)", qlonglong(4)},
    {"CInt(-2.5)", qlonglong(-2)},
    {"CInt('12')", qlonglong(12)},
    {"CInt(' 7 ')", qlonglong(7)},
    {"CInt('1,5')", qlonglong(2)},
    {"CInt(-32768)", qlonglong(-32768)},
    {"CInt(40000)", Error{"CInt: Estouro"}},
    {"CInt('abc')", Error{"CInt: Tipos incompatíveis"}},
    {"CInt('')", Error{"CInt: Tipos incompatíveis"}},
    {"CInt(NULL)", Error{"CInt: Uso inválido de Nulo"}},
    {"CLng(40000)", qlonglong(40000)},
    {"CLng('-2.5')", qlonglong(-2)},
    {"CLng(3000000000)", Error{"CLng: Estouro"}},
    // CStr
    {"CStr(12)", "12"},
    {"CStr(1.5)", "1.5"},
    {"CStr(2.0)", "2"},
    {"CStr(1e20)", "1E+20"},
    {"CStr('x')", "x"},
    {"CStr(NULL)", Error{"CStr: Uso inválido de Nulo"}},
    // Year / Month / Day: ISO text, dd/MM/yyyy, Jet day numbers; Null stays Null
    {"Year('1961-08-23')", qlonglong(1961)},
    {"Month('2004-02-16 10:42:00')", qlonglong(2)},
    {"Day('17/05/2003')", qlonglong(17)},
    {"Year(37000)", qlonglong(2001)},
    {"Day(37000.75)", qlonglong(19)},
    {"Year(NULL)", Null{}},
    {"Month('abc')", Error{"Month: Tipos incompatíveis"}},
    // Format: dates, numbers, named formats
    {"Format('2003-05-17', 'dd/mm/yyyy')", "17/05/2003"},
    {"Format('2003-05-17', 'yyyy-mm-dd')", "2003-05-17"},
    {"Format('2004-02-16 10:42:00', 'd/m/yyyy h:nn')", "16/2/2004 10:42"},
    {"Format('2003-05-17', 'dddd, d \"de\" mmmm')", "sábado, 17 de maio"},
    {"Format('2004-02-16 10:42:00')", "16/02/2004 10:42:00"},
    {"Format('2003-05-17')", "17/05/2003"},
    {"Format('2003-05-17', 'Short Date')", "17/05/2003"},
    {"Format(1234.5, '#,##0.00')", "1,234.50"},
    {"Format(5, '000')", "005"},
    {"Format(0.256, '0.0%')", "25.6%"},
    {"Format(-3.14159, '0.00')", "-3.14"},
    {"Format(12)", "12"},
    {"Format(1, 'Yes/No')", "Sim"},
    {"Format('abc', '0.00')", "abc"},
    {"Format(NULL, '0')", Null{}},
    // Nz, IsNull (Jet's True is -1), IIf (SQLite's iif: Null condition is false)
    {"Nz(NULL, 'x')", "x"},
    {"Nz(NULL)", ""},
    {"Nz(NULL, 0)", qlonglong(0)},
    {"Nz(5, 0)", qlonglong(5)},
    {"[IsNull](NULL)", qlonglong(-1)},
    {"[IsNull]('')", qlonglong(0)},
    {"IIf(1 = 1, 'a', 'b')", "a"},
    {"IIf(NULL, 'a', 'b')", "b"},
    {"IIf(1, 'ok', Mid('a', 0))", "ok"},
    // Now and Date give local date-time and date as ISO text
    {"Len(Now())", qlonglong(19)},
    {"Date() = date('now', 'localtime')", qlonglong(1)},
    // InList: membership in a comma-separated list, ignoring case and blanks
    {"InList(12, '1, 12,15')", qlonglong(1)},
    {"InList(2, '1,12,15')", qlonglong(0)},
    {"InList('1a', '1A,1B')", qlonglong(1)},
    {"InList(2.0, '2')", qlonglong(1)},
    {"InList(3, '')", qlonglong(0)},
    {"InList(1, NULL)", qlonglong(0)},
    {"InList(NULL, '1')", Null{}},
    // numbers and texts give the answer their texts give
    {"InList('12', ' 1 , 12 ')", qlonglong(1)},
    {"InList(' 12 ', '12')", qlonglong(1)},
    {"InList(12, '012')", qlonglong(0)},
    {"InList('012', '12')", qlonglong(0)},
    {"InList('012', '012')", qlonglong(1)},
    {"InList(-5, '3,-5')", qlonglong(1)},
    {"InList(0, '-0')", qlonglong(0)},
    {"InList(-0.0, '0')", qlonglong(1)},
    {"InList(12.5, '12.5')", qlonglong(1)},
    {"InList(9223372036854775807, '9223372036854775807')", qlonglong(1)},
    {"InList(12, '99999999999999999999,12')", qlonglong(1)},
    {"InList('99999999999999999999', '99999999999999999999')", qlonglong(1)},
    {"InList(1, '1,,2')", qlonglong(1)},
    // LIKE with Jet's wildcards, ignoring case; % and _ are plain characters
    {"'000200000993' LIKE '0002*'", qlonglong(1)},
    {"'000300000995' LIKE '0002*'", qlonglong(0)},
    {"'abc' LIKE 'a?c'", qlonglong(1)},
    {"'a5c' LIKE 'a#c'", qlonglong(1)},
    {"'abc' LIKE 'a#c'", qlonglong(0)},
    {"'abc' LIKE '[a-c]bc'", qlonglong(1)},
    {"'xbc' LIKE '[!a-c]bc'", qlonglong(1)},
    {"'a*c' LIKE 'a[*]c'", qlonglong(1)},
    {"'ÁVILA' LIKE 'ávila'", qlonglong(1)},
    {"'abc' LIKE 'a%c'", qlonglong(0)},
    {"'a%c' LIKE 'a%c'", qlonglong(1)},
    {"NULL LIKE 'a'", Null{}},
    // names are case-insensitive
    {"mid('abc', 2, 1) || MID('abc', 3, 1) || Mid('abc', 1, 1)", "bca"},
};

INSTANTIATE_TEST_SUITE_P(Table, JetFunctions, ::testing::ValuesIn(kFunctionCases));

// Left and Right over the stored bytes of a text, well-formed or not: a text that fits is
// given back without decoding, so every kind of byte sequence must come out exactly as
// decoding it, cutting it in UTF-16 units and encoding it again gives (bad bytes become
// U+FFFD, a leading byte order mark is dropped, a pair of surrogates counts as two).
TEST(JetSql, LeftAndRightGiveTheDecodedCutOfAnyBytes)
{
    Db d;
    struct Caso {
        const char* hex;   // the text's bytes
        int n;
    };
    const Caso casos[] = {
        {"616263", 3},                // ASCII that fits exactly
        {"616263", 2},                // ASCII cut
        {"", 0},                      // empty
        {"C3A7C3A36F", 3},            // "ção": 5 bytes, 3 units, fits
        {"C3A7C3A36F", 2},            // cut inside the accented letters
        {"61F09F9880", 3},            // "a" and an emoji: 3 units, fits
        {"61F09F9880", 2},            // cut between the surrogates
        {"F4808080", 2},              // the last plane
        {"EFBBBF616263", 10},         // leading byte order mark: dropped
        {"61EFBBBF62", 10},           // a byte order mark inside stays
        {"61EFBFBF62", 10},           // a noncharacter stays
        {"61FF62", 10},               // a byte that never starts a character
        {"6180", 10},                 // a lone continuation byte
        {"C080", 10},                 // an overlong NUL
        {"E080AF", 10},               // an overlong slash
        {"EDA080", 10},               // an encoded surrogate
        {"F4908080", 10},             // beyond U+10FFFF
        {"F5808080", 10},             // a lead byte past the last plane
        {"61C3", 10},                 // cut short at the end
        {"E282", 10},                 // three-byte sequence cut short
        {"F09F98", 10},               // four-byte sequence cut short
    };
    for (const Caso& c : casos) {
        const QByteArray bytes = QByteArray::fromHex(c.hex);
        const QString decoded = QString::fromUtf8(bytes);
        for (const bool left : {true, false}) {
            const QByteArray sql = QByteArray("SELECT [") + (left ? "Left" : "Right") + "](CAST(x'" + c.hex + "' AS TEXT), "
                + QByteArray::number(c.n) + ")";
            sqlite3_stmt* st = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(d.db, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sql.constData();
            ASSERT_EQ(sqlite3_step(st), SQLITE_ROW) << sql.constData();
            EXPECT_EQ(sqlite3_column_type(st, 0), SQLITE_TEXT) << sql.constData();
            const QByteArray got(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
            const QByteArray expected = (left ? decoded.left(c.n) : decoded.right(c.n)).toUtf8();
            EXPECT_EQ(got.toHex(), expected.toHex()) << sql.constData();
            sqlite3_finalize(st);
        }
    }
}

// The list is bound once and tested against every row of a column that holds numbers and
// texts: the rows taken are those whose text is in the list, and a second run with another
// list gives that list's rows.
TEST(JetSql, InListOverTheRowsOfAStatement)
{
    Db d;
    ASSERT_EQ(sqlite3_exec(d.db, "CREATE TABLE t (x); INSERT INTO t VALUES (1), (2), (12), ('12'), ('012'), ('ab'), (NULL), (-3), (2.0)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Statement st(d.db, QStringLiteral("SELECT count(*) FROM t WHERE InList(x, :lista)"));
    const std::vector<std::pair<QString, qlonglong>> casos = {
        {QStringLiteral("12"), 2},  {QStringLiteral("2, AB"), 3}, {QStringLiteral("012,-3"), 2},
        {QStringLiteral(""), 0},    {QStringLiteral("1,2,12,ab,-3,012"), 8},
    };
    for (const auto& [lista, esperado] : casos) {
        st.reset();
        st.bind(QStringLiteral("lista"), lista);
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.value(0).toLongLong(), esperado) << lista.toStdString();
    }
}

// Lists of whole numbers over a column of them: a list within a modest span is tested bit by
// bit from its smallest number, a wider one through its set; both take the same rows, at the
// ends of the span, across the 64-bit words, below and above it, with negative numbers.
TEST(JetSql, InListOfNumbersOverAColumn)
{
    Db d;
    ASSERT_EQ(sqlite3_exec(d.db, "CREATE TABLE t (x INTEGER); WITH RECURSIVE n(v) AS (SELECT -70 UNION ALL SELECT v + 1 FROM n WHERE v < 200) "
                                 "INSERT INTO t SELECT v FROM n; INSERT INTO t VALUES (1048576), (1048577), (-9223372036854775807), (9223372036854775807)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Statement st(d.db, QStringLiteral("SELECT group_concat(x, ' ') FROM (SELECT x FROM t WHERE InList(x, :lista) ORDER BY x)"));
    const std::vector<std::pair<QString, QString>> casos = {
        {"5", "5"},
        {"63,64,0,127,128", "0 63 64 127 128"},
        {"-70,-64,-63,-1", "-70 -64 -63 -1"},
        {"200,-70", "-70 200"},
        {"1,1048576", "1 1048576"},                    // span of 2^20: kept as a set
        {"1,1048577", "1 1048577"},
        {"0,1048575", "0"},                            // 2^20 - 1 apart: bits; 1048575 is not a row
        {"-9223372036854775807,9223372036854775807", "-9223372036854775807 9223372036854775807"},
        {"201,202,-71", ""},
        {"7, 8 ,x,07", "7 8"},
    };
    for (const auto& [lista, esperado] : casos) {
        st.reset();
        st.bind(QStringLiteral("lista"), lista);
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.value(0).toString(), esperado) << lista.toStdString();
    }
}

TEST(JetSql, PureFunctionsAreDeterministicAndClocksAreNot)
{
    Db d;
    ASSERT_EQ(sqlite3_exec(d.db, "CREATE TABLE t (x TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    // Only deterministic functions may appear in an index on an expression.
    EXPECT_EQ(sqlite3_exec(d.db, "CREATE INDEX i1 ON t (UCase(x), Mid(x, 1, 2), Val(x))", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_NE(sqlite3_exec(d.db, "CREATE INDEX i2 ON t (Now())", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_NE(sqlite3_exec(d.db, "CREATE INDEX i3 ON t (Date())", nullptr, nullptr, nullptr), SQLITE_OK);
}

TEST(JetSql, LikeCanStaySQLitesOwn)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    registerJetFunctions(db, Options{false});
    EXPECT_EQ(eval(db, "'abc' LIKE 'a%'").toInt(), 1);
    EXPECT_EQ(eval(db, "'abc' LIKE 'a*'").toInt(), 0);
    sqlite3_close(db);
}

// ------------------------------------------------------------------ macros

TEST(JetMacros, SubstitutesIdentifiersIgnoringTheNamesCase)
{
    EXPECT_EQ(substituteMacros("SELECT * FROM   %NomeTabela WHERE x = 1", {{"nometabela", "En_Pais"}}),
              "SELECT * FROM   En_Pais WHERE x = 1");
    EXPECT_EQ(substituteMacros("SELECT * FROM %A JOIN %b ON 1 JOIN %A", {{"a", "T1"}, {"B", "T_2"}}),
              "SELECT * FROM T1 JOIN T_2 ON 1 JOIN T1");
    // percent signs in literals, brackets, comments and the modulo operator are no macros
    const QString untouched = "SELECT '%NomeTabela', [x%y], 5 % 2, a%b -- %Comentario\nFROM t";
    EXPECT_EQ(substituteMacros(untouched, {}), untouched);
    EXPECT_EQ(macroNames("SELECT tb.* FROM (%NomeTabela as tb INNER JOIN %Outra ON 1) WHERE '%X' = %nometabela"),
              QStringList({"NomeTabela", "Outra"}));
}

TEST(JetMacros, RefusesValuesThatAreNotIdentifiers)
{
    const char* const bad[] = {"EN_PAIS; DROP TABLE EN_PAIS", "EN PAIS", "", "1abc", "EN_PAIS--",
                               "EN_PAIS)", "'x'", "a.b", "[EN_PAIS]", "Tabela\n"};
    for (const char* value : bad) {
        EXPECT_THROW(substituteMacros("SELECT * FROM %NomeTabela", {{"NomeTabela", QString::fromUtf8(value)}}), JetSqlError)
            << value;
    }
    EXPECT_THROW(substituteMacros("SELECT * FROM %NomeTabela", {}), JetSqlError);
    Db d;
    // The statement never reaches SQLite with such a value.
    EXPECT_THROW(Statement(d.db, "SELECT * FROM %NomeTabela", {{"NomeTabela", "sqlite_master; SELECT 1"}}), JetSqlError);
    EXPECT_TRUE(isIdentifier("En_Producao_Cientif_Tecnol"));
    EXPECT_TRUE(isIdentifier("_x1"));
    EXPECT_FALSE(isIdentifier("Ávila"));
}

// ------------------------------------------------------------------ parameters

TEST(JetParameters, BindByNameIgnoringCaseToEverySpelling)
{
    Db d;
    Statement st(d.db, "SELECT :NROID, :nroId, :Ano1 AS Ano1");
    EXPECT_EQ(bindParameter(st.handle(), "nroid", "7730512946813827"), 2);
    EXPECT_EQ(bindParameter(st.handle(), ":ANO1", "2003"), 1);
    EXPECT_EQ(bindParameter(st.handle(), "pSeqAtiv", 2), 0);
    EXPECT_TRUE(hasParameter(st.handle(), "NROID"));
    EXPECT_FALSE(hasParameter(st.handle(), "pSeqAtiv"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.value(0).toString(), "7730512946813827");
    EXPECT_EQ(st.value(1).toString(), "7730512946813827");
    EXPECT_EQ(st.value("ano1").toString(), "2003");
    EXPECT_THROW(st.value("naoexiste"), JetSqlError);
}

TEST(JetParameters, VariantTypesBindAsJetSeesThem)
{
    Db d;
    Statement st(d.db, "SELECT :a, typeof(:a), :b, :c, :d, :e, typeof(:e), :f, :g");
    st.bind("a", 2);
    st.bind("b", true);
    st.bind("c", QDate(2003, 5, 17));
    st.bind("d", QDateTime(QDate(2004, 2, 16), QTime(10, 42)));
    st.bind("e", QVariant());
    st.bind("f", 1.5);
    st.bind("g", QStringLiteral("D'Ávila"));
    EXPECT_THROW(st.bind("h", 1), JetSqlError);
    EXPECT_EQ(st.bindIfPresent("h", 1), 0);
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.value(0).toLongLong(), 2);
    EXPECT_EQ(st.value(1).toString(), "integer");
    EXPECT_EQ(st.value(2).toLongLong(), -1);
    EXPECT_EQ(st.value(3).toString(), "2003-05-17");
    EXPECT_EQ(st.value(4).toString(), "2004-02-16 10:42:00");
    EXPECT_TRUE(st.value(5).isNull());
    EXPECT_EQ(st.value(6).toString(), "null");
    EXPECT_DOUBLE_EQ(st.value(7).toDouble(), 1.5);
    EXPECT_EQ(st.value(8).toString(), QStringLiteral("D'Ávila"));
}

TEST(JetParameters, NamesAreFoundOutsideLiteralsAndComments)
{
    EXPECT_EQ(parameterNames("SELECT :0, :1, '12:30', [a:b] -- :comentario\n WHERE x=:NROID AND y=:nroid AND z=:Ano1"),
              QStringList({"0", "1", "NROID", "Ano1"}));
}

TEST(JetStatement, ReportsSqliteErrorsAndRefusesSeveralStatements)
{
    Db d;
    EXPECT_THROW(Statement(d.db, "SELECT * FROM tabela_que_nao_existe"), JetSqlError);
    EXPECT_THROW(Statement(d.db, "SELECT 1; SELECT 2"), JetSqlError);
    EXPECT_NO_THROW(Statement(d.db, "SELECT 1;"));
    Statement st(d.db, "SELECT Mid('abc', 0)");
    EXPECT_THROW(st.step(), JetSqlError);
}

// ------------------------------------------------------------------ unit files

TEST(SqlCatalogueFormat, ParsesBlocksWithParamsBaseAndComments)
{
    SqlCatalogue c;
    c.addUnit("uTeste",
              "-- header of the file\n"
              "\n"
              "-- @query dstUm\n"
              "-- @params NROID:text, pSeqAtiv:int, Valor:real\n"
              "-- @base EN_ATIVIDADE_PROFISSIONAL key NRO_ID_TARQ,SEQ_ATIVIDADE\n"
              "-- the professor's activities\n"
              "SELECT * FROM EN_ATIVIDADE_PROFISSIONAL\n"
              "WHERE NRO_ID_TARQ = :NROID AND SEQ_ATIVIDADE = :pSeqAtiv AND :Valor > 0;\n"
              "\n"
              "-- @query dstDois.Variante\n"
              "SELECT * FROM %NomeTabela\n");
    ASSERT_EQ(c.queries("UTESTE").size(), 2);
    const SqlQuery& q = c.query("uteste", "DSTUM");
    EXPECT_EQ(q.sql, "SELECT * FROM EN_ATIVIDADE_PROFISSIONAL\nWHERE NRO_ID_TARQ = :NROID AND SEQ_ATIVIDADE = :pSeqAtiv AND :Valor > 0");
    ASSERT_EQ(q.params.size(), 3);
    EXPECT_EQ(q.param("pseqativ")->type, SqlParam::Type::Int);
    EXPECT_EQ(q.param(":Valor")->type, SqlParam::Type::Real);
    EXPECT_EQ(q.baseTable, "EN_ATIVIDADE_PROFISSIONAL");
    EXPECT_EQ(q.baseKey, QStringList({"NRO_ID_TARQ", "SEQ_ATIVIDADE"}));
    EXPECT_EQ(q.comment, "the professor's activities");
    const SqlQuery& q2 = c.query("uTeste", "dstDois.Variante");
    EXPECT_TRUE(q2.params.isEmpty());
    EXPECT_TRUE(q2.baseTable.isEmpty());
    EXPECT_EQ(q2.macros, QStringList({"NomeTabela"}));
    EXPECT_EQ(c.find("uTeste", "dstTres"), nullptr);
    EXPECT_THROW(c.query("uTeste", "dstTres"), JetSqlError);
    EXPECT_THROW(c.addUnit("UTESTE", "-- @query x\nSELECT 1"), JetSqlError);
}

struct BadUnit {
    const char* label;
    const char* text;
};

class SqlCatalogueErrors : public ::testing::TestWithParam<BadUnit> {};

TEST_P(SqlCatalogueErrors, AreRefused)
{
    SqlCatalogue c;
    EXPECT_THROW(c.addUnit("uRuim", QString::fromUtf8(GetParam().text)), JetSqlError) << GetParam().label;
}

const BadUnit kBadUnits[] = {
    {"undeclared parameter", "-- @query a\nSELECT :NROID"},
    {"declared, unused parameter", "-- @query a\n-- @params NROID:text, Ano1:text\nSELECT :NROID"},
    {"unknown type", "-- @query a\n-- @params NROID:date\nSELECT :NROID"},
    {"parameter without type", "-- @query a\n-- @params NROID\nSELECT :NROID"},
    {"parameter twice", "-- @query a\n-- @params NROID:text, nroid:text\nSELECT :NROID"},
    {"duplicate query", "-- @query a\nSELECT 1\n-- @query A\nSELECT 2"},
    {"bad base line", "-- @query a\n-- @base EN_PAIS SGL_PAIS\nSELECT 1"},
    {"base without key", "-- @query a\n-- @base EN_PAIS key\nSELECT 1"},
    {"unknown tag", "-- @query a\n-- @macros NomeTabela\nSELECT 1"},
    {"text before any block", "SELECT 1\n-- @query a\nSELECT 2"},
    {"empty query", "-- @query a\n-- nothing\n\n-- @query b\nSELECT 1"},
    {"bad query name", "-- @query dst Um\nSELECT 1"},
};

INSTANTIATE_TEST_SUITE_P(Table, SqlCatalogueErrors, ::testing::ValuesIn(kBadUnits));

} // namespace
