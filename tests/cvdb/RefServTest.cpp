// The reference-data service on a private copy of the sample CV: institution codes and their
// check digit, the researcher's own entries (origin "99"), lists, lookups, courses, areas,
// co-authors and project teams.
#include "support/DaoTestSupport.h"

#include "components/utkvGeral.h"
#include "cvdb/utkvUpdateSQL.h"
#include "cvdb/uvitDatabaseServ.h"

using namespace daotest;
using namespace plat;

namespace {

// Every test gets a fresh service bound to the fixture's database. SetUp and TearDown pair
// creation with release, so neither the service nor the database binding carries over into the
// next test.
class RefServTest : public CvFixture {
protected:
    // CvFixture::SetUp must run first so that db is ready. Only then can the service be created
    // and the database bound to it. Because ASSERT_NE is a fatal failure inside SetUp, googletest
    // skips the test body when no service exists.
    void SetUp() override
    {
        CvFixture::SetUp();
        CriaServicoInstituicao();
        DefineDatabaseServico(&db);
        s = ServicoInstituicao();
        ASSERT_NE(s, nullptr);
    }
    // This undoes SetUp in reverse order: the database binding is cleared before the service is
    // released.
    void TearDown() override
    {
        DefineDatabaseServico(nullptr);
        LiberaServicoInstituicao();
    }

    // Walks the dataset from First to Eof and leaves the cursor at Eof. Values come out in the
    // dataset's own order, so tests that compare coluna results treat the service's ordering as
    // part of what is checked.
    QStringList coluna(TDataSet& ds, const char* campo)
    {
        QStringList out;
        for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName(QString::fromLatin1(campo)).AsString();
        return out;
    }
    // Use this when the service's row order is not under test. The expected lists beside it are
    // written in sorted order.
    QStringList ordenada(TDataSet& ds, const char* campo)
    {
        QStringList l = coluna(ds, campo);
        l.sort();
        return l;
    }
    // Institutions, organs and units of a CV share EN_INSTITUICAO_OUTRA, so this count covers all
    // three levels. Deletion tests use it to check exactly how many rows a call removed.
    int contaProprias(const QString& id)
    {
        return db.SelectValue(QStringLiteral("SELECT count(*) FROM EN_INSTITUICAO_OUTRA WHERE NRO_ID_TARQ=:id"),
                              {{QStringLiteral("id"), id}}).toInt();
    }
    // The column name is spliced in with arg because an identifier cannot be a bound parameter. An
    // invalid QVariant means either no row for the code under kCv or a NULL in that column, and
    // tests rely on both meanings.
    QVariant propria(const QString& codigo, const char* coluna)
    {
        return db.SelectValue(QStringLiteral("SELECT %1 FROM EN_INSTITUICAO_OUTRA WHERE NRO_ID_TARQ=:id AND COD_INST_OUTRA=:c")
                                  .arg(QString::fromLatin1(coluna)),
                              {{QStringLiteral("id"), kCv}, {QStringLiteral("c"), codigo}});
    }
    // Returns the message of a plat::Exception, or an empty string when f returns normally. An
    // empty result therefore means success. Exceptions of other types are not caught and fail the
    // test.
    static QString mensagem(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const plat::Exception& e) {
            return e.message();
        }
        return QString();
    }

    // The pointer comes from ServicoInstituicao and is freed by LiberaServicoInstituicao in
    // TearDown, never by the fixture itself.
    IvitConIntituicaoServ* s = nullptr;
};

// kUfvan is a catalogue institution. The decomposition cases show kNesa as an own organ under it,
// and kLabsol as an own unit under kDinov, which sits under the own institution kCooptec.
const QString kUfvan = QStringLiteral("207100000002");
const QString kCooptec = QStringLiteral("000200000993");
const QString kDinov = QStringLiteral("000201000997");
const QString kLabsol = QStringLiteral("000201001993");
const QString kNesa = QStringLiteral("207107000997");
// An own institution of kCv. It is the only row listed for country FRA.
const QString kUmv = QStringLiteral("000100000991");

} // namespace

// ---- Codes ---------------------------------------------------------------------------------------

TEST(CodigoInstituicao, CheckDigitAndShape)
{
    // Each invalid case differs from a valid one in exactly one respect: check digit, length, a
    // non-digit, or emptiness.
    struct Caso { const char* codigo; bool valido; };
    const Caso casos[] = {
        {"207100000002", true},  {"207103000003", true},  {"207103002006", true}, {"000100000991", true},
        {"314000000000", true},  {"000201001993", true},
        {"207100000003", false},   // wrong check digit
        {"20710000000", false},    // eleven characters
        {"2071000000020", false},  // thirteen
        {"2071O0000002", false},   // a letter
        {"", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CodigoInstituicaoValido(QString::fromLatin1(c.codigo)), c.valido) << c.codigo;
    // DigitoVerificador takes the eleven-character body and returns the whole twelve-character
    // code, matching the first valid case.
    EXPECT_EQ(DigitoVerificador(QStringLiteral("20710000000")), QStringLiteral("207100000002"));
    // FAIL is reached only if ValidaCodigoInstituicao returns without throwing. The message quotes
    // the rejected code.
    try {
        ValidaCodigoInstituicao(QStringLiteral("207100000003"));
        FAIL();
    } catch (const EDAOError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Código de instituição inválido: \"207100000003\""));
    }
    EXPECT_TRUE(CodigoProprio(QStringLiteral("000100000991")));
    EXPECT_FALSE(CodigoProprio(kUfvan));
    // The level is read from the code alone. No CV or database is involved.
    EXPECT_EQ(NivelCodigo(kUfvan), TNivelCodigo::Instituicao);
    EXPECT_EQ(NivelCodigo(kNesa), TNivelCodigo::Orgao);
    EXPECT_EQ(NivelCodigo(kLabsol), TNivelCodigo::Unidade);
}

