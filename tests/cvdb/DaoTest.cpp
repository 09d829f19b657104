// Datasets on the CV database: the database component and its nesting transactions, queries
// with write-through, the undo log of TtkvDataSet, session parameters, sorting, tables,
// apply-updates.
#include "support/DaoTestSupport.h"

#include "cvdb/DaoQuery.h"
#include "cvdb/utkvDataSet.h"
#include "cvdb/utkvUpdateSQL.h"

#include <QDateTime>
#include <QStringDecoder>

using namespace daotest;
using namespace plat;

namespace {

// The projects query of the projects module, opened for the sample session.
void abreProjetos(TtkvDataSet& q, TDAODatabase& db)
{
    q.SetDatabase(&db);
    q.LoadQuery(QStringLiteral("uDexDataModuloProjeto"), QStringLiteral("dstProjetoPesquisa"));
    AbreConsultaSessao(q, csNROID | csAno | csSeqAtiv | csFuncaoAtiv, 2);
}

QString nomeProjeto(TDAODatabase& db, int seq)
{
    return db.SelectValue(QStringLiteral("SELECT TXT_NOME_PROJETO FROM EN_PROJETO_PPG WHERE NRO_ID_TARQ=:id "
                                         "AND SEQ_ATIVIDADE=2 AND SEQ_FUNCAO_ATIV=4 AND SEQ_PROJETO=:s"),
                          {{QStringLiteral("id"), kCv}, {QStringLiteral("s"), seq}})
        .toString();
}

int contaProjetos(TDAODatabase& db)
{
    return db.SelectValue(QStringLiteral("SELECT count(*) FROM EN_PROJETO_PPG")).toInt();
}

} // namespace

// ---- Database component ------------------------------------------------------------------------

class DaoDatabaseTest : public CvFixture {};

// The test owns one reference to the database object. Attaching adds a reference and ReleaseHandle
// returns it, so the object must still answer after the component is gone.
TEST_F(DaoDatabaseTest, HoldsOneReferenceAndGivesItBack)
{
    QString error;
    // The returned object carries the test's own reference; the final release at the end of the
    // test gives it back.
    VitDatabase* vit = dao::OpenMemoryDatabaseObject(&error);
    ASSERT_NE(vit, nullptr);
    int refs = 0;
    {
        TDAODatabase other;
        other.AttachHandle(vit);
        EXPECT_TRUE(other.Connected());
        // Jet functions are there for every query text.
        EXPECT_EQ(other.SelectValue(QStringLiteral("SELECT Mid('abcdef', 2, 3)")).toString(), QStringLiteral("bcd"));
        // After release the component is disconnected, and Conecta cannot reconnect because it has
        // no handle left to use.
        other.ReleaseHandle();
        EXPECT_FALSE(other.Connected());
        EXPECT_THROW(other.Conecta(), EDAOError);
    }
    // Still open: the test's own reference is the last one.
    EXPECT_EQ(sqlite3_exec(static_cast<sqlite3*>(vit->sqlite), "SELECT 1", nullptr, nullptr, nullptr), SQLITE_OK);
    (void)refs;
    // Drops the last reference, which the test has held since OpenMemoryDatabaseObject.
    vit->base.vtbl->release(&vit->base);
}

TEST_F(DaoDatabaseTest, RefusesAnObjectThatIsNotADatabase)
{
    // A fake object whose release and retain do nothing and whose type-name callback reports a
    // picture. AttachHandle must check that name and reject the object before it keeps any
    // reference.
    VitObjectVtbl vt{[](VitObject*) {}, [](VitObject*) {}, [](VitObject*) -> const char* { return "VitPicture/1"; }};
    VitObject picture{&vt};
    TDAODatabase other;
    // The refusal comes as EDAOError, and the component stays disconnected rather than
    // half-attached.
    EXPECT_THROW(other.AttachHandle(&picture), EDAOError);
    EXPECT_FALSE(other.Connected());
}

// The component keeps a list of its open datasets in opening order, and CloseDataSets walks it
// from the end.
TEST_F(DaoDatabaseTest, CloseDataSetsClosesEveryOpenDatasetLastFirst)
{
    TDAOQuery a, b;
    for (TDAOQuery* q : {&a, &b}) {
        q->SetDatabase(&db);
        q->SetSQL(QStringLiteral("SELECT * FROM EN_PAIS"));
        q->Open();
    }
    ASSERT_EQ(db.DataSetCount(), 2);
    // Index 1 is the second query opened, so DataSets follows the order in which the datasets
    // opened.
    EXPECT_EQ(db.DataSets(1), &b);
    std::vector<TDataSet*> closed;
    a.AfterClose = [&](TDataSet& d) { closed.push_back(&d); };
    b.AfterClose = [&](TDataSet& d) { closed.push_back(&d); };
    // Both AfterClose handlers record their dataset, so the closing order can be checked against
    // the opening order.
    db.CloseDataSets();
    EXPECT_EQ(db.DataSetCount(), 0);
    ASSERT_EQ(closed.size(), 2u);
    // b opened last and closes first.
    EXPECT_EQ(closed[0], &b);
    EXPECT_FALSE(a.Active());
}

