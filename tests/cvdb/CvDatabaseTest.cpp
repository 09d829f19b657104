// The CV database: schema and sample build, the sample's codes, every ported query run
// against the sample with the session values, and the synthetic CV generator.
#include "cvdb/JetSql.h"
#include "cvdb/SqlCatalogue.h"
#include "cv-synth/SyntheticCv.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

using namespace jetsql;

namespace {

const QString kCv = QString::fromLatin1(synthcv::kSampleCvId);
// A researcher id that differs from kCv; the cases that pass it expect zero rows or zero changes
// where kCv finds one, so entries stay tied to their own CV.
const QString kOutroCv = QStringLiteral("1184420937716603");

// Reads a file under the source directory and decodes it as UTF-8, so the accented names in the
// scripts reach SQLite intact.
QString readSource(const QString& relative)
{
    return QString::fromUtf8(testsupport::readFile(testsupport::sourceDir() + u'/' + relative));
}

// Runs SQL text that may hold several statements, as the schema and sample scripts do. ASSERT_EQ
// inside a void helper only returns from this helper, so the calling test keeps running after a
// failure here.
void exec(sqlite3* db, const QString& sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    // The message is copied before sqlite3_free releases the buffer, and sqlite3_free accepts the
    // null pointer left when no error occurred.
    const QString message = err ? QString::fromUtf8(err) : QString();
    sqlite3_free(err);
    ASSERT_EQ(rc, SQLITE_OK) << message.toStdString();
}

// Returns the first column of the first row, or a null QVariant when the query gives no row; the
// count and check queries rely on this.
QVariant scalar(sqlite3* db, const QString& sql)
{
    Statement st(db, sql);
    return st.step() ? st.value(0) : QVariant();
}

// The sample built from the scripts of the source tree, with the Jet functions.
class SampleDb {
public:
    // The schema runs before the sample because the sample's rows need its tables. The Jet
    // functions are registered first so the connection has them both while the scripts run and for
    // the queries under test.
    SampleDb()
    {
        sqlite3_open(":memory:", &m_db);
        registerJetFunctions(m_db);
        exec(m_db, readSource("data/cv/schema.sql"));
        exec(m_db, readSource("data/cv/sample_cv.sql"));
    }
    // The connection is owned by this object and closed only here, at program exit for the shared
    // instance.
    ~SampleDb() { sqlite3_close(m_db); }
    sqlite3* db() const { return m_db; }
private:
    sqlite3* m_db = nullptr;
};

// The static is built on the first call and then reused, so every test sees the same connection
// and its data. Any test that writes through it must undo its changes, as runCase does with a
// savepoint.
sqlite3* sharedSample()
{
    static SampleDb sample;
    return sample.db();
}

// The check digit of the twelve-character institution codes: weights 4,3,2,9,8,7,6,5,4,3,2.
bool validInstitutionCode(const QString& code)
{
    // The first eleven characters must be digits; the twelfth is (weighted sum × 10) mod 11 mod
    // 10, so a remainder of 10 becomes 0. Example: "10000000000?" gives sum 1×4 = 4, 40 mod 11 =
    // 7, so the valid code is "100000000007". A non-digit check character has digitValue -1 and
    // never matches.
    if (code.size() != 12) return false;
    static const int weights[] = {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 11; ++i) {
        if (!code[i].isDigit()) return false;
        sum += code[i].digitValue() * weights[i];
    }
    return code[11].digitValue() == (sum * 10) % 11 % 10;
}

// The eleven characters carry two mod-11 check digits. The first is computed over nine digits with
// weights 10 down to 2, the second over ten digits with weights 11 down to 2.
bool validCpf(const QString& cpf)
{
    if (cpf.size() != 11) return false;
    int d[11];
    for (int i = 0; i < 11; ++i) d[i] = cpf[i].digitValue();
    // Weights run from n+1 down to 2, and remainders 0 and 1 map to 0. Example for "123456789":
    // the sum is 210, 210 mod 11 = 1, so the digit is 0. The second pass over "1234567890" gives
    // 255, 255 mod 11 = 2, digit 9, so "12345678909" passes.
    auto check = [&](int n) {
        int s = 0;
        for (int i = 0; i < n; ++i) s += d[i] * (n + 1 - i);
        const int r = s % 11;
        return r < 2 ? 0 : 11 - r;
    };
    // Besides both check digits, the set of characters must hold more than one value, so strings
    // made of one repeated digit are rejected even when their check digits work out.
    return check(9) == d[9] && check(10) == d[10] && QSet<QChar>(cpf.begin(), cpf.end()).size() > 1;
}

// Collects the first column of every row as text, in the order the query returns them.
QStringList column(sqlite3* db, const QString& sql)
{
    QStringList out;
    Statement st(db, sql);
    while (st.step()) out << st.value(0).toString();
    return out;
}

// ------------------------------------------------------------------ building

TEST(CvSample, BuildsFromTheScriptsAndKeepsItsForeignKeys)
{
    sqlite3* db = sharedSample();
    // foreign_key_check returns one row per dangling reference whether or not enforcement is on,
    // so an empty result means every reference in the sample resolves.
    EXPECT_TRUE(column(db, "PRAGMA foreign_key_check").isEmpty());
    // The apostrophe and accents in the expected name check that the scripts' text survives the
    // UTF-8 round trip.
    EXPECT_EQ(scalar(db, "SELECT NME_RH FROM EN_RECURSO_HUMANO WHERE NRO_ID_TARQ = '" + kCv + "'").toString(),
              QStringLiteral("Marília Conceição D'Ávila Prates"));
    // These 44 and 5 productions for 2003 and 2002 are the same counts the dstProdAno cases expect
    // below.
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM EN_PRODUCAO_CIENTIF_TECNOL WHERE NRO_ID_TARQ = '" + kCv + "' AND ANO_PRODUCAO = '2003'").toInt(), 44);
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM EN_PRODUCAO_CIENTIF_TECNOL WHERE NRO_ID_TARQ = '" + kCv + "' AND ANO_PRODUCAO = '2002'").toInt(), 5);
}

TEST(CvSample, TheBuiltFileHoldsTheSameData)
{
    // The installed database must already exist; the test stops with its path if it does not,
    // instead of opening an empty new file.
    const QString path = testsupport::installRoot() + QStringLiteral("/Curriculos/exemplo.db");
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    sqlite3* file = nullptr;
    // Opened read-only so the comparison cannot change the installed file.
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &file, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    registerJetFunctions(file);
    sqlite3* scripts = sharedSample();
    // Table names come from the script-built sample, and each table's row count in the file is
    // compared with it. Only counts are compared, not contents, and the failing table is named.
    for (const QString& table : column(scripts, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        const QString count = "SELECT count(*) FROM " + table;
        EXPECT_EQ(scalar(file, count).toInt(), scalar(scripts, count).toInt()) << table.toStdString();
    }
    // Counting every sqlite_master entry, not only tables, also catches indexes, views or triggers
    // that exist on one side only.
    EXPECT_EQ(scalar(file, "SELECT count(*) FROM sqlite_master").toInt(), scalar(scripts, "SELECT count(*) FROM sqlite_master").toInt());
    sqlite3_close(file);
}

TEST(CvSample, CodesAreValid)
{
    sqlite3* db = sharedSample();
    for (const QString& code : column(db, "SELECT COD_INST_VITRUM FROM EN_INSTITUICAO")) {
        EXPECT_TRUE(validInstitutionCode(code)) << code.toStdString();
        // Characters 10 and 11 of a catalogue code are never "99". Own codes in
        // EN_INSTITUICAO_OUTRA must have "99" there, which is how the two kinds stay apart.
        EXPECT_NE(code.mid(9, 2), QStringLiteral("99")) << code.toStdString();
    }
    for (const QString& code : column(db, "SELECT COD_INST_OUTRA FROM EN_INSTITUICAO_OUTRA")) {
        EXPECT_TRUE(validInstitutionCode(code)) << code.toStdString();
        EXPECT_EQ(code.mid(9, 2), QStringLiteral("99")) << code.toStdString();
    }
    // Internal codes never look like own codes, and every row's top level is a top level.
    for (const QString& code : column(db, "SELECT COD_INST FROM EN_INSTITUICAO"))
        EXPECT_NE(code.mid(9, 2), QStringLiteral("99")) << code.toStdString();
    // Joins each row to the row its COD_INST_MACRO names and counts targets whose own macro is not
    // themselves.
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM EN_INSTITUICAO I JOIN EN_INSTITUICAO M ON I.COD_INST_MACRO = M.COD_INST "
                         "WHERE M.COD_INST <> M.COD_INST_MACRO").toInt(), 0);
    // Organs and units carry their institution's number, and the four digits are unique.
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM EN_INSTITUICAO I JOIN EN_INSTITUICAO M ON I.COD_INST_MACRO = M.COD_INST "
                         "WHERE substr(I.COD_INST_VITRUM, 1, 4) <> substr(M.COD_INST_VITRUM, 1, 4)").toInt(), 0);
    // If two top-level rows shared their first four digits, the distinct count would fall below
    // the row count.
    EXPECT_EQ(scalar(db, "SELECT count(DISTINCT substr(COD_INST_VITRUM, 1, 4)) FROM EN_INSTITUICAO WHERE COD_INST = COD_INST_MACRO").toInt(),
              scalar(db, "SELECT count(*) FROM EN_INSTITUICAO WHERE COD_INST = COD_INST_MACRO").toInt());
    // Example: the sample's "31004016002P7" has 13 characters, a positive number in its first
    // eight and 'P' at index 11.
    for (const QString& code : column(db, "SELECT COD_CURSO_NORVA FROM EN_CURSO WHERE COD_CURSO_NORVA IS NOT NULL")) {
        EXPECT_EQ(code.size(), 13) << code.toStdString();
        EXPECT_TRUE(code.left(8).toLongLong() > 0 && code[11] == u'P') << code.toStdString();
    }
    for (const QString& code : column(db, "SELECT COD_CURSO FROM EN_CURSO"))
        EXPECT_EQ(code.size(), 8);
    // Own course codes, such as the 90000001 the DadosCurso case reads, are eight characters
    // beginning with 9.
    for (const QString& code : column(db, "SELECT COD_CURSO_OUTRO FROM EN_CURSO_OUTRO"))
        EXPECT_TRUE(code.size() == 8 && code.startsWith(u'9')) << code.toStdString();
    for (const QString& code : column(db, "SELECT COD_AREA_CONHEC_OUTRA FROM EN_AREA_CONHEC_OUTRA"))
        EXPECT_TRUE(code.startsWith(QStringLiteral("9999"))) << code.toStdString();
    for (const QString& cpf : column(db, "SELECT CPF_RH FROM EN_RECURSO_HUMANO"))
        EXPECT_TRUE(validCpf(cpf)) << cpf.toStdString();
    // Ties the generator's constant to the row the scripts create, so the two cannot drift apart
    // unnoticed.
    EXPECT_EQ(scalar(db, "SELECT COD_CURSO_NORVA FROM EN_CURSO WHERE COD_CURSO = '31004016'").toString(),
              QString::fromLatin1(synthcv::kSampleCodCursoNorva));
}