// Expected codes follow from the sample data. kCv already owns institutions 0001 to 0003, so the
// next is 0004. kOutroCv owns one, so it gets 0002. An unknown id starts at 0001. Under kCooptec
// the organ after kDinov (…201…) is …202…. Under kUfvan numbering continues after kNesa (…107…)
// with …108….
TEST_F(RefServTest, NextOwnCodesCarryOrigin99AndTheirCheckDigit)
{
    struct Caso { std::function<QString()> f; const char* esperado; };
    const Caso casos[] = {
        {[&] { return s->ProximoCodigoInstituicao(kCv); }, "000400000997"},
        {[&] { return s->ProximoCodigoInstituicao(kOutroCv); }, "000200000993"},
        {[&] { return s->ProximoCodigoInstituicao(QStringLiteral("0000000000000000")); }, "000100000991"},
        {[&] { return s->ProximoCodigoOrgao(kCv, kCooptec); }, "000202000990"},
        {[&] { return s->ProximoCodigoOrgao(kCv, kUmv); }, "000101000995"},
        {[&] { return s->ProximoCodigoOrgao(kCv, kUfvan); }, "207108000990"},   // own organ under a catalogue institution
        {[&] { return s->ProximoCodigoUnidade(kCv, kDinov); }, "000201002990"},
        {[&] { return s->ProximoCodigoCurso(kCv); }, "90000003"},
        {[&] { return s->ProximoCodigoCurso(kOutroCv); }, "90000001"},
    };
    for (const Caso& c : casos) {
        const QString codigo = c.f();
        EXPECT_EQ(codigo, QString::fromLatin1(c.esperado));
        // Only institution-level results have twelve characters. Course codes have eight and carry
        // no check digit, so they skip these checks.
        if (codigo.size() == 12) {
            EXPECT_TRUE(CodigoInstituicaoValido(codigo)) << c.esperado;
            EXPECT_TRUE(CodigoProprio(codigo)) << c.esperado;
        }
    }
    // A parent with a bad check digit is rejected with the same message ValidaCodigoInstituicao
    // produces. A too-short parent at the unit level only has to raise some error.
    EXPECT_EQ(mensagem([&] { s->ProximoCodigoOrgao(kCv, QStringLiteral("000200000990")); }),
              QStringLiteral("Código de instituição inválido: \"000200000990\""));
    EXPECT_FALSE(mensagem([&] { s->ProximoCodigoUnidade(kCv, QStringLiteral("0002010009")); }).isEmpty());
}

TEST_F(RefServTest, DecomposesCodesIntoUnitOrganInstitution)
{
    // Own units registered directly under an institution (own and catalogue).
    s->IncluiUnidade(kCv, {QStringLiteral("000200001990"), QStringLiteral("GO"), QStringLiteral("BRA"),
                           QStringLiteral("Laboratório Direto"), QStringLiteral("LD"), kCooptec, QString(), QString()});
    // The parent of this unit under the catalogue kUfvan is given as "000000008841", which
    // CodigoInterno maps kUfvan to further down. The parent of the unit under kCooptec is the own
    // code itself.
    s->IncluiUnidade(kCv, {QStringLiteral("207100005993"), QStringLiteral("TO"), QStringLiteral("BRA"),
                           QStringLiteral("Unidade na UFVAN"), QStringLiteral("UU"), QStringLiteral("000000008841"),
                           QString(), QString()});
    struct Caso { const char* codigo; const char* unidade; const char* orgao; const char* instituicao; };
    const Caso casos[] = {
        {"207103002006", "207103002006", "207103000003", "207100000002"},
        {"207103000003", "", "207103000003", "207100000002"},
        {"207100000002", "", "", "207100000002"},
        {"000201001993", "000201001993", "000201000997", "000200000993"},
        {"207107000997", "", "207107000997", "207100000002"},
        {"000200000993", "", "", "000200000993"},
        {"000200001990", "000200001990", "", "000200000993"},
        {"207100005993", "207100005993", "", "207100000002"},
        {"", "", "", ""},
    };
    for (const Caso& c : casos) {
        // Each output starts as "x", so the checks prove every output is overwritten, including
        // with an empty string when a level does not apply.
        QString u = QStringLiteral("x"), o = QStringLiteral("x"), i = QStringLiteral("x");
        s->DecompoeCodigo(kCv, QString::fromLatin1(c.codigo), u, o, i);
        EXPECT_EQ(u, QString::fromLatin1(c.unidade)) << c.codigo;
        EXPECT_EQ(o, QString::fromLatin1(c.orgao)) << c.codigo;
        EXPECT_EQ(i, QString::fromLatin1(c.instituicao)) << c.codigo;
    }
    QString u, o, i;
    // A code whose check digit is wrong raises an error instead of coming back as empty parts.
    EXPECT_THROW(s->DecompoeCodigo(kCv, QStringLiteral("207103002007"), u, o, i), EDAOError);
}

// ---- Own institutions, organs, units -----------------------------------------------------------------