// Worked trace: BRA is changed at depth 1 and ARG at depth 2. The depth-2 rollback undoes only
// ARG, so BRA reads 'Brasil (A)' while ARG keeps 'Argentina'.
TEST_F(DaoDatabaseTest, NestedTransactionsInnerRollbackKeepsOuterWork)
{
    const QString antes = dump();
    db.StartTransaction();
    db.ExecSQL(QStringLiteral("UPDATE EN_PAIS SET DSC_ABREV='Brasil (A)' WHERE SGL_PAIS='BRA'"));
    db.StartTransaction();
    EXPECT_EQ(db.TransactionDepth(), 2);
    db.ExecSQL(QStringLiteral("UPDATE EN_PAIS SET DSC_ABREV='Argentina (B)' WHERE SGL_PAIS='ARG'"));
    db.Rollback();
    EXPECT_EQ(db.TransactionDepth(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT DSC_ABREV FROM EN_PAIS WHERE SGL_PAIS='BRA'")).toString(), QStringLiteral("Brasil (A)"));
    EXPECT_EQ(valor(QStringLiteral("SELECT DSC_ABREV FROM EN_PAIS WHERE SGL_PAIS='ARG'")).toString(), QStringLiteral("Argentina"));
    // Nothing reaches the file before the outermost commit.
    EXPECT_EQ(dumpOutraConexao(), antes);
    // Commit(true) at depth 1 ends the outermost level. Only now does the other connection's dump
    // change, and it shows the BRA edit but never the rolled-back ARG one.
    db.Commit(true);
    EXPECT_EQ(db.TransactionDepth(), 0);
    const QString depois = dumpOutraConexao();
    EXPECT_NE(depois, antes);
    EXPECT_TRUE(depois.contains(QStringLiteral("'Brasil (A)'")));
    EXPECT_FALSE(depois.contains(QStringLiteral("'Argentina (B)'")));
}

// A commit at depth 2 only merges its work into depth 1. The outer rollback must therefore undo
// both the delete and the inner insert.
TEST_F(DaoDatabaseTest, OuterRollbackUndoesCommittedInnerWork)
{
    const QString antes = dump();
    db.StartTransaction();
    db.ExecSQL(QStringLiteral("DELETE FROM EN_COAUTOR WHERE SEQ_COAUTOR=1"));
    db.StartTransaction();
    db.ExecSQL(QStringLiteral("INSERT INTO EN_PAIS (SGL_PAIS, DSC_ABREV) VALUES ('CHL', 'Chile')"));
    // Depth goes from 2 to 1 here; nothing is written yet.
    db.Commit();
    db.Rollback();
    EXPECT_EQ(db.TransactionDepth(), 0);
    EXPECT_EQ(dump(), antes);
    EXPECT_EQ(dumpOutraConexao(), antes);
}

// At depth 0 there is no level to end, so both calls must raise instead of being ignored.
TEST_F(DaoDatabaseTest, CommitOrRollbackWithoutTransactionRaises)
{
    EXPECT_THROW(db.Commit(), EDAOError);
    EXPECT_THROW(db.Rollback(), EDAOError);
}

// The guard opens a level when constructed. If it is destroyed while an exception unwinds and
// Commit was never reached, it rolls that level back.
TEST_F(DaoDatabaseTest, TransactionGuardRollsBackWhenAnErrorPasses)
{
    const QString antes = dump();
    try {
        TDAOTransaction t(db);
        db.ExecSQL(QStringLiteral("DELETE FROM EN_PAIS WHERE SGL_PAIS='CIV'"));
        // BRA already exists, so this insert fails inside ExecSQL. t.Commit is never reached, and
        // the guard's rollback also undoes the CIV delete above.
        db.ExecSQL(QStringLiteral("INSERT INTO EN_PAIS (SGL_PAIS, DSC_ABREV) VALUES ('BRA', 'Duplicado')"));
        t.Commit();
        FAIL() << "the duplicate key must fail";
    } catch (const EDAOError& e) {
        // The engine's error code travels with the exception.
        EXPECT_NE(e.ErrorCode(), 0);   // the engine's code travels with the error
    }
    EXPECT_EQ(db.TransactionDepth(), 0);
    EXPECT_EQ(dump(), antes);
}

// Releasing the handle with a level still open must undo that level, not commit it. The other
// connection still sees the dump taken before.
TEST_F(DaoDatabaseTest, ReleasingTheHandleRollsBackWhatWasLeftOpen)
{
    const QString antes = dumpOutraConexao();
    db.StartTransaction();
    db.ExecSQL(QStringLiteral("DELETE FROM EN_PAIS WHERE SGL_PAIS='CIV'"));
    // Depth falls to 0 even though neither Commit nor Rollback was called.
    db.ReleaseHandle();
    EXPECT_EQ(db.TransactionDepth(), 0);
    EXPECT_EQ(dumpOutraConexao(), antes);
}

// Each observer is called once per level that ends, with how it ended and the depth of the level
// that ended.
TEST_F(DaoDatabaseTest, ObserversHearEachLevelEndWithItsDepth)
{
    using F = TDAODatabase::TFimTransacao;
    std::vector<std::pair<F, int>> ouvidos;
    // The returned number identifies this observer for EsqueceObservadorTransacao.
    const int n = db.ObservaTransacoes([&](F fim, int nivel) { ouvidos.emplace_back(fim, nivel); });
    db.StartTransaction();
    db.StartTransaction();
    db.Commit();          // level 2 joins level 1
    db.StartTransaction();
    db.Rollback();        // level 2 undone
    db.Commit(true);      // level 1 reaches the database
    db.StartTransaction();
    db.ReleaseHandle();   // what was left open is undone
    // Trace: a commit at 2, a rollback at 2, the outer commit at 1, the open level 1 undone by
    // ReleaseHandle, and then Encerrada at depth 0 for the handle itself.
    const std::vector<std::pair<F, int>> esperado = {
        {F::Confirmada, 2}, {F::Desfeita, 2}, {F::Confirmada, 1}, {F::Desfeita, 1}, {F::Encerrada, 0}};
    EXPECT_EQ(ouvidos, esperado);
    db.EsqueceObservadorTransacao(n);
    ouvidos.clear();
    // The handle is released, so Commit fails. The forgotten observer must not hear anything.
    EXPECT_THROW(db.Commit(), EDAOError);
    EXPECT_TRUE(ouvidos.empty());
    // The component going tells the observers too.
    bool encerrada = false;
    {
        // A component destroyed without ever connecting still reports Encerrada to its observers
        // from its destructor.
        TDAODatabase outro;
        outro.ObservaTransacoes([&](F fim, int) { encerrada = fim == F::Encerrada; });
    }
    EXPECT_TRUE(encerrada);
}

// The value holds a quote, a semicolon and a comment marker. It must reach the row verbatim as a
// bound parameter, and EN_PAIS must still exist for the SELECT that follows.
TEST_F(DaoDatabaseTest, ValuesAreBoundNeverPasted)
{
    const QString nome = QStringLiteral("Côte d'Ivoire'); DROP TABLE EN_PAIS; --");
    db.ExecSQL(QStringLiteral("UPDATE EN_PAIS SET DSC_ABREV=:n WHERE SGL_PAIS=:s"),
               {{QStringLiteral("n"), nome}, {QStringLiteral("s"), QStringLiteral("CIV")}});
    EXPECT_EQ(valor(QStringLiteral("SELECT DSC_ABREV FROM EN_PAIS WHERE SGL_PAIS='CIV'")).toString(), nome);
    // Macros take identifiers only.
    EXPECT_THROW(db.ExecSQL(QStringLiteral("DELETE FROM %T"), {}, {{QStringLiteral("T"), QStringLiteral("EN_PAIS; --")}}),
                 EDAOError);
}

// ---- Queries: types, write-through -------------------------------------------------------------

class DaoQueryTest : public CvFixture {};

// Field types come from the declared column types of the loaded query. Sizes are checked only
// where the case gives a non-zero size.
TEST_F(DaoQueryTest, FieldTypesFollowTheDeclaredColumnTypes)
{
    TtkvDataSet q;
    q.SetDatabase(&db);
    q.LoadQuery(QStringLiteral("uDexDataModuloPrincipal"), QStringLiteral("dstPesquisador"));
    AbreConsultaSessao(q, csNROID);
    ASSERT_EQ(q.RecordCount(), 1);
    struct Caso { const char* campo; TFieldType tipo; int tamanho; };
    const Caso casos[] = {
        {"NRO_ID_TARQ", ftString, 16}, {"NME_RH", ftString, 60}, {"COD_RH", ftFloat, 0},
        {"DTA_NASC", ftDateTime, 0}, {"Nacionalidade", ftString, 255}, {"Ano", ftInteger, 0},
    };
    for (const Caso& c : casos) {
        const TField& f = q.FieldByName(QString::fromLatin1(c.campo));
        EXPECT_EQ(f.DataType(), c.tipo) << c.campo;
        if (c.tamanho) { EXPECT_EQ(f.Size(), c.tamanho) << c.campo; }
    }
    EXPECT_EQ(q.FieldByName(QStringLiteral("NME_RH")).AsString(), QStringLiteral("Marília Conceição D'Ávila Prates"));
    // Joined and computed columns are not written to the base table.
    EXPECT_EQ(q.BaseColumnOf(QStringLiteral("NME_RH")), QStringLiteral("NME_RH"));
    EXPECT_TRUE(q.BaseColumnOf(QStringLiteral("Nacionalidade")).isEmpty());
    EXPECT_TRUE(q.BaseColumnOf(QStringLiteral("TXT_EMAIL")).isEmpty());
}

// A column keeps its declared type only when every stored value fits it. Row 2 puts 'abc' in the
// INTEGER column N and 'ontem' in the DATETIME column D, so both become ftString.
TEST_F(DaoQueryTest, ValuesThatDoNotFitTheDeclaredTypeKeepTheirText)
{
    db.ExecSQL(QStringLiteral("CREATE TABLE T_TIPOS (K INTEGER PRIMARY KEY, N INTEGER, S SMALLINT, D DATETIME, "
                              "H DATETIME, V VARCHAR(3), B BLOB)"));
    db.ExecSQL(QStringLiteral("INSERT INTO T_TIPOS VALUES (1, 5, 100000, '2003-01-02', '2003-01-02 10:20:30', 'abcdef', x'00ff')"));
    db.ExecSQL(QStringLiteral("INSERT INTO T_TIPOS VALUES (2, 'abc', 7, 'ontem', '2004-05-06 00:00:00', NULL, NULL)"));
    TDAOQuery q;
    q.SetDatabase(&db);
    // printf pads 'x' to 300 characters, long enough for the text to become ftMemo. The literal
    // 1.5 has no declared type and reads as ftFloat.
    q.SetSQL(QStringLiteral("SELECT T.*, printf('%300s', 'x') AS LONGO, 1.5 AS R FROM T_TIPOS T ORDER BY K"));
    // Key K lets Post locate row 2 in T_TIPOS when the edit below is written.
    q.SetBaseTable(QStringLiteral("T_TIPOS"), {QStringLiteral("K")});
    q.Open();
    struct Caso { const char* campo; TFieldType tipo; };
    // S is SMALLINT but holds 100000, beyond the 16-bit range, so it is expected as ftInteger. H
    // holds only valid date-times and stays ftDateTime.
    for (const Caso& c : {Caso{"N", ftString}, Caso{"S", ftInteger}, Caso{"D", ftString}, Caso{"H", ftDateTime},
                          Caso{"V", ftString}, Caso{"B", ftBlob}, Caso{"LONGO", ftMemo}, Caso{"R", ftFloat}})
        EXPECT_EQ(q.FieldByName(QString::fromLatin1(c.campo)).DataType(), c.tipo) << c.campo;
    q.First();
    // Since N is text, the integer 5 in row 1 reads as "5".
    EXPECT_EQ(q.FieldByName(QStringLiteral("N")).AsString(), QStringLiteral("5"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("S")).AsInteger(), 100000);
    EXPECT_EQ(q.FieldByName(QStringLiteral("V")).AsString(), QStringLiteral("abcdef"));   // longer than declared: kept whole
    EXPECT_EQ(q.FieldByName(QStringLiteral("B")).AsBytes(), QByteArray("\x00\xff", 2));
    EXPECT_EQ(q.FieldByName(QStringLiteral("LONGO")).AsString().size(), 300);
    q.Next();
    EXPECT_EQ(q.FieldByName(QStringLiteral("N")).AsString(), QStringLiteral("abc"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("D")).AsString(), QStringLiteral("ontem"));
    // A column whose dates carry a time writes them back with it, also at midnight.
    q.Edit();
    q.FieldByName(QStringLiteral("H")).SetAsDateTime(QDateTime(QDate(2005, 1, 1), QTime(0, 0)));
    q.Post();
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT H FROM T_TIPOS WHERE K=2")).toString(), QStringLiteral("2005-01-01 00:00:00"));
}

// Texts come as the database holds them, whatever their characters: a U+FEFF stays where it
// stands (at the start or after other letters), and bytes that are no UTF-8 read as Qt's
// decoder reads them (U+FFFD), the rest of the text kept.
TEST_F(DaoQueryTest, TextsKeepEveryCharacter)
{
    // Each case stores raw bytes and gives the text expected back, or null where the expected text
    // is whatever Qt's UTF-8 decoder makes of the same bytes.
    struct Caso {
        const char* hex;
        const char* esperado;   // UTF-8; null: as Qt's decoder reads the bytes
    };
    const Caso casos[] = {
        {"616263", "abc"},
        {"C3A7C3A36F", "ção"},
        {"416EC3A16C697365206465206461646F73", "Análise de dados"},
        {"EFBBBF616263", "\xEF\xBB\xBF" "abc"},
        {"61EFBBBF62", "a\xEF\xBB\xBF" "b"},
        {"61F09F988062", "a😀b"},
        {"E282AC2031", "€ 1"},
        {"61FF62", "a\xEF\xBF\xBD" "b"},
        {"C080", nullptr},
        {"EDA080", nullptr},
        {"61C3", nullptr},
        {"C3A7E282", nullptr},
        {"F4908080", nullptr},
    };
    db.ExecSQL(QStringLiteral("CREATE TABLE T_TEXTOS (K INTEGER PRIMARY KEY, V VARCHAR(40))"));
    for (int k = 0; k < int(std::size(casos)); ++k)
        db.ExecSQL(QStringLiteral("INSERT INTO T_TEXTOS VALUES (%1, CAST(x'%2' AS TEXT))").arg(k).arg(QString::fromLatin1(casos[k].hex)));
    TDAOQuery q;
    q.SetDatabase(&db);
    q.SetSQL(QStringLiteral("SELECT V FROM T_TEXTOS ORDER BY K"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), int(std::size(casos)));
    for (const Caso& c : casos) {
        // (QString::fromUtf8 would drop the byte order mark the case expects)
        const QString esperado = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)
                                     .decode(c.esperado ? QByteArray(c.esperado) : QByteArray::fromHex(c.hex));
        EXPECT_EQ(q.FieldByName(QStringLiteral("V")).AsString(), esperado) << c.hex;
        // Rows come in K order, matching the order of the cases, so Next pairs each row with its
        // case.
        q.Next();
    }
}

// The post must write the one changed base column. The field with no base column keeps its new
// value only in the dataset.
TEST_F(DaoQueryTest, EditWritesOnlyChangedBaseColumns)
{
    TtkvDataSet q;
    q.SetDatabase(&db);
    q.LoadQuery(QStringLiteral("uDexDataModuloPrincipal"), QStringLiteral("dstPesquisador"));
    AbreConsultaSessao(q, csNROID);
    const QString antes = dump();
    q.Edit();
    q.FieldByName(QStringLiteral("NME_CITACAO_BIBLIOG")).SetAsString(QStringLiteral("D'ÁVILA PRATES, M. C."));
    q.FieldByName(QStringLiteral("Nacionalidade")).SetAsString(QStringLiteral("só na memória"));
    q.Post();
    EXPECT_EQ(valor(QStringLiteral("SELECT NME_CITACAO_BIBLIOG FROM EN_RECURSO_HUMANO WHERE NRO_ID_TARQ='7730512946813827'")).toString(),
              QStringLiteral("D'ÁVILA PRATES, M. C."));
    // Only that one cell changed in the whole database.
    QStringList a = antes.split(QLatin1Char('\n')), b = dump().split(QLatin1Char('\n'));
    ASSERT_EQ(a.size(), b.size());
    int diferentes = 0;
    for (int i = 0; i < a.size(); ++i) diferentes += a[i] != b[i];
    EXPECT_EQ(diferentes, 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Nacionalidade")).AsString(), QStringLiteral("só na memória"));
}

// dstFormacoes is loaded without a base table. Post and Delete must both raise EDatabaseError
// before any SQL reaches the database.
TEST_F(DaoQueryTest, AQueryWithoutBaseTableRefusesToWrite)
{
    TDAOQuery q;
    q.SetDatabase(&db);
    q.LoadQuery(QStringLiteral("uDexDataModuloPrincipal"), QStringLiteral("dstFormacoes"));
    q.ParamByName(QStringLiteral("nroId")).SetAsString(kCv);
    q.Open();
    ASSERT_GT(q.RecordCount(), 0);
    const QString antes = dump();
    q.Edit();
    q.FieldByName(QStringLiteral("ANO_TER_FORM")).SetAsString(QStringLiteral("1900"));
    EXPECT_THROW(q.Post(), EDatabaseError);
    // After a failed Post the record stays in dsEdit, so the caller can fix it or Cancel.
    EXPECT_EQ(q.State(), dsEdit);
    q.Cancel();
    EXPECT_THROW(q.Delete(), EDatabaseError);
    EXPECT_EQ(dump(), antes);
}

// SEQ_PROJETO 3 belongs to another project in the table, so the UPDATE breaks the primary key and
// raises EDAOError.
TEST_F(DaoQueryTest, AWriteTheDatabaseRefusesLeavesItUnchangedAndTheRowInEdit)
{
    TtkvDataSet q;
    abreProjetos(q, db);
    const QString antes = dump();
    // Changing the key onto another project's key: the primary key refuses it.
    q.First();
    q.Edit();
    q.FieldByName(QStringLiteral("SEQ_PROJETO")).SetAsInteger(3);
    EXPECT_THROW(q.Post(), EDAOError);
    EXPECT_EQ(q.State(), dsEdit);
    q.Cancel();
    EXPECT_EQ(dump(), antes);
    // A refused write adds nothing to the undo log and leaves no transaction open.
    EXPECT_EQ(q.ContaAlteracoes(), 0);
    EXPECT_EQ(db.TransactionDepth(), 0);
}

// The deleted row no longer matches the key the query read, so the update finds no row. Post
// raises instead of writing. The table's 3 projects minus the deleted one leave 2, with nothing
// re-inserted.
TEST_F(DaoQueryTest, ARowChangedBehindTheQueryIsNotOverwritten)
{
    TtkvDataSet q;
    abreProjetos(q, db);
    db.ExecSQL(QStringLiteral("DELETE FROM EN_PROJETO_PPG WHERE SEQ_PROJETO=1"));
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQ_PROJETO"), 1));
    q.Edit();
    q.FieldByName(QStringLiteral("TXT_NOME_PROJETO")).SetAsString(QStringLiteral("X"));
    EXPECT_THROW(q.Post(), EDatabaseError);
    q.Cancel();
    EXPECT_EQ(contaProjetos(db), 2);
}

TEST_F(DaoQueryTest, MissingParameterAndMissingValueKeepTheQueryClosed)
{
    TtkvDataSet q;
    q.SetDatabase(&db);
    q.LoadQuery(QStringLiteral("uDexDataModuloProjeto"), QStringLiteral("dstMaximoProjeto"));
    // Flag 8 names pCodInst, which this query lacks.
    EXPECT_THROW(AbreConsultaSessao(q, csNROID | csCodInst), EDatabaseError);
    EXPECT_FALSE(q.Active());
    // pFuncaoAtiv was never given.
    EXPECT_THROW(AbreConsultaSessao(q, csNROID | csSeqAtiv), EDatabaseError);
    EXPECT_FALSE(q.Active());
    // With all the parameters bound the query opens, and Maximo reads 3 from the sample.
    AbreConsultaSessao(q, csNROID | csSeqAtiv | csFuncaoAtiv);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Maximo")).AsInteger(), 3);
}

TEST_F(DaoQueryTest, SessionFlagsBindTheirSlots)
{
    // Flag 2 with a year count of 2 sets Ano1 and Ano2 to the base year, and no more.
    TtkvDataSet q;
    q.SetDatabase(&db);
    q.SetSQL(QStringLiteral("SELECT :NROID AS A, :Ano1 AS B, :Ano2 AS C, :pSeqAtiv AS D, :pCodInst AS E, "
                            ":pCodCurso AS F, :pFuncaoAtiv AS G, :NROID2 AS H"));
    // The flags sum to 223, leaving out 32. Each flag set binds its own parameters, and the year
    // count of 2 fills Ano1 and Ano2 with the base year 2003.
    AbreConsultaSessao(q, 1 | 2 | 4 | 8 | 16 | 64 | 128, 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("A")).AsString(), kCv);
    EXPECT_EQ(q.FieldByName(QStringLiteral("B")).AsString(), QStringLiteral("2003"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("C")).AsString(), QStringLiteral("2003"));
    // pSeqAtiv is bound as an integer, not as text, so the selected column has type ftInteger.
    EXPECT_EQ(q.FieldByName(QStringLiteral("D")).DataType(), ftInteger);
    EXPECT_EQ(q.FieldByName(QStringLiteral("D")).AsInteger(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("E")).AsString(), QStringLiteral("000000008841"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("F")).AsString(), QStringLiteral("31004016"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("G")).AsInteger(), 4);
    EXPECT_EQ(q.FieldByName(QStringLiteral("H")).AsString(), kCv);

    TtkvDataSet tres;
    tres.SetDatabase(&db);
    tres.SetSQL(QStringLiteral("SELECT :Ano1 AS A, :Ano2 AS B, :Ano3 AS C"));
    // A year count of 2 binds Ano1 and Ano2 only. Ano3 stays unbound and the open fails; with a
    // count of 3 all three get 2003.
    EXPECT_THROW(AbreConsultaSessao(tres, csAno, 2), EDatabaseError);   // Ano3 left unbound
    AbreConsultaSessao(tres, csAno, 3);
    EXPECT_EQ(tres.FieldByName(QStringLiteral("C")).AsString(), QStringLiteral("2003"));
}

// Of the 3 projects in EN_PROJETO_PPG, the session query returns these 2. They are sorted here so
// the check does not depend on the query's row order.
TEST_F(DaoQueryTest, ProjectsOfTheBaseYear)
{
    TtkvDataSet q;
    abreProjetos(q, db);
    QStringList nomes;
    for (q.First(); !q.Eof(); q.Next()) nomes << q.FieldByName(QStringLiteral("TXT_NOME_PROJETO")).AsString();
    nomes.sort();
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("Bancos de dados móveis para o semiárido"),
                                  QStringLiteral("Mineração de dados educacionais")}));
}