TEST(CvSample, EveryProductionKindOfTheExportersIsPresent)
{
    sqlite3* db = sharedSample();
    // The LIKE patterns below append '*' as their wildcard, in Jet style. Each prefix must match
    // at least one 2003 production of the sample CV, and a missing kind is reported by its prefix.
    const QStringList prefixes = {"111", "112", "121", "122", "131", "132", "133", "14", "1A", "1B", "1Z",
                                  "21", "22", "23", "24", "2A", "2B", "2C", "2D", "2E", "2F", "2G", "2H", "2I", "2J", "2Z",
                                  "31", "32", "33", "34", "35", "36", "37", "3Z", "41", "42", "43", "44", "45", "51", "52"};
    for (const QString& p : prefixes)
        EXPECT_GT(scalar(db, "SELECT count(*) FROM EN_PRODUCAO_CIENTIF_TECNOL WHERE NRO_ID_TARQ = '" + kCv
                                 + "' AND ANO_PRODUCAO = '2003' AND COD_TIPO_PRODUCAO LIKE '" + p + "*'").toInt(), 0)
            << p.toStdString();
    // Each production of the families with details has its detail row.
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM EN_PRODUCAO_CIENTIF_TECNOL P WHERE NRO_ID_TARQ = '" + kCv + "' AND ANO_PRODUCAO = '2003' "
                         "AND ((COD_TIPO_PRODUCAO LIKE '13*' AND NOT EXISTS (SELECT 1 FROM EN_LIVRO_CAPITULO_RH D WHERE D.NRO_ID_TARQ = P.NRO_ID_TARQ AND D.SEQ_PRODUCAO = P.SEQ_PRODUCAO)) "
                         "  OR (COD_TIPO_PRODUCAO LIKE '1*' AND COD_TIPO_PRODUCAO NOT LIKE '13*' AND NOT EXISTS (SELECT 1 FROM EN_ARTIGO_TRABALHO_RH D WHERE D.NRO_ID_TARQ = P.NRO_ID_TARQ AND D.SEQ_PRODUCAO = P.SEQ_PRODUCAO)) "
                         "  OR (COD_TIPO_PRODUCAO LIKE '2*' AND NOT EXISTS (SELECT 1 FROM EN_PRODUTO_PROCESSO_RH D WHERE D.NRO_ID_TARQ = P.NRO_ID_TARQ AND D.SEQ_PRODUCAO = P.SEQ_PRODUCAO)) "
                         "  OR (COD_TIPO_PRODUCAO LIKE '3*' AND NOT EXISTS (SELECT 1 FROM EN_ARTISTICA_DEMAIS D WHERE D.NRO_ID_TARQ = P.NRO_ID_TARQ AND D.SEQ_PRODUCAO = P.SEQ_PRODUCAO)) "
                         "  OR (COD_TIPO_PRODUCAO LIKE '4*' AND NOT EXISTS (SELECT 1 FROM EN_TESE_ORIENTADA_RH D WHERE D.NRO_ID_TARQ = P.NRO_ID_TARQ AND D.SEQ_PRODUCAO = P.SEQ_PRODUCAO)))").toInt(), 0);
}

// ------------------------------------------------------------------ every query

struct Value {
    // A column name in firstRow or a parameter name in params; both are matched without regard to
    // case.
    const char* name;
    QVariant value;
};

// One run of one catalogue query. The aggregate initialisers in queryCases fill the fields in
// declaration order, so omitted trailing fields keep these defaults.
struct QueryCase {
    const char* unit;
    // Together with unit, selects the SqlQuery from the embedded catalogue.
    const char* query;
    const char* label = "";            // tells several cases of one query apart
    // An override found here wins over sessionValue; a parameter found in neither place makes
    // runCase throw.
    std::vector<Value> params = {};    // overrides of the session values
    // Substituted into the SQL text when the Statement is prepared, as NomeTabela picks the table
    // for the generic queries.
    std::vector<Value> macros = {};
    // For a writing statement this becomes sqlite3_changes, not the row count of the step loop.
    int rows = 0;                      // rows returned, or rows changed by a statement
    std::vector<Value> firstRow = {};  // expected values of the first row
    // Run inside the same savepoint, after the statement, so it sees the change before it is
    // rolled back.
    const char* checkSql = nullptr;    // after a statement: a scalar to look at
    QVariant checkValue = {};
    // The value of Ano1 to Ano4 unless the case overrides them; in2002 changes it.
    QString year = QStringLiteral("2003");
};

// Google Test uses this overload to name a failing case instead of dumping the struct's bytes.
void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.unit << "/" << c.query << " " << c.label; }

// The session of the sample (values of DadosSessao).
std::optional<QVariant> sessionValue(const QString& name, const QString& year)
{
    // Folding makes the match independent of spelling, so :nroId in the SQL and NROID here resolve
    // to the same value.
    const QString n = name.toCaseFolded();
    // All three names receive the sample CV id.
    if (n == "nroid" || n == "nroid2" || n == "pid") return kCv;
    if (n == "ano1" || n == "ano2" || n == "ano3" || n == "ano4") return year;
    if (n == "pseqativ") return synthcv::kSampleSeqAtividade;
    if (n == "pcodinst") return QString::fromLatin1(synthcv::kSampleCodInst);
    if (n == "pcodcurso") return QString::fromLatin1(synthcv::kSampleCodCurso);
    if (n == "pfuncaoativ") return synthcv::kSampleSeqFuncaoAtiv;
    // Unknown names yield nothing, and runCase turns that into a JetSqlError naming the parameter.
    return std::nullopt;
}

bool sameValue(const QVariant& actual, const QVariant& expected)
{
    // A null expectation demands a null result, as for Maximo when the CV has no activity.
    if (expected.isNull()) return actual.isNull();
    if (actual.isNull()) return false;
    // A numeric expectation needs a result that converts to double with the same value and is not
    // text, so a column returning the string "4" fails against 4.
    if (expected.typeId() == QMetaType::Int || expected.typeId() == QMetaType::LongLong || expected.typeId() == QMetaType::Double)
        return actual.canConvert<double>() && actual.toDouble() == expected.toDouble()
            && (actual.typeId() != QMetaType::QString);
    // Any other expectation compares text forms, so the expected "1" for INICIO passes whether the
    // column gives the integer 1 or the text "1".
    return actual.toString() == expected.toString();
}

struct RunResult {
    int rows = 0;
    // Keys are the folded column names as SQLite reports them, which may include a qualifier such
    // as "ins.nme_inst".
    std::map<QString, QVariant> first;   // folded column name -> value
    QVariant check;
};