TEST_F(RefServTest, IncludesOwnEntriesAndRefusesBadOrDuplicateOnes)
{
    // Taking the next free code guarantees a valid, unused key. The apostrophe in the name
    // exercises quoting on the way into SQL.
    const QString inst = s->ProximoCodigoInstituicao(kCv);
    const QString nome = QStringLiteral("Instituto D'Ávila de Pesquisa");
    s->IncluiInstituicao(kCv, {inst, QStringLiteral("ZZ"), QStringLiteral("BRA"), nome, QStringLiteral("IDAP"),
                               inst, QString(), QStringLiteral("S")});
    EXPECT_EQ(propria(inst, "NME_INST").toString(), nome);
    // A state of "ZZ" is stored as NULL. The lookup at the end of this test shows it reads back as
    // "ZZ".
    EXPECT_FALSE(propria(inst, "SGL_UF_END_INST").isValid());           // "ZZ": no state
    // No value was passed in the seventh position, and the stored agency flag is "N".
    EXPECT_EQ(propria(inst, "STA_AGENCIA_FOMENTO").toString(), QStringLiteral("N"));
    EXPECT_EQ(propria(inst, "STA_INSTITUICAO_ENSINO").toString(), QStringLiteral("S"));

    // An organ takes the teaching flag from its parent, whatever it was given.
    const QString orgao = s->ProximoCodigoOrgao(kCv, inst);
    // "N" is passed as the teaching flag, yet the organ ends up with the "S" of its parent inst.
    s->IncluiOrgao(kCv, {orgao, QStringLiteral("TO"), QStringLiteral("BRA"), QStringLiteral("Órgão"), QStringLiteral("ORG"),
                         inst, QStringLiteral("N"), QStringLiteral("N")});
    EXPECT_EQ(propria(orgao, "STA_INSTITUICAO_ENSINO").toString(), QStringLiteral("S"));
    // kCooptec is not a teaching institution (see the InstituicaoEnsino cases), so its organ gets
    // "N" even though "S" was passed.
    const QString orgaoCoop = s->ProximoCodigoOrgao(kCv, kCooptec);
    s->IncluiOrgao(kCv, {orgaoCoop, QStringLiteral("GO"), QStringLiteral("BRA"), QStringLiteral("Setor"), QStringLiteral("SET"),
                         kCooptec, QString(), QStringLiteral("S")});
    EXPECT_EQ(propria(orgaoCoop, "STA_INSTITUICAO_ENSINO").toString(), QStringLiteral("N"));

    // Every refused insert below must leave the whole database dump identical to this snapshot.
    const QString antes = dump();
    struct Caso { QVariantList valores; const char* mensagemInicia; };
    const Caso casos[] = {
        // The same code again: the database refuses it.
        {{inst, QStringLiteral("TO"), QStringLiteral("BRA"), QStringLiteral("Outro"), QStringLiteral("OUT"), inst, QString(), QStringLiteral("S")}, "UNIQUE"},
        // Wrong check digit, wrong length.
        {{QStringLiteral("000500000990"), QStringLiteral("TO"), QStringLiteral("BRA"), QStringLiteral("X"), QStringLiteral("X"), QString(), QString(), QString()},
         "Código de instituição inválido"},
        {{QStringLiteral("00050000099"), QStringLiteral("TO"), QStringLiteral("BRA"), QStringLiteral("X"), QStringLiteral("X"), QString(), QString(), QString()},
         "Código de instituição inválido"},
        // A catalogue code in the researcher's own table.
        {{kUfvan, QStringLiteral("TO"), QStringLiteral("BRA"), QStringLiteral("X"), QStringLiteral("X"), kUfvan, QString(), QString()},
         "O código \"207100000002\" não é de uma entrada própria"},
    };
    for (const Caso& c : casos) {
        // Only the start of the message is compared, because the text after "UNIQUE" comes from
        // the database engine.
        const QString m = mensagem([&] { s->IncluiInstituicao(kCv, c.valores); });
        EXPECT_TRUE(m.startsWith(QString::fromUtf8(c.mensagemInicia))) << m.toStdString();
    }
    EXPECT_EQ(dump(), antes);
    // A found entry comes back through the lookups.
    TClientDataSet ds;
    // The lookup goes by country and acronym and leaves ds positioned on the row it found.
    EXPECT_TRUE(s->LocalizaInstituicaoPorSigla(kCv, QStringLiteral("BRA"), ds, QStringLiteral("IDAP")));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("COD_INST")).AsString(), inst);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("SGL_UF")).AsString(), QStringLiteral("ZZ"));
}

TEST_F(RefServTest, ChangesOwnEntriesAndTheirChildren)
{
    // For AlteraInstituicao the values are code, acronym, name, state and flag, a different layout
    // from the insert list.
    s->AlteraInstituicao(kCv, {kCooptec, QStringLiteral("COOP"), QStringLiteral("Cooperativa D'Oeste"), QStringLiteral("MT"),
                               QStringLiteral("S")});
    EXPECT_EQ(propria(kCooptec, "NME_INST").toString(), QStringLiteral("Cooperativa D'Oeste"));
    EXPECT_EQ(propria(kCooptec, "SGL_INST").toString(), QStringLiteral("COOP"));
    // The organ and its unit take the organ's state.
    s->AlteraOrgao(kCv, {kDinov, QStringLiteral("Diretoria de Inovação e Extensão"), QStringLiteral("MT")});
    // AlteraOrgao takes code, name and state. The new state reaches the organ's unit kLabsol, but
    // the unit's own name is left unchanged.
    EXPECT_EQ(propria(kDinov, "NME_INST").toString(), QStringLiteral("Diretoria de Inovação e Extensão"));
    EXPECT_EQ(propria(kDinov, "SGL_UF_END_INST").toString(), QStringLiteral("MT"));
    EXPECT_EQ(propria(kLabsol, "SGL_UF_END_INST").toString(), QStringLiteral("MT"));
    EXPECT_EQ(propria(kLabsol, "NME_INST").toString(), QStringLiteral("Laboratório de Software Livre"));

    // This code passes validation, so the refusal below comes from the update touching no row
    // rather than from the code check.
    const QString ausente = QStringLiteral("000500000999");
    ASSERT_TRUE(CodigoInstituicaoValido(ausente));
    const QString antes = dump();
    EXPECT_EQ(mensagem([&] { s->AlteraInstituicao(kCv, {ausente, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("TO"), QStringLiteral("S")}); }),
              QStringLiteral("Nenhuma linha foi afetada"));
    EXPECT_EQ(mensagem([&] { s->AlteraUnidade(kCv, {ausente, QStringLiteral("B"), QStringLiteral("TO")}); }),
              QStringLiteral("Nenhuma linha foi afetada"));
    EXPECT_EQ(dump(), antes);
}

TEST_F(RefServTest, DeletesOwnEntriesByTheirCodePrefix)
{
    // Deleting an institution takes its organs and units, and nothing of anyone else.
    s->ExcluiInstituicao(kCv, kCooptec);
    // kCv starts with six own entries. Deleting kCooptec removes it along with kDinov and kLabsol,
    // leaving 3. The single own entry of kOutroCv is untouched.
    EXPECT_EQ(contaProprias(kCv), 3);
    EXPECT_FALSE(propria(kDinov, "NME_INST").isValid());
    EXPECT_FALSE(propria(kLabsol, "NME_INST").isValid());
    EXPECT_EQ(contaProprias(kOutroCv), 1);
    // A catalogue institution cannot lead a prefix delete: the own organ under it stays.
    const QString antes = dump();
    // The call must be refused before it writes anything, as the dump comparison confirms.
    EXPECT_FALSE(mensagem([&] { s->ExcluiInstituicao(kCv, kUfvan); }).isEmpty());
    EXPECT_EQ(dump(), antes);
    EXPECT_EQ(propria(kNesa, "SGL_INST").toString(), QStringLiteral("NESA"));
    // Deleting the own organ kNesa directly works where the prefix delete from kUfvan did not. The
    // count goes from 3 to 2.
    s->ExcluiOrgao(kCv, kNesa);
    EXPECT_EQ(contaProprias(kCv), 2);
}