TEST_F(DaoQueryTest, MacroNamesTheTable)
{
    TtkvDataSet q;
    q.SetDatabase(&db);
    q.LoadQuery(QStringLiteral("uDexDataModuloPrincipal"), QStringLiteral("dstTabelasEmFlat"));
    // The query text holds the NomeTabela macro. Opening before it has a value raises EDAOError
    // from the database layer.
    EXPECT_THROW(q.Open(), EDAOError);   // no table named yet
    // SetMacro itself rejects text that is not a single identifier, so nothing with a WHERE clause
    // reaches the SQL.
    EXPECT_THROW(q.SetMacro(QStringLiteral("NomeTabela"), QStringLiteral("EN_PAIS WHERE 1=1")), EDatabaseError);
    q.SetMacro(QStringLiteral("NomeTabela"), QStringLiteral("EN_NIVEL_CURSO"));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 11);
}

TEST_F(DaoQueryTest, SortToggleAscDescAsc)
{
    TtkvDataSet q;
    abreProjetos(q, db);
    auto primeiro = [&] {
        q.First();
        return q.FieldByName(QStringLiteral("TXT_NOME_PROJETO")).AsString();
    };
    const QString coluna = QStringLiteral("TXT_NOME_PROJETO");
    const QString a = QStringLiteral("Bancos de dados móveis para o semiárido");
    const QString m = QStringLiteral("Mineração de dados educacionais");
    // Sorting a new column starts ascending, and each repeat on the same column flips the
    // direction. SortText shows the current column and direction.
    AlternaOrdemConsulta(coluna, q);
    EXPECT_EQ(q.SortText(), coluna + QStringLiteral(" asc"));
    EXPECT_EQ(primeiro(), a);
    AlternaOrdemConsulta(coluna, q);
    EXPECT_EQ(q.SortText(), coluna + QStringLiteral(" desc"));
    EXPECT_EQ(primeiro(), m);
    AlternaOrdemConsulta(coluna, q);
    EXPECT_EQ(q.SortText(), coluna + QStringLiteral(" asc"));
    EXPECT_EQ(primeiro(), a);
    // Another column starts ascending.
    AlternaOrdemConsulta(QStringLiteral("ANO_INIC"), q);
    EXPECT_EQ(q.SortText(), QStringLiteral("ANO_INIC asc"));
    EXPECT_EQ(primeiro(), a);
    // A column the query lacks: sort cleared, query open unsorted.
    AlternaOrdemConsulta(QStringLiteral("NAO_EXISTE"), q);
    EXPECT_TRUE(q.SortText().isEmpty());
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(q.RecordCount(), 2);
}

