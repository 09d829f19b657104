// The institution and course chooser on a private copy of the sample CV: the styles, the
// cascade of country, state, institution, organ, unit and course, own entries (register,
// rename, delete), the result packet, the chooser's values, and the one transaction of the
// dialog that cancel rolls back.
#include "support/DaoTestSupport.h"

#include "components/utkvDialogs.h"
#include "components/utkvEvolucao.h"
#include "components/utkvEvolucaoForm.h"
#include "components/utkvInstituicao.h"
#include "cvdb/uvitDatabaseServ.h"
#include "framework/uTelarRoteiro.h"
#include "platform/DataSet.h"
#include "support/GuiSupport.h"
#include "support/MensagensTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <deque>

using namespace daotest;
using N = TNivelInstituicao;

namespace {

// Codes of entries in the sample CV that the tests expect back from Instituicao(), Orgao() and
// Unidade(). kCooptec, kDinov and kLabsol form one own chain of institution, organ and unit:
// CodigoInstituicaoProprio accepts kCooptec, and the result packet sets all three own flags for
// that chain.
const QString kUfvan = QStringLiteral("207100000002");
const QString kCcet = QStringLiteral("207103000003");
const QString kPrppg = QStringLiteral("207101000006");
const QString kDcomp = QStringLiteral("207103002006");
const QString kNesa = QStringLiteral("207107000997");
const QString kUerp = QStringLiteral("314000000000");
const QString kUnta = QStringLiteral("730100000009");
const QString kCooptec = QStringLiteral("000200000993");
const QString kDinov = QStringLiteral("000201000997");
const QString kLabsol = QStringLiteral("000201001993");

using Mensagens = testsupport::GravadorMensagens;

// A registration wizard that stores the entry through the reference service, as the real
// wizards will, and records what it was asked.
struct AssistenteFalso {
    // Every request the chooser passed to the wizard, in call order. Tests index into it, so it
    // grows across every chooser created while this object lives.
    QList<TPedidoCadastroInstituicao> pedidos;
    QString uf;                  // state it "chooses"
    // Returned as the result's agenciaFomento and stored as the "S" or "N" flag of a new
    // institution.
    bool agencia = false;
    // When false, the result is returned before confirmado is set, and nothing reaches the
    // service.
    bool confirma = true;
    // The wizard that was installed before this one. The destructor puts it back so the fake does
    // not leak into later tests.
    TAssistenteCadastroInstituicao anterior;
    AssistenteFalso()
    {
        // DefineAssistenteCadastroInstituicao returns the wizard it replaces. The lambda captures
        // this, so the object must outlive its installation, which the destructor ends.
        anterior = DefineAssistenteCadastroInstituicao([this](const TPedidoCadastroInstituicao& p) {
            pedidos << p;
            TResultadoCadastroInstituicao r;
            if (!confirma) return r;
            IvitConIntituicaoServ* s = ServicoInstituicao();
            r.confirmado = true;
            r.uf = uf;
            r.agenciaFomento = agencia;
            // A rename keeps the code and stores the name with " (novo nome)" appended. An empty
            // uf falls back to the request's state. For example, a request named "INOV" is stored
            // as "INOV (novo nome)".
            if (p.alteracao) {
                r.codigo = p.codigo;
                s->AlteraInstituicao(p.identificador, {p.codigo, p.sigla, p.nome + " (novo nome)", uf.isEmpty() ? p.uf : uf, "S"});
                return r;
            }
            // A new institution takes the service's next code for this CV. An empty uf is stored
            // as "ZZ", an empty name takes the acronym, and an empty acronym becomes "NOVA". For
            // example, the typed name "Instituto Recente" with no acronym is stored under the
            // acronym "NOVA", which the cancel test later selects.
            if (p.nivel == N::Instituicao) {
                r.codigo = s->ProximoCodigoInstituicao(p.identificador);
                s->IncluiInstituicao(p.identificador, {r.codigo, uf.isEmpty() ? QString("ZZ") : uf, p.pais,
                                                       p.nome.isEmpty() ? p.sigla : p.nome, p.sigla.isEmpty() ? "NOVA" : p.sigla,
                                                       r.codigo, agencia ? "S" : "N", "S"});
            } else if (p.nivel == N::Orgao) {
                // An organ's code is drawn under its parent, and the parent enters the record as
                // the service's internal code for p.codigoPai. The acronym stays empty.
                r.codigo = s->ProximoCodigoOrgao(p.identificador, p.codigoPai);
                s->IncluiOrgao(p.identificador, {r.codigo, uf.isEmpty() ? QString("ZZ") : uf, p.pais, p.nome, "",
                                                 s->CodigoInterno(p.codigoPai), "N", "S"});
            }
            // For any other level the result comes back confirmed without anything being stored.
            return r;
        });
    }
    // Reinstalls the wizard saved in anterior.
    ~AssistenteFalso() { DefineAssistenteCadastroInstituicao(anterior); }
};

// Returns the values of one field over every row, in the dataset's current order, leaving the
// cursor at the end. An inactive dataset gives an empty list instead of being walked.
QStringList coluna(plat::TDataSet& ds, const char* campo)
{
    QStringList out;
    if (!ds.Active()) return out;
    for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName(QString::fromLatin1(campo)).AsString();
    return out;
}

// The fixture's base class prepares the private CV copy and db. On top of that, SetUp creates the
// institution service and points it at db, and TearDown undoes both in reverse order.
class Instituicao : public CvFixture {
protected:
    void SetUp() override
    {
        // The base goes first so that db exists before the service is pointed at it.
        CvFixture::SetUp();
        CriaServicoInstituicao();
        DefineDatabaseServico(&db);
    }
    void TearDown() override
    {
        DefineDatabaseServico(nullptr);
        LiberaServicoInstituicao();
    }
    // Records the messages the code under test shows. Tests read pedidos for text and type, and
    // fill respostas to answer questions in order.
    Mensagens m_msg;
};

} // namespace