TEST_F(RefServTest, DeletesOneUnitAndOneCourse)
{
    // Removing the unit alone takes kCv from 6 to 5 own entries and keeps its organ kDinov.
    s->ExcluiUnidade(kCv, kLabsol);
    EXPECT_EQ(contaProprias(kCv), 5);
    EXPECT_TRUE(propria(kDinov, "NME_INST").isValid());
    // kCv owns courses 90000001 and 90000002, which is why ProximoCodigoCurso gives 90000003. One
    // remains after this delete.
    s->ExcluiCurso(kCv, QStringLiteral("90000001"));
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM EN_CURSO_OUTRO WHERE NRO_ID_TARQ=:id"),
                             {{QStringLiteral("id"), kCv}}).toInt(), 1);
}

// Counts are per CV: kUmv is used once under kCv but not at all under kOutroCv. An unknown course
// gives 0, not an error.
TEST_F(RefServTest, UseOfOwnEntries)
{
    struct Caso { std::function<int()> f; int esperado; };
    const Caso casos[] = {
        {[&] { return s->UsoInstituicao(kCv, kCooptec); }, 2},   // itself and its unit
        {[&] { return s->UsoInstituicao(kCv, kLabsol); }, 1},
        {[&] { return s->UsoInstituicao(kCv, kNesa); }, 1},
        {[&] { return s->UsoInstituicao(kCv, kUmv); }, 1},
        {[&] { return s->UsoInstituicao(kOutroCv, kUmv); }, 0},
        {[&] { return s->UsoCurso(kCv, QStringLiteral("90000002")); }, 1},
        {[&] { return s->UsoCurso(kCv, QStringLiteral("90000001")); }, 1},
        {[&] { return s->UsoCurso(kCv, QStringLiteral("90000009")); }, 0},
    };
    // The case index is streamed because the lambdas carry no readable label.
    for (std::size_t i = 0; i < std::size(casos); ++i) EXPECT_EQ(casos[i].f(), casos[i].esperado) << i;
}

// ---- Lists and lookups ---------------------------------------------------------------------------

TEST_F(RefServTest, ListsOrgansAndUnits)
{
    TClientDataSet ds;
    // A catalogue institution lists both catalogue and own organs. The NRO_ID_TARQ of catalogue
    // rows is "9999999999999999" with an internal code in COD_INST_TARQ. Own rows carry the CV id.
    s->ListaOrgaos(ds, kCv, kUfvan);
    EXPECT_EQ(ordenada(ds, "COD_INST"), (QStringList{QStringLiteral("207101000006"), QStringLiteral("207103000003"), kNesa}));
    EXPECT_EQ(ds.FindField(QStringLiteral("STA_AGENCIA_FOMENTO")), nullptr);
    ASSERT_TRUE(ds.Locate(QStringLiteral("COD_INST"), kNesa));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NRO_ID_TARQ")).AsString(), kCv);
    ASSERT_TRUE(ds.Locate(QStringLiteral("COD_INST"), QStringLiteral("207103000003")));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NRO_ID_TARQ")).AsString(), QStringLiteral("9999999999999999"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("COD_INST_TARQ")).AsString(), QStringLiteral("000000008842"));
    // An own institution lists only own organs.
    s->ListaOrgaos(ds, kCv, kCooptec);
    EXPECT_EQ(coluna(ds, "COD_INST"), QStringList{kDinov});
    // Each List call replaces the dataset's previous contents, which is why exact one-element
    // lists can be compared after reusing ds.
    s->ListaUnidades(ds, kCv, QStringLiteral("207103000003"));
    EXPECT_EQ(coluna(ds, "COD_INST"), QStringList{QStringLiteral("207103002006")});
    s->ListaUnidades(ds, kCv, kDinov);
    EXPECT_EQ(coluna(ds, "COD_INST"), QStringList{kLabsol});
    // kCooptec belongs to kCv, so kOutroCv sees no organs under it.
    s->ListaOrgaos(ds, kOutroCv, kCooptec);
    EXPECT_TRUE(ds.IsEmpty());
}

TEST_F(RefServTest, ListsInstitutionsOfACountry)
{
    struct Caso { const char* uf; int tipo; bool ensino; const char* nivel; QStringList siglas; };
    const Caso casos[] = {
        {"TO", 1, false, "MD", {"ETLLS", "FPCLS", "UFVAN"}},
        {"", 1, true, "MD", {"COOPTEC", "ETLLS", "FPCLS", "UERP", "UFVAN"}},   // own entries are never filtered
        {"", 3, false, "MD", {"COOPTEC", "ETLLS", "FPCLS", "UERP", "UFVAN"}},
        {"", 3, true, "CT", {"CNFC", "COOPTEC", "CPDC", "ETLLS", "FAPPC", "FPCLS", "INPAP", "NORVA", "UERP", "UFVAN"}},
    };
    // A new dataset is made for each case, so no rows carry over from one filter to the next.
    for (const Caso& c : casos) {
        TClientDataSet ds;
        s->ListaInstituicoes(ds, kCv, QStringLiteral("BRA"), QString::fromLatin1(c.uf), c.tipo, c.ensino,
                             QString::fromLatin1(c.nivel));
        // The state and type are streamed so a failing case can be identified.
        EXPECT_EQ(ordenada(ds, "SGL_INST"), c.siglas) << c.uf << c.tipo;
    }
    TClientDataSet ds;
    // For a foreign country the own entry comes back with state "ZZ". Its COD_INST_TARQ is its own
    // code, since own entries have no separate internal code.
    s->ListaInstituicoes(ds, kCv, QStringLiteral("FRA"), QString(), 1, false, QStringLiteral("MD"));
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("SGL_UF")).AsString(), QStringLiteral("ZZ"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("COD_INST")).AsString(), kUmv);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("COD_INST_TARQ")).AsString(), kUmv);
}