// Looks up the query, substitutes the macros and binds each declared parameter from the case or
// the session. It counts the rows and keeps the first row's values, and for a writing statement
// takes the number of rows changed. It then runs the check query and rolls everything back, so the
// next case finds the sample as the scripts left it.
RunResult runCase(sqlite3* db, const QueryCase& c)
{
    const SqlQuery& q = SqlCatalogue::embedded().query(c.unit, c.query);
    QHash<QString, QString> macros;
    for (const Value& m : c.macros) macros.insert(m.name, m.value.toString());
    RunResult r;
    // The savepoint starts before prepare and binding, so even a failed case cannot leave changes
    // behind.
    exec(db, "SAVEPOINT caso");
    try {
        Statement st(db, q.sql, macros);
        for (const SqlParam& p : q.params) {
            QVariant v;
            bool found = false;
            for (const Value& o : c.params)
                if (QString::fromUtf8(o.name).compare(p.name, Qt::CaseInsensitive) == 0) { v = o.value; found = true; }
            if (!found) {
                const auto session = sessionValue(p.name, c.year);
                if (!session) throw JetSqlError("sem valor para o parâmetro " + p.name);
                v = *session;
            }
            // bindIfPresent must report at least one binding, so every parameter the catalogue
            // declares has to appear in the SQL text.
            EXPECT_GT(st.bindIfPresent(p.name, v), 0) << p.name.toStdString();
        }
        // Decided before stepping: a statement that writes returns no rows, so its result is the
        // change count taken after the loop.
        const bool readOnly = sqlite3_stmt_readonly(st.handle()) != 0;
        while (st.step()) {
            if (r.rows == 0)
                for (int i = 0; i < st.columnCount(); ++i) r.first[st.columnName(i).toCaseFolded()] = st.value(i);
            ++r.rows;
        }
        // sqlite3_changes reports the rows changed by the most recent INSERT, UPDATE or DELETE on
        // the connection, which is this statement.
        if (!readOnly) r.rows = sqlite3_changes(db);
        // Runs before the rollback; afterwards the change it inspects would be gone.
        if (c.checkSql) r.check = scalar(db, QString::fromUtf8(c.checkSql));
    } catch (...) {
        // The Statement is destroyed as control leaves the try block, before this rollback runs.
        // The exception is rethrown so the test reports it.
        exec(db, "ROLLBACK TO caso; RELEASE caso");
        throw;
    }
    // ROLLBACK TO undoes the changes but keeps the savepoint open, so RELEASE is still needed to
    // end it.
    exec(db, "ROLLBACK TO caso; RELEASE caso");
    return r;
}

// Unit names from the catalogue; the short constants keep the case table readable, and there are
// six of them, matching the unit count the coverage test expects.
const char* const P = "uDexDataModuloPrincipal";
const char* const I = "uDexDataModuloInicializacao";
const char* const D = "uDexExportaCursoPG";
const char* const R = "uDexDataModuloProducao";
const char* const J = "uDexDataModuloProjeto";
const char* const S = "uvitDatabaseServ";

// Takes the case by value and changes only the year, so Ano1 to Ano4 become 2002 while explicit
// Ano overrides still win.
QueryCase in2002(QueryCase c) { c.year = QStringLiteral("2002"); return c; }

