// The registration wizards on a private copy of the sample CV: same, similar and new names
// for each kind checked against the CV database's rows, the acronym path with "*", the
// funding-agency questions, the course level rules, and registration from inside the chooser
// (a cancelled chooser leaves the database as it was).
#include "support/DaoTestSupport.h"

#include "components/utkvConsAreaConhecimento.h"
#include "components/utkvDialogs.h"
#include "components/utkvInstituicao.h"
#include "components/utkvWizCadastroAuxiliares.h"
#include "cvdb/uvitDatabaseServ.h"
#include "support/GuiSupport.h"
#include "support/MensagensTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <deque>

using namespace daotest;
using N = TNivelInstituicao;

namespace {

// Turns UTF-8 literals into QStrings so accented names compare equal to database text.
QString u(const char* s) { return QString::fromUtf8(s); }

// Codes of sample rows: kUfvan is the institution the expectations call Universidade Federal do
// Vale das Anhumas, and kCcet the Centro de Ciências Exatas e Tecnologia below it.
const QString kUfvan = QStringLiteral("207100000002");
const QString kCcet = QStringLiteral("207103000003");
const QString kDcomp = QStringLiteral("207103002006");

using Mensagens = testsupport::GravadorMensagens;


// Binds the institution service to the fixture's CV database for each test. The service is created
// before the database is set, and TearDown undoes this in reverse order. The cached area tree is
// forgotten on both sides, so no test sees another test's tree.
class Cadastro : public CvFixture {
protected:
    void SetUp() override
    {
        CvFixture::SetUp();
        CriaServicoInstituicao();
        DefineDatabaseServico(&db);
        s = ServicoInstituicao();
        EsqueceArvoreAreas();
    }
    void TearDown() override
    {
        EsqueceArvoreAreas();
        DefineDatabaseServico(nullptr);
        LiberaServicoInstituicao();
    }
    // Counts the rows of the given table that belong to kCv; by default, own institutions.
    int proprias(const char* tabela = "EN_INSTITUICAO_OUTRA")
    {
        return valor(QStringLiteral("SELECT count(*) FROM %1 WHERE NRO_ID_TARQ='%2'").arg(QString::fromLatin1(tabela), kCv)).toInt();
    }
    // Reads one column of the own institution with the given code under kCv.
    QString campoPropria(const QString& codigo, const char* coluna)
    {
        return valor(QStringLiteral("SELECT %1 FROM EN_INSTITUICAO_OUTRA WHERE NRO_ID_TARQ='%2' AND COD_INST_OUTRA='%3'")
                         .arg(QString::fromLatin1(coluna), kCv, codigo))
            .toString();
    }
    IvitConIntituicaoServ* s = nullptr;
    // Records each message request and replays the scripted answers; tests clear pedidos and set
    // respostas before the action that asks.
    Mensagens m_msg;
};

// What the table's row does on the wizard.
enum class Caminho { Igual, SemelhanteEscolhe, SemelhanteConfirma, Novo };

// One table row: a trace label, the level, the path through the wizard, the typed name and the
// expected result.
struct Caso {
    const char* nome;
    N nivel;
    Caminho caminho;
    const char* digitado;
    const char* esperadoCodigo;   // empty: a new own code
    const char* esperadoNome;     // name stored (new) or of the chosen entry
};

} // namespace