TEST_F(RefServTest, ListsCountriesStatesAndLevels)
{
    TClientDataSet ds;
    s->ListaPaises(ds);
    // The sample has 14 countries. The first row is "Alemanha", which shows the list is ordered by
    // abbreviated name.
    EXPECT_EQ(ds.RecordCount(), 14);
    ds.First();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DSC_ABREV")).AsString(), QStringLiteral("Alemanha"));

    s->ListaUFs(ds, QStringLiteral("BRA"));
    // The 28 rows end with the interstate entry "ZZ". ChangeCount of 0 shows the rows were loaded
    // without leaving pending changes in the change log.
    EXPECT_EQ(ds.RecordCount(), 28);
    EXPECT_EQ(ds.ChangeCount(), 0);
    const QStringList nomes = coluna(ds, "DSC_UF");
    EXPECT_EQ(nomes.first(), QStringLiteral("Acre"));
    EXPECT_EQ(nomes.last(), QStringLiteral("{INTERESTADUAL}"));
    ds.Last();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("SGL_UF")).AsString(), QStringLiteral("ZZ"));
    // A country without states still gets the single "ZZ" row.
    s->ListaUFs(ds, QStringLiteral("ARG"));
    EXPECT_EQ(coluna(ds, "SGL_UF"), QStringList{QStringLiteral("ZZ")});

    s->ListaNiveisCurso(ds);
    EXPECT_EQ(ds.RecordCount(), 11);
    EXPECT_NE(ds.FindField(QStringLiteral("CODIGO")), nullptr);
    EXPECT_NE(ds.FindField(QStringLiteral("DESCRICAO")), nullptr);
    s->ListaCodigosNivel(ds);
    // The level codes are compared in service order without sorting, so the order MD, GD, GM, GG,
    // DM is part of the contract.
    EXPECT_EQ(coluna(ds, "CODIGO"), (QStringList{QStringLiteral("MD"), QStringLiteral("GD"), QStringLiteral("GM"),
                                                 QStringLiteral("GG"), QStringLiteral("DM")}));
    EXPECT_EQ(s->NomePais(QStringLiteral("FRA")), QStringLiteral("França"));
    // An unknown country gives an empty string rather than an error.
    EXPECT_EQ(s->NomePais(QStringLiteral("XYZ")), QString());
    EXPECT_EQ(s->NomeUF(QStringLiteral("TO")), QStringLiteral("Tocantins"));
}

TEST_F(RefServTest, LooksInstitutionsUp)
{
    TClientDataSet ds;
    // Lookups append to ds. Two hits leave 2 rows, and the miss adds none. The acronym lookups
    // then add one hit, making 3, and one miss.
    EXPECT_TRUE(s->LocalizaInstituicao(kCv, kUfvan, ds));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("COD_INST_TARQ")).AsString(), QStringLiteral("000000008841"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("SGL_UF")).AsString(), QStringLiteral("TO"));
    EXPECT_TRUE(s->LocalizaInstituicao(kCv, kNesa, ds));
    // For an own organ under a catalogue institution, COD_INST_MACRO carries the parent's internal
    // code, while COD_INST keeps the own code.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("COD_INST_MACRO")).AsString(), QStringLiteral("000000008841"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("COD_INST")).AsString(), kNesa);
    EXPECT_FALSE(s->LocalizaInstituicao(kCv, QStringLiteral("000500000999"), ds));
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_TRUE(s->LocalizaInstituicaoPorSigla(kCv, QStringLiteral("BRA"), ds, QStringLiteral("LABSOL")));
    EXPECT_FALSE(s->LocalizaInstituicaoPorSigla(kCv, QStringLiteral("ARG"), ds, QStringLiteral("LABSOL")));
    EXPECT_EQ(ds.RecordCount(), 3);

    // DadosInstituicao returns acronym, name, country, state and flag. For kUmv the state at index
    // 3 comes back empty.
    EXPECT_EQ(s->DadosInstituicao(kCv, kUfvan).toList(),
              (QVariantList{QStringLiteral("UFVAN"), QStringLiteral("Universidade Federal do Vale das Anhumas"),
                            QStringLiteral("BRA"), QStringLiteral("TO"), QStringLiteral("N")}));
    EXPECT_EQ(s->DadosInstituicao(kCv, kUmv).toList().value(3).toString(), QString());
    // kNesa belongs to kCv, so it does not exist for kOutroCv and the result is an invalid
    // QVariant.
    EXPECT_FALSE(s->DadosInstituicao(kOutroCv, kNesa).isValid());
    // DadosCurso returns name, internal institution code, level and area. An own course references
    // an own area code here.
    EXPECT_EQ(s->DadosCurso(kCv, QStringLiteral("90000002")).toList(),
              (QVariantList{QStringLiteral("Computação Aplicada ao Meio Ambiente"), QStringLiteral("000000003356"),
                            QStringLiteral("GM"), QStringLiteral("99990001")}));
    EXPECT_EQ(s->DadosCurso(kCv, QStringLiteral("31004016")).toList().value(1).toString(), QStringLiteral("000000008843"));
    EXPECT_FALSE(s->DadosCurso(kCv, QStringLiteral("00000000")).isValid());

    // CodigoInterno and CodigoExterno map catalogue codes in both directions. An own code maps to
    // itself.
    EXPECT_EQ(s->CodigoInterno(kUfvan), QStringLiteral("000000008841"));
    EXPECT_EQ(s->CodigoExterno(QStringLiteral("000000008841")), kUfvan);
    EXPECT_EQ(s->CodigoInterno(kNesa), kNesa);
    struct Ensino { const char* codigo; bool esperado; };
    // InstituicaoEnsino accepts internal catalogue codes as well as own codes.
    for (const Ensino& e : {Ensino{"000000008841", true}, Ensino{"000000030415", true}, Ensino{"000000000318", false},
                            Ensino{"000100000991", true}, Ensino{"000200000993", false}})
        EXPECT_EQ(s->InstituicaoEnsino(kCv, QString::fromLatin1(e.codigo)), e.esperado) << e.codigo;
}

TEST_F(RefServTest, ListsCourses)
{
    TClientDataSet ds;
    // Courses are filtered by level and by internal institution code. Each row carries the
    // institution's state and country.
    s->ListaCursos(ds, kCv, QStringLiteral("MD"), QStringLiteral("000000008841"));
    EXPECT_EQ(ordenada(ds, "COD_CURSO"), (QStringList{QStringLiteral("31004016"), QStringLiteral("31004024"),
                                                      QStringLiteral("31004032"), QStringLiteral("31004059")}));
    // The institution's country and state on every row.
    EXPECT_EQ(coluna(ds, "SGL_UF"), QStringList(4, QStringLiteral("TO")));
    EXPECT_EQ(coluna(ds, "SGL_PAIS"), QStringList(4, QStringLiteral("BRA")));
    s->ListaCursos(ds, kCv, QStringLiteral("GG"), QStringLiteral("000000008841"));
    EXPECT_EQ(coluna(ds, "COD_CURSO"), QStringList{QStringLiteral("31004001")});
    // Under this institution the list mixes a catalogue course with the own course 90000002.
    s->ListaCursos(ds, kCv, QStringLiteral("GM"), QStringLiteral("000000003356"));
    EXPECT_EQ(ordenada(ds, "COD_CURSO"), (QStringList{QStringLiteral("09900018"), QStringLiteral("90000002")}));

    TClientDataSet area;
    // ListaCursosPorArea takes level, area and institution, and appends rows to whatever the
    // dataset already holds.
    s->ListaCursosPorArea(area, kCv, QStringLiteral("MD"), QStringLiteral("11030001"), QStringLiteral("000000008843"));
    EXPECT_EQ(coluna(area, "COD_CURSO"), QStringList{QStringLiteral("31004016")});
    // kUmv's own course is appended after the earlier row, giving 2 rows. The last row takes FRA
    // from kUmv.
    s->ListaCursosPorArea(area, kCv, QStringLiteral("GD"), QStringLiteral("11030001"), kUmv);
    area.Last();
    EXPECT_EQ(area.FieldByName(QStringLiteral("COD_CURSO")).AsString(), QStringLiteral("90000001"));
    EXPECT_EQ(area.FieldByName(QStringLiteral("SGL_PAIS")).AsString(), QStringLiteral("FRA"));
    EXPECT_EQ(area.RecordCount(), 2);   // appended to what the caller's list held
}