// Built afresh on each call; both the parameterised instantiation and the coverage test read it.
std::vector<QueryCase> queryCases()
{
    const QString cv = kCv;
    // The internal code of the sample institution, which several cases expect as COD_INST_MACRO or
    // COD_INST.
    const QString ufvan = QString::fromLatin1(synthcv::kSampleCodInst);
    // Each entry lists unit, query, label, overrides, macros, expected rows, first-row values,
    // then an optional check query and its value. Parameters named by digits, such as "0", are
    // matched to the catalogue's parameter names like any other.
    return {
        // ---- session start
        {I, "dstRecursoHumano", "", {}, {}, 1, {{"NME_RH", QStringLiteral("Marília Conceição D'Ávila Prates")}}},
        {I, "dstCursoExistente", "", {}, {}, 1, {{"COD_CURSO_NORVA", QStringLiteral("31004016002P7")}}},
        {I, "dstCursoExistente", "graduation course is not a programme", {{"pCodCurso", QStringLiteral("31004001")}}, {}, 0},
        {I, "dstSeqAtividade", "", {}, {}, 1, {{"SEQ_ATIVIDADE", 2}}},
        {I, "dstMaximoAtividade", "", {}, {}, 1, {{"Maximo", 4}}},
        {I, "dstMaximoAtividade", "no activity", {{"NROID", QStringLiteral("0000000000000000")}}, {}, 1, {{"Maximo", QVariant()}}},
        {I, "dstSeqFuncaoAtividadeA", "", {}, {}, 1, {{"SEQ_FUNCAO_ATIV", 4}, {"COD_NATUR_ATIV", QStringLiteral("A")}}},
        in2002({I, "dstSeqFuncaoAtividadeA", "2002", {}, {}, 1, {{"SEQ_FUNCAO_ATIV", 4}}}),
        {I, "dstSeqFuncaoAtividadeA", "2001", {{"Ano1", QStringLiteral("2001")}, {"Ano2", QStringLiteral("2001")}}, {}, 0},
        {I, "dstMaximoFuncaoAtividade", "", {}, {}, 1, {{"Maximo", 7}}},
        {I, "dstNaturezaAtividade", "", {}, {}, 1, {{"DSC_NATUR_ATIV", QStringLiteral("Atuação na pós-graduação(NORVA)")}}},
        {I, "dstEspecificacaoAtividade", "", {}, {}, 1, {{"SEQ_ESPECIFICACAO", 1}}},
        {I, "dstHistoricosCadastrados", "", {}, {}, 2, {{"SEQ_HISTORICO", 2}}},
        in2002({I, "dstHistoricosCadastrados", "2002", {}, {}, 1, {{"SEQ_HISTORICO", 2}}}),
        {I, "dstMaximoHistorico", "", {}, {}, 1, {{"Maximo", 3}}},
        {I, "dstSeqHistorico", "", {}, {}, 3},
        {I, "dstVerificaNivelFormacao", "level 9", {{"NivFr", QStringLiteral("9")}}, {}, 1, {{"SEQ_ORDEM_NIVEL_FORM", 15}}},
        {I, "dstVerificaNivelFormacao", "level X", {{"NivFr", QStringLiteral("x")}}, {}, 1, {{"DSC_NIVEL_FORM", QStringLiteral("Aperfeiçoamento")}}},

        // ---- programme dialog
        {D, "dstDataSet.InstituicaoMacro", "", {}, {}, 1, {{"COD_INST_MACRO", ufvan}}},
        {D, "dstDataSet.InstituicaoMacro", "unit", {{"pCodInst", QStringLiteral("000000008843")}}, {}, 1, {{"COD_INST_MACRO", ufvan}}},
        {D, "dstDataSet.AtividadeInstituicao", "", {{"pCodInstMacro", ufvan}}, {}, 1, {{"SEQ_ATIVIDADE", 2}}},
        {D, "dstDataSet.AtividadeInstituicao", "no activity there", {{"pCodInstMacro", QStringLiteral("000000005127")}}, {}, 0},

        // ---- researcher module
        {P, "dstPesquisador", "", {}, {}, 1,
         {{"Nacionalidade", QStringLiteral("Brasileiro")}, {"Sexo", QStringLiteral("Feminino")}, {"Ano", 1961},
          {"TXT_EMAIL", QStringLiteral("marilia.prates@ufvan.example.br")}, {"DSC_ABREV", QStringLiteral("Brasil")},
          {"CPF_RH", QStringLiteral("31842765973")}}},
        {P, "dstFormacoes", "", {}, {}, 7,
         {{"COD_NIVEL_FORM", QStringLiteral("8")}, {"INS.NME_INST", QStringLiteral("Companhia de Processamento de Dados do Cerrado")},
          {"INO.NME_INST", QVariant()}, {"Tipo", QStringLiteral("IOCR")}}},
        {P, "dstVinculoIES", "", {}, {}, 2, {{"SEQ_HISTORICO", 2}, {"INICIO", QStringLiteral("1")}, {"FIM", QStringLiteral("3")}}},
        in2002({P, "dstVinculoIES", "2002", {}, {}, 1, {{"SEQ_HISTORICO", 2}}}),
        {P, "dstProfessorVisitante", "", {}, {}, 2,
         {{"Nme_Instituicao", QStringLiteral("Universidad Nacional de Tierra Alta")}, {"Nme_Pais", QStringLiteral("Argentina")}}},
        {P, "dstAtuacaoAcademica", "", {}, {}, 2, {{"SEQ_ATUACAO_ACAD", 2}, {"INICIO", QStringLiteral("1")}}},
        in2002({P, "dstAtuacaoAcademica", "2002", {}, {}, 1, {{"SEQ_ATUACAO_ACAD", 1}}}),
        {P, "dstAtuacoesCurriculo", "", {}, {}, 2, {{"SEQ_FUNCAO_ATIV", 1}, {"INICIO", QStringLiteral("1")}, {"FIM", QStringLiteral("12")}}},
        {P, "dstMaximoAtuacaoAcademica", "", {}, {}, 1, {{"Maximo", 3}}},
        {P, "dstNumeroOrientandos", "", {}, {}, 2},
        in2002({P, "dstNumeroOrientandos", "2002", {}, {}, 1, {{"NRO_MESTRADO_ACAD", 2}}}),
        {P, "dstTreinamentoFormacao", "", {}, {}, 2, {{"COD_NIVEL_FORM", QStringLiteral("X")}}},
        in2002({P, "dstTreinamentoFormacao", "2002", {}, {}, 1, {{"TOT_CARGA_HORARIA", 300}, {"CodigoArea", QStringLiteral("11030001")}}}),
        {P, "dstTreinamento", "", {}, {}, 4, {{"ANO_MES", QStringLiteral("0")}}},
        in2002({P, "dstTreinamento", "2002", {}, {}, 2}),
        {P, "dstTreinamento_2", "", {}, {}, 4},
        {P, "dstMaximoTreinamento", "numeric maximum", {}, {}, 1, {{"Maximo", 10}}},
        {P, "dstOutraAtuacao", "", {}, {}, 9},
        in2002({P, "dstOutraAtuacao", "2002", {}, {}, 7}),
        {P, "dstSetorEconomicoInstituicao", "", {{"pCOD_SETOR_ECON", QStringLiteral("1000")}}, {}, 1, {{"DSC_SETOR_ECON", QStringLiteral("Educação")}}},
        {P, "dstNivelFormacao", "", {}, {}, 7},
        {P, "dstNivelFormacao2", "", {}, {}, 3},
        {P, "dstAutores", "", {}, {}, 13},
        {P, "dstAutores", "year without production", {{"Ano1", QStringLiteral("1999")}}, {}, 0},
        {P, "dstTodosAutores", "", {}, {}, 13, {{"NME_COAUTOR", QStringLiteral("Anaí Ferraz Monteiro")}}},
        {P, "dstPaises", "", {}, {}, 14},
        {P, "dstPais2", "", {}, {}, 14},
        {P, "dstPais3", "", {}, {}, 14},
        {P, "dstPais4", "", {}, {}, 14},
        {P, "dstPais5", "", {}, {}, 14, {{"DSC_ABREV", QStringLiteral("Brasil")}}},
        {P, "dstUF", "", {}, {}, 27},
        {P, "dstAreaConhec", "", {}, {}, 5, {{"NomeArea", QStringLiteral("Ciência da Computação (Ciências Exatas e da Terra)")}}},
        {P, "dstInstituicao", "catalogue and own code", {{"pCodInst", QStringLiteral("000000008843")}, {"pCodInstOutra", QStringLiteral("207107000997")}}, {}, 1,
         {{"COD_INST", ufvan}}},
        {P, "dstInstituicao", "two institutions", {{"pCodInst", QStringLiteral("000000012688")}, {"pCodInstOutra", QStringLiteral("207107000997")}}, {}, 2},
        {P, "dstTabelasEmFlat", "", {}, {{"NomeTabela", QStringLiteral("En_Pais")}}, 14},
        {P, "dstTabelasEmFlat.PorPesquisador", "", {}, {{"NomeTabela", QStringLiteral("En_Instituicao_Outra")}}, 6},
        {P, "dstTabelasEmFlat.PorPesquisador", "areas", {}, {{"NomeTabela", QStringLiteral("En_Area_Conhec_Outra")}}, 2},
        {P, "dstTabelasEmFlat.Instituicoes", "", {}, {{"NomeTabela", QStringLiteral("en_instituicao")}}, 10},

        // ---- production module
        {R, "dstTiposProducaoCompleto", "", {}, {}, 35},
        {R, "dstDataSet", "default filter", {{"pGrupos", QStringLiteral("1,2,3,5")}, {"pSubGrupos", QString()}, {"pTipos", QString()}}, {}, 35},
        in2002({R, "dstDataSet", "2002", {{"pGrupos", QStringLiteral("1,2,3,5")}, {"pSubGrupos", QString()}, {"pTipos", QString()}}, {}, 4}),
        {R, "dstDataSet", "sub-groups", {{"pGrupos", QString()}, {"pSubGrupos", QStringLiteral("11, 12")}, {"pTipos", QString()}}, {}, 4,
         {{"SEQ_PRODUCAO", 1}, {"Tipo", QStringLiteral("Artigo publicado em periódico (Completo)")}, {"IdiomaPais", QStringLiteral("Português/Brasil")},
          {"TeseAssociada", QStringLiteral("Não")}, {"Escolha", 1}}},
        {R, "dstDataSet", "kinds", {{"pGrupos", QString()}, {"pSubGrupos", QString()}, {"pTipos", QStringLiteral("211,1A1")}}, {}, 2},
        {R, "dstDataSet", "theses for a project", {{"pGrupos", QStringLiteral("4")}, {"pSubGrupos", QString()}, {"pTipos", QString()}}, {}, 5},
        {R, "dstDataSet", "kinds never listed", {{"pGrupos", QString()}, {"pSubGrupos", QString()}, {"pTipos", QStringLiteral("43,44,45,51")}}, {}, 0},
        {R, "dstProdAno", "", {}, {}, 44},
        {R, "MontaReferencias.Citacoes", "", {}, {}, 13},
        {R, "MontaReferencias.Autorias", "", {{"TipoFiltro", QStringLiteral("1,2,12,15")}}, {}, 8},
        {R, "MontaReferencias.Autorias", "nothing selected", {{"TipoFiltro", QStringLiteral("0")}}, {}, 0},
        {R, "MontaReferencias.Detalhes", "", {{"TipoFiltro", QStringLiteral("1,2,3,8,12")}}, {{"NomeTabela", QStringLiteral("En_Artigo_Trabalho_RH")}}, 4},
        {R, "MontaReferencias.Detalhes", "nothing selected", {{"TipoFiltro", QStringLiteral("0")}}, {{"NomeTabela", QStringLiteral("En_Livro_Capitulo_RH")}}, 0},
        in2002({R, "dstProdAno", "2002", {}, {}, 5}),
        {R, "dstProducoesExportadas", "", {{"TipoFiltro", QStringLiteral("1,2,3,8,12")}}, {{"NomeTabela", QStringLiteral("En_Artigo_Trabalho_RH")}}, 4},
        {R, "dstProducoesExportadas", "nothing selected", {{"TipoFiltro", QStringLiteral("0")}}, {{"NomeTabela", QStringLiteral("En_Livro_Capitulo_RH")}}, 0},
        {R, "dstListaProducaoCT", "", {{"TipoFiltro", QStringLiteral("6")}}, {{"NomeTabela", QStringLiteral("En_Producao_Cientif_Tecnol")}}, 1,
         {{"COD_TIPO_PRODUCAO", QStringLiteral("132")}, {"SEQ_ORDEM_AUTORIA", 2}}},
        {R, "dstProducaoExportadaEspecial", "", {{"TipoFiltro", QStringLiteral("1,2,12,27")}}, {{"NomeTabela", QStringLiteral("En_Producao_Cientif_Tecnol")}}, 4,
         {{"DSC_ABREV", QStringLiteral("Brasil")}, {"Flag", QStringLiteral("M")}, {"Id_Producao", 0}}},
        {R, "dstProducoesExportadasComFlag", "", {{"TipoFiltro", QStringLiteral("1,2,15")}}, {{"NomeTabela", QStringLiteral("Re_CoAutor_Producao_RH")}}, 5,
         {{"Flag", QStringLiteral("M")}}},
        {R, "dstEn_Tese_Orientada_RH", "", {}, {}, 3},
        in2002({R, "dstEn_Tese_Orientada_RH", "2002", {}, {}, 1, {{"NME_AUTOR", QStringLiteral("Marta Estela Figueiredo")}}}),
        {R, "dstDefesas", "", {}, {}, 3, {{"Nivel", QStringLiteral("Mestrado acadêmico")}}},
        {R, "dstPalavrasChaves", "", {{"TipoFiltro", QStringLiteral("1,3,12")}}, {}, 3},
        {R, "dstAutoresProducao", "", {{"TipoFiltro", QStringLiteral("1,2,15")}}, {}, 3},
        {R, "dstAutoresListaProducaoCT", "", {{"SEQPRODUCAO", 12}}, {}, 3,
         {{"NOME", QStringLiteral("Tiago Aurélio Sant'Anna")}, {"CITACAO", QStringLiteral("SANT'ANNA, T. A.")}, {"ORDEM", 2}}},
        {R, "dstDataSetIndicadores", "", {}, {}, 34},
        in2002({R, "dstDataSetIndicadores", "2002", {}, {}, 4}),

        // ---- projects module
        {J, "dstProjetoPesquisa", "", {}, {}, 2, {{"SEQ_PROJETO", 1}}},
        in2002({J, "dstProjetoPesquisa", "2002", {}, {}, 2}),
        {J, "dstMaximoProjeto", "", {}, {}, 1, {{"Maximo", 3}}},
        {J, "dstProjetoProducao", "", {{"pSeqProjeto", 1}}, {}, 3, {{"Titulo_Producao", QStringLiteral("Índices adaptativos para consultas em bases de dados móveis")}}},
        {J, "dstProjetoTese", "", {{"pSeqProjeto", 1}}, {}, 1, {{"SEQ_PRODUCAO", 35}, {"Tipo", QStringLiteral("Dissertação de mestrado")}}},
        {J, "dstProjetoFinanciamento", "", {}, {}, 4},
        {J, "dstProjetoEquipeTodos", "", {}, {}, 5},
        {J, "dstProjetoProducaoTodos", "", {}, {}, 7},

        // ---- reference-data service
        {S, "ListaCoautores.Pesquisador", "", {{"0", cv}}, {}, 1},
        {S, "ListaCoautores.Coautores", "", {{"0", cv}}, {}, 13, {{"NME_COAUTOR", QStringLiteral("Anaí Ferraz Monteiro")}}},
        {S, "ListaElementos.Equipe", "", {{"0", cv}, {"1", 2}, {"2", 4}, {"3", 2}}, {}, 2, {{"STA_RESPONSAVEL", QStringLiteral("N")}}},
        {S, "ListaElementos.Pesquisador", "", {{"0", cv}}, {}, 1},
        {S, "BuscaElemento", "", {{"0", cv}, {"1", 9}}, {}, 1, {{"NME_COAUTOR", QStringLiteral("Pierre-Antoine Lavallée")}}},
        {S, "GravaElemento.EquipeAltera", "", {{"0", cv}, {"1", 2}, {"2", 4}, {"3", 1}, {"4", 12}, {"5", 13}, {"6", QStringLiteral("S")}}, {}, 1, {},
         "SELECT STA_RESPONSAVEL FROM RE_PROJETO_EQUIPE WHERE SEQ_PROJETO = 1 AND SEQ_COAUTOR = 13", QStringLiteral("S")},
        {S, "GravaElemento.EquipeInclui", "", {{"0", cv}, {"1", 2}, {"2", 4}, {"3", 1}, {"4", 13}, {"5", QStringLiteral("N")}}, {}, 1},
        {S, "GravaElemento.EquipeExclui", "", {{"0", cv}, {"1", 2}, {"2", 4}, {"3", 1}, {"4", 12}}, {}, 1},
        {S, "GravaElemento.CoautorAltera", "", {{"0", cv}, {"1", 13}, {"2", QStringLiteral("Sérgio Müller Kowalski Neto")}, {"3", QStringLiteral("KOWALSKI NETO, S. M.")}}, {}, 1},
        {S, "GravaElemento.CoautorInclui", "", {{"0", cv}, {"1", 14}, {"2", QStringLiteral("Joana D'Arc Nogueira")}, {"3", QStringLiteral("NOGUEIRA, J. D.")}}, {}, 1},
        {S, "GravaElemento.CoautorExclui", "", {{"0", cv}, {"1", 13}}, {}, 1},
        {S, "ListaPaises", "", {}, {}, 14, {{"DSC_ABREV", QStringLiteral("Alemanha")}}},
        {S, "ListaNiveisCurso", "", {}, {}, 11},
        {S, "ListaNiveis", "", {}, {}, 11},
        {S, "ListaUFs.Colunas", "", {}, {}, 0},
        {S, "ListaUFs.PorPais", "", {{"pSglPais", QStringLiteral("BRA")}}, {}, 27, {{"SGL_UF", QStringLiteral("AC")}}},
        {S, "ListaUFs.PorPais", "country without states", {{"pSglPais", QStringLiteral("ARG")}}, {}, 0},
        {S, "ListaUFs.Todas", "", {}, {}, 27},
        {S, "NomePais", "", {{"pSglPais", QStringLiteral("FRA")}}, {}, 1, {{"DSC_ABREV", QStringLiteral("França")}}},
        {S, "NomeUF", "", {{"pSglUF", QStringLiteral("TO")}}, {}, 1, {{"DSC_UF", QStringLiteral("Tocantins")}}},
        {S, "TabelaInstituicaoOutra", "", {}, {}, 7},
        {S, "ListaInstituicoes", "all of Brazil", {{"pSglPais", QStringLiteral("BRA")}, {"pSglUF", QVariant()}, {"pSomenteEnsino", 0}}, {}, 10},
        {S, "ListaInstituicoes", "teaching only", {{"pSglPais", QStringLiteral("BRA")}, {"pSglUF", QVariant()}, {"pSomenteEnsino", 1}}, {}, 5},
        {S, "ListaInstituicoes", "one state", {{"pSglPais", QStringLiteral("BRA")}, {"pSglUF", QStringLiteral("TO")}, {"pSomenteEnsino", 0}}, {}, 3},
        {S, "ListaInstituicoes", "abroad", {{"pSglPais", QStringLiteral("FRA")}, {"pSglUF", QVariant()}, {"pSomenteEnsino", 0}}, {}, 1,
         {{"SGL_UF", QStringLiteral("ZZ")}, {"COD_INST", QStringLiteral("000100000991")}}},
        {S, "ListaOrgaos", "catalogue institution", {{"pCodigo", QStringLiteral("207100000002")}, {"pCodigoInterno", ufvan}}, {}, 3},
        {S, "ListaOrgaos", "own institution", {{"pCodigo", QStringLiteral("000200000993")}, {"pCodigoInterno", QStringLiteral("000200000993")}}, {}, 1,
         {{"NME_INST", QStringLiteral("Diretoria de Inovação")}}},
        {S, "ListaUnidades", "catalogue organ", {{"pCodigo", QStringLiteral("207103000003")}, {"pCodigoInterno", QStringLiteral("000000008842")}}, {}, 1,
         {{"SGL_INST", QStringLiteral("DCOMP")}, {"COD_INST_TARQ", QStringLiteral("000000008843")}}},
        {S, "ListaUnidades", "own organ", {{"pCodigo", QStringLiteral("000201000997")}, {"pCodigoInterno", QStringLiteral("000201000997")}}, {}, 1,
         {{"SGL_INST", QStringLiteral("LABSOL")}}},
        {S, "LocalizaInstituicao.Referencia", "", {{"0", QStringLiteral("207103002006")}}, {}, 1, {{"COD_INST", QStringLiteral("000000008843")}}},
        {S, "LocalizaInstituicao.Propria", "", {{"0", cv}, {"1", QStringLiteral("000201001993")}}, {}, 1, {{"COD_INST", QStringLiteral("000201000997")}}},
        {S, "LocalizaInstituicao.Propria", "other researcher's entry", {{"0", kOutroCv}, {"1", QStringLiteral("000201001993")}}, {}, 0},
        {S, "LocalizaInstituicaoPorSigla.Referencia", "", {{"0", QStringLiteral("ufvan")}, {"1", QStringLiteral("BRA")}}, {}, 1},
        {S, "LocalizaInstituicaoPorSigla.Propria", "", {{"0", cv}, {"1", QStringLiteral("COOPTEC")}, {"2", QStringLiteral("BRA")}}, {}, 1},
        {S, "DadosInstituicao", "catalogue", {{"pCodigo", QStringLiteral("207100000002")}}, {}, 1, {{"SGL_INST", QStringLiteral("UFVAN")}}},
        {S, "DadosInstituicao", "own code of this researcher only", {{"pCodigo", QStringLiteral("000100000991")}}, {}, 1,
         {{"NME_INST", QStringLiteral("Université de Montval")}}},
        {S, "InstituicaoEnsino.Referencia", "", {{"pCodigo", ufvan}}, {}, 1, {{"COD_SETOR_ECON", QStringLiteral("1010")}}},
        {S, "InstituicaoEnsino.Propria", "", {{"pCodigo", QStringLiteral("207107000997")}}, {}, 1, {{"STA_INSTITUICAO_ENSINO", QStringLiteral("S")}}},
        {S, "DecompoeCodigo.Pai", "", {{"pCodigo", QStringLiteral("000201001993")}}, {}, 1, {{"COD_INST", QStringLiteral("000201000997")}}},
        {S, "CodigoExterno", "", {{"pCodigo", ufvan}}, {}, 1, {{"COD_INST_VITRUM", QStringLiteral("207100000002")}}},
        {S, "CodigoInterno", "", {{"pCodigo", QStringLiteral("207100000002")}}, {}, 1, {{"COD_INST", ufvan}}},
        {S, "IncluiInstituicao", "", {{"0", cv}, {"1", QStringLiteral("000400000997")}, {"2", QStringLiteral("ZZ")}, {"3", QStringLiteral("BRA")},
                                      {"4", QStringLiteral("Instituto D'Água Limpa")}, {"5", QStringLiteral("IDAL")}, {"6", QStringLiteral("000400000997")},
                                      {"7", QString()}, {"8", QStringLiteral("N")}}, {}, 1, {},
         "SELECT coalesce(SGL_UF_END_INST, 'nulo') || '/' || STA_AGENCIA_FOMENTO FROM EN_INSTITUICAO_OUTRA WHERE COD_INST_OUTRA = '000400000997'",
         QStringLiteral("nulo/N")},
        {S, "AlteraInstituicao", "", {{"0", cv}, {"1", QStringLiteral("000300000995")}, {"2", QStringLiteral("FPCLS")},
                                      {"3", QStringLiteral("Fundação Pró-Ciência do Vale")}, {"4", QStringLiteral("TO")}, {"5", QStringLiteral("N")}}, {}, 1},
        {S, "AlteraInstituicao", "no such entry", {{"0", kOutroCv}, {"1", QStringLiteral("000300000995")}, {"2", QStringLiteral("X")},
                                                   {"3", QStringLiteral("X")}, {"4", QStringLiteral("TO")}, {"5", QStringLiteral("N")}}, {}, 0},
        {S, "AlteraOrgao", "", {{"0", cv}, {"1", QStringLiteral("000201000997")}, {"2", QStringLiteral("Diretoria de Inovação e Tecnologia")}, {"3", QStringLiteral("GO")}}, {}, 1},
        {S, "AlteraOrgao.Filhos", "", {{"0", cv}, {"1", QStringLiteral("000201000997")}, {"2", QStringLiteral("TO")}}, {}, 1},
        {S, "ExcluiInstituicao", "", {{"0", cv}, {"1", QStringLiteral("0002")}}, {}, 3},
        {S, "ExcluiOrgao", "", {{"0", cv}, {"1", QStringLiteral("000201")}}, {}, 2},
        {S, "ExcluiUnidade", "", {{"0", cv}, {"1", QStringLiteral("000201001993")}}, {}, 1},
        {S, "ProximoCodigoInstituicao", "", {}, {}, 1, {{"CODIGO", 4}}},
        {S, "ProximoCodigoInstituicao", "none yet", {{"pId", QStringLiteral("0000000000000000")}}, {}, 1, {{"CODIGO", QVariant()}}},
        {S, "ProximoCodigoOrgao", "", {{"pCodigo", QStringLiteral("000200000993")}}, {}, 1, {{"CODIGO", 2}}},
        {S, "ProximoCodigoOrgao", "own organs of a catalogue institution", {{"pCodigo", QStringLiteral("207100000002")}}, {}, 1, {{"CODIGO", 8}}},
        {S, "ProximoCodigoOrgao", "institution without own organs", {{"pCodigo", QStringLiteral("314000000000")}}, {}, 1, {{"CODIGO", QVariant()}}},
        {S, "ProximoCodigoUnidade", "", {{"pCodigo", QStringLiteral("000201000997")}}, {}, 1, {{"CODIGO", 2}}},
        {S, "UsoInstituicao", "institution prefix", {{"pPadrao", QStringLiteral("0002*")}}, {}, 2},
        {S, "UsoInstituicao", "exact code", {{"pPadrao", QStringLiteral("000300000995")}}, {}, 1},
        {S, "UsoInstituicao", "own organ of a catalogue institution", {{"pPadrao", QStringLiteral("2071*")}}, {}, 1},
        {S, "UsoInstituicao", "unused", {{"pPadrao", QStringLiteral("0009*")}}, {}, 0},
        {S, "TabelaCursoOutro", "", {}, {}, 2},
        {S, "ListaCursos.Macro", "", {{"pCodInst", QStringLiteral("000000008843")}}, {}, 1, {{"COD_INST_MACRO", ufvan}}},
        {S, "ListaCursos", "programme levels", {{"pSglPais", QStringLiteral("BRA")}, {"pSglUF", QStringLiteral("TO")}, {"pCodMacro", ufvan},
                                               {"pNivel", QStringLiteral("MD")}}, {}, 4, {{"SGL_UF", QStringLiteral("TO")}}},
        {S, "ListaCursos", "doctorate", {{"pSglPais", QVariant()}, {"pSglUF", QVariant()}, {"pCodMacro", ufvan}, {"pNivel", QStringLiteral("GD")}}, {}, 2},
        {S, "ListaCursos", "graduation", {{"pSglPais", QVariant()}, {"pSglUF", QVariant()}, {"pCodMacro", ufvan}, {"pNivel", QStringLiteral("GG")}}, {}, 1},
        {S, "ListaCursos", "with an own course", {{"pSglPais", QStringLiteral("BRA")}, {"pSglUF", QStringLiteral("SP")}, {"pCodMacro", QStringLiteral("000000003356")},
                                                  {"pNivel", QStringLiteral("MD")}, {"pCodInst", QStringLiteral("000000003356")}}, {}, 2},
        {S, "ListaCursosPorArea", "", {{"pArea", QStringLiteral("11030001")}, {"pCodInst", QStringLiteral("000000008843")}, {"pNivel", QStringLiteral("MD")}}, {}, 1,
         {{"COD_CURSO", QStringLiteral("31004016")}, {"SGL_UF", QStringLiteral("TO")}}},
        {S, "ListaCursosPorArea", "own course and area", {{"pArea", QStringLiteral("99990001")}, {"pCodInst", QStringLiteral("000000003356")}, {"pNivel", QStringLiteral("GM")}}, {}, 1,
         {{"SGL_PAIS", QStringLiteral("BRA")}}},
        {S, "DadosCurso", "catalogue", {{"pCodigo", QStringLiteral("31004016")}}, {}, 1, {{"COD_INST", QStringLiteral("000000008843")}}},
        {S, "DadosCurso", "own", {{"pCodigo", QStringLiteral("90000001")}}, {}, 1, {{"COD_INST", QStringLiteral("000100000991")}}},
        {S, "IncluiCurso", "", {{"0", cv}, {"1", QStringLiteral("90000003")}, {"2", QStringLiteral("000100000991")}, {"3", QStringLiteral("99990002")},
                                {"4", QStringLiteral("Bancos de Dados Móveis")}, {"5", QStringLiteral("GD")}}, {}, 1, {},
         "SELECT COD_INST_OUTRA || '/' || coalesce(COD_INST, '-') || '/' || COD_AREA_CONHEC_OUTRA || '/' || coalesce(COD_AREA_CONHEC, '-') "
         "FROM EN_CURSO_OUTRO WHERE COD_CURSO_OUTRO = '90000003'", QStringLiteral("000100000991/-/99990002/-")},
        {S, "IncluiCurso", "catalogue institution and area", {{"0", cv}, {"1", QStringLiteral("90000003")}, {"2", ufvan}, {"3", QStringLiteral("11030001")},
                                                              {"4", QStringLiteral("Computação")}, {"5", QStringLiteral("GM")}}, {}, 1, {},
         "SELECT coalesce(COD_INST_OUTRA, '-') || '/' || COD_INST || '/' || coalesce(COD_AREA_CONHEC_OUTRA, '-') || '/' || COD_AREA_CONHEC "
         "FROM EN_CURSO_OUTRO WHERE COD_CURSO_OUTRO = '90000003'", QStringLiteral("-/000000008841/-/11030001")},
        {S, "AlteraCurso", "", {{"0", cv}, {"1", QStringLiteral("90000002")}, {"2", QStringLiteral("11030001")}, {"3", QStringLiteral("Computação Aplicada")}}, {}, 1, {},
         "SELECT coalesce(COD_AREA_CONHEC_OUTRA, '-') || '/' || COD_AREA_CONHEC FROM EN_CURSO_OUTRO WHERE COD_CURSO_OUTRO = '90000002' AND NRO_ID_TARQ = '7730512946813827'",
         QStringLiteral("-/11030001")},
        {S, "ExcluiCurso", "", {{"0", cv}, {"1", QStringLiteral("90000002")}}, {}, 1},
        {S, "ProximoCodigoCurso", "", {}, {}, 1, {{"CODIGO", 90000003}}},
        {S, "UsoCurso", "", {{"pCodigo", QStringLiteral("90000002")}}, {}, 1},
        {S, "UsoCurso", "unused", {{"pCodigo", QStringLiteral("90000009")}}, {}, 0},
        {S, "AreaPrincipal.Referencia", "", {{"pCodigo", QStringLiteral("11030311")}}, {}, 1, {{"COD_AREA", QStringLiteral("11030001")}}},
        {S, "AreaPrincipal.Propria", "", {{"pCodigo", QStringLiteral("99990002")}}, {}, 1, {{"COD_AREA", QStringLiteral("11030001")}}},
        {S, "ArvoreAreas.Referencia", "", {}, {}, 14},
        {S, "ArvoreAreas.Propria", "", {}, {}, 2},
        {S, "TabelaAreaOutra", "", {}, {}, 3},
        {S, "AreaOutra.Localiza", "", {{"pCodigo", QStringLiteral("99990001")}}, {}, 1},
        {S, "IncluiArea", "new key", {{"pCodigo", QStringLiteral("99990003")}, {"pNome", QStringLiteral("Sincronização")}, {"pEspecialidade", QVariant()},
                                      {"pSubArea", QStringLiteral("99990003")}, {"pArea", QStringLiteral("11030001")}, {"pGrandeArea", QStringLiteral("11000008")}}, {}, 1},
        {S, "IncluiArea", "existing key is left alone", {{"pCodigo", QStringLiteral("99990001")}, {"pNome", QStringLiteral("Outro nome")}, {"pEspecialidade", QVariant()},
                                                         {"pSubArea", QStringLiteral("99990001")}, {"pArea", QStringLiteral("11030001")}, {"pGrandeArea", QStringLiteral("11000008")}}, {}, 0},
        {S, "AlteraArea", "", {{"pNome", QStringLiteral("Computação Móvel e Ubíqua")}, {"pCodigo", QStringLiteral("99990001")}}, {}, 1},
        {S, "ExcluiArea", "", {{"pCodigo", QStringLiteral("99990002")}}, {}, 1},
        {S, "VerificaExclusaoArea.Subareas", "", {{"pCodigo", QStringLiteral("99990001")}}, {}, 1, {{"ccCount", 2}}},
        {S, "VerificaExclusaoArea.Uso", "RE_AREA_LINHA", {{"pCodigo", QStringLiteral("99990002")}}, {{"NomeTabela", QStringLiteral("RE_AREA_LINHA")}}, 1, {{"ccCount", 1}}},
        {S, "VerificaExclusaoArea.Uso", "RE_AREA_FORMACAO", {{"pCodigo", QStringLiteral("99990001")}}, {{"NomeTabela", QStringLiteral("RE_AREA_FORMACAO")}}, 1, {{"ccCount", 1}}},
        {S, "VerificaExclusaoArea.Uso", "RE_AREA_PRODUCAO_RH", {{"pCodigo", QStringLiteral("99990001")}}, {{"NomeTabela", QStringLiteral("RE_AREA_PRODUCAO_RH")}}, 1, {{"ccCount", 1}}},
        {S, "VerificaExclusaoArea.Uso", "RE_ATUACAO_RH", {{"pCodigo", QStringLiteral("99990002")}}, {{"NomeTabela", QStringLiteral("RE_ATUACAO_RH")}}, 1, {{"ccCount", 1}}},
        {S, "VerificaExclusaoArea.Uso", "EN_TREINAMENTO", {{"pCodigo", QStringLiteral("99990002")}}, {{"NomeTabela", QStringLiteral("EN_TREINAMENTO")}}, 1, {{"ccCount", 1}}},
        {S, "VerificaExclusaoArea.Uso", "EN_CURSO_OUTRO", {{"pCodigo", QStringLiteral("99990001")}}, {{"NomeTabela", QStringLiteral("EN_CURSO_OUTRO")}}, 1, {{"ccCount", 1}}},
    };
}