TEST_F(Cadastro, SameSimilarAndNewNamesOfEachKind)
{
    // An own institution whose name the abbreviations of a typed name must find.
    const QString uflsCodigo = s->ProximoCodigoInstituicao(kCv);
    // The own entry is stored before the cases, so the abbreviated case can find it.
    s->IncluiInstituicao(kCv, {uflsCodigo, "TO", "BRA", "Universidade Federal de Lagoa Serena", "UFLS", uflsCodigo, "N", "S"});

    // "UNIV FED LAGOA SERENA" must find the UFLS row once its abbreviations are expanded. Because
    // its expected code is empty, the result must be uflsCodigo.
    const Caso casos[] = {
        {"instituição igual (abreviada)", N::Instituicao, Caminho::Igual, "UNIV FED LAGOA SERENA", "", "Universidade Federal de Lagoa Serena"},
        {"instituição semelhante escolhida", N::Instituicao, Caminho::SemelhanteEscolhe, "Universidade Federal Vale Anhumas", "207100000002",
         "Universidade Federal do Vale das Anhumas"},
        {"instituição semelhante confirmada", N::Instituicao, Caminho::SemelhanteConfirma, "Universidade Federal Vale Anhumas", "",
         "Universidade Federal Vale Anhumas"},
        {"instituição nova", N::Instituicao, Caminho::Novo, "instituto de pesquisas do cerrado", "", "Instituto de Pesquisas do Cerrado"},
        {"órgão igual", N::Orgao, Caminho::Igual, "centro de ciencias exatas e tecnologia", "207103000003",
         "Centro de Ciências Exatas e Tecnologia"},
        {"órgão semelhante", N::Orgao, Caminho::SemelhanteEscolhe, "Centro Ciências Exatas", "207103000003",
         "Centro de Ciências Exatas e Tecnologia"},
        {"órgão novo", N::Orgao, Caminho::Novo, "Coordenação de Extensão", "", "Coordenação de Extensão"},
        {"unidade igual (abreviada)", N::Unidade, Caminho::Igual, "DEPTO DE COMPUTACAO", "207103002006", "Departamento de Computação"},
        {"unidade semelhante", N::Unidade, Caminho::SemelhanteEscolhe, "Depto Computação", "207103002006", "Departamento de Computação"},
        {"unidade nova", N::Unidade, Caminho::Novo, "Laboratório de Robótica", "", "Laboratório de Robótica"},
        {"curso igual", N::Curso, Caminho::Igual, "ciencia da computacao", "31004016", "Ciência da Computação"},
        {"curso semelhante", N::Curso, Caminho::SemelhanteEscolhe, "Computação", "31004059", "Computação Aplicada"},
        {"curso novo", N::Curso, Caminho::Novo, "Engenharia de Software", "", "Engenharia de Software"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Cleared per case, so a message from an earlier case is not counted.
        m_msg.pedidos.clear();
        TtkvSelecaoInstituicao e;
        const bool curso = c.nivel == N::Curso;
        // Courses use the institution–course chooser, the other levels the institution–organ–unit
        // chooser. Parents are then set so the lower lists hang under kUfvan and kCcet.
        e.ConfiguraSelecao(kCv, "", true, true, curso ? ieaInstituicaoCurso : ieaInstituicaoOrgaoUnidade, "BRA", "MD", "");
        if (c.nivel != N::Instituicao) e.DefineInstituicao(kUfvan);
        if (c.nivel == N::Unidade) e.DefineOrgao(kCcet);
        TPedidoCadastroInstituicao p;
        p.nivel = c.nivel;
        p.identificador = kCv;
        p.pais = "BRA";
        p.uf = "TO";
        p.nomePais = "Brasil";
        p.agenciaFomento = "N";
        p.nivelCurso = "MD";
        p.nome = u(c.digitado);
        // Points into the chooser's list for this level, which is why a new institution appears
        // there at once.
        p.lista = &e.Lista(c.nivel);
        p.siglaInstituicao = c.nivel == N::Instituicao ? QString() : QStringLiteral("UFVAN");
        if (c.nivel == N::Orgao || c.nivel == N::Curso) p.codigoPai = kUfvan;
        if (c.nivel == N::Unidade) p.codigoPai = kCcet;
        // Parent names accumulate from the outermost down: the institution, then, for units, the
        // organ.
        if (c.nivel != N::Instituicao) p.nomesPais << QStringLiteral("Universidade Federal do Vale das Anhumas");
        if (c.nivel == N::Unidade) p.nomesPais << u("Centro de Ciências Exatas e Tecnologia");
        const char* tabela = curso ? "EN_CURSO_OUTRO" : "EN_INSTITUICAO_OUTRA";
        const int antes = proprias(tabela);
        // Taken before the wizard, so paths that pick an existing entry can prove nothing was
        // written.
        const QString dumpAntes = dump();
        bool viuSemelhantes = false;
        // Runs when CadastraInstituicao shows the wizard. It fills the field each kind requires
        // (acronym or area), scripts Yes for the same-name path, then confirms.
        testsupport::whenModalOf<TftkvWizCadastroAuxiliares>([&](TftkvWizCadastroAuxiliares* w) {
            if (auto* i = qobject_cast<TftkvWizCadInstituicao*>(w)) i->edtSigla->setText(QStringLiteral("NOVA"));
            if (auto* k = qobject_cast<TftkvWizCadCurso*>(w)) k->DefineArea(QStringLiteral("11030001"));
            if (c.caminho == Caminho::Igual) m_msg.respostas = {mrYes};
            w->btnConfirmaClick(nullptr);
            // After the first confirm, an active similar page means the wizard found close names
            // instead of finishing.
            viuSemelhantes = w->PaginaSemelhantesAtiva();
            if (viuSemelhantes) {
                EXPECT_TRUE(w->btnAnterior->isVisible());
                // The similar page shows the typed name with its abbreviations expanded, not as
                // typed.
                EXPECT_EQ(w->lblDeDigitado->text(), ExpandeAbreviaturas(u(c.digitado)));
                const QString foto = QStringLiteral("components_wizard_semelhantes_") + w->objectName();
                testsupport::saveScreenshot(w, foto);
                if (c.caminho == Caminho::SemelhanteEscolhe) {
                    // The expected entry among the similar ones, clicked.
                    int linha = -1;
                    // Scans the whole grid for the expected name; if several rows match, the last
                    // one is kept.
                    for (int r = 0; r < w->grdSemelhantes->model()->rowCount(); ++r)
                        if (w->grdSemelhantes->model()->index(r, 0).data().toString() == u(c.esperadoNome)) linha = r;
                    ASSERT_GE(linha, 0);
                    w->grdSemelhantes->AcaoLinha(TtkvAcaoLinha::Selecionar, linha);
                } else {
                    // A second confirm on the similar page keeps the typed name as a new entry.
                    w->btnConfirmaClick(nullptr);
                }
            }
            // Cancels only if the wizard is still open, so a failed expectation cannot leave
            // CadastraInstituicao waiting on the modal.
            if (w->isVisible()) w->FechaComResultado(mrCancel);
        });
        const TResultadoCadastroInstituicao r = CadastraInstituicao(p);
        ASSERT_TRUE(r.confirmado);
        EXPECT_EQ(viuSemelhantes, c.caminho == Caminho::SemelhanteEscolhe || c.caminho == Caminho::SemelhanteConfirma);
        EXPECT_EQ(r.descricao, u(c.esperadoNome));
        const bool grava = c.caminho == Caminho::Novo || c.caminho == Caminho::SemelhanteConfirma;
        if (!grava) {
            // An empty expected code stands for the own entry created before the loop.
            if (*c.esperadoCodigo) EXPECT_EQ(r.codigo, QString::fromLatin1(c.esperadoCodigo));
            else EXPECT_EQ(r.codigo, uflsCodigo);
            EXPECT_EQ(dump(), dumpAntes);   // an existing entry: nothing stored
            continue;
        }
        EXPECT_EQ(proprias(tabela), antes + 1);
        if (curso) {
            EXPECT_TRUE(CodigoCursoProprio(r.codigo));
            // The stored course row is read back as one '|'-joined string, so a single comparison
            // checks the institution, area, description and level columns.
            const QString linha = valor(QStringLiteral("SELECT COD_INST||'|'||COD_AREA_CONHEC||'|'||DSC_CURSO_OUTRO||'|'||COD_NIVEL_CURSO "
                                                       "FROM EN_CURSO_OUTRO WHERE NRO_ID_TARQ='%1' AND COD_CURSO_OUTRO='%2'")
                                            .arg(kCv, r.codigo))
                                      .toString();
            EXPECT_EQ(linha, u("000000008841|11030001|Engenharia de Software|MD"));
            continue;
        }
        EXPECT_TRUE(CodigoInstituicaoProprio(r.codigo));
        EXPECT_EQ(campoPropria(r.codigo, "NME_INST"), u(c.esperadoNome));
        EXPECT_EQ(campoPropria(r.codigo, "SGL_PAIS"), "BRA");
        EXPECT_EQ(campoPropria(r.codigo, "SGL_UF_END_INST"), "TO");
        switch (c.nivel) {
        case N::Instituicao:
            EXPECT_EQ(campoPropria(r.codigo, "SGL_INST"), "NOVA");
            EXPECT_EQ(campoPropria(r.codigo, "COD_INST"), r.codigo);
            // The institution-kind flag is stored as "S".
            EXPECT_EQ(campoPropria(r.codigo, "STA_INSTITUICAO_ENSINO"), "S");
            // The chooser's list sees the new institution at once.
            EXPECT_TRUE(e.cdsInstituicao.Lookup("COD_INST", r.codigo, "COD_INST").isValid());
            break;
        case N::Orgao:
            EXPECT_TRUE(r.codigo.startsWith(QLatin1String("2071")));   // continues the institution's number
            EXPECT_EQ(campoPropria(r.codigo, "COD_INST"), "000000008841");
            EXPECT_EQ(campoPropria(r.codigo, "SGL_INST"), "UFVAN");
            break;
        case N::Unidade:
            EXPECT_TRUE(r.codigo.startsWith(QLatin1String("207103")));
            EXPECT_EQ(campoPropria(r.codigo, "COD_INST"), "000000008842");
            break;
        case N::Curso:
            break;
        }
        if (c.caminho == Caminho::SemelhanteConfirma) {
            // Deleted again: the next row starts from the same database.
            s->ExcluiInstituicao(kCv, r.codigo);
        }
    }
}

// For each wizard kind, checks the window title and the same-name question. The name is typed in
// capitals, so the question must match names regardless of case.
TEST_F(Cadastro, QuestionsKeepTheirUnaccentedTexts)
{
    TftkvWizCadInstituicao i;
    TftkvWizCadOrgao o;
    TftkvWizCadUnidade un;
    TftkvWizCadCurso c;
    TftkvWizCadSubArea sa;
    TftkvWizCadEspecialidade es;
    struct Caso { TftkvWizCadastroAuxiliares* w; const char* titulo; const char* igual; };
    const Caso casos[] = {
        {&i, "Inclusão de uma Nova Instituição", "Esta instituição já esta cadastrada. Deseja selecioná-la?"},
        {&o, "Inclusão de um Novo Órgão", "Este órgão já esta cadastrado. Deseja selecioná-lo?"},
        {&un, "Inclusão de uma Nova Unidade Institucional", "Esta unidade já esta cadastrada. Deseja selecioná-la?"},
        {&c, "Inclusão de um Novo Curso", "Este curso já esta cadastrado no Tarq. Deseja selecioná-lo?"},
        {&sa, "Inclusão de uma Nova Subárea", "Esta subárea já esta cadastrada. Deseja selecioná-la?"},
        {&es, "Inclusão de uma Nova Especialidade", "Esta especialidade já esta cadastrada. Deseja selecioná-la?"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.titulo);
        EXPECT_EQ(k.w->windowTitle(), u(k.titulo));
        // The same-name question, asked on a one-row list holding the typed name.
        plat::TClientDataSet lista;
        // Only the sub-area wizard takes CODKEY/DESCRICAO columns and only the course wizard
        // COD_CURSO/DSC_CURSO; the others read COD_INST/NME_INST.
        const bool area = qobject_cast<TftkvWizCadSubArea*>(k.w) != nullptr;
        const bool curso = qobject_cast<TftkvWizCadCurso*>(k.w) != nullptr;
        lista.FieldDefs().Add(area ? "CODKEY" : (curso ? "COD_CURSO" : "COD_INST"), plat::ftString, 12);
        lista.FieldDefs().Add(area ? "DESCRICAO" : (curso ? "DSC_CURSO" : "NME_INST"), plat::ftString, 85);
        lista.FieldDefs().Add("CODPARENT", plat::ftString, 8);
        lista.FieldDefs().Add("STA_AGENCIA_FOMENTO", plat::ftString, 1);
        lista.CreateDataSet();
        lista.AppendRecord({"1", "Nome Igual", "P", "N"});
        k.w->DefineLista(lista);
        // The sub-area wizard also needs the tree under parent "P" and a generator for new codes.
        if (auto* s = qobject_cast<TftkvWizCadSubArea*>(k.w)) s->DefineArvore(lista, "P", [] { return QStringLiteral("99990001"); });
        m_msg.pedidos.clear();
        // Answering No must leave the wizard on its data page, without opening the similar page.
        m_msg.respostas = {mrNo};
        QLineEdit* nome = nullptr;
        // Takes the first of the kinds' name fields that this wizard has.
        for (const char* n : {"edtNomeInst", "edtNomeOrgao", "edtNomeUnidade", "edDeCurso", "edAreaConhec"})
            if (!nome) nome = k.w->findChild<QLineEdit*>(QString::fromLatin1(n));
        ASSERT_NE(nome, nullptr);
        nome->setText("NOME IGUAL");
        if (auto* inst = qobject_cast<TftkvWizCadInstituicao*>(k.w)) inst->edtSigla->setText("NI");
        if (curso) {
            c.DefineNivel("ES");   // no area needed
        }
        k.w->btnConfirmaClick(nullptr);
        ASSERT_FALSE(m_msg.pedidos.isEmpty());
        EXPECT_EQ(m_msg.pedidos.back().texto, u(k.igual));
        EXPECT_EQ(m_msg.pedidos.back().botoes, (TBotoesMensagem{bmYes, bmNo}));
        EXPECT_FALSE(k.w->PaginaSemelhantesAtiva());
    }
    // Edit mode turns the title into "Alteração…", and the agency flag swaps the noun to
    // "Agência".
    i.DefineEdicao(true);
    EXPECT_EQ(i.windowTitle(), u("Alteração de uma Nova Instituição"));
    i.DefineAgenciaFomento("S");
    EXPECT_EQ(i.windowTitle(), u("Alteração de uma Nova Agência"));
}

TEST_F(Cadastro, AnExistingAcronymIsOfferedOrMadeDifferentWithinTheColumnWidth)
{
    TtkvSelecaoInstituicao e;
    e.ConfiguraSelecao(kCv, "", true, true, ieaInstituicao, "BRA", "", "");
    TftkvWizCadInstituicao w;
    w.DefineLista(e.cdsInstituicao);
    w.DefinePais("BRA");
    w.DefineUF("TO");
    w.Inicializa(kCv, dcSigla, {"Brasil", "TO", "ufvan", ""});
    // The acronym given in lower case is shown in upper case.
    EXPECT_EQ(w.edtSigla->text(), "UFVAN");
    w.edtNomeInst->setText("Universidade Nova do Norte");
    // Yes: the existing institution.
    m_msg.respostas = {mrYes};
    w.btnConfirmaClick(nullptr);
    EXPECT_EQ(m_msg.pedidos.back().texto,
              u("Já existe uma instituição cadastrada com esta sigla (UFVAN)!\rDeseja selecioná-la?\r\r"
                "Universidade Federal do Vale das Anhumas"));
    // Yes closes the wizard with OK on the existing code, storing nothing new.
    EXPECT_EQ(w.result(), int(mrOk));
    EXPECT_EQ(w.Codigo(), kUfvan);

    // No: one "*" more and a warning; confirming again stores the new one.
    const int antes = proprias();
    TftkvWizCadInstituicao n;
    n.DefineLista(e.cdsInstituicao);
    n.DefinePais("BRA");
    n.DefineUF("TO");
    n.Inicializa(kCv, dcSigla, {"Brasil", "TO", "UFVAN", ""});
    n.edtNomeInst->setText("Universidade Nova do Norte");
    m_msg.pedidos.clear();
    m_msg.respostas = {mrNo};
    n.btnConfirmaClick(nullptr);
    // No appends one "*" and asks a second time with a warning. Nothing is stored until the next
    // confirm.
    EXPECT_EQ(n.edtSigla->text(), "UFVAN*");
    ASSERT_EQ(m_msg.pedidos.size(), 2);
    EXPECT_EQ(m_msg.pedidos[1].texto, u(kTextoSiglaDiferenciada));
    EXPECT_EQ(m_msg.pedidos[1].tipo, tmWarning);
    EXPECT_EQ(proprias(), antes);
    n.btnConfirmaClick(nullptr);
    EXPECT_EQ(n.result(), int(mrOk));
    EXPECT_EQ(proprias(), antes + 1);
    EXPECT_EQ(campoPropria(n.Codigo(), "SGL_INST"), "UFVAN*");

    // An acronym that already fills the column: a clear message, nothing changed, nothing stored.
    const QString longa = QStringLiteral("ABCDEFGHIJKLMNOP");
    // At 16 characters the acronym fills the column, so "*" cannot be appended; the message names
    // the acronym and the width 16.
    ASSERT_EQ(longa.size(), n.LarguraSigla());
    const QString codigo = s->ProximoCodigoInstituicao(kCv);
    s->IncluiInstituicao(kCv, {codigo, "TO", "BRA", "Instituto Longo", longa, codigo, "N", "S"});
    TtkvSelecaoInstituicao e2;
    e2.ConfiguraSelecao(kCv, "", true, true, ieaInstituicao, "BRA", "", "");
    TftkvWizCadInstituicao l;
    l.DefineLista(e2.cdsInstituicao);
    l.DefinePais("BRA");
    l.DefineUF("TO");
    l.Inicializa(kCv, dcSigla, {"Brasil", "TO", longa, ""});
    l.edtNomeInst->setText("Instituto Comprido");
    m_msg.pedidos.clear();
    m_msg.respostas = {mrNo};
    const QString antesLonga = dump();
    l.btnConfirmaClick(nullptr);
    ASSERT_EQ(m_msg.pedidos.size(), 2);
    EXPECT_EQ(m_msg.pedidos[1].texto, u(kTextoSiglaSemEspaco).arg(longa).arg(16));
    EXPECT_EQ(l.edtSigla->text(), longa);
    EXPECT_EQ(dump(), antesLonga);
    // The wizard must either stay open or finish without OK.
    EXPECT_TRUE(l.isVisible() || l.result() != int(mrOk));
}

TEST_F(Cadastro, FundingAgencyQuestionsAndTheAcronymLikeList)
{
    TtkvSelecaoInstituicao e;
    e.ConfiguraSelecao(kCv, "", true, false, ieaAgenciaFomento, "BRA", "", "");
    // A name equal to an institution that is no agency.
    {
        TftkvWizCadInstituicao w;
        w.DefineAgenciaFomento("S");
        w.DefineLista(e.cdsInstituicao);
        w.DefinePais("BRA");
        w.DefineUF("TO");
        // The typed name equals UFVAN's in lower case. Answering Yes selects that institution, and
        // AgenciaFomento becomes "N" because it is not an agency.
        w.Inicializa(kCv, dcNome, {"Brasil", "TO", "", "universidade federal do vale das anhumas"});
        w.edtSigla->setText("XYZ");
        m_msg.respostas = {mrYes};
        w.btnConfirmaClick(nullptr);
        EXPECT_EQ(m_msg.pedidos.back().texto,
                  u("A seguinte instituição já está cadastrada com este nome, \rembora não classificada como agência de "
                    "fomento: \r\rUFVAN - Universidade Federal do Vale das Anhumas\r\rFoi esta instituição que financiou sua bolsa?"));
        EXPECT_EQ(w.result(), int(mrOk));
        EXPECT_EQ(w.Codigo(), kUfvan);
        EXPECT_EQ(w.AgenciaFomento(), "N");
    }
    // An acronym of an institution that is no agency.
    {
        TftkvWizCadInstituicao w;
        w.DefineAgenciaFomento("S");
        w.DefineLista(e.cdsInstituicao);
        w.DefinePais("BRA");
        w.DefineUF("PR");
        // The same question reached through an existing acronym, "uerp", typed in lower case.
        w.Inicializa(kCv, dcSigla, {"Brasil", "PR", "uerp", ""});
        w.edtNomeInst->setText("Fundo de Apoio");
        m_msg.respostas = {mrYes};
        w.btnConfirmaClick(nullptr);
        EXPECT_EQ(m_msg.pedidos.back().texto,
                  u("A seguinte instituição já está cadastrada com esta sigla (UERP), \rembora não classificada como agência "
                    "de fomento: \r\rUERP - Universidade Estadual do Rio Piracema\r\rFoi esta instituição que financiou sua bolsa?"));
        EXPECT_EQ(w.Codigo(), "314000000000");
        EXPECT_EQ(w.UF(), "PR");
        EXPECT_EQ(w.AgenciaFomento(), "N");
    }
    // No similar name among the agencies: entries whose acronym begins with the typed one.
    {
        TftkvWizCadInstituicao w;
        w.DefineAgenciaFomento("S");
        w.DefineLista(e.cdsInstituicao);
        w.DefinePais("BRA");
        w.DefineUF("DF");
        // "FA" is the beginning of FAPPC's acronym, which makes it the single row offered.
        w.Inicializa(kCv, dcSigla, {"Brasil", "DF", "FA", ""});
        w.edtNomeInst->setText("Instituto Zeta de Apoio");
        m_msg.pedidos.clear();
        w.show();
        w.btnConfirmaClick(nullptr);
        ASSERT_TRUE(w.PaginaSemelhantesAtiva());
        EXPECT_EQ(w.lbTxtSemelhante->text(), u("Você informou a seguinte sigla:"));
        EXPECT_EQ(w.lblDeDigitado->text(), "FA");
        EXPECT_EQ(w.lbDescErro->text(), u(kTextoSemelhanteSigla));
        EXPECT_EQ(w.grdSemelhantes->model()->index(0, 0).data().toString(),
                  u("FAPPC - Fundação de Amparo à Pesquisa do Planalto Central"));
        EXPECT_EQ(w.grdSemelhantes->model()->rowCount(), 1);
        testsupport::saveScreenshot(&w, "components_wizard_semelhantes_sigla");
        // "Anterior" goes back to the data.
        w.btnAnteriorClick();
        EXPECT_FALSE(w.PaginaSemelhantesAtiva());
        EXPECT_FALSE(w.btnAnterior->isVisible());
    }
    // The state is required where the country has states.
    {
        TftkvWizCadInstituicao w;
        w.DefineLista(e.cdsInstituicao);
        w.DefinePais("BRA");
        w.Inicializa(kCv, dcNome, {"Brasil", "", "", "Escola Sem Estado"});
        w.edtSigla->setText("ESE");
        m_msg.pedidos.clear();
        // With Brasil chosen and no state, confirming raises only the missing-state message.
        w.btnConfirmaClick(nullptr);
        ASSERT_EQ(m_msg.pedidos.size(), 1);
        EXPECT_EQ(m_msg.pedidos[0].texto, u(kTextoFaltaUF));
        TftkvWizCadInstituicao fora;
        fora.DefineLista(e.cdsInstituicao);
        fora.DefinePais("ARG");   // one state row at most: no state combo
        EXPECT_FALSE(fora.UFVisivel());
    }
}

TEST_F(Cadastro, ANameWithoutPhoneticKeySkipsTheSimilarPageAndEmptyFieldsAreRequired)
{
    TtkvSelecaoInstituicao e;
    e.ConfiguraSelecao(kCv, "", true, true, ieaInstituicaoOrgao, "BRA", "", "");
    e.DefineInstituicao(kUfvan);
    TftkvWizCadOrgao w;
    w.DefineLista(e.cdsOrgao);
    w.DefinePais("BRA");
    w.DefineUF("TO");
    w.DefinePai(kUfvan, {"Universidade Federal do Vale das Anhumas"}, "UFVAN");
    w.Inicializa(kCv, dcNome, {"Brasil", "TO", "", "", "Universidade Federal do Vale das Anhumas", "UFVAN"});
    // An empty organ name is rejected with the required-field message, and nothing is stored.
    w.btnConfirmaClick(nullptr);
    ASSERT_FALSE(m_msg.pedidos.isEmpty());
    EXPECT_EQ(m_msg.pedidos.back().texto, u("O campo \" Órgão\" é obrigatório."));
    const int antes = proprias();
    // A name made only of "de da do" is stored directly, without a similar page.
    w.edtNomeOrgao->setText("de da do");
    w.btnConfirmaClick(nullptr);
    EXPECT_EQ(w.result(), int(mrOk));
    EXPECT_EQ(proprias(), antes + 1);
    EXPECT_EQ(campoPropria(w.Codigo(), "NME_INST"), "de da do");
}

TEST_F(Cadastro, RenamingAnOwnInstitutionDoesNotFindItselfAndUpdatesTheList)
{
    TtkvSelecaoInstituicao e;
    e.ConfiguraSelecao(kCv, "", true, true, ieaInstituicao, "BRA", "", "");
    const QString cooptec = QStringLiteral("000200000993");
    TftkvWizCadInstituicao w;
    w.DefineLista(e.cdsInstituicao);
    w.DefinePais("BRA");
    w.DefineCodigo(cooptec);
    w.DefineEdicao(true);
    w.DefineUF("GO");
    // Alteration mode on an own entry; the typed name equal to the stored one must not match the
    // entry itself.
    w.Inicializa(kCv, dcAlteracao, {"Brasil", "GO", "COOPTEC", "Cooperativa de Tecnologia do Cerrado Dourado"});
    EXPECT_FALSE(w.ckbCInstEnsino->isChecked());   // as stored
    w.edtNomeInst->setText("Cooperativa de Tecnologia do Cerrado Dourado");
    m_msg.pedidos.clear();
    w.btnConfirmaClick(nullptr);
    EXPECT_TRUE(m_msg.pedidos.isEmpty());   // neither itself as equal nor as similar
    EXPECT_EQ(w.result(), int(mrOk));
    EXPECT_EQ(w.Codigo(), cooptec);
    TftkvWizCadInstituicao r;
    r.DefineLista(e.cdsInstituicao);
    r.DefinePais("BRA");
    r.DefineCodigo(cooptec);
    r.DefineEdicao(true);
    r.DefineUF("GO");
    r.Inicializa(kCv, dcAlteracao, {"Brasil", "GO", "COOPTEC", "Cooperativa de Tecnologia do Cerrado Dourado"});
    // The lower-case new name is stored capitalised word by word, with "do" kept in lower case.
    // The chooser's dataset shows the new name too.
    r.edtNomeInst->setText("cooperativa tecnologica do cerrado");
    r.ckbCInstEnsino->setChecked(true);
    r.btnConfirmaClick(nullptr);
    EXPECT_EQ(campoPropria(cooptec, "NME_INST"), "Cooperativa Tecnologica do Cerrado");
    EXPECT_EQ(campoPropria(cooptec, "STA_INSTITUICAO_ENSINO"), "S");
    EXPECT_EQ(e.cdsInstituicao.Lookup("COD_INST", cooptec, "NME_INST").toString(), "Cooperativa Tecnologica do Cerrado");
}

TEST_F(Cadastro, CourseLevelRules)
{
    // Fields: the chooser's level, whether the level combo is editable, the codes it offers, the
    // level set, area visibility, window height (344 without area, 394 with) and the explanation.
    struct Caso {
        const char* nivelChooser;
        bool editavel;
        QStringList niveis;     // the level list
        const char* nivel;      // level set
        bool area;
        int altura;
        const char* explicacao;
    };
    const char* kOutro = "O curso informado não consta do cadastro do Vitrum. Para incluí-lo, informe a área do conhecimento a "
                         "ele relacionada, confira as demais informações e confirme.";
    const Caso casos[] = {
        {"", true, {"MD"}, "", false, 344, kOutro},
        {"GD", true, {"GD", "MD"}, "GD", true, 394, kOutro},
        {"GM", true, {"GM", "MD"}, "GM", true, 394, kOutro},
        {"DM", true, {"GD", "GM", "MD"}, "MD", true, 394, kOutro},
        {"MD", false, {}, "MD", true, 394, kOutro},
        {"GG", false, {}, "GG", true, 394,
         "Informe a área do conhecimento relacionada ao curso que está cadastrando, complemente a informação, se necessário, e confirme."},
        {"ES", false, {}, "ES", false, 344, "Complemente a informação do curso que está cadastrando, se necessário, e confirme."},
        {"MP", false, {}, "MP", false, 344, kOutro},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nivelChooser);
        TftkvWizCadCurso w;
        w.Inicializa(kCv, dcNome, {"Universidade Federal do Vale das Anhumas", c.nivelChooser, "", ""});
        EXPECT_EQ(w.Nivel(), QString::fromLatin1(c.nivel));
        EXPECT_EQ(!w.lckNivelCurso->ReadOnly(), c.editavel);
        EXPECT_EQ(w.lckNivelCurso->focusPolicy() != Qt::NoFocus, c.editavel);
        if (c.editavel) {
            QStringList codigos;
            // The codes are sorted first, so the row order of cdsNiveis does not matter.
            for (w.cdsNiveis.First(); !w.cdsNiveis.Eof(); w.cdsNiveis.Next()) codigos << w.cdsNiveis.FieldByName("CODIGO").AsString();
            codigos.sort();
            EXPECT_EQ(codigos, c.niveis);
        }
        EXPECT_EQ(w.AreaVisivel(), c.area);
        EXPECT_EQ(w.height(), c.altura);
        EXPECT_EQ(w.lblExplicacao->text(), u(c.explicacao));
    }
    // A level chosen in the combo shows the area fields; they are then required.
    TftkvWizCadCurso w;
    w.Inicializa(kCv, dcNome, {"Universidade Federal do Vale das Anhumas", "", "", "Curso Qualquer"});
    m_msg.pedidos.clear();
    // Without a level, confirming asks for one. Picking "Mestrado e Doutorado" by text sets MD and
    // shows the area, which is then required.
    w.btnConfirmaClick(nullptr);
    EXPECT_EQ(m_msg.pedidos.back().texto, u("O campo \" Nível do curso\" é obrigatório."));
    ASSERT_TRUE(w.lckNivelCurso->DefineTexto(u("Mestrado e Doutorado")));
    EXPECT_EQ(w.Nivel(), "MD");
    EXPECT_TRUE(w.AreaVisivel());
    w.btnConfirmaClick(nullptr);
    EXPECT_EQ(m_msg.pedidos.back().texto, u("O campo \" Área de conhecimento\" é obrigatório."));
}