TEST_F(RefServTest, OwnCoursesAreIncludedChangedAndRefused)
{
    const QString curso = s->ProximoCodigoCurso(kCv);
    // The values are code, institution, area, name and level. An own institution and an own area
    // go to the OUTRA columns, and the catalogue columns stay NULL.
    s->IncluiCurso(kCv, {curso, kUmv, QStringLiteral("99990001"), QStringLiteral("Informática d'Além-Mar"), QStringLiteral("GM")});
    auto col = [&](const char* c) {
        return db.SelectValue(QStringLiteral("SELECT %1 FROM EN_CURSO_OUTRO WHERE NRO_ID_TARQ=:id AND COD_CURSO_OUTRO=:c")
                                  .arg(QString::fromLatin1(c)),
                              {{QStringLiteral("id"), kCv}, {QStringLiteral("c"), curso}});
    };
    EXPECT_EQ(col("COD_INST_OUTRA").toString(), kUmv);
    EXPECT_FALSE(col("COD_INST").isValid());
    EXPECT_EQ(col("COD_AREA_CONHEC_OUTRA").toString(), QStringLiteral("99990001"));
    EXPECT_FALSE(col("COD_AREA_CONHEC").isValid());
    // AlteraCurso takes code, area and name. A catalogue area fills COD_AREA_CONHEC and clears
    // COD_AREA_CONHEC_OUTRA, so only one of the two is ever set.
    s->AlteraCurso(kCv, {curso, QStringLiteral("11030001"), QStringLiteral("Informática")});
    EXPECT_EQ(col("COD_AREA_CONHEC").toString(), QStringLiteral("11030001"));
    EXPECT_FALSE(col("COD_AREA_CONHEC_OUTRA").isValid());
    EXPECT_EQ(col("DSC_CURSO_OUTRO").toString(), QStringLiteral("Informática"));
    const QString antes = dump();
    // Two refusals follow: a repeated course code, and an institution code with a wrong check
    // digit. Neither may change the dump.
    EXPECT_THROW(s->IncluiCurso(kCv, {curso, kUmv, QStringLiteral("11030001"), QStringLiteral("Repetido"), QStringLiteral("GM")}),
                 EDAOError);
    EXPECT_THROW(s->IncluiCurso(kCv, {QStringLiteral("90000009"), QStringLiteral("000100000990"), QString(),
                                      QStringLiteral("Código ruim"), QStringLiteral("GM")}), EDAOError);
    EXPECT_EQ(dump(), antes);
}

// ---- Areas of knowledge ----------------------------------------------------------------------------

TEST_F(RefServTest, MainAreaClimbsToTheAreaLevel)
{
    // AreaPrincipal climbs from a speciality or subarea to the area level. A great area stays as
    // it is, and an own area climbs through its parent: 99990002 to 99990001 to 11030001. Empty
    // and unknown codes are left as they were, and the name is not touched.
    struct Caso { const char* entrada; const char* area; const char* nome; };
    const Caso casos[] = {
        {"11030311", "11030001", "Ciência da Computação"},
        {"11030303", "11030001", "Ciência da Computação"},
        {"11030001", "11030001", "Ciência da Computação"},
        {"11000008", "11000008", "Ciências Exatas e da Terra"},
        {"99990002", "11030001", "Ciência da Computação"},
        {"", "", "inalterado"},
        {"12345678", "12345678", "inalterado"},
    };
    for (const Caso& c : casos) {
        QString area = QString::fromLatin1(c.entrada), nome = QStringLiteral("inalterado");
        s->AreaPrincipal(kCv, area, nome);
        EXPECT_EQ(area, QString::fromLatin1(c.area)) << c.entrada;
        EXPECT_EQ(nome, QString::fromUtf8(c.nome)) << c.entrada;
    }
}

TEST_F(RefServTest, AreaTreeWithLevelsAndOwnAreas)
{
    // This records what the service does to the progress object.
    struct Progresso : IvitProgresso {
        int maximo = 5, posicao = -1;
        int Maximo() const override { return maximo; }
        void DefineMaximo(int m) override { maximo = m; }
        void DefinePosicao(int p) override { posicao = p; }
        int Posicao() const override { return posicao; }
    } progresso;
    TClientDataSet ds;
    int maior = 0;
    // The maximum starts at 5 and ends at 21, so the service adds its 16 rows to the existing
    // maximum instead of replacing it. The position ends at the row count. maior receives the
    // highest own area code.
    s->ArvoreAreas(ds, kCv, 0, maior, true, &progresso);
    EXPECT_EQ(ds.RecordCount(), 16);
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(maior, 99990002);
    EXPECT_EQ(progresso.maximo, 5 + 16);
    EXPECT_EQ(progresso.posicao, 16);
    EXPECT_FALSE(ds.Locate(QStringLiteral("CODKEY"), QStringLiteral("90000005")));
    EXPECT_FALSE(ds.Locate(QStringLiteral("CODKEY"), QStringLiteral("90100008")));
    struct Pai { const char* codigo; const char* pai; };
    // The root great area has CODPARENT "-1". Own areas hang under catalogue areas or under other
    // own areas.
    for (const Pai& p : {Pai{"11000008", "-1"}, Pai{"11030001", "11000008"}, Pai{"11030303", "11030001"},
                         Pai{"11030311", "11030303"}, Pai{"99990001", "11030001"}, Pai{"99990002", "99990001"}}) {
        ASSERT_TRUE(ds.Locate(QStringLiteral("CODKEY"), QString::fromLatin1(p.codigo))) << p.codigo;
        EXPECT_EQ(ds.FieldByName(QStringLiteral("CODPARENT")).AsString(), QString::fromLatin1(p.pai)) << p.codigo;
    }
    // Down to areas only; own areas are not limited.
    s->ArvoreAreas(ds, kCv, 2, maior, true, nullptr);
    // With depth 2, catalogue subareas such as 11030303 drop out, while the own area 99990002
    // stays.
    EXPECT_FALSE(ds.Locate(QStringLiteral("CODKEY"), QStringLiteral("11030303")));
    EXPECT_TRUE(ds.Locate(QStringLiteral("CODKEY"), QStringLiteral("11030001")));
    EXPECT_TRUE(ds.Locate(QStringLiteral("CODKEY"), QStringLiteral("99990002")));
    int semProprias = 0;
    s->ArvoreAreas(ds, kCv, 0, semProprias, false, nullptr);
    // Without own areas the tree has 14 rows, two fewer than before, and maior is left at 0.
    EXPECT_EQ(ds.RecordCount(), 14);
    EXPECT_EQ(semProprias, 0);
}