TEST_F(DaoQueryTest, SortComparesTextWithoutCase)
{
    TDAOQuery q;
    q.SetDatabase(&db);
    // By byte order 'C' would come before 'b'. Ignoring case gives A, b, C.
    q.SetSQL(QStringLiteral("SELECT 'b' AS T UNION ALL SELECT 'A' UNION ALL SELECT 'C'"));
    q.SetSortText(QStringLiteral("T asc"));
    q.Open();
    QStringList v;
    for (q.First(); !q.Eof(); q.Next()) v << q.FieldByName(QStringLiteral("T")).AsString();
    EXPECT_EQ(v, (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("C")}));
}

TEST_F(DaoQueryTest, DatesComeAsDateTimeAndGoBackInTheirForm)
{
    TtkvDataSet q;
    q.SetDatabase(&db);
    q.LoadQuery(QStringLiteral("uDexDataModuloPrincipal"), QStringLiteral("dstPesquisador"));
    AbreConsultaSessao(q, csNROID);
    const TField& nasc = q.FieldByName(QStringLiteral("DTA_NASC"));
    ASSERT_FALSE(nasc.IsNull());
    const QVariant bruto = valor(QStringLiteral("SELECT DTA_NASC FROM EN_RECURSO_HUMANO WHERE NRO_ID_TARQ='7730512946813827'"));
    // The stored text may carry more than a date, so only its first 10 characters, read as
    // yyyy-MM-dd, are compared with the field's date part.
    EXPECT_EQ(nasc.AsDateTime().date(), QDate::fromString(bruto.toString().left(10), QStringLiteral("yyyy-MM-dd")));
    q.Edit();
    q.FieldByName(QStringLiteral("DTA_NASC")).SetAsDateTime(QDateTime(QDate(1961, 2, 28), QTime(0, 0)));
    // This column's values have no time, so the write goes back as a bare date. Compare H in
    // T_TIPOS, which keeps 00:00:00.
    q.Post();
    EXPECT_EQ(valor(QStringLiteral("SELECT DTA_NASC FROM EN_RECURSO_HUMANO WHERE NRO_ID_TARQ='7730512946813827'")).toString(),
              QStringLiteral("1961-02-28"));
    // Undo writes back the original stored value, so the raw QVariant matches exactly, not only
    // its date.
    q.DesfazAlteracoes();
    EXPECT_EQ(valor(QStringLiteral("SELECT DTA_NASC FROM EN_RECURSO_HUMANO WHERE NRO_ID_TARQ='7730512946813827'")), bruto);
}

// ---- Change log and undo ------------------------------------------------------------------------

class DaoUndoTest : public CvFixture {};