TEST_F(Cadastro, EachWizardPageOnScreen)
{
    TtkvSelecaoInstituicao e;
    e.ConfiguraSelecao(kCv, "", true, true, ieaInstituicaoCurso, "BRA", "MD", "");
    e.DefineInstituicao(kUfvan);
    TftkvWizCadInstituicao i;
    i.DefinePais("BRA");
    i.DefineUF("TO");
    i.Inicializa(kCv, dcNome, {"Brasil", "TO", "", "Instituto de Pesquisas do Cerrado"});
    TftkvWizCadOrgao o;
    o.DefinePais("BRA");
    o.DefineUF("TO");
    o.Inicializa(kCv, dcNome, {"Brasil", "TO", "", "Coordenação de Extensão", "Universidade Federal do Vale das Anhumas", "UFVAN"});
    TftkvWizCadUnidade un;
    un.DefinePais("BRA");
    un.Inicializa(kCv, dcNome, {"Brasil", "TO", "", "Laboratório de Robótica", "Universidade Federal do Vale das Anhumas", "UFVAN",
                                u("Centro de Ciências Exatas e Tecnologia")});
    TftkvWizCadCurso c;
    c.Inicializa(kCv, dcNome, {"Universidade Federal do Vale das Anhumas", "MD", "11030001", "Engenharia de Software"});
    EXPECT_EQ(c.edAreaCorrec->text(), u("Ciência da Computação"));
    TftkvWizCadSubArea sa;
    sa.Inicializa(kCv, dcNome, {u("Ciências Exatas e da Terra"), u("Ciência da Computação"), "Computação Quântica"});
    TftkvWizCadEspecialidade es;
    es.Inicializa(kCv, dcNome, {u("Ciências Exatas e da Terra"), u("Ciência da Computação"), "Computação Móvel", "Redes Veiculares"});
    const std::pair<QWidget*, const char*> janelas[] = {{&i, "instituicao"}, {&o, "orgao"}, {&un, "unidade"},
                                                        {&c, "curso"}, {&sa, "subarea"}, {&es, "especialidade"}};
    // Each wizard is shown alone for its screenshot and hidden again before the next.
    for (const auto& [w, nome] : janelas) {
        w->show();
        QApplication::processEvents();
        testsupport::saveScreenshot(w, QStringLiteral("components_wizard_") + QString::fromLatin1(nome));
        w->hide();
    }
}