// Empty fixture; each instance takes one QueryCase through GetParam.
class CvQueries : public ::testing::TestWithParam<QueryCase> {};

TEST_P(CvQueries, RunOnTheSampleWithTheSessionValues)
{
    const QueryCase& c = GetParam();
    RunResult r;
    try {
        // Every case runs on the shared sample; runCase leaves it unchanged when it returns or
        // throws.
        r = runCase(sharedSample(), c);
    } catch (const std::exception& e) {
        // A std::exception from runCase, such as the missing-value error, fails this case with its
        // text, and FAIL returns before the expectations below.
        FAIL() << plat::exceptionText(e).toStdString();
    }
    // For queries this is the row count; for writing statements it is the number of rows changed.
    EXPECT_EQ(r.rows, c.rows);
    for (const Value& v : c.firstRow) {
        const auto it = r.first.find(QString::fromUtf8(v.name).toCaseFolded());
        // ASSERT stops the remaining column checks when an expected column is absent from the
        // first row.
        ASSERT_NE(it, r.first.end()) << "column " << v.name;
        EXPECT_TRUE(sameValue(it->second, v.value))
            << v.name << ": " << it->second.toString().toStdString() << " (expected " << v.value.toString().toStdString() << ")";
    }
    if (c.checkSql) {
        // Both sides are compared as text, so "nulo/N" or "-/11030001" match the concatenation
        // built by checkSql.
        EXPECT_EQ(r.check.toString(), c.checkValue.toString());
    }
}