TEST_F(DaoUndoTest, LogHasTheQueryFieldsPlusStatusAndBookmark)
{
    TtkvDataSet q;
    abreProjetos(q, db);
    // The log is a client dataset that opens with the query and holds one entry per changed
    // record.
    TClientDataSet& log = q.LogAlteracoes();
    ASSERT_TRUE(log.Active());
    // The log has the query's fields in the same order and types, plus STATUS and BMK at the end,
    // indexed by idxBMK. The log's own change log is off.
    EXPECT_EQ(log.FieldCount(), q.FieldCount() + 2);
    EXPECT_EQ(log.Fields(log.FieldCount() - 2).FieldName(), QStringLiteral("STATUS"));
    EXPECT_EQ(log.Fields(log.FieldCount() - 1).FieldName(), QStringLiteral("BMK"));
    EXPECT_EQ(log.FieldByName(QStringLiteral("STATUS")).DataType(), ftSmallint);
    EXPECT_EQ(log.FieldByName(QStringLiteral("BMK")).DataType(), ftInteger);
    EXPECT_EQ(log.IndexName(), QStringLiteral("idxBMK"));
    EXPECT_FALSE(log.LogChanges());
    for (int i = 0; i < q.FieldCount(); ++i) {
        EXPECT_EQ(log.Fields(i).FieldName(), q.Fields(i).FieldName());
        EXPECT_EQ(log.Fields(i).DataType(), q.Fields(i).DataType());
    }
    // Closing the query closes the log and drops its field definitions, so a reopen builds them
    // again from the new fields.
    q.Close();
    EXPECT_FALSE(log.Active());
    EXPECT_EQ(log.FieldDefs().Count(), 0);
}

TEST_F(DaoUndoTest, EditTwiceThenUndoRestoresTheValuesBeforeTheFirstEdit)
{
    TtkvDataSet q;
    abreProjetos(q, db);
    const QString antes = dump();
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQ_PROJETO"), 2));
    // The second name holds an apostrophe, which must survive the write.
    for (const char* nome : {"Primeira edição", "Segunda edição d'água"}) {
        q.Edit();
        q.FieldByName(QStringLiteral("TXT_NOME_PROJETO")).SetAsString(QString::fromUtf8(nome));
        q.FieldByName(QStringLiteral("NRO_DOUTORADO")).SetAsInteger(7);
        q.Post();
    }
    EXPECT_EQ(nomeProjeto(db, 2), QStringLiteral("Segunda edição d'água"));
    TClientDataSet& log = q.LogAlteracoes();
    // Two posts on one record give a single log entry. Its STATUS is 2 and its values are those
    // before the first edit, not before the second.
    ASSERT_EQ(log.RecordCount(), 1);
    log.First();
    EXPECT_EQ(log.FieldByName(QStringLiteral("STATUS")).AsInteger(), 2);
    EXPECT_EQ(log.FieldByName(QStringLiteral("TXT_NOME_PROJETO")).AsString(), QStringLiteral("Mineração de dados educacionais"));
    // Undo writes the logged values back to the database and to the record, and it empties the
    // log.
    q.DesfazAlteracoes();
    EXPECT_EQ(q.ContaAlteracoes(), 0);
    EXPECT_EQ(dump(), antes);
    EXPECT_EQ(q.FieldByName(QStringLiteral("TXT_NOME_PROJETO")).AsString(), QStringLiteral("Mineração de dados educacionais"));
}

TEST_F(DaoUndoTest, InsertEditDeleteLeavesAnEmptyLogAndUndoChangesNothing)
{
    TtkvDataSet q;
    abreProjetos(q, db);
    const QString antes = dump();
    // The new row must carry the session key columns so it belongs to the same project set. The
    // table then holds 4 rows.
    q.Append();
    q.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsString(kCv);
    q.FieldByName(QStringLiteral("SEQ_ATIVIDADE")).SetAsInteger(2);
    q.FieldByName(QStringLiteral("SEQ_FUNCAO_ATIV")).SetAsInteger(4);
    q.FieldByName(QStringLiteral("SEQ_PROJETO")).SetAsInteger(9);
    q.FieldByName(QStringLiteral("ANO_INIC")).SetAsString(QStringLiteral("2003"));
    q.Post();
    EXPECT_EQ(contaProjetos(db), 4);
    EXPECT_EQ(q.ContaAlteracoes(), 1);
    q.Edit();
    q.FieldByName(QStringLiteral("TXT_NOME_PROJETO")).SetAsString(QStringLiteral("Novo"));
    q.Post();
    // Editing a record that the log already holds as inserted does not add a second entry.
    EXPECT_EQ(q.ContaAlteracoes(), 1);
    // Deleting the inserted record removes its row and its log entry, so the count falls to 0.
    // Undo finds nothing to do.
    q.Delete();
    EXPECT_EQ(q.ContaAlteracoes(), 0);
    EXPECT_EQ(dump(), antes);
    q.DesfazAlteracoes();
    EXPECT_EQ(dump(), antes);
    EXPECT_EQ(q.RecordCount(), 2);
}

TEST_F(DaoUndoTest, EditInsertDeleteThenUndoRestoresTheDatabaseExactly)
{
    TtkvDataSet q;
    abreProjetos(q, db);
    const QString antes = dump();
    // Edit one project (also its key), insert a new one, delete another.
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQ_PROJETO"), 1));
    q.Edit();
    q.FieldByName(QStringLiteral("SEQ_PROJETO")).SetAsInteger(11);
    q.FieldByName(QStringLiteral("DSC_PROJETO")).Clear();
    q.Post();
    q.Append();
    q.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsString(kCv);
    q.FieldByName(QStringLiteral("SEQ_ATIVIDADE")).SetAsInteger(2);
    q.FieldByName(QStringLiteral("SEQ_FUNCAO_ATIV")).SetAsInteger(4);
    // Restoring the edited row to key 1 can only succeed once the inserted row holding key 1 is
    // gone. The exact dump check depends on that order.
    q.FieldByName(QStringLiteral("SEQ_PROJETO")).SetAsInteger(1);   // the key the edit freed
    q.FieldByName(QStringLiteral("TXT_NOME_PROJETO")).SetAsString(QStringLiteral("Ocupa a chave antiga"));
    q.Post();
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQ_PROJETO"), 2));
    q.Delete();
    // Three different records are logged: the edit, the insert and the delete.
    EXPECT_EQ(q.ContaAlteracoes(), 3);
    EXPECT_NE(dump(), antes);
    q.DesfazAlteracoes();
    EXPECT_EQ(q.ContaAlteracoes(), 0);
    EXPECT_EQ(dump(), antes);
    EXPECT_EQ(dumpOutraConexao(), antes);
    EXPECT_EQ(q.RecordCount(), 2);
}

// The query joins the production title to RE_PROJETO_PRODUCAO rows for project 1. Deleting one row
// and undoing it shows which columns the undo rebuilds.
TEST_F(DaoUndoTest, DeleteThenUndoWithATableNameRecreatesOnlyTheTablesFields)
{
    TtkvDataSet q;
    q.SetDatabase(&db);
    q.LoadQuery(QStringLiteral("uDexDataModuloProjeto"), QStringLiteral("dstProjetoProducao"));
    q.ParamByName(QStringLiteral("pSeqProjeto")).SetAsInteger(1);
    AbreConsultaSessao(q, csNROID | csAno | csSeqAtiv | csFuncaoAtiv, 1);
    ASSERT_GT(q.RecordCount(), 0);
    const QString antes = dump();
    q.First();
    const QVariant seq = q.FieldByName(QStringLiteral("SEQ_PRODUCAO")).AsVariant();
    const QString titulo = q.FieldByName(QStringLiteral("Titulo_Producao")).AsString();
    ASSERT_FALSE(titulo.isEmpty());
    q.Delete();
    EXPECT_NE(dump(), antes);
    // With a table name, undo recreates only that table's columns. The joined title is not
    // restored in the dataset, but the database dump matches again.
    q.DesfazAlteracoes(QStringLiteral("RE_PROJETO_PRODUCAO"));
    EXPECT_EQ(dump(), antes);
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQ_PRODUCAO"), seq));
    EXPECT_TRUE(q.FieldByName(QStringLiteral("Titulo_Producao")).IsNull());   // not a field of the table
    EXPECT_EQ(q.FieldByName(QStringLiteral("SEQ_PROJETO")).AsInteger(), 1);

    // Without a table name the joined values come back too (in memory; the table gets its own).
    q.Close();
    AbreConsultaSessao(q, csNROID | csAno | csSeqAtiv | csFuncaoAtiv, 1);
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQ_PRODUCAO"), seq));
    q.Delete();
    // Without a table name, the logged values of every field, joined ones included, go back into
    // the dataset record.
    q.DesfazAlteracoes();
    EXPECT_EQ(dump(), antes);
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQ_PRODUCAO"), seq));
    EXPECT_EQ(q.FieldByName(QStringLiteral("Titulo_Producao")).AsString(), titulo);
}