// Checks each style's title, caption and help topic. The course style's title keeps a %1
// placeholder, which the chooser fills with the degree name: "MD" gives "Mestrado e Doutorado" in
// the next test.
TEST(EstiloInstituicao, TitlesCaptionsAndHelpTopics)
{
    struct Caso { TtkvInstEstiloAbertura e; const char* titulo; const char* legenda; const char* ajuda; };
    const Caso casos[] = {
        {ieaInstituicao, "Seleção de Instituição", "Instituição", "utkvConInstituicaoHelp"},
        {ieaInstituicaoOrgao, "Seleção de Instituição/Órgão", "Instituição", "utkvConInstituicaoOrgaoHelp"},
        {ieaInstituicaoOrgaoUnidade, "Seleção de Instituição/Órgão/Unidade", "Instituição", "utkvConInstituicaoOrgaoUnidadeHelp"},
        {ieaInstituicaoCurso, "Seleção de Instituição/Curso - %1", "Instituição/Curso", "utkvConInstituicaoCursoHelp"},
        {ieaAgenciaFomento, "Seleção de Agência de Fomento", "Agência", "utkvConInstituicaoFomentoHelp"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(TituloEstiloInstituicao(c.e), QString::fromUtf8(c.titulo));
        EXPECT_EQ(LegendaEstiloInstituicao(c.e), QString::fromUtf8(c.legenda));
        EXPECT_EQ(TopicoAjudaEstiloInstituicao(c.e), QString::fromUtf8(c.ajuda));
    }
    // These calls look only at the code, with no database. They tell own institution and course
    // codes from reference ones.
    EXPECT_TRUE(CodigoInstituicaoProprio(kCooptec));
    EXPECT_FALSE(CodigoInstituicaoProprio(kUfvan));
    EXPECT_TRUE(CodigoCursoProprio("90000001"));
    EXPECT_FALSE(CodigoCursoProprio("31004016"));
}

// Each case configures a fresh chooser from a starting code and course, then checks where the
// cascade lands. For example, the unit "000000008843" in the organ style still fills kUfvan, kCcet
// and kDcomp, although the unit list stays closed.
TEST_F(Instituicao, EachStyleStartsFromItsCodeWithItsLevelsAndTitle)
{
    struct Caso {
        TtkvInstEstiloAbertura estilo;
        const char* inicial;
        const char* curso;
        const char* titulo;
        QString pais, inst, orgao, unidade, cursoEsperado;
        bool orgaoAberto, unidadeAberta, cursoAberto, ufVisivel;
    };
    const Caso casos[] = {
        {ieaInstituicao, "", "", "Seleção de Instituição", "BRA", "", "", "", "", false, false, false, true},
        {ieaInstituicao, "000000008841", "", "Seleção de Instituição", "BRA", kUfvan, "", "", "", false, false, false, true},
        {ieaInstituicaoOrgao, "000000008843", "", "Seleção de Instituição/Órgão", "BRA", kUfvan, kCcet, kDcomp, "", true, false, false, true},
        {ieaInstituicaoOrgaoUnidade, "000000008843", "", "Seleção de Instituição/Órgão/Unidade", "BRA", kUfvan, kCcet, kDcomp, "",
         true, true, false, true},
        // The course belongs to the chosen institution: the institution stays.
        {ieaInstituicaoCurso, "000000008841", "31004016", "Seleção de Instituição/Curso - Mestrado e Doutorado", "BRA", kUfvan, "",
         "", "31004016", false, false, true, true},
        // Without an institution the course brings its own (the department).
        {ieaInstituicaoCurso, "", "31004016", "Seleção de Instituição/Curso - Mestrado e Doutorado", "BRA", kDcomp, "", "",
         "31004016", false, false, true, true},
        {ieaAgenciaFomento, "", "", "Seleção de Agência de Fomento", "BRA", "", "", "", "", false, false, false, true},
        // An institution abroad: its country, and no state combo.
        {ieaInstituicao, "000000017305", "", "Seleção de Instituição", "ARG", kUnta, "", "", "", false, false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.titulo) + " " + c.inicial + " " + c.curso);
        TtkvSelecaoInstituicao e;
        // The arguments are the CV identifier, the starting code, whether own entries are allowed,
        // whether only the teaching sector is listed, the style, the country, the degree and the
        // course.
        e.ConfiguraSelecao(kCv, QString::fromLatin1(c.inicial), true, true, c.estilo, "BRA", "MD", QString::fromLatin1(c.curso));
        EXPECT_EQ(e.Titulo(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(e.Pais(), c.pais);
        EXPECT_EQ(e.Instituicao(), c.inst);
        EXPECT_EQ(e.Orgao(), c.orgao);
        EXPECT_EQ(e.Unidade(), c.unidade);
        EXPECT_EQ(e.Curso(), c.cursoEsperado);
        EXPECT_EQ(e.ListaAberta(N::Orgao), c.orgaoAberto);
        EXPECT_EQ(e.ListaAberta(N::Unidade), c.unidadeAberta);
        EXPECT_EQ(e.ListaAberta(N::Curso), c.cursoAberto);
        EXPECT_EQ(e.UFVisivel(), c.ufVisivel);
        // The institution list is open in every style, and NivelOferecido depends on the style
        // alone.
        EXPECT_TRUE(e.ListaAberta(N::Instituicao));
        EXPECT_EQ(e.NivelOferecido(N::Orgao), c.estilo == ieaInstituicaoOrgao || c.estilo == ieaInstituicaoOrgaoUnidade);
        EXPECT_EQ(e.NivelOferecido(N::Unidade), c.estilo == ieaInstituicaoOrgaoUnidade);
        EXPECT_EQ(e.NivelOferecido(N::Curso), c.estilo == ieaInstituicaoCurso);
    }
}

// cdsSigla holds the listed institutions ordered by acronym, and cdsInstituicao holds the same
// rows ordered by name. Each case checks the acronyms exactly, and checks the names only for count
// and order.
TEST_F(Instituicao, InstitutionListsFollowStyleTeachingLockAndState)
{
    struct Caso {
        const char* nome;
        TtkvInstEstiloAbertura estilo;
        bool ensino, trava;
        const char* uf;
        QStringList siglas;   // cdsSigla, ordered by acronym
    };
    const Caso casos[] = {
        {"ensino, Brasil", ieaInstituicao, true, false, "", {"COOPTEC", "ETLLS", "FPCLS", "UERP", "UFVAN"}},
        {"todas, Brasil", ieaInstituicao, false, false, "", {"CNFC", "COOPTEC", "CPDC", "ETLLS", "FAPPC", "FPCLS", "INPAP", "NORVA", "UERP", "UFVAN"}},
        {"ensino, Tocantins", ieaInstituicao, true, false, "TO", {"ETLLS", "FPCLS", "UFVAN"}},
        {"agências", ieaAgenciaFomento, false, false, "", {"CNFC", "FAPPC", "FPCLS", "NORVA"}},
        {"agências do DF", ieaAgenciaFomento, false, false, "DF", {"CNFC", "FAPPC", "NORVA"}},
        // A locked institution in the course style lists beyond the teaching sector.
        {"curso com instituição travada", ieaInstituicaoCurso, true, true, "", {"CNFC", "COOPTEC", "CPDC", "ETLLS", "FAPPC", "FPCLS", "INPAP", "NORVA", "UERP", "UFVAN"}},
        {"curso sem trava", ieaInstituicaoCurso, true, false, "", {"COOPTEC", "ETLLS", "FPCLS", "UERP", "UFVAN"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TtkvSelecaoInstituicao e;
        e.bolTravaInstituicao = c.trava;
        e.ConfiguraSelecao(kCv, "", true, c.ensino, c.estilo, "BRA", "MD", "");
        // An empty state keeps the whole country. "TO" narrows the teaching list from five
        // acronyms to three.
        e.DefineUF(QString::fromLatin1(c.uf));
        EXPECT_EQ(coluna(e.cdsSigla, "SGL_INST"), c.siglas);
        QStringList nomes = coluna(e.cdsInstituicao, "NME_INST");
        QStringList ordenados = nomes;
        // A case-insensitive copy sort; the equality below shows that cdsInstituicao already came
        // in this order.
        std::sort(ordenados.begin(), ordenados.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        EXPECT_EQ(nomes.size(), c.siglas.size());
        EXPECT_EQ(nomes, ordenados);   // the name list is ordered by name
    }
}

TEST_F(Instituicao, CascadeClearsAndLoadsTheLowerLevels)
{
    TtkvSelecaoInstituicao e;
    int mudancas = 0;
    // Counts AoMudar calls, so the test can show that choosing an institution raises the change
    // event.
    e.AoMudar = [&] { ++mudancas; };
    e.ConfiguraSelecao(kCv, "", true, true, ieaInstituicaoOrgaoUnidade, "BRA", "", "");
    // The count is taken before an institution is chosen, to show that DefineInstituicao does not
    // refilter the institution list.
    const int instituicoes = e.cdsInstituicao.RecordCount();

    e.DefineInstituicao(kUfvan);
    EXPECT_EQ(coluna(e.cdsOrgao, "COD_INST"), (QStringList{kCcet, kNesa, kPrppg}));   // by name; the own organ too
    EXPECT_EQ(e.UF(), "TO");                                        // the institution's state ...
    EXPECT_EQ(e.cdsInstituicao.RecordCount(), instituicoes);        // ... without refiltering the list
    EXPECT_FALSE(e.ListaAberta(N::Unidade));
    EXPECT_GT(mudancas, 0);

    e.DefineOrgao(kCcet);
    EXPECT_EQ(coluna(e.cdsUnidade, "COD_INST"), QStringList{kDcomp});
    e.DefineUnidade(kDcomp);
    EXPECT_EQ(e.Unidade(), kDcomp);

    // kPrppg has no units. The unit list opens, but it is empty.
    e.DefineOrgao(kPrppg);   // another organ: the unit goes, its units are listed
    EXPECT_EQ(e.Unidade(), "");
    EXPECT_TRUE(e.ListaAberta(N::Unidade));
    EXPECT_EQ(e.cdsUnidade.RecordCount(), 0);

    // Only the level below the emptied one closes. The organ list stays open because an
    // institution is still chosen.
    e.DefineOrgao("");       // emptied: the list below closes
    EXPECT_FALSE(e.ListaAberta(N::Unidade));
    EXPECT_TRUE(e.ListaAberta(N::Orgao));

    e.DefineOrgao(kCcet);
    e.DefineUnidade(kDcomp);
    // "PR" leaves only UERP among the teaching institutions of the country.
    e.DefineUF("PR");        // a state change clears the institution and everything below
    EXPECT_EQ(e.Instituicao(), "");
    EXPECT_EQ(e.Orgao(), "");
    EXPECT_EQ(e.Unidade(), "");
    EXPECT_FALSE(e.ListaAberta(N::Orgao));
    EXPECT_EQ(coluna(e.cdsSigla, "SGL_INST"), QStringList{"UERP"});

    // A country abroad hides the state combo, and returning to BRA shows it again.
    e.DefinePais("ARG");     // a country change clears state and institution and relists
    EXPECT_EQ(e.UF(), "");
    EXPECT_EQ(coluna(e.cdsSigla, "SGL_INST"), QStringList{"UNTA"});
    EXPECT_FALSE(e.UFVisivel());
    e.DefinePais("BRA");
    EXPECT_TRUE(e.UFVisivel());

    // Style 3: the courses of the institution at the chooser's level, ordered by name.
    TtkvSelecaoInstituicao c;
    // In the course style, kUfvan lists four courses for the degree "MD". They are ordered by
    // name, so the codes are not in numeric order.
    c.ConfiguraSelecao(kCv, "", true, true, ieaInstituicaoCurso, "BRA", "MD", "");
    c.DefineInstituicao(kUfvan);
    EXPECT_EQ(coluna(c.cdsCurso, "COD_CURSO"), (QStringList{"31004016", "31004059", "31004024", "31004032"}));
    c.DefineCurso("31004016");
    // Another institution clears the chosen course and lists the new institution's courses; kUerp
    // has none for this degree.
    c.DefineInstituicao(kUerp);
    EXPECT_EQ(c.Curso(), "");
    EXPECT_EQ(c.cdsCurso.RecordCount(), 0);
}

TEST_F(Instituicao, OwnEntriesShowTheirEditPanelsOnlyWhenThePageAllowsIt)
{
    struct Caso { bool usar, trava; bool esperado; };
    // The institution's edit panel needs own entries allowed and no lock. The organ and unit
    // panels depend on usar alone, as the three cases show.
    for (const Caso& c : {Caso{true, false, true}, Caso{false, false, false}, Caso{true, true, false}}) {
        TtkvSelecaoInstituicao e;
        e.bolTravaInstituicao = c.trava;
        // Starting from the own unit kLabsol, the chooser fills the whole own chain above it.
        e.ConfiguraSelecao(kCv, kLabsol, c.usar, true, ieaInstituicaoOrgaoUnidade, "BRA", "", "");
        EXPECT_EQ(e.Instituicao(), kCooptec);
        EXPECT_EQ(e.Orgao(), kDinov);
        EXPECT_EQ(e.Unidade(), kLabsol);
        EXPECT_EQ(e.EdicaoVisivel(N::Instituicao), c.esperado);
        EXPECT_EQ(e.EdicaoVisivel(N::Orgao), c.usar);
        EXPECT_EQ(e.EdicaoVisivel(N::Unidade), c.usar);
    }
    TtkvSelecaoInstituicao r;
    r.ConfiguraSelecao(kCv, "000000008841", true, true, ieaInstituicao, "BRA", "", "");
    EXPECT_FALSE(r.EdicaoVisivel(N::Instituicao));   // a reference entry
}

TEST_F(Instituicao, ResultPacketCarriesTextsAndOwnFlagsOfTheChosenLevels)
{
    TtkvSelecaoInstituicao e;
    e.ConfiguraSelecao(kCv, "000000008841", true, true, ieaInstituicaoCurso, "BRA", "MD", "31004016");
    plat::TClientDataSet& r = e.ResultadoSelecao();
    // The packet has exactly one row, which carries codes, texts and own flags of the chosen
    // levels.
    ASSERT_EQ(r.RecordCount(), 1);
    auto t = [&](const char* f) { return r.FieldByName(QString::fromLatin1(f)).AsString(); };
    EXPECT_EQ(t("SGL_PAIS"), "BRA");
    EXPECT_EQ(t("DSC_PAIS"), "Brasil");
    EXPECT_EQ(t("SGL_UF"), "TO");
    EXPECT_EQ(t("DSC_UF"), "Tocantins");
    EXPECT_EQ(t("COD_INST"), kUfvan);
    EXPECT_EQ(t("SGL_INST"), "UFVAN");
    EXPECT_EQ(t("DSC_INST"), "Universidade Federal do Vale das Anhumas");
    // Reference entries carry false own flags. COD_ORG is null because the course style has no
    // organ level.
    EXPECT_FALSE(r.FieldByName("FLG_INST").AsBoolean());
    EXPECT_EQ(t("COD_CURSO"), "31004016");
    EXPECT_EQ(t("DSC_CURSO"), QString::fromUtf8("Ciência da Computação"));
    EXPECT_FALSE(r.FieldByName("FLG_CURSO").AsBoolean());
    EXPECT_TRUE(r.FieldByName("COD_ORG").IsNull());

    TtkvSelecaoInstituicao p;
    p.ConfiguraSelecao(kCv, kLabsol, true, true, ieaInstituicaoOrgaoUnidade, "BRA", "", "");
    plat::TClientDataSet& q = p.ResultadoSelecao();
    EXPECT_EQ(q.FieldByName("COD_INST").AsString(), kCooptec);
    EXPECT_EQ(q.FieldByName("COD_ORG").AsString(), kDinov);
    EXPECT_EQ(q.FieldByName("DSC_ORG").AsString(), QString::fromUtf8("Diretoria de Inovação"));
    EXPECT_EQ(q.FieldByName("COD_UNID").AsString(), kLabsol);
    EXPECT_EQ(q.FieldByName("DSC_UNID").AsString(), QString::fromUtf8("Laboratório de Software Livre"));
    for (const char* f : {"FLG_INST", "FLG_ORG", "FLG_UNID"}) EXPECT_TRUE(q.FieldByName(f).AsBoolean()) << f;
    // The own chain's state comes from its stored entries, not from the country passed in.
    EXPECT_EQ(q.FieldByName("SGL_UF").AsString(), "GO");
}

// Only the course style refuses to confirm without a course. It shows a single error message, and
// once a course is set the check passes. The plain style confirms even with nothing chosen.
TEST_F(Instituicao, CourseStyleNeedsACourseToConfirm)
{
    TtkvSelecaoInstituicao e;
    e.ConfiguraSelecao(kCv, "000000008841", true, true, ieaInstituicaoCurso, "BRA", "MD", "");
    EXPECT_FALSE(e.VerificaConfirmacao());
    ASSERT_EQ(m_msg.pedidos.size(), 1);
    EXPECT_EQ(m_msg.pedidos[0].texto, QString::fromUtf8(kTextoCursoNaoInformado));
    EXPECT_EQ(m_msg.pedidos[0].tipo, tmError);
    e.DefineCurso("31004024");
    EXPECT_TRUE(e.VerificaConfirmacao());
    TtkvSelecaoInstituicao s;
    s.ConfiguraSelecao(kCv, "", true, true, ieaInstituicao, "BRA", "", "");
    EXPECT_TRUE(s.VerificaConfirmacao());
}

TEST_F(Instituicao, DeletingAnEntryInUseIsRefusedAndAnUnusedOneGoesWithItsChildren)
{
    TtkvSelecaoInstituicao e;
    e.ConfiguraSelecao(kCv, kCooptec, true, true, ieaInstituicao, "BRA", "", "");
    // A snapshot of the database, compared after the refused delete to show that nothing changed.
    const QString antes = dump();
    e.ApagaItem(N::Instituicao);   // the cooperative is her employer
    ASSERT_EQ(m_msg.pedidos.size(), 1);
    EXPECT_EQ(m_msg.pedidos[0].texto, QString::fromUtf8(kTextoExistemDependentes));
    EXPECT_EQ(e.Instituicao(), kCooptec);
    EXPECT_EQ(dump(), antes);

    // A new own institution with an own organ, used nowhere.
    IvitConIntituicaoServ* s = ServicoInstituicao();
    // A fresh own institution with an organ under it, stored through the service before the
    // chooser opens so that its lists include them.
    const QString nova = s->ProximoCodigoInstituicao(kCv);
    s->IncluiInstituicao(kCv, {nova, "TO", "BRA", "Instituto Efêmero", "IEF", nova, "N", "S"});
    const QString orgao = s->ProximoCodigoOrgao(kCv, nova);
    s->IncluiOrgao(kCv, {orgao, "TO", "BRA", "Setor Efêmero", "", nova, "N", "S"});
    TtkvSelecaoInstituicao d;
    d.ConfiguraSelecao(kCv, nova, true, true, ieaInstituicaoOrgao, "BRA", "", "");
    ASSERT_EQ(d.Instituicao(), nova);
    ASSERT_TRUE(coluna(d.cdsSigla, "SGL_INST").contains("IEF"));
    // Deleting the institution also removes its organ, clears the state and closes the organ list.
    // The database then matches the snapshot taken before both were created.
    d.ApagaItem(N::Instituicao);
    EXPECT_EQ(d.Instituicao(), "");
    EXPECT_EQ(d.UF(), "");
    EXPECT_FALSE(d.ListaAberta(N::Orgao));
    EXPECT_FALSE(coluna(d.cdsSigla, "SGL_INST").contains("IEF"));
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM EN_INSTITUICAO_OUTRA WHERE COD_INST_OUTRA IN ('%1','%2')").arg(nova, orgao)).toInt(), 0);
    EXPECT_EQ(dump(), antes);
}

TEST_F(Instituicao, RegistrationGoesThroughTheInstalledWizardAndBecomesTheChoice)
{
    {
        // Without a wizard a typed name changes nothing.
        const TAssistenteCadastroInstituicao sem = DefineAssistenteCadastroInstituicao({});
        TtkvSelecaoInstituicao e;
        e.ConfiguraSelecao(kCv, "", true, true, ieaInstituicao, "BRA", "", "");
        const QString antes = dump();
        EXPECT_FALSE(e.NovoItem(N::Instituicao, "Instituto Novo", false));
        EXPECT_EQ(dump(), antes);
        DefineAssistenteCadastroInstituicao(sem);
    }
    AssistenteFalso a;
    // The fake's state becomes the new entry's state, and the chooser adopts it.
    a.uf = "TO";
    TtkvSelecaoInstituicao e;
    e.ConfiguraSelecao(kCv, "", true, true, ieaInstituicao, "BRA", "", "");
    // With the last argument true, the typed text goes as the acronym and the name stays empty.
    // The fake then stores "INOV" as both acronym and name.
    EXPECT_FALSE(e.NovoItem(N::Instituicao, "INOV", true));
    ASSERT_EQ(a.pedidos.size(), 1);
    EXPECT_EQ(a.pedidos[0].sigla, "INOV");
    EXPECT_EQ(a.pedidos[0].nome, "");
    EXPECT_EQ(a.pedidos[0].pais, "BRA");
    // Outside the agency style the request's agency flag is "N". In the agency style it is "S".
    EXPECT_EQ(a.pedidos[0].agenciaFomento, "N");
    EXPECT_FALSE(a.pedidos[0].alteracao);
    // The code the wizard returned becomes the choice, and it is an own code, so its edit panel
    // shows.
    const QString nova = e.Instituicao();
    EXPECT_TRUE(CodigoInstituicaoProprio(nova));
    EXPECT_EQ(e.UF(), "TO");
    EXPECT_TRUE(coluna(e.cdsSigla, "SGL_INST").contains("INOV"));
    EXPECT_TRUE(e.EdicaoVisivel(N::Instituicao));

    // Rename of the current entry: same code, new name in the list.
    EXPECT_FALSE(e.ModificaItem(N::Instituicao));
    ASSERT_EQ(a.pedidos.size(), 2);
    EXPECT_TRUE(a.pedidos[1].alteracao);
    EXPECT_EQ(a.pedidos[1].codigo, nova);
    EXPECT_EQ(a.pedidos[1].nome, "INOV");
    EXPECT_EQ(e.Instituicao(), nova);
    EXPECT_TRUE(coluna(e.cdsInstituicao, "NME_INST").contains("INOV (novo nome)"));

    // A page that does not allow own entries never reaches the wizard.
    TtkvSelecaoInstituicao f;
    // Own entries are not allowed here, so the request count stays at two.
    f.ConfiguraSelecao(kCv, "", false, true, ieaInstituicao, "BRA", "", "");
    EXPECT_FALSE(f.NovoItem(N::Instituicao, "Outra", false));
    EXPECT_EQ(a.pedidos.size(), 2);

    // A course cannot be registered without the chooser's level.
    TtkvSelecaoInstituicao c;
    // No degree is passed, so a course cannot be registered. The chooser shows the missing-course
    // error and never reaches the wizard.
    c.ConfiguraSelecao(kCv, "000000008841", true, true, ieaInstituicaoCurso, "BRA", "", "");
    m_msg.pedidos.clear();
    EXPECT_FALSE(c.NovoItem(N::Curso, "Curso Novo", false));
    ASSERT_EQ(m_msg.pedidos.size(), 1);
    EXPECT_EQ(m_msg.pedidos[0].texto, QString::fromUtf8(kTextoCursoNaoInformado));
    EXPECT_EQ(a.pedidos.size(), 2);

    // An organ: the request names its institution, the new organ becomes the choice.
    TtkvSelecaoInstituicao o;
    o.ConfiguraSelecao(kCv, "000000008841", true, true, ieaInstituicaoOrgao, "BRA", "", "");
    // With uf cleared, the fake stores the organ in the state "ZZ".
    a.uf.clear();
    EXPECT_FALSE(o.NovoItem(N::Orgao, "Setor Novo", false));
    ASSERT_EQ(a.pedidos.size(), 3);
    // The organ request names its parent's code and the names of the levels above it.
    EXPECT_EQ(a.pedidos[2].codigoPai, kUfvan);
    EXPECT_EQ(a.pedidos[2].nomesPais, QStringList{"Universidade Federal do Vale das Anhumas"});
    EXPECT_TRUE(CodigoInstituicaoProprio(o.Orgao()));
    EXPECT_TRUE(coluna(o.cdsOrgao, "NME_INST").contains("Setor Novo"));
}

TEST_F(Instituicao, AFundingAgencyStyleRefusesANewInstitutionThatIsNoAgency)
{
    AssistenteFalso a;
    // In the agency style every request carries "S". If the wizard answers that the new entry is
    // no agency, the choice stays empty, the country is cleared, and NovoItem returns true.
    for (bool agencia : {false, true}) {
        SCOPED_TRACE(agencia);
        a.agencia = agencia;
        TtkvSelecaoInstituicao e;
        e.ConfiguraSelecao(kCv, "", true, false, ieaAgenciaFomento, "BRA", "", "");
        const bool confirmaJa = e.NovoItem(N::Instituicao, agencia ? "Fundo Novo" : "Escola Nova", false);
        EXPECT_EQ(a.pedidos.back().agenciaFomento, "S");
        EXPECT_EQ(confirmaJa, !agencia);
        EXPECT_EQ(e.Instituicao().isEmpty(), !agencia);
        EXPECT_EQ(e.Pais().isEmpty(), !agencia);
    }
}

// ---- The chooser ------------------------------------------------------------------------

TEST_F(Instituicao, ChooserDecomposesCodesAndKeepsTheChosenInstitutionOfACourse)
{
    TtkvInstituicao c;
    // The button's default size, hint and caption. The caption follows the style until
    // setStrCaption overrides it.
    EXPECT_EQ(c.size(), QSize(59, 53));
    EXPECT_EQ(c.Hint(), QString::fromUtf8("Escolher Instituição"));
    EXPECT_EQ(c.Text(), QString::fromUtf8("Instituição"));
    c.setEnmEstilo(ieaInstituicaoCurso);
    EXPECT_EQ(c.Text(), QString::fromUtf8("Instituição/Curso"));
    c.setStrCaption("Programa");
    EXPECT_EQ(c.Text(), "Programa");
    int confirmacoes = 0;
    c.evtNaConfirmacao = [&](TtkvInstituicao&) { ++confirmacoes; };
    c.DefineIdentificador(kCv);

    struct Caso {
        const char* nome;
        const char* codigo;
        const char* curso;
        QString selecionado, inst, orgao, unidade, nomeSelecionado;
        bool propria;
    };
    // The cases check how codes decompose. A course with no code brings its unit. A course
    // alongside another institution's code also ends on the course's own unit instead of that
    // institution.
    const Caso casos[] = {
        {"unidade de referência", "000000008843", "", "000000008843", kUfvan, kCcet, kDcomp, "Departamento de Computação", false},
        {"instituição e curso dela", "000000008841", "31004016", "000000008841", kUfvan, "", "",
         "Universidade Federal do Vale das Anhumas", false},
        {"só o curso", "", "31004016", "000000008843", kUfvan, kCcet, kDcomp, "Departamento de Computação", false},
        {"curso de outra instituição", "000000005127", "31004016", "000000008843", kUfvan, kCcet, kDcomp,
         "Departamento de Computação", false},
        {"unidade própria", "000201001993", "", kLabsol, kCooptec, kDinov, kLabsol, "Laboratório de Software Livre", true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // LimpaSelecao keeps the identifier, as the next check shows.
        c.LimpaSelecao();
        EXPECT_EQ(c.Valores().identificador, kCv);
        c.DefineCodigo(QString::fromLatin1(k.codigo));
        const int antes = confirmacoes;
        // Each DefineCurso raises evtNaConfirmacao once, even when the course is empty.
        c.DefineCurso(QString::fromLatin1(k.curso));
        EXPECT_EQ(confirmacoes, antes + 1);
        EXPECT_EQ(c.CodigoSelecionado(), k.selecionado);
        EXPECT_EQ(c.Valores().codigoInstituicao, k.inst);
        EXPECT_EQ(c.Valores().codigoOrgao, k.orgao);
        EXPECT_EQ(c.Valores().codigoUnidade, k.unidade);
        // NomeSelecionado is the name of the deepest chosen level.
        EXPECT_EQ(c.NomeSelecionado(), QString::fromUtf8(k.nomeSelecionado.toUtf8()));
        EXPECT_EQ(c.EntradaPropria(), k.propria);
        if (*k.curso) {
            EXPECT_EQ(c.Valores().nomeCurso, QString::fromUtf8("Ciência da Computação"));
            EXPECT_FALSE(c.Valores().proprioCurso);
        }
    }
    c.LimpaSelecao();
    c.DefineCodigo("000000008841");
    // The descriptions are refreshed before the acronym, country and state texts are read.
    c.AtualizaDescricoes();
    EXPECT_EQ(c.Valores().siglaInstituicao, "UFVAN");
    EXPECT_EQ(c.Valores().codigoPais, "BRA");
    EXPECT_EQ(c.Valores().nomePais, "Brasil");
    EXPECT_EQ(c.Valores().codigoUF, "TO");
    EXPECT_EQ(c.Valores().nomeUF, "Tocantins");
}

TEST_F(Instituicao, WithoutDatabaseOrWhenAbortedTheButtonOpensNothing)
{
    TtkvInstituicao c;
    std::vector<std::string> eventos;
    c.evtAntesClique = [&](TtkvInstituicao&) { eventos.push_back("antes"); };
    c.evtNoCancelamento = [&](TtkvInstituicao&) { eventos.push_back("cancelado"); };
    c.evtNaConfirmacao = [&](TtkvInstituicao&) { eventos.push_back("confirmado"); };
    // Without a database, the button raises the before-click and cancel events and never opens the
    // dialog.
    c.AbreSelecao();
    EXPECT_EQ(eventos, (std::vector<std::string>{"antes", "cancelado"}));

    eventos.clear();
    c.setObjDatabase(&db);
    // An EAbort thrown from the before-click event stops the opening silently: no cancel event
    // fires and no dialog stays open.
    c.evtAntesClique = [&](TtkvInstituicao&) {
        eventos.push_back("antes");
        throw plat::EAbort(QString());
    };
    c.AbreSelecao();
    EXPECT_EQ(eventos, std::vector<std::string>{"antes"});
    EXPECT_FALSE(c.SelecaoAberta());
}

TEST_F(Instituicao, ProgressWindowClosesAndWindowsComeBackWhenTheDialogCannotOpen)
{
    // Installs the real progress window factory, and keeps the previous one to restore at the end.
    const TFabricaEvolucao anterior = DefineFabricaEvolucao({AbreJanelaEvolucao});
    QWidget janela;
    janela.show();
    auto* c = new TtkvInstituicao(&janela);
    // A database with no host attached makes AbreSelecao throw. Afterwards the progress window
    // must be closed, the parent window enabled again, and no selection dialog left among the
    // top-level widgets.
    TDAODatabase semConexao;   // no host database attached: the lists cannot be read
    c->setObjDatabase(&semConexao);
    EXPECT_ANY_THROW(c->AbreSelecao());
    EXPECT_EQ(EvolucaoAberta(), nullptr);
    EXPECT_TRUE(janela.isEnabled());
    EXPECT_FALSE(c->SelecaoAberta());
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TtkvConInstituicao*>(w), nullptr);
    DefineDatabaseServico(&db);
    DefineFabricaEvolucao(anterior);
}

namespace {

// Acts on the open selection dialog as the window script does.
void aplica(QWidget* dlg, TAcaoRoteiro::Tipo tipo, const char* controle, const QString& valor = QString())
{
    // Builds a script action addressed to the dialog by its object name. On failure, the control
    // name and the error text are reported.
    TAcaoRoteiro a;
    a.janela = dlg->objectName();
    a.tipo = tipo;
    a.controle = QString::fromLatin1(controle);
    a.valor = valor;
    QString erro;
    EXPECT_TRUE(AplicaAcaoRoteiro(dlg, a, &erro)) << controle << ": " << erro.toStdString();
}

} // namespace

TEST_F(Instituicao, DialogChoiceReachesTheChooserAndItsEvent)
{
    QWidget janela;
    janela.resize(300, 200);
    janela.show();
    auto* c = new TtkvInstituicao(&janela);
    c->setObjDatabase(&db);
    c->setEnmEstilo(ieaInstituicaoCurso);
    c->strGrauCurso = "MD";
    c->DefineIdentificador(kCv);
    int confirmado = 0, cancelado = 0;
    c->evtNaConfirmacao = [&](TtkvInstituicao&) { ++confirmado; };
    c->evtNoCancelamento = [&](TtkvInstituicao&) { ++cancelado; };
    QString titulo;
    // The lambda runs once the modal dialog appears, which is inside the AbreSelecao call below.
    testsupport::whenModal([&](QWidget* dlg) {
        titulo = dlg->windowTitle();
        EXPECT_EQ(dlg->objectName(), "tkvConInstituicao");
        // Setting the state and then the acronym chooses UFVAN, whose course list for "MD" then
        // has four rows.
        aplica(dlg, TAcaoRoteiro::Define, "lucUF", "TO");
        aplica(dlg, TAcaoRoteiro::Define, "lucSigla", "UFVAN");
        auto* curso = dlg->findChild<TtkvLookupCombo*>("lucCurso");
        ASSERT_NE(curso, nullptr);
        EXPECT_EQ(curso->ListDataSet()->RecordCount(), 4);
        aplica(dlg, TAcaoRoteiro::Define, "lucCurso", QString::fromUtf8("Ciência da Computação"));
        testsupport::saveScreenshot(dlg, "components_instituicao_dialogo");
        // A second click while the dialog is open must neither reopen it nor raise an event, as
        // the counts after the dialog show.
        c->AbreSelecao();   // a second click while the dialog is open is ignored
        aplica(dlg, TAcaoRoteiro::Clica, "btnConfirma");
    });
    c->AbreSelecao();
    EXPECT_EQ(titulo, QString::fromUtf8("Seleção de Instituição/Curso - Mestrado e Doutorado"));
    EXPECT_EQ(confirmado, 1);
    EXPECT_EQ(cancelado, 0);
    EXPECT_EQ(c->CodigoSelecionado(), "000000008841");
    EXPECT_EQ(c->Valores().codigoCurso, "31004016");
    EXPECT_EQ(c->Valores().siglaInstituicao, "UFVAN");
    EXPECT_EQ(c->Valores().nomeUF, "Tocantins");
    EXPECT_EQ(c->Valores().nomeCurso, QString::fromUtf8("Ciência da Computação"));
    EXPECT_FALSE(c->SelecaoAberta());

    // Confirming without a course is refused; the dialog stays until cancelled.
    m_msg.respostas = {mrOk, mrYes};
    testsupport::whenModal([&](QWidget* dlg) {
        aplica(dlg, TAcaoRoteiro::Define, "lucSigla", "UERP");
        aplica(dlg, TAcaoRoteiro::Clica, "btnConfirma");
        EXPECT_TRUE(dlg->isVisible());
        aplica(dlg, TAcaoRoteiro::Clica, "btnCancelar");
    });
    c->AbreSelecao();
    EXPECT_EQ(cancelado, 1);
    // Cancelling keeps the values from the earlier confirmation.
    EXPECT_EQ(c->CodigoSelecionado(), "000000008841");   // a cancelled dialog leaves the values
    ASSERT_GE(m_msg.pedidos.size(), 2);
    EXPECT_EQ(m_msg.pedidos[0].texto, QString::fromUtf8(kTextoCursoNaoInformado));
}

TEST_F(Instituicao, CancelRollsBackEveryRegistrationAndDeleteMadeInTheDialog)
{
    AssistenteFalso a;
    QWidget janela;
    janela.show();
    auto* c = new TtkvInstituicao(&janela);
    c->setObjDatabase(&db);
    c->setEnmEstilo(ieaInstituicaoOrgao);
    c->DefineIdentificador(kCv);
    // An own institution nothing uses, so that the dialog may delete it.
    IvitConIntituicaoServ* s = ServicoInstituicao();
    // An unused own institution, created before the snapshot so that both runs compare against a
    // database that contains it.
    const QString livre = s->ProximoCodigoInstituicao(kCv);
    s->IncluiInstituicao(kCv, {livre, "GO", "BRA", "Instituto Livre", "ILIV", livre, "N", "S"});
    const QString antes = dump();

    // The loop runs twice, first cancelling the dialog and then confirming it. The fake's requests
    // accumulate across both runs.
    for (bool confirma : {false, true}) {
        SCOPED_TRACE(confirma);
        m_msg.respostas = {mrYes};   // "Tem certeza de que deseja cancelar?"
        int dentro = -1;
        testsupport::whenModal([&](QWidget* dlg) {
            auto* inst = dlg->findChild<TtkvLookupCombo*>("lucInstituicao");
            // A new institution typed into the name combo, registered by the wizard ...
            inst->setFocus();
            // Typing a name and pressing Return posts the registration request, and processEvents
            // delivers it to the wizard.
            QTest::keyClicks(inst, "Instituto Recente");
            QTest::keyClick(inst, Qt::Key_Return);
            QApplication::processEvents();   // the request is posted
            // ... and the unused one deleted.
            aplica(dlg, TAcaoRoteiro::Define, "lucSigla", "ILIV");
            auto* apaga = dlg->findChild<QToolButton*>("btnApagaInstituicao");
            EXPECT_TRUE(apaga->isVisible());
            apaga->click();
            // Own entries counted while the dialog is still open, after one registration and one
            // delete.
            dentro = valor(QStringLiteral("SELECT count(*) FROM EN_INSTITUICAO_OUTRA WHERE NRO_ID_TARQ='%1'").arg(kCv)).toInt();
            if (!confirma) {
                aplica(dlg, TAcaoRoteiro::Clica, "btnCancelar");
            } else {
                // The fake stored the typed name under the acronym "NOVA", so choosing that
                // acronym picks the new institution.
                aplica(dlg, TAcaoRoteiro::Define, "lucSigla", "NOVA");
                aplica(dlg, TAcaoRoteiro::Clica, "btnConfirma");
            }
        });
        // Read before the dialog opens. One entry added and one deleted leave the count unchanged,
        // so dentro equals this value.
        const int proprias = valor(QStringLiteral("SELECT count(*) FROM EN_INSTITUICAO_OUTRA WHERE NRO_ID_TARQ='%1'").arg(kCv)).toInt();
        c->AbreSelecao();
        EXPECT_EQ(dentro, proprias);   // one registered, one deleted while the dialog was open
        // The run that cancels has made one request, and the run that confirms adds a second.
        ASSERT_EQ(a.pedidos.size(), confirma ? 2 : 1);
        EXPECT_EQ(a.pedidos.back().nome, "Instituto Recente");
        // Either way the dialog's transaction is closed when it returns.
        EXPECT_EQ(db.TransactionDepth(), 0);
        if (!confirma) {
            // After a cancel, both this connection and another one see the snapshot, so the
            // registration and the delete were rolled back together.
            EXPECT_EQ(dump(), antes);
            EXPECT_EQ(dumpOutraConexao(), antes);
        } else {
            // After a confirm, another connection sees the change: ILIV is gone, and the new
            // institution is stored under the chosen code as an own entry.
            EXPECT_NE(dumpOutraConexao(), antes);
            EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM EN_INSTITUICAO_OUTRA WHERE COD_INST_OUTRA='%1'").arg(livre)).toInt(), 0);
            EXPECT_EQ(valor(QStringLiteral("SELECT NME_INST FROM EN_INSTITUICAO_OUTRA WHERE COD_INST_OUTRA='%1'")
                                .arg(c->Valores().codigoInstituicao)).toString(), "Instituto Recente");
            EXPECT_TRUE(c->EntradaPropria());
        }
    }
}