std::string caseName(const ::testing::TestParamInfo<QueryCase>& info)
{
    // Google Test accepts only letters, digits and underscores in names. Example: query
    // "dstDataSet.InstituicaoMacro" with label "unit" at index 19 becomes
    // "dstDataSet_InstituicaoMacro_unit_19"; an empty label gives names such as
    // "dstRecursoHumano__0".
    std::string n = std::string(info.param.query) + "_" + info.param.label;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    // The index keeps names unique even where query and label repeat.
    return n + "_" + std::to_string(info.index);
}

// Each QueryCase becomes its own test, named by caseName.
INSTANTIATE_TEST_SUITE_P(Sample, CvQueries, ::testing::ValuesIn(queryCases()), caseName);

TEST(CvQueriesCoverage, EveryPortedQueryHasACase)
{
    // Keys are folded "unit/query" strings, so the catalogue's case spelling does not matter.
    QSet<QString> covered;
    for (const QueryCase& c : queryCases())
        covered.insert(QString::fromUtf8(c.unit).toCaseFolded() + u'/' + QString::fromUtf8(c.query).toCaseFolded());
    const auto all = SqlCatalogue::embedded().allQueries();
    // A floor on the catalogue size keeps the check from passing when the catalogue loads nearly
    // empty.
    EXPECT_GT(all.size(), 100);
    for (const SqlQuery* q : all)
        EXPECT_TRUE(covered.contains(q->unit.toCaseFolded() + u'/' + q->name.toCaseFolded()))
            << q->unit.toStdString() << "/" << q->name.toStdString() << " has no case";
    EXPECT_EQ(SqlCatalogue::embedded().units().size(), 6);
}