TEST_F(DaoUndoTest, UndoWithAnUnknownTableNameRaisesAndKeepsTheLog)
{
    TtkvDataSet q;
    abreProjetos(q, db);
    q.First();
    q.Delete();
    // An unknown table raises EDAOError before anything changes, and the log keeps its one entry.
    EXPECT_THROW(q.DesfazAlteracoes(QStringLiteral("NAO_EXISTE")), EDAOError);
    EXPECT_EQ(q.ContaAlteracoes(), 1);
    // The table name matches in any case. The deleted project comes back and the table holds 3
    // again.
    q.DesfazAlteracoes(QStringLiteral("en_projeto_ppg"));
    EXPECT_EQ(contaProjetos(db), 3);
}

TEST_F(DaoUndoTest, UndoWorksWhatEverTheCursorOrderAndFilter)
{
    TtkvDataSet q;
    abreProjetos(q, db);
    const QString antes = dump();
    // Ascending by name, each rename to a Z-name sends the row to the end. So First reaches a
    // different project each time.
    AlternaOrdemConsulta(QStringLiteral("TXT_NOME_PROJETO"), q);
    // Each edit moves the row to the other end of the sorted view.
    q.First();
    q.Edit();
    q.FieldByName(QStringLiteral("TXT_NOME_PROJETO")).SetAsString(QStringLiteral("Zebra"));
    q.Post();
    q.First();
    EXPECT_NE(q.FieldByName(QStringLiteral("TXT_NOME_PROJETO")).AsString(), QStringLiteral("Zebra"));
    q.Edit();
    q.FieldByName(QStringLiteral("TXT_NOME_PROJETO")).SetAsString(QStringLiteral("Zorro"));
    q.Post();
    EXPECT_EQ(q.ContaAlteracoes(), 2);
    // A filter hides one of them: the undo reaches it all the same.
    q.SetFilter(QStringLiteral("SEQ_PROJETO = 1"));
    q.SetFiltered(true);
    q.DesfazAlteracoes();
    EXPECT_EQ(dump(), antes);
    EXPECT_TRUE(q.Filtered());
    EXPECT_EQ(q.RecordCount(), 1);
}

TEST_F(DaoUndoTest, ClearKeepsTheChangesAndEmptiesTheLog)
{
    TtkvDataSet q;
    abreProjetos(q, db);
    q.First();
    q.Edit();
    q.FieldByName(QStringLiteral("TXT_NOME_PROJETO")).SetAsString(QStringLiteral("Pendente"));
    // LimpaAlteracoes first posts the pending edit to the database and then empties the log. The
    // change stays, and the later undo has nothing to restore.
    LimpaAlteracoes(q);   // posts the pending edit
    EXPECT_EQ(q.State(), dsBrowse);
    EXPECT_EQ(q.ContaAlteracoes(), 0);
    const QString depois = dump();
    EXPECT_TRUE(depois.contains(QStringLiteral("'Pendente'")));
    DesfazAlteracoes(q);
    EXPECT_EQ(dump(), depois);
}

TEST_F(DaoUndoTest, LoggingOffLogsNothing)
{
    TtkvDataSet q;
    abreProjetos(q, db);
    // With logging off the post still writes through but adds no log entry. Turning logging back
    // on does not recover that edit.
    q.SetRegistraAlteracoes(false);
    q.First();
    q.Edit();
    q.FieldByName(QStringLiteral("TXT_NOME_PROJETO")).SetAsString(QStringLiteral("Sem registro"));
    q.Post();
    EXPECT_EQ(q.ContaAlteracoes(), 0);
    q.SetRegistraAlteracoes(true);
    q.DesfazAlteracoes();
    EXPECT_TRUE(dump().contains(QStringLiteral("'Sem registro'")));
}

TEST_F(DaoUndoTest, CloseForgetsTheLog)
{
    TtkvDataSet q;
    abreProjetos(q, db);
    q.First();
    q.Delete();
    EXPECT_EQ(q.ContaAlteracoes(), 1);
    // Close empties the log. The reopened query starts with none, so undo cannot bring back the
    // deleted project and the count stays 2.
    q.Close();
    EXPECT_EQ(q.ContaAlteracoes(), 0);
    AbreConsultaSessao(q, csNROID | csAno | csSeqAtiv | csFuncaoAtiv, 2);
    EXPECT_EQ(q.ContaAlteracoes(), 0);
    q.DesfazAlteracoes();
    EXPECT_EQ(contaProjetos(db), 2);
}

// ---- Tables ------------------------------------------------------------------------------------

class DaoTableTest : public CvFixture {};

TEST_F(DaoTableTest, OpensInIndexOrderFindsKeysAndWritesThrough)
{
    TDAOTable t;
    t.SetDatabase(&db);
    t.SetTableName(QStringLiteral("EN_COAUTOR"));
    // The table opens in the order of the named index. IndexFields lists its columns, and the
    // first row belongs to kOutroCv.
    t.SetIndexName(QStringLiteral("IX_EN_COAUTOR_NOME"));
    t.Open();
    EXPECT_EQ(t.IndexFields(), (QStringList{QStringLiteral("NRO_ID_TARQ"), QStringLiteral("NME_COAUTOR")}));
    t.First();
    EXPECT_EQ(t.FieldByName(QStringLiteral("NRO_ID_TARQ")).AsString(), kOutroCv);
    t.Close();

    // PrimaryKey selects the table's key. FindKey takes the key values in index order and moves to
    // the matching row, returning false when none matches.
    t.SetIndexName(QStringLiteral("PrimaryKey"));
    t.Open();
    ASSERT_TRUE(t.FindKey({kCv, 10}));
    EXPECT_EQ(t.FieldByName(QStringLiteral("NME_COAUTOR")).AsString(), QStringLiteral("Émerson D'Oliveira Paes"));
    EXPECT_FALSE(t.FindKey({kCv, 99}));
    t.Edit();
    t.FieldByName(QStringLiteral("NME_CITACAO_BIBLIOGRAFICA")).SetAsString(QStringLiteral("D'OLIVEIRA PAES, E."));
    t.Post();
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT NME_CITACAO_BIBLIOGRAFICA FROM EN_COAUTOR WHERE SEQ_COAUTOR=10 "
                                            "AND NRO_ID_TARQ=:id"), {{QStringLiteral("id"), kCv}}).toString(),
              QStringLiteral("D'OLIVEIRA PAES, E."));
    // An index name the table does not have is refused at Open.
    EXPECT_THROW({ TDAOTable u; u.SetDatabase(&db); u.SetTableName(QStringLiteral("EN_COAUTOR"));
                   u.SetIndexName(QStringLiteral("NAO_EXISTE")); u.Open(); }, EDAOError);
}

TEST_F(DaoTableTest, InsertTakesTheDatabaseDefaults)
{
    TDAOTable t;
    t.SetDatabase(&db);
    t.SetTableName(QStringLiteral("EN_INSTITUICAO_OUTRA"));
    t.Open();
    t.Append();
    t.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsString(kCv);
    t.FieldByName(QStringLiteral("COD_INST_OUTRA")).SetAsString(QStringLiteral("000400000990"));
    t.FieldByName(QStringLiteral("NME_INST")).SetAsString(QStringLiteral("Instituto"));
    t.Post();
    // STA_AGENCIA_FOMENTO was never set. Reading "N" after Post shows the record was refreshed
    // with the value the database filled in.
    EXPECT_EQ(t.FieldByName(QStringLiteral("STA_AGENCIA_FOMENTO")).AsString(), QStringLiteral("N"));
}

// ---- Apply-updates ------------------------------------------------------------------------------