// ---- From inside the chooser ----------------------------------------------------------------

TEST_F(Cadastro, TheChooserRegistersThroughTheWizardAndItsCancelRemovesIt)
{
    // Makes the chooser's new-entry request open the institution wizard; RemoveAssistentesCadastro
    // undoes this at the end.
    InstalaAssistentesCadastro();
    QWidget janela;
    janela.show();
    auto* c = new TtkvInstituicao(&janela);
    c->setObjDatabase(&db);
    c->DefineIdentificador(kCv);
    const QString antes = dump();
    // The cancel round runs first, so the confirm round starts from the same database, as the dump
    // check proves.
    for (bool confirma : {false, true}) {
        SCOPED_TRACE(confirma);
        m_msg.respostas.clear();
        QString codigoDentro;
        int linhasDentro = -1;
        // The wizard's handler is registered before typing, because the wizard opens from inside
        // the chooser's modal dialog once the posted request runs.
        testsupport::whenModal([&](QWidget* dlg) {
            auto* inst = dlg->findChild<TtkvLookupCombo*>("lucInstituicao");
            ASSERT_NE(inst, nullptr);
            testsupport::whenModalOf<TftkvWizCadInstituicao>([&](TftkvWizCadInstituicao* w) {
                EXPECT_EQ(w->edtNomeInst->text(), "Instituto Recente do Norte");
                w->edtSigla->setText("IRN");
                w->DefineUF("TO");
                testsupport::saveScreenshot(w, "components_wizard_do_seletor");
                w->btnConfirmaClick(nullptr);
                // Cancels only if the confirm left the wizard open, so the chooser never hangs.
                if (w->isVisible()) w->FechaComResultado(mrCancel);
            });
            inst->setFocus();
            QTest::keyClicks(inst, "Instituto Recente do Norte");
            QTest::keyClick(inst, Qt::Key_Return);
            QApplication::processEvents();   // the posted request runs the wizard
            auto* estado = &static_cast<TtkvConInstituicao*>(dlg)->Estado();
            codigoDentro = estado->Instituicao();
            // Counted while the chooser is still open: the new row already exists before the
            // chooser decides.
            linhasDentro = valor(QStringLiteral("SELECT count(*) FROM EN_INSTITUICAO_OUTRA WHERE SGL_INST='IRN'")).toInt();
            EXPECT_EQ(inst->Text(), "Instituto Recente do Norte");
            if (confirma) {
                static_cast<TtkvConInstituicao*>(dlg)->btnConfirmaClick(nullptr);
            } else {
                m_msg.respostas = {mrYes};   // "Tem certeza de que deseja cancelar?"
                static_cast<TtkvConInstituicao*>(dlg)->btnCancelarClick(nullptr);
            }
        });
        c->AbreSelecao();
        EXPECT_EQ(linhasDentro, 1);
        EXPECT_TRUE(CodigoInstituicaoProprio(codigoDentro));
        if (!confirma) {
            // Cancelling the chooser must undo the wizard's row, as seen both on this connection
            // and on another one.
            EXPECT_EQ(dump(), antes);
            EXPECT_EQ(dumpOutraConexao(), antes);
        } else {
            EXPECT_EQ(c->Valores().codigoInstituicao, codigoDentro);
            EXPECT_EQ(valor(QStringLiteral("SELECT NME_INST FROM EN_INSTITUICAO_OUTRA WHERE COD_INST_OUTRA='%1'").arg(codigoDentro))
                          .toString(),
                      "Instituto Recente do Norte");
        }
    }
    RemoveAssistentesCadastro();
}

TEST_F(Cadastro, EnterDoesNotConfirmAndTheAcronymTakesNoBlanks)
{
    TtkvSelecaoInstituicao e;
    e.ConfiguraSelecao(kCv, "", true, true, ieaInstituicao, "BRA", "", "");
    TftkvWizCadInstituicao w;
    w.DefineLista(e.cdsInstituicao);
    w.DefinePais("BRA");
    w.DefineUF("TO");
    w.Inicializa(kCv, dcNome, {"Brasil", "TO", "", "Instituto Enter"});
    w.show();
    w.activateWindow();
    w.edtSigla->setFocus();
    // The blank typed into the acronym is refused, leaving "IE".
    QTest::keyClicks(w.edtSigla, "I E");
    EXPECT_EQ(w.edtSigla->text(), "IE");
    const int antes = proprias();
    // Return in either field must not confirm: the wizard stays visible and no row is stored.
    QTest::keyClick(w.edtSigla, Qt::Key_Return);
    QTest::keyClick(w.edtNomeInst, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(proprias(), antes);
}