// Only queries with a base table are checked. Every declared key column must exist in that table,
// and together the key columns must be exactly its primary key, in any order.
TEST(CvQueriesCoverage, EditableQueriesNameColumnsOfTheirBaseTable)
{
    sqlite3* db = sharedSample();
    for (const SqlQuery* q : SqlCatalogue::embedded().allQueries()) {
        if (q->baseTable.isEmpty()) continue;
        QSet<QString> columns;
        Statement info(db, "SELECT name FROM pragma_table_info('" + q->baseTable + "')");
        while (info.step()) columns.insert(info.value(0).toString().toCaseFolded());
        ASSERT_FALSE(columns.isEmpty()) << q->baseTable.toStdString();
        QSet<QString> primary;
        Statement pk(db, "SELECT name FROM pragma_table_info('" + q->baseTable + "') WHERE pk > 0");
        while (pk.step()) primary.insert(pk.value(0).toString().toCaseFolded());
        QSet<QString> key;
        for (const QString& k : q->baseKey) {
            EXPECT_TRUE(columns.contains(k.toCaseFolded())) << q->name.toStdString() << ": " << k.toStdString();
            key.insert(k.toCaseFolded());
        }
        EXPECT_EQ(key, primary) << q->name.toStdString() << " key is not the primary key of " << q->baseTable.toStdString();
    }
}

TEST(CvQueriesCoverage, SessionParametersMatchWhateverTheirSpelling)
{
    // dstFormacoes writes :nroId; the session binds NROID.
    const SqlQuery& q = SqlCatalogue::embedded().query("uDexDataModuloPrincipal", "dstFormacoes");
    Statement st(sharedSample(), q.sql);
    // Binds through the free function with the session's spelling, and expects one parameter to be
    // bound.
    EXPECT_EQ(bindParameter(st.handle(), "NROID", kCv), 1);
    int rows = 0;
    while (st.step()) ++rows;
    // Seven rows, the same count the dstFormacoes case expects.
    EXPECT_EQ(rows, 7);
}

// ------------------------------------------------------------------ the synthetic CV

TEST(SyntheticCv, GrowsTheSampleConsistently)
{
    // The temporary directory and the generated file are removed when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath("sintetico.db");
    synthcv::Options options;
    options.productions = 400;
    const synthcv::Summary s = synthcv::createSyntheticCv(path, options);
    EXPECT_EQ(s.productions, 400);
    // With 400 productions the generator reports 200 co-authors and 4 projects.
    EXPECT_EQ(s.coauthors, 200);
    EXPECT_EQ(s.projects, 4);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    registerJetFunctions(db);
    EXPECT_TRUE(column(db, "PRAGMA foreign_key_check").isEmpty());
    // 444 = the sample's 44 productions for 2003 plus the 400 generated ones, so every generated
    // production lands in 2003 for this CV.
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM EN_PRODUCAO_CIENTIF_TECNOL WHERE NRO_ID_TARQ = '" + kCv + "' AND ANO_PRODUCAO = '2003'").toInt(), 444);
    // The authorship rows beyond 41 must equal the authorships the summary reports.
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM RE_COAUTOR_PRODUCAO_RH WHERE NRO_ID_TARQ = '" + kCv + "'").toInt() - 41, s.authorships);
    // About four co-authors per production that has authors (supervisions have none).
    const double average = scalar(db, "SELECT avg(n) FROM (SELECT count(*) AS n FROM RE_COAUTOR_PRODUCAO_RH A JOIN EN_PRODUCAO_CIENTIF_TECNOL P "
                                      "ON A.NRO_ID_TARQ = P.NRO_ID_TARQ AND A.SEQ_PRODUCAO = P.SEQ_PRODUCAO WHERE P.SEQ_PRODUCAO > 49 "
                                      "GROUP BY P.SEQ_PRODUCAO)").toDouble();
    EXPECT_GT(average, 3.5);
    EXPECT_LT(average, 4.5);
    // Co-authors are shared between productions.
    EXPECT_GT(scalar(db, "SELECT max(n) FROM (SELECT count(*) AS n FROM RE_COAUTOR_PRODUCAO_RH WHERE SEQ_COAUTOR > 13 GROUP BY SEQ_COAUTOR)").toInt(), 2);
    // The professor's own place is never taken by a co-author.
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM RE_COAUTOR_PRODUCAO_RH A JOIN EN_PRODUCAO_CIENTIF_TECNOL P ON A.NRO_ID_TARQ = P.NRO_ID_TARQ "
                         "AND A.SEQ_PRODUCAO = P.SEQ_PRODUCAO WHERE A.SEQ_COAUTOR > 0 AND A.SEQ_ORDEM_AUTORIA = P.SEQ_ORDEM_AUTORIA").toInt(), 0);
    // Every production of a family with details has its detail row.
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM EN_PRODUCAO_CIENTIF_TECNOL P WHERE "
                         "(COD_TIPO_PRODUCAO LIKE '2*' AND NOT EXISTS (SELECT 1 FROM EN_PRODUTO_PROCESSO_RH D WHERE D.NRO_ID_TARQ = P.NRO_ID_TARQ AND D.SEQ_PRODUCAO = P.SEQ_PRODUCAO)) "
                         "OR (COD_TIPO_PRODUCAO LIKE '3*' AND NOT EXISTS (SELECT 1 FROM EN_ARTISTICA_DEMAIS D WHERE D.NRO_ID_TARQ = P.NRO_ID_TARQ AND D.SEQ_PRODUCAO = P.SEQ_PRODUCAO)) "
                         "OR (COD_TIPO_PRODUCAO LIKE '4*' AND NOT EXISTS (SELECT 1 FROM EN_TESE_ORIENTADA_RH D WHERE D.NRO_ID_TARQ = P.NRO_ID_TARQ AND D.SEQ_PRODUCAO = P.SEQ_PRODUCAO))").toInt(), 0);
    // The production list of the session sees the new rows.
    {
        const SqlQuery& q = SqlCatalogue::embedded().query("uDexDataModuloProducao", "dstProdAno");
        Statement st(db, q.sql);
        // Only the CV and Ano1 are bound here; the count must match the 444 found directly above.
        st.bind("NROID", kCv);
        st.bind("Ano1", "2003");
        int rows = 0;
        while (st.step()) ++rows;
        EXPECT_EQ(rows, 444);
    }
    {
        // With the statistics the generator leaves, the co-authors of a selection are found
        // through the join's equality, not by scanning every authorship per co-author.
        const SqlQuery& q = SqlCatalogue::embedded().query("uDexDataModuloProducao", "dstAutoresProducao");
        // Column 3 of EXPLAIN QUERY PLAN is the step's detail text; exactly one step must look
        // co-authors up by SEQ_COAUTOR=?.
        Statement plan(db, "EXPLAIN QUERY PLAN " + q.sql);
        QStringList details;
        while (plan.step()) details << plan.value(3).toString();
        EXPECT_TRUE(details.filter("SEQ_COAUTOR=?").size() == 1) << details.join(" | ").toStdString();
    }
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
    // No file with ".tmp" appended to the target path may remain after createSyntheticCv returns.
    EXPECT_FALSE(QFile::exists(path + ".tmp"));
}