class DaoApplyTest : public CvFixture {
protected:
    // A list of co-authors whose changes go to EN_COAUTOR.
    void carrega(TClientDataSet& t)
    {
        // The client dataset mirrors two columns of EN_COAUTOR for kCv. CODE is required and holds
        // SEQ_COAUTOR; TEXT holds the name.
        t.FieldDefs().Add(QStringLiteral("CODE"), ftInteger, 0, true);
        t.FieldDefs().Add(QStringLiteral("TEXT"), ftString, 60);
        t.CreateDataSet();
        auto st = db.Prepare(QStringLiteral("SELECT SEQ_COAUTOR, NME_COAUTOR FROM EN_COAUTOR WHERE NRO_ID_TARQ=:id"),
                             {{QStringLiteral("id"), kCv}});
        while (st->step()) t.AppendRecord({st->value(0), st->value(1)});
        // Merging the change log makes the loaded rows the dataset's originals. Delta then holds
        // only the changes a test makes afterwards.
        t.MergeChangeLog();
    }
    // Turns one delta record into SQL on EN_COAUTOR. Inserts use the current CODE; modify and
    // delete find the row by CODE's OldValue.
    void grava(TDataSet& d, TUpdateKind kind)
    {
        const TField& code = d.FieldByName(QStringLiteral("CODE"));
        const TField& text = d.FieldByName(QStringLiteral("TEXT"));
        // Uses TEXT's NewValue when it is valid and falls back to the field's current value
        // otherwise.
        const QVariant novoTexto = text.NewValue().isValid() ? text.NewValue() : text.AsVariant();
        if (kind == ukInsert)
            db.ExecSQL(QStringLiteral("INSERT INTO EN_COAUTOR (NRO_ID_TARQ, SEQ_COAUTOR, NME_COAUTOR) VALUES (:id,:c,:n)"),
                       {{QStringLiteral("id"), kCv}, {QStringLiteral("c"), code.AsVariant()}, {QStringLiteral("n"), novoTexto}});
        else if (kind == ukModify)
            db.ExecSQL(QStringLiteral("UPDATE EN_COAUTOR SET NME_COAUTOR=:n WHERE NRO_ID_TARQ=:id AND SEQ_COAUTOR=:c"),
                       {{QStringLiteral("id"), kCv}, {QStringLiteral("c"), code.OldValue()}, {QStringLiteral("n"), novoTexto}});
        else
            db.ExecSQL(QStringLiteral("DELETE FROM EN_COAUTOR WHERE NRO_ID_TARQ=:id AND SEQ_COAUTOR=:c"),
                       {{QStringLiteral("id"), kCv}, {QStringLiteral("c"), code.OldValue()}});
    }
};

TEST_F(DaoApplyTest, AppliesEveryChangeInOneTransaction)
{
    TClientDataSet t;
    carrega(t);
    ASSERT_TRUE(t.Locate(QStringLiteral("CODE"), 4));
    t.Edit();
    t.FieldByName(QStringLiteral("TEXT")).SetAsString(QStringLiteral("Célia D'Oliveira Franco"));
    t.Post();
    ASSERT_TRUE(t.Locate(QStringLiteral("CODE"), 5));
    t.Delete();
    t.AppendRecord({20, QStringLiteral("Novo Coautor")});
    TtkvUpdateSQL upd;
    upd.SetDatabase(&db);
    std::vector<TUpdateKind> kinds;
    // The handler runs inside the apply's single transaction: apply depth 1 and database depth 1.
    // Setting applied tells the apply the record was written.
    upd.OnUpdateRecord = [&](TDataSet& d, TUpdateKind k, bool& applied) {
        EXPECT_EQ(upd.Depth(), 1);
        EXPECT_EQ(db.TransactionDepth(), 1);
        kinds.push_back(k);
        grava(d, k);
        applied = true;
    };
    int erros = -1;
    // The arguments are the delta packet, the error maximum and an out count of errors. An empty
    // result goes with zero errors here.
    const QByteArray resultado = upd.AplicaAtualizacoes(t.Delta(), 0, erros);
    EXPECT_EQ(erros, 0);
    EXPECT_TRUE(resultado.isEmpty());
    // The delta holds three changes: the edit of 4, the delete of 5 and the insert of 20.
    EXPECT_EQ(kinds.size(), 3u);
    EXPECT_EQ(upd.Depth(), 0);
    EXPECT_EQ(db.TransactionDepth(), 0);
    const QString arquivo = dumpOutraConexao();
    // The other connection sees all three changes only after the apply's commit. The doubled quote
    // is the apostrophe as the dump writes it.
    EXPECT_TRUE(arquivo.contains(QStringLiteral("'Célia D''Oliveira Franco'")));
    EXPECT_TRUE(arquivo.contains(QStringLiteral("'Novo Coautor'")));
    EXPECT_FALSE(arquivo.contains(QStringLiteral("'João Batista Quintela Filho'")));
}

TEST_F(DaoApplyTest, AFailingRecordRollsBackTheWholePacket)
{
    TClientDataSet t;
    carrega(t);
    const QString antes = dump();
    ASSERT_TRUE(t.Locate(QStringLiteral("CODE"), 4));
    t.Edit();
    t.FieldByName(QStringLiteral("TEXT")).SetAsString(QStringLiteral("Alterado"));
    t.Post();
    // Co-author 1 already exists for kCv, so this insert fails on the key. The edit of 4, applied
    // earlier in the same transaction, must be undone with it.
    t.AppendRecord({1, QStringLiteral("Chave repetida")});   // the database refuses this one
    TtkvUpdateSQL upd;
    upd.SetDatabase(&db);
    upd.OnUpdateRecord = [&](TDataSet& d, TUpdateKind k, bool&) { grava(d, k); };
    int erros = 0;
    // With maximum 0 and no error handler, one error ends the apply. It raises EDAOError, counts 1
    // error and rolls everything back.
    EXPECT_THROW(upd.AplicaAtualizacoes(t.Delta(), 0, erros), EDAOError);
    EXPECT_EQ(erros, 1);
    EXPECT_NE(upd.LastErrorCode(), 0);
    EXPECT_NE(upd.LastErrorCode(), TtkvUpdateSQL::kErroNaoMotor);
    EXPECT_EQ(upd.Depth(), 0);
    EXPECT_EQ(db.TransactionDepth(), 0);
    EXPECT_EQ(dump(), antes);
    EXPECT_EQ(dumpOutraConexao(), antes);
}

TEST_F(DaoApplyTest, ErrorHandlerCanRetryOrSkip)
{
    TClientDataSet t;
    carrega(t);
    t.AppendRecord({1, QStringLiteral("Repetido")});
    t.AppendRecord({30, QStringLiteral("Bom")});
    // Each case gives the handler's answer, the error maximum, whether the apply raises, the error
    // count expected and whether record 30 reaches the database.
    struct Caso { TResolverResponse resposta; int maximo; bool erro; int esperadoErros; bool bomGravado; };
    const Caso casos[] = {
        {rrSkip, -1, false, 1, true},     // unlimited: the bad record is counted, the rest commits
        {rrSkip, 0, true, 1, false},      // maximum 0: anything counted beyond it rolls back
        {rrAbort, 5, false, 1, true},     // within the maximum the walk goes on
    };
    // Each case starts from the same delta, with the duplicate key 1 before the good record 30.
    for (const Caso& c : casos) {
        const QString antes = dump();
        TtkvUpdateSQL upd;
        upd.SetDatabase(&db);
        upd.OnUpdateRecord = [&](TDataSet& d, TUpdateKind k, bool&) { grava(d, k); };
        TResolverResponse inicial = rrApply;
        upd.OnUpdateError = [&](TtkvUpdateSQL&, TDataSet&, TResolverResponse& a, TUpdateKind k, const EUpdateError& e) {
            EXPECT_EQ(k, ukInsert);
            EXPECT_FALSE(e.message().isEmpty());
            inicial = a;
            a = c.resposta;
        };
        int erros = 0;
        if (c.erro) EXPECT_THROW(upd.AplicaAtualizacoes(t.Delta(), c.maximo, erros), EDAOError);
        else EXPECT_NO_THROW(upd.AplicaAtualizacoes(t.Delta(), c.maximo, erros));
        EXPECT_EQ(erros, c.esperadoErros);
        // The answer offered to the handler before it changes anything: rrAbort when the maximum
        // is 0, otherwise rrSkip.
        EXPECT_EQ(inicial, c.maximo == 0 ? rrAbort : rrSkip);
        const bool bom = db.SelectValue(QStringLiteral("SELECT count(*) FROM EN_COAUTOR WHERE SEQ_COAUTOR=30")).toInt() == 1;
        EXPECT_EQ(bom, c.bomGravado);
        EXPECT_EQ(db.TransactionDepth(), 0);
        if (!c.bomGravado) { EXPECT_EQ(dump(), antes); }
        // Removes record 30 so the next case starts from the same database.
        db.ExecSQL(QStringLiteral("DELETE FROM EN_COAUTOR WHERE SEQ_COAUTOR=30"));
    }

    // Retry: the handler clears the obstacle and asks for the same record again.
    TtkvUpdateSQL upd;
    upd.SetDatabase(&db);
    upd.OnUpdateRecord = [&](TDataSet& d, TUpdateKind k, bool&) { grava(d, k); };
    int tentativas = 0;
    // The handler frees key 1 by deleting the team rows that refer to it and then the co-author
    // itself. rrApply makes the apply try the same record again, which now succeeds.
    upd.OnUpdateError = [&](TtkvUpdateSQL&, TDataSet&, TResolverResponse& a, TUpdateKind, const EUpdateError&) {
        ++tentativas;
        db.ExecSQL(QStringLiteral("DELETE FROM RE_PROJETO_EQUIPE WHERE SEQ_COAUTOR=1"));
        db.ExecSQL(QStringLiteral("DELETE FROM EN_COAUTOR WHERE SEQ_COAUTOR=1 AND NRO_ID_TARQ=:id"), {{QStringLiteral("id"), kCv}});
        a = rrApply;
    };
    int erros = 0;
    upd.AplicaAtualizacoes(t.Delta(), 0, erros);
    EXPECT_EQ(erros, 0);
    // One failure and one successful retry: the handler runs once and no error is counted.
    EXPECT_EQ(tentativas, 1);
    EXPECT_TRUE(dumpOutraConexao().contains(QStringLiteral("'Repetido'")));
}