TEST_F(RefServTest, OwnAreaTableOperations)
{
    // The caller owns the returned table through the unique_ptr, and it comes back already open.
    std::unique_ptr<TDAOTable> t = s->TabelaAreaOutra();
    ASSERT_TRUE(t->Active());
    // An existing key is left as it is.
    s->IncluiArea(*t, kCv, QStringLiteral("99990001"), {QStringLiteral("Outro nome"), QString(), QStringLiteral("99990001"),
                                                       QStringLiteral("11030001"), QStringLiteral("11000008")});
    // When the key already exists, IncluiArea leaves the stored name as it was instead of
    // overwriting it.
    auto nome = [&](const char* codigo) {
        return db.SelectValue(QStringLiteral("SELECT NME_AREA_CONHEC FROM EN_AREA_CONHEC_OUTRA WHERE NRO_ID_TARQ=:id "
                                             "AND COD_AREA_CONHEC_OUTRA=:c"),
                              {{QStringLiteral("id"), kCv}, {QStringLiteral("c"), QString::fromLatin1(codigo)}});
    };
    EXPECT_EQ(nome("99990001").toString(), QStringLiteral("Computação Móvel"));
    s->IncluiArea(*t, kCv, QStringLiteral("99990003"), {QStringLiteral("Redes d'Água"), QString(), QStringLiteral("99990003"),
                                                       QStringLiteral("11030001"), QStringLiteral("11000008")});
    EXPECT_EQ(nome("99990003").toString(), QStringLiteral("Redes d'Água"));
    // The second value was empty, and the stored speciality is NULL.
    EXPECT_FALSE(db.SelectValue(QStringLiteral("SELECT COD_ESPECIALIDADE FROM EN_AREA_CONHEC_OUTRA WHERE COD_AREA_CONHEC_OUTRA='99990003'")).isValid());
    s->AlteraArea(*t, kCv, QStringLiteral("99990003"), QStringLiteral("Redes Hídricas"));
    EXPECT_EQ(nome("99990003").toString(), QStringLiteral("Redes Hídricas"));
    // Changing or deleting an absent own area does nothing and does not throw.
    s->AlteraArea(*t, kCv, QStringLiteral("99990009"), QStringLiteral("Ignorado"));   // absent: nothing
    EXPECT_NO_THROW(s->VerificaExclusaoArea(kCv, QStringLiteral("99990003")));
    s->ExcluiArea(*t, kCv, QStringLiteral("99990003"));
    EXPECT_FALSE(nome("99990003").isValid());
    s->ExcluiArea(*t, kCv, QStringLiteral("99990009"));
    // The count is over all CVs, so after the insert and delete the table holds its original 3
    // rows.
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM EN_AREA_CONHEC_OUTRA")).toInt(), 3);
    // In use or with children: a silent abort.
    EXPECT_THROW(s->VerificaExclusaoArea(kCv, QStringLiteral("99990001")), EAbort);
    // EAbort rather than EDAOError signals a refusal that shows no error message.
    EXPECT_THROW(s->VerificaExclusaoArea(kCv, QStringLiteral("99990002")), EAbort);
}

// ---- Co-authors and teams -------------------------------------------------------------------------

TEST_F(RefServTest, ListsCoauthorsWithTheProfessorFirst)
{
    TClientDataSet ds;
    // Kind 1 lists 14 rows. The professor comes first with CODE -1 and a citation form built by
    // FormaCitacao. The next row is the first co-author, "Anaí Ferraz Monteiro".
    s->ListaCoautores(1, {kCv}, ds);
    EXPECT_EQ(ds.RecordCount(), 14);
    ds.First();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CODE")).AsInteger(), -1);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("TEXT")).AsString(), QStringLiteral("Marília Conceição D'Ávila Prates"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CITA")).AsString(), FormaCitacao(QStringLiteral("Marília Conceição D'Ávila Prates")));
    ds.Next();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("TEXT")).AsString(), QStringLiteral("Anaí Ferraz Monteiro"));
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("CODE")).Required());
    TClientDataSet outro;
    // Kind 2 leaves the dataset inactive.
    s->ListaCoautores(2, {kCv}, outro);
    EXPECT_FALSE(outro.Active());
}