TEST(SyntheticCv, SameSeedSameDatabase)
{
    // Builds the sample in memory, adds 120 productions with the given seed, and concatenates the
    // types and titles of the productions with the co-author numbers of the authorships.
    auto fingerprint = [](quint32 seed) {
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        registerJetFunctions(db);
        synthcv::createSample(db);
        synthcv::Options o;
        o.productions = 120;
        o.seed = seed;
        synthcv::addSyntheticProductions(db, o);
        const QString f = scalar(db, "SELECT group_concat(COD_TIPO_PRODUCAO || TXT_TITULO_PRODUCAO, '|') FROM EN_PRODUCAO_CIENTIF_TECNOL").toString()
                        + scalar(db, "SELECT group_concat(SEQ_COAUTOR, ',') FROM RE_COAUTOR_PRODUCAO_RH").toString();
        sqlite3_close(db);
        return f;
    };
    // The same seed must reproduce the same rows, and a different seed must change them.
    EXPECT_EQ(fingerprint(7), fingerprint(7));
    EXPECT_NE(fingerprint(7), fingerprint(8));
}

TEST(SyntheticCv, RefusesMoreProductionsThanTheNumberHolds)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    synthcv::createSample(db);
    synthcv::Options o;
    o.productions = 40000;
    // 40000 productions are refused with a JetSqlError.
    EXPECT_THROW(synthcv::addSyntheticProductions(db, o), JetSqlError);
    // After the refusal the table still holds only the sample's 50 productions, so no partial
    // batch remains.
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM EN_PRODUCAO_CIENTIF_TECNOL").toInt(), 50);
    sqlite3_close(db);
}


// ------------------------------------------------------------------ lists of a selection

// The co-authors and the keywords of a selection of productions: every row of the CV linked to
// a chosen production, once, in number order (co-authors above 0 only), whatever statistics
// the planner has (none, the synthetic CV's, or ones of a CV with many), and every column of the row.
TEST(SelectionLists, EveryLinkedRowOnceInNumberOrder)
{
    // A generated CV with the generator's own statistics, reopened read-only below.
    QTemporaryDir dir;
    const QString path = dir.filePath("sintetico.db");
    synthcv::Options options;
    options.productions = 400;
    synthcv::createSyntheticCv(path, options);
    sqlite3* synth = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &synth, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    registerJetFunctions(synth);
    // The same CV with statistics of many keywords and co-authors: the planner then starts from
    // the links, and a join gave the rows in the order of the productions that name them.
    const QString pathGrande = dir.filePath("grande.db");
    ASSERT_TRUE(QFile::copy(path, pathGrande));
    sqlite3* grande = nullptr;
    ASSERT_EQ(sqlite3_open(pathGrande.toUtf8().constData(), &grande), SQLITE_OK);
    // Pretends each index has a million rows with 500000 per leading value, which changes the
    // planner's choice of join order. The file is then reopened read-only so the connection reads
    // the new statistics.
    exec(grande, "UPDATE sqlite_stat1 SET stat = '1000000 500000 1' WHERE idx IN ('sqlite_autoindex_EN_PLV_CHAVE_1', 'sqlite_autoindex_EN_COAUTOR_1')");
    sqlite3_close(grande);
    ASSERT_EQ(sqlite3_open_v2(pathGrande.toUtf8().constData(), &grande, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    registerJetFunctions(grande);

    // One list under test: the query, the entity table, the link table to productions, the key
    // column, and whether key 0 is left out.
    struct Lista {
        const char* query;
        QString entity, link, key;
        bool onlyAboveZero;
    };
    const Lista listas[] = {
        {"dstAutoresProducao", "EN_COAUTOR", "RE_COAUTOR_PRODUCAO_RH", "SEQ_COAUTOR", true},
        {"dstPalavrasChaves", "EN_PLV_CHAVE", "RE_PLV_CHAVE_PRODUCAO_RH", "SEQ_PLV_CHAVE", false},
    };
    // Nothing, one, several out of order with a repeat, numbers without rows, every production.
    const QStringList selecoes = {"0", "12", "15,2,1,2", "1,3,12,40,400,401,9999", "*"};

    for (sqlite3* db : {sharedSample(), synth, grande}) {
        // All of the CV's production numbers, comma-separated, stand in for the "*" selection.
        const QString todas = column(db, "SELECT SEQ_PRODUCAO FROM EN_PRODUCAO_CIENTIF_TECNOL WHERE NRO_ID_TARQ = '" + kCv + "'").join(',');
        for (const Lista& l : listas) {
            // Keys that have an entity row; a link to a missing entity is not expected in the
            // output.
            const QStringList existentes = column(db, "SELECT " + l.key + " FROM " + l.entity + " WHERE NRO_ID_TARQ = '" + kCv + "'");
            // The entity table's columns in order; the query must return exactly these.
            const QStringList colunas = [&] {
                Statement st(db, "SELECT * FROM " + l.entity);
                QStringList nomes;
                for (int c = 0; c < st.columnCount(); ++c) nomes << st.columnName(c);
                return nomes;
            }();
            for (const QString& selecao : selecoes) {
                const QString filtro = selecao == "*" ? todas : selecao;
                SCOPED_TRACE((QString::fromLatin1(l.query) + " " + selecao + (db == synth ? " (synthetic)" : db == grande ? " (large statistics)" : " (sample)")).toStdString());
                // Example: "15,2,1,2" splits into four items. contains ignores the repeat, and
                // std::set sorts and deduplicates, so the expected list is ascending with each key
                // once.
                const QStringList escolhidas = filtro.split(',');
                std::set<qlonglong> esperado;
                Statement links(db, "SELECT SEQ_PRODUCAO, " + l.key + " FROM " + l.link + " WHERE NRO_ID_TARQ = :cv");
                links.bind("cv", kCv);
                while (links.step()) {
                    const qlonglong numero = links.value(1).toLongLong();
                    // Production numbers are compared as text with the items, so numbers such as
                    // 401 or 9999 that have no link rows add nothing.
                    if (escolhidas.contains(links.value(0).toString()) && (!l.onlyAboveZero || numero > 0)
                        && existentes.contains(QString::number(numero)))
                        esperado.insert(numero);
                }
                // Every selection except "0" must expect some rows, otherwise the comparison below
                // would pass on empty output.
                if (selecao != "0") {
                    EXPECT_FALSE(esperado.empty());
                }

                Statement st(db, SqlCatalogue::embedded().query("uDexDataModuloProducao", l.query).sql);
                st.bind("NROID", kCv);
                // The selection is bound as one comma-separated text, as the session passes
                // TipoFiltro.
                st.bind("TipoFiltro", filtro);
                QStringList nomes;
                // Column names are read from the prepared statement before any step.
                for (int c = 0; c < st.columnCount(); ++c) nomes << st.columnName(c);
                EXPECT_EQ(nomes, colunas);
                std::vector<qlonglong> obtido;
                while (st.step()) {
                    // Every returned row must belong to the session's CV.
                    EXPECT_EQ(st.value("NRO_ID_TARQ").toString(), kCv);
                    obtido.push_back(st.value(l.key).toLongLong());
                }
                // The rows must come in ascending key order with each key once, matching the
                // sorted set on all three databases.
                EXPECT_EQ(obtido, std::vector<qlonglong>(esperado.begin(), esperado.end()));
            }
        }
    }
    sqlite3_close(synth);
    sqlite3_close(grande);
}

} // namespace