// An apply started from inside another's record handler nests within the open transaction. Its
// failure must undo only its own writes and leave the outer walk where it was.
TEST_F(DaoApplyTest, ANestedApplyThatFailsLeavesNothingBehind)
{
    TClientDataSet externo, interno;
    carrega(externo);
    carrega(interno);
    externo.AppendRecord({40, QStringLiteral("Externo")});
    interno.AppendRecord({41, QStringLiteral("Interno ok")});
    interno.AppendRecord({1, QStringLiteral("Interno repetido")});
    TtkvUpdateSQL upd;
    upd.SetDatabase(&db);
    bool aninhado = false;
    // The outer record 40 is written first, and then one nested apply runs. The flag stops the
    // nested apply's own records from nesting again.
    upd.OnUpdateRecord = [&](TDataSet& d, TUpdateKind k, bool&) {
        grava(d, k);
        if (aninhado) return;
        aninhado = true;
        // DeltaDataSet shows the outer apply's current record while its handler runs.
        EXPECT_EQ(upd.DeltaDataSet().FieldByName(QStringLiteral("CODE")).AsInteger(), 40);
        int e = 0;
        // The inner delta also holds key 1, which the database refuses. The inner rollback takes
        // out 41 along with it, and the exception is caught here so the outer apply goes on.
        EXPECT_THROW(upd.AplicaAtualizacoes(interno.Delta(), 0, e), EDAOError);   // swallowed here
        // Depth is back to the outer apply's 1 after the inner one fails.
        EXPECT_EQ(upd.Depth(), 1);
        EXPECT_EQ(d.FieldByName(QStringLiteral("CODE")).AsInteger(), 40);   // the outer walk did not move
    };
    int erros = 0;
    upd.AplicaAtualizacoes(externo.Delta(), 0, erros);
    // The outer apply commits 40, and 41 from the failed inner apply is absent.
    const QString arquivo = dumpOutraConexao();
    EXPECT_TRUE(arquivo.contains(QStringLiteral("'Externo'")));
    EXPECT_FALSE(arquivo.contains(QStringLiteral("'Interno ok'")));
}

TEST_F(DaoApplyTest, AnErrorOfTheErrorHandlerRollsBack)
{
    TClientDataSet t;
    carrega(t);
    const QString antes = dump();
    t.AppendRecord({50, QStringLiteral("Antes do erro")});
    t.AppendRecord({1, QStringLiteral("Repetido")});
    TtkvUpdateSQL upd;
    upd.SetDatabase(&db);
    upd.OnUpdateRecord = [&](TDataSet& d, TUpdateKind k, bool&) { grava(d, k); };
    // An exception thrown by the error handler leaves the apply as it is, not wrapped in
    // EDAOError. The transaction holding record 50 is rolled back.
    upd.OnUpdateError = [&](TtkvUpdateSQL&, TDataSet&, TResolverResponse&, TUpdateKind, const EUpdateError&) {
        throw plat::Exception(QStringLiteral("falha no tratador"));
    };
    int erros = 0;
    // A maximum of -1 sets no limit on errors; the throw comes from the handler, not from the
    // error count.
    EXPECT_THROW(upd.AplicaAtualizacoes(t.Delta(), -1, erros), plat::Exception);
    EXPECT_EQ(dump(), antes);
}

TEST_F(DaoApplyTest, WithoutDatabaseRaises)
{
    TtkvUpdateSQL upd;
    int erros = 0;
    try {
        // With no database set the apply raises this exact message before it reads the empty
        // packet.
        upd.AplicaAtualizacoes(QByteArray(), 0, erros);
        FAIL();
    } catch (const EDAOError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Database não está setado"));
    }
}

// ---- Every catalogue query runs on the sample ------------------------------------------------------

TEST_F(DaoQueryTest, EveryCatalogueQueryPreparesAndEveryEditableOneHasItsKey)
{
    // Values for the parameters that are not session values.
    const QHash<QString, QVariant> extras = {
        {QStringLiteral("pseqprojeto"), 1}, {QStringLiteral("tipofiltro"), QStringLiteral("1,2,3")},
        {QStringLiteral("pcod_setor_econ"), QStringLiteral("1010")},
        {QStringLiteral("pcodinstoutra"), QStringLiteral("000100000991")}, {QStringLiteral("pid"), kCv},
        {QStringLiteral("0"), kCv}, {QStringLiteral("ano3"), QStringLiteral("2003")},
        {QStringLiteral("pcodigo"), QStringLiteral("000200000993")},
        {QStringLiteral("ano4"), QStringLiteral("2003")},
    };
    // Parameter names are case-folded before lookup, so both tables use lower-case keys. Session
    // values win over extras, and a name in neither gets an empty QVariant.
    const QHash<QString, QVariant> sessao = {
        {QStringLiteral("nroid"), kCv}, {QStringLiteral("nroid2"), kCv}, {QStringLiteral("ano1"), QStringLiteral("2003")},
        {QStringLiteral("ano2"), QStringLiteral("2003")}, {QStringLiteral("pseqativ"), 2},
        {QStringLiteral("pcodinst"), QStringLiteral("000000008841")}, {QStringLiteral("pcodcurso"), QStringLiteral("31004016")},
        {QStringLiteral("pfuncaoativ"), 4},
    };
    int abertas = 0, editaveis = 0;
    // Every query of the embedded catalogue is loaded from its definition and run against the
    // sample database.
    for (const jetsql::SqlQuery* sq : jetsql::SqlCatalogue::embedded().allQueries()) {
        const QString tag = sq->unit + QLatin1Char('.') + sq->name;
        // Only statements starting with select are opened. The others are only prepared from their
        // expanded text, so the sample stays as it was.
        const bool select = sq->sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive);
        TtkvDataSet q;
        q.SetDatabase(&db);
        q.LoadQuery(*sq);
        for (int i = 0; i < q.ParamCount(); ++i) {
            TDAOParam& p = q.Params(i);
            const QString n = p.Name().toCaseFolded();
            p.SetValue(sessao.contains(n) ? sessao.value(n) : extras.value(n));
        }
        // Each table-driven query on a table it is made for.
        QString tabela = QStringLiteral("EN_PRODUCAO_CIENTIF_TECNOL");
        if (sq->name.startsWith(QLatin1String("VerificaExclusaoArea"))) tabela = QStringLiteral("EN_CURSO_OUTRO");
        if (sq->name.endsWith(QLatin1String(".Instituicoes"))) tabela = QStringLiteral("EN_INSTITUICAO");
        // Every macro of the query is filled with the chosen table name before it is expanded or
        // opened.
        for (const QString& m : q.MacroNames()) q.SetMacro(m, tabela);
        if (!select) {
            EXPECT_NO_THROW(db.Prepare(q.ExpandedSql())) << tag.toStdString();
            continue;
        }
        try {
            q.Open();
            ++abertas;
        } catch (const std::exception& e) {
            // A failed open is recorded with the query's unit and name, and the loop goes on to
            // the next query.
            ADD_FAILURE() << tag.toStdString() << ": " << e.what();
            continue;
        }
        // Queries with no base table are read-only and skip the key check.
        if (sq->baseTable.isEmpty()) continue;
        ++editaveis;
        // An editable query must bring its whole key from the base table.
        for (const QString& k : sq->baseKey) {
            bool achou = false;
            for (int i = 0; i < q.FieldCount(); ++i)
                achou = achou || q.BaseColumnOf(q.Fields(i).FieldName()).compare(k, Qt::CaseInsensitive) == 0;
            EXPECT_TRUE(achou) << tag.toStdString() << " lacks key column " << k.toStdString();
        }
    }
    // The lower bounds check that the loop really opened queries rather than skipping nearly all
    // of them.
    EXPECT_GT(abertas, 50);
    EXPECT_GT(editaveis, 5);
}