TEST_F(RefServTest, ListsATeamWithItsResponsibleFirst)
{
    struct Linha { int order; int code; const char* resp; };
    // Rows are sorted by ORDER, so the checks do not depend on the dataset's physical order.
    auto linhas = [&](TClientDataSet& ds) {
        std::vector<Linha> out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out.push_back({ds.FieldByName(QStringLiteral("ORDER")).AsInteger(), ds.FieldByName(QStringLiteral("CODE")).AsInteger(),
                           ds.FieldByName(QStringLiteral("RESP")).AsString() == QLatin1String("S") ? "S" : "N"});
        std::sort(out.begin(), out.end(), [](const Linha& a, const Linha& b) { return a.order < b.order; });
        return out;
    };
    TClientDataSet ds;
    // No responsible member: the professor is responsible and first.
    s->ListaElementos(1, {kCv, 2, 4, 1}, ds);
    // ORDER must be the first field.
    EXPECT_EQ(ds.Fields(0).FieldName(), QStringLiteral("ORDER"));
    auto l = linhas(ds);
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0].code, -1);
    EXPECT_STREQ(l[0].resp, "S");
    // Members start at ORDER 3 in both cases, after the professor's slot at 1 or 2.
    EXPECT_EQ(l[1].order, 3);
    EXPECT_EQ(l[1].code, 2);    // Beatriz, Rafael, Tiago by name
    EXPECT_EQ(l[2].code, 12);
    EXPECT_EQ(l[3].code, 1);
    // A responsible member goes first, the professor second.
    s->ListaElementos(1, {kCv, 2, 4, 2}, ds);
    // The key {kCv, 2, 4, 2} selects a team with a responsible member. That member takes ORDER 1
    // and "S", and the professor moves to 2 with "N".
    l = linhas(ds);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].order, 1);
    EXPECT_EQ(l[0].code, 3);
    EXPECT_STREQ(l[0].resp, "S");
    EXPECT_EQ(l[1].order, 2);
    EXPECT_EQ(l[1].code, -1);
    EXPECT_STREQ(l[1].resp, "N");
    EXPECT_EQ(l[2].order, 3);

    // BuscaElemento appends co-author 7 at the ORDER given. The unknown co-author 77 adds no row.
    s->BuscaElemento(1, {kCv, 2, 4, 2, 7}, ds, 6);
    ds.Last();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ORDER")).AsInteger(), 6);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("TEXT")).AsString(), QStringLiteral("Otávio Luís Brandão"));
    const int antes = ds.RecordCount();
    s->BuscaElemento(1, {kCv, 2, 4, 2, 77}, ds, 7);
    EXPECT_EQ(ds.RecordCount(), antes);
}

TEST_F(RefServTest, WritesTeamAndCoauthorChangesThroughApplyUpdates)
{
    const QVariantList chave{kCv, 2, 4, 1};
    TClientDataSet equipe;
    s->ListaElementos(1, chave, equipe);
    // Merging the change log first leaves only the edits below in Delta.
    equipe.MergeChangeLog();
    ASSERT_TRUE(equipe.Locate(QStringLiteral("CODE"), 2));
    equipe.Edit();
    equipe.FieldByName(QStringLiteral("RESP")).SetAsString(QStringLiteral("S"));
    equipe.Post();
    ASSERT_TRUE(equipe.Locate(QStringLiteral("CODE"), 1));
    equipe.Delete();
    // The appended values follow the field order ORDER, TEXT, CODE, CITA, RESP.
    equipe.AppendRecord({6, QStringLiteral("Otávio Luís Brandão"), 7, QStringLiteral("BRANDÃO, O. L."), QStringLiteral("N")});

    TtkvUpdateSQL upd;
    upd.SetDatabase(&db);
    int tipo = 1;
    // Each delta row is routed to GravaElemento. tipo is captured by reference, so setting it to 2
    // later routes the co-author changes without a new handler.
    upd.OnUpdateRecord = [&](TDataSet& d, TUpdateKind k, bool& applied) {
        s->GravaElemento(tipo, chave, k, d);
        applied = true;
    };
    int erros = 0;
    upd.AplicaAtualizacoes(equipe.Delta(), 0, erros);
    auto membros = [&] {
        QStringList out;
        auto st = db.Prepare(QStringLiteral("SELECT SEQ_COAUTOR || STA_RESPONSAVEL FROM RE_PROJETO_EQUIPE WHERE "
                                            "NRO_ID_TARQ=:id AND SEQ_PROJETO=1 ORDER BY SEQ_COAUTOR"),
                             {{QStringLiteral("id"), kCv}});
        while (st->step()) out << st->value(0).toString();
        return out;
    };
    // Co-author 2 became responsible, 7 was added and 1 removed. Member 12 is unchanged.
    EXPECT_EQ(membros(), (QStringList{QStringLiteral("2S"), QStringLiteral("7N"), QStringLiteral("12N")}));

    // Co-authors (kind 2): a name with apostrophes, a new one, one removed.
    TClientDataSet coautores;
    s->ListaCoautores(1, {kCv}, coautores);
    // The change log is merged again so that only the co-author edits reach Delta.
    coautores.MergeChangeLog();
    ASSERT_TRUE(coautores.Locate(QStringLiteral("CODE"), 4));
    coautores.Edit();
    coautores.FieldByName(QStringLiteral("TEXT")).SetAsString(QStringLiteral("Célia D'Oliveira Franco"));
    coautores.FieldByName(QStringLiteral("CITA")).SetAsString(QStringLiteral("D'OLIVEIRA FRANCO, C."));
    coautores.Post();
    coautores.AppendRecord({14, QStringLiteral("Novo D'Arc"), QStringLiteral("D'ARC, N.")});
    ASSERT_TRUE(coautores.Locate(QStringLiteral("CODE"), 13));
    coautores.Delete();
    tipo = 2;
    upd.AplicaAtualizacoes(coautores.Delta(), 0, erros);
    // Reading through another connection shows the writes were committed. The dump doubles
    // apostrophes inside SQL literals.
    const QString depois = dumpOutraConexao();
    EXPECT_TRUE(depois.contains(QStringLiteral("'7730512946813827'|4|'Célia D''Oliveira Franco'|'D''OLIVEIRA FRANCO, C.'")));
    EXPECT_TRUE(depois.contains(QStringLiteral("'7730512946813827'|14|'Novo D''Arc'|'D''ARC, N.'")));
    // The name of the deleted co-author 13 must be gone.
    EXPECT_FALSE(depois.contains(QStringLiteral("'Sérgio Müller Kowalski'")));
}

// ---- Connection and transactions -----------------------------------------------------------------

TEST_F(RefServTest, TransactionsOfTheServiceAndAMissingDatabase)
{
    const QString antes = dump();
    s->IniciaTransacao();
    s->ExcluiUnidade(kCv, kLabsol);
    // Rolling back must restore the exact dump. After the commit, the change is visible from a
    // second connection.
    s->DesfazTransacao();
    EXPECT_EQ(dump(), antes);
    s->IniciaTransacao();
    s->ExcluiUnidade(kCv, kLabsol);
    s->ConfirmaTransacao();
    EXPECT_NE(dumpOutraConexao(), antes);

    // Once the database is unbound, Conecta fails with this message and listing calls raise
    // EDAOError.
    DefineDatabaseServico(nullptr);
    EXPECT_EQ(mensagem([&] { s->Conecta(); }), QStringLiteral("Faltando associar database a camada de acesso a base"));
    TClientDataSet ds;
    EXPECT_THROW(s->ListaPaises(ds), EDAOError);
}
