// The area-of-knowledge picker on a private copy of the sample CV: levels, own sub-areas and
// specialities (codes from 99990001), the tree kept for the module (no database read on the
// second opening; dropped when the transaction around it is undone), the required level, the
// deletion check, a save that fails, the search, and the glyph button.
#include "support/DaoTestSupport.h"

#include "components/utkvAreaConhecButton.h"
#include "components/utkvConsAreaConhecimento.h"
#include "components/utkvDialogs.h"
#include "components/utkvWizCadastroAuxiliares.h"
#include "cvdb/uvitDatabaseServ.h"
#include "support/GuiSupport.h"
#include "support/MensagensTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <deque>

using namespace daotest;

namespace {

// Turns UTF-8 literals into QString so accented expected texts compare equal with what the picker
// stores.
QString u(const char* s) { return QString::fromUtf8(s); }

using Mensagens = testsupport::GravadorMensagens;


// Counts the statements the CV database runs.
struct ContaSql {
    // The connection being traced; it must outlive this object.
    sqlite3* db;
    int n = 0;
    explicit ContaSql(sqlite3* d) : db(d)
    {
        // SQLite calls this once for each statement that starts running. The context pointer is
        // this object, so it must stay at the same address while registered.
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, [](unsigned, void* ctx, void*, void*) {
            ++static_cast<ContaSql*>(ctx)->n;
            return 0;
        }, this);
    }
    // A mask of 0 removes the callback, so later statements never write through a pointer to a
    // destroyed counter.
    ~ContaSql() { sqlite3_trace_v2(db, 0, nullptr, nullptr); }
};

// Adds an own entry under the chosen parent through the picker's wizard.
void novoPeloAssistente(TftkvConsAreaConhecimento& p, int nivel, const QString& nome)
{
    // The handler is registered before NovoItem because the wizard runs modally and blocks the
    // caller. If confirming leaves the wizard open, it is closed with Cancel so the test cannot
    // hang.
    testsupport::whenModalOf<TftkvWizCadSubArea>([](TftkvWizCadSubArea* w) {
        w->btnConfirmaClick(nullptr);
        if (w->isVisible()) w->FechaComResultado(mrCancel);
    });
    p.NovoItem(nivel, nome);
}

class Areas : public CvFixture {
protected:
    // The base fixture runs first so db exists before the service is pointed at it. The kept tree
    // is forgotten so each test starts from a database read.
    void SetUp() override
    {
        CvFixture::SetUp();
        CriaServicoInstituicao();
        DefineDatabaseServico(&db);
        EsqueceArvoreAreas();
    }
    // Undoes SetUp in reverse order, so no kept tree or service pointer leaks into the next test.
    void TearDown() override
    {
        EsqueceArvoreAreas();
        DefineDatabaseServico(nullptr);
        LiberaServicoInstituicao();
    }
    // Joins the name and the four level codes with '|', turning nulls into empty text. A sub-area
    // row therefore reads "Name||own|area|great area", with the speciality slot empty.
    QString propria(const QString& id, const QString& codigo)
    {
        return valor(QStringLiteral("SELECT NME_AREA_CONHEC||'|'||ifnull(COD_ESPECIALIDADE,'')||'|'||ifnull(COD_SUBAREA,'')||'|'||"
                                    "ifnull(COD_AREA,'')||'|'||ifnull(COD_GRANDE_AREA,'') FROM EN_AREA_CONHEC_OUTRA "
                                    "WHERE NRO_ID_TARQ='%1' AND COD_AREA_CONHEC_OUTRA='%2'")
                         .arg(id, codigo))
            .toString();
    }
    // Collects the message requests the picker makes, so tests read their texts and types from
    // pedidos instead of seeing dialogs.
    Mensagens m_msg;
};

} // namespace

TEST_F(Areas, TheFirstOwnEntriesOfAResearcherGet99990001AndOn)
{
    // The other researcher without own areas.
    db.ExecSQL(QStringLiteral("DELETE FROM EN_AREA_CONHEC_OUTRA WHERE NRO_ID_TARQ=:id"), {{"id", kOutroCv}});
    TftkvConsAreaConhecimento p;
    p.Configura(&db, true, nullptr, 4, 0, "11030001", kOutroCv);
    // Given only a sub-area code, the picker fills in its parents, so level 1 is derived from
    // 11030001.
    EXPECT_EQ(p.Campo(1), "11000008");
    EXPECT_EQ(p.Campo(2), "11030001");
    // A researcher with no own entries reports one below the first own code, so the next one
    // issued is the first.
    EXPECT_EQ(p.MaiorCodigoProprio(), kPrimeiroCodigoAreaPropria - 1);
    novoPeloAssistente(p, 3, u("computação quântica"));
    EXPECT_EQ(p.Campo(3), "99990001");
    novoPeloAssistente(p, 4, u("Algoritmos Quânticos"));
    // Own codes are numbered per researcher across levels, not per level, so the speciality after
    // 99990001 gets 99990002.
    EXPECT_EQ(p.Campo(4), "99990002");
    EXPECT_TRUE(p.btnApagaEspecialidade->isVisibleTo(&p));
    EXPECT_EQ(p.CodigoEscolhido(), "99990002");
    p.btnOkClick();
    EXPECT_EQ(p.result(), int(mrOk));
    // The lower-case name typed is stored with each word capitalised.
    EXPECT_EQ(propria(kOutroCv, "99990001"), u("Computação Quântica||99990001|11030001|11000008"));
    EXPECT_EQ(propria(kOutroCv, "99990002"), u("Algoritmos Quânticos|99990002|99990001|11030001|11000008"));
    // The researcher whose own codes go up to 99990002 gets 99990003 next.
    TftkvConsAreaConhecimento q;
    q.Configura(&db, true, nullptr, 4, 0, "11030001", kCv);
    // The other researcher already owns codes up to 99990002, so the next free one is 99990003.
    EXPECT_EQ(q.ProximoCodigoProprio(), "99990003");
}

TEST_F(Areas, TheSecondOpeningIsServedFromTheKeptTreeWithoutReadingTheDatabase)
{
    // Opens the picker modally, confirms whatever it shows, and returns the code handed back in
    // codigo.
    auto abre = [&](int nivel, const QString& atual) {
        QString codigo;
        testsupport::whenModal([](QWidget* w) { static_cast<TftkvConsAreaConhecimento*>(w)->btnOkClick(); });
        ExecutaConsultaAreaConhecimento(nullptr, &db, codigo, true, nullptr, nivel, 0, atual, kCv);
        return codigo;
    };
    int primeira = 0, segunda = 0, outroNivel = 0;
    {
        // The counter is scoped so its destructor unregisters the trace before the next opening is
        // counted.
        ContaSql c(conexao());
        EXPECT_EQ(abre(4, "11030311"), "11030311");
        primeira = c.n;
    }
    EXPECT_TRUE(ArvoreAreasGuardada(kCv, 4));
    {
        ContaSql c(conexao());
        EXPECT_EQ(abre(4, "11030320"), "11030320");
        segunda = c.n;
    }
    {
        ContaSql c(conexao());
        EXPECT_EQ(abre(2, "11030001"), "11030001");   // another visible level: read again
        outroNivel = c.n;
    }
    EXPECT_GT(primeira, 0);
    // The same researcher at the same visible level 4 runs no statement at all on the second
    // opening.
    EXPECT_EQ(segunda, 0);
    EXPECT_GT(outroNivel, 0);
    // Without a code the picker starts at the parent of the last choice.
    EXPECT_EQ(abre(2, ""), "11000008");
}

TEST_F(Areas, TheRequiredLevelKeepsTheWindowOpenWithItsMessage)
{
    struct Caso { int obrigatorio; const char* codigo; const char* mensagem; };
    // Each case gives the required level, the starting code and the expected error, where null
    // means the choice is accepted. For example, required level 2 with only the great area
    // 11000008 chosen is refused.
    const Caso casos[] = {
        {0, "", "É necessário selecionar alguma ocorrência."},
        {1, "11000008", nullptr},
        {2, "11000008", "É necessário escolher, ao menos, até o nível de Área do Conhecimento."},
        {2, "11030001", nullptr},
        {3, "11030001", "É necessário escolher, ao menos, até o nível de Subárea do Conhecimento."},
        {4, "11030303", "É necessário escolher, ao menos, até o nível de Especialidade do Conhecimento."},
        {4, "11030311", nullptr},
    };
    for (const Caso& c : casos) {
        // Labels any failure with the required level and code of the case.
        SCOPED_TRACE(std::to_string(c.obrigatorio) + " " + c.codigo);
        m_msg.pedidos.clear();
        TftkvConsAreaConhecimento p;
        p.Configura(&db, false, nullptr, 4, c.obrigatorio, QString::fromLatin1(c.codigo), kCv);
        // The window is shown so isVisible can prove that a refused OK left it open.
        p.show();
        p.btnOkClick();
        if (c.mensagem) {
            ASSERT_EQ(m_msg.pedidos.size(), 1);
            EXPECT_EQ(m_msg.pedidos[0].texto, u(c.mensagem));
            EXPECT_EQ(m_msg.pedidos[0].tipo, tmError);
            EXPECT_TRUE(p.isVisible());
        } else {
            EXPECT_TRUE(m_msg.pedidos.isEmpty());
            EXPECT_EQ(p.result(), int(mrOk));
        }
    }
    // Level 1 uses the same message pattern with the great-area wording.
    EXPECT_EQ(TextoNivelObrigatorio(1), u("É necessário escolher, ao menos, até o nível de Grande Área do Conhecimento."));
}

TEST_F(Areas, AnOwnEntryInUseOrWithChildrenCannotBeDeleted)
{
    // The caller's rows: a training that uses the speciality 99990002.
    plat::TClientDataSet usos;
    // The caller's data set holds codes that are in use; here the column is COD_AREA_CONHEC.
    usos.FieldDefs().Add("COD_AREA_CONHEC", plat::ftString, 8);
    usos.CreateDataSet();
    usos.AppendRecord({"99990002"});
    TftkvConsAreaConhecimento p;
    p.Configura(&db, true, &usos, 4, 0, "99990002", kCv);
    ASSERT_EQ(p.Campo(3), "99990001");
    ASSERT_EQ(p.Campo(4), "99990002");
    // The deletion is refused with kTextoAreaComDependentes, and the row stays in the tree.
    EXPECT_FALSE(p.ApagaItem(4));
    ASSERT_EQ(m_msg.pedidos.size(), 1);
    EXPECT_EQ(m_msg.pedidos[0].texto, u(kTextoAreaComDependentes));
    EXPECT_TRUE(p.cdsTreeView.Lookup("CODKEY", "99990002", "CODKEY").isValid());
    // The sub-area has the speciality below it.
    EXPECT_FALSE(p.PodeApagar("99990001"));
    // The same test on a field named CodigoArea.
    plat::TClientDataSet outros;
    // The check also reads a caller column named CodigoArea.
    outros.FieldDefs().Add("CodigoArea", plat::ftString, 8);
    outros.CreateDataSet();
    outros.AppendRecord({"99990009"});
    TftkvConsAreaConhecimento q;
    q.Configura(&db, true, &outros, 4, 0, "11030001", kCv);
    EXPECT_FALSE(q.PodeApagar("99990009"));
    // The CV database still uses the speciality (a training row): refused without the caller's rows too.
    EXPECT_FALSE(q.PodeApagar("99990002"));
    // A new own speciality nothing uses goes, and the choice returns to its sub-area.
    q.SelecionaCodigo("11030303");
    novoPeloAssistente(q, 4, u("Bancos de Grafos"));
    const QString nova = q.Campo(4);
    // The next free code after this researcher's 99990002.
    ASSERT_EQ(nova, "99990003");
    q.btnOkClick();
    ASSERT_EQ(propria(kCv, nova), u("Bancos de Grafos|99990003|11030303|11030001|11000008"));
    TftkvConsAreaConhecimento r;
    r.Configura(&db, true, nullptr, 4, 0, nova, kCv);
    // A speciality that nothing uses can be deleted, and the choice falls back to its sub-area.
    EXPECT_TRUE(r.ApagaItem(4));
    EXPECT_EQ(r.Campo(4), "");
    EXPECT_EQ(r.Campo(3), "11030303");
    r.btnOkClick();
    // Deletions reach the table only when OK is pressed.
    EXPECT_EQ(propria(kCv, nova), QString());
}

TEST_F(Areas, AFailingSaveHandsBackCancelAndForgetsTheTree)
{
    const QString antes = dump();
    // The trigger aborts every insert into the own-areas table, so saving the new entry fails.
    sqlite3_exec(conexao(), "CREATE TRIGGER falha BEFORE INSERT ON EN_AREA_CONHEC_OUTRA BEGIN SELECT RAISE(ABORT, 'disco cheio'); END",
                 nullptr, nullptr, nullptr);
    // This is pre-filled so the test can prove that a failed save clears it.
    QString codigo = QStringLiteral("valor anterior");
    testsupport::whenModal([](QWidget* w) {
        auto* p = static_cast<TftkvConsAreaConhecimento*>(w);
        p->SelecionaCodigo("11030001");
        novoPeloAssistente(*p, 3, u("Computação Verde"));
        EXPECT_EQ(p->Campo(3), "99990003");
        p->btnOkClick();
    });
    // The failed save reports false, shows kTextoAreaNaoGravada, and drops the kept tree for this
    // researcher and level.
    const bool ok = ExecutaConsultaAreaConhecimento(nullptr, &db, codigo, true, nullptr, 4, 0, "", kCv);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(codigo.isEmpty());
    ASSERT_FALSE(m_msg.pedidos.isEmpty());
    EXPECT_EQ(m_msg.pedidos.back().texto, u(kTextoAreaNaoGravada));
    EXPECT_FALSE(ArvoreAreasGuardada(kCv, 4));
    sqlite3_exec(conexao(), "DROP TRIGGER falha", nullptr, nullptr, nullptr);
    // Once the trigger is dropped, the database matches the snapshot, so the failed save left no
    // rows behind.
    EXPECT_EQ(dump(), antes);
    // The button hands the same Cancel on.
    TtkvAreaConhecButton b;
    // The button needs a database and an identifier before a click can open the picker.
    b.dtbDatabase = &db;
    b.Identificador = kCv;
    b.DefineCodigo("11030001");
    int confirmados = 0, cancelados = 0;
    b.OnConfirm = [&](TtkvAreaConhecButton&) { ++confirmados; };
    b.OnCancel = [&](TtkvAreaConhecButton&) { ++cancelados; };
    testsupport::whenModal([](QWidget* w) { static_cast<TftkvConsAreaConhecimento*>(w)->btnCancelarClick(); });
    b.Clique();
    EXPECT_EQ(cancelados, 1);
    // A cancelled picker leaves the button's code as it was.
    EXPECT_EQ(b.Codigo(), "11030001");
    testsupport::whenModal([](QWidget* w) {
        auto* p = static_cast<TftkvConsAreaConhecimento*>(w);
        // The picker opens on the button's current code, here at level 2.
        EXPECT_EQ(p->Campo(2), "11030001");
        p->SelecionaCodigo("11030320");
        p->btnOkClick();
    });
    b.Clique();
    EXPECT_EQ(confirmados, 1);
    EXPECT_EQ(b.Codigo(), "11030320");
}

TEST_F(Areas, TheKeptTreeGoesWhenTheTransactionAroundItIsUndone)
{
    // Runs once with a rollback and once with a commit of the caller's transaction around the
    // picker.
    for (bool confirma : {false, true}) {
        SCOPED_TRACE(confirma);
        // Each round starts without a kept tree, so its presence afterwards comes only from this
        // round.
        EsqueceArvoreAreas();
        db.StartTransaction();   // the chooser's
        QString codigo;
        testsupport::whenModal([](QWidget* w) {
            auto* p = static_cast<TftkvConsAreaConhecimento*>(w);
            p->SelecionaCodigo("11030001");
            novoPeloAssistente(*p, 3, u("Computação Afetiva"));
            p->btnOkClick();
        });
        ASSERT_TRUE(ExecutaConsultaAreaConhecimento(nullptr, &db, codigo, true, nullptr, 4, 0, "", kCv));
        ASSERT_EQ(codigo, "99990003");
        EXPECT_TRUE(ArvoreAreasGuardada(kCv, 4));
        if (confirma) db.Commit(true);
        else db.Rollback();
        // A commit keeps the tree, and a rollback drops it along with the new row.
        EXPECT_EQ(ArvoreAreasGuardada(kCv, 4), confirma);
        TftkvConsAreaConhecimento p;
        p.Configura(&db, true, nullptr, 4, 0, "11030001", kCv);
        // After a rollback, the re-read tree no longer has 99990003.
        EXPECT_EQ(p.cdsTreeView.Lookup("CODKEY", "99990003", "DESCRICAO").toString(), confirma ? u("Computação Afetiva") : QString());
        EXPECT_EQ(propria(kCv, "99990003").isEmpty(), !confirma);
    }
}

TEST_F(Areas, CancelDiscardsTheEditsAndRenameStoresTheNewName)
{
    TftkvConsAreaConhecimento p;
    p.Configura(&db, true, nullptr, 4, 0, "11030001", kCv);
    novoPeloAssistente(p, 3, u("Computação Efêmera"));
    ASSERT_EQ(p.Campo(3), "99990003");
    // Cancel discards the entry added in this session, so no row is written.
    p.btnCancelarClick();
    EXPECT_EQ(p.result(), int(mrCancel));
    EXPECT_EQ(propria(kCv, "99990003"), QString());
    TftkvConsAreaConhecimento q;
    q.Configura(&db, true, nullptr, 4, 0, "99990001", kCv);
    EXPECT_FALSE(q.cdsTreeView.Lookup("CODKEY", "99990003", "CODKEY").isValid());
    ASSERT_TRUE(q.btnAlteraSubArea->isVisibleTo(&q));
    // The rename wizard opens with its edit title and the current name already filled in.
    testsupport::whenModalOf<TftkvWizCadSubArea>([](TftkvWizCadSubArea* w) {
        EXPECT_EQ(w->windowTitle(), u("Alteração de uma Nova Subárea"));
        EXPECT_EQ(w->edAreaConhec->text(), u("Computação Móvel"));
        w->edAreaConhec->setText(u("Computação Ubíqua"));
        w->btnConfirmaClick(nullptr);
        if (w->isVisible()) w->FechaComResultado(mrCancel);
    });
    q.AlteraItem(3);
    // A rename keeps the entry's code and changes only its name.
    EXPECT_EQ(q.Campo(3), "99990001");
    q.btnOkClick();
    EXPECT_EQ(propria(kCv, "99990001"), u("Computação Ubíqua||99990001|11030001|11000008"));
    // Without the right to edit own entries neither captions nor buttons are offered.
    TftkvConsAreaConhecimento r;
    // Configuring with false turns off editing of own entries.
    r.Configura(&db, false, nullptr, 4, 0, "11030001", kCv);
    EXPECT_TRUE(r.lucSubArea->CaptionNew().isEmpty());
    EXPECT_FALSE(r.btnAlteraSubArea->isVisibleTo(&r));
    TftkvConsAreaConhecimento s;
    s.Configura(&db, true, nullptr, 4, 0, "11030001", kCv);
    EXPECT_EQ(s.lucSubArea->CaptionNew(), u(kTextoCaptionNovaSubArea));
}

TEST_F(Areas, LevelsChainAndTheSearchFindsWordsInOrder)
{
    TftkvConsAreaConhecimento p;
    // An empty code leaves every level unchosen, so the area list has no rows.
    p.Configura(&db, true, nullptr, 4, 0, "", kCv);
    p.show();
    EXPECT_EQ(p.Campo(1), "");
    EXPECT_EQ(p.cdsArea.RecordCount(), 0);
    // DefineTexto chooses the item with that caption and returns whether one was found.
    ASSERT_TRUE(p.lucGrandeArea->DefineTexto(u("Ciências Exatas e da Terra")));
    EXPECT_EQ(p.Campo(1), "11000008");
    EXPECT_EQ(p.cdsArea.RecordCount(), 2);   // Ciência da Computação, Física
    ASSERT_TRUE(p.lucArea->DefineTexto(u("Ciência da Computação")));
    EXPECT_EQ(p.cdsSubArea.RecordCount(), 3);   // two reference sub-areas and the own one
    ASSERT_TRUE(p.lucSubArea->DefineTexto(u("Metodologia e Técnicas da Computação")));
    EXPECT_EQ(p.cdsEspecialidade.RecordCount(), 2);
    // Another great area empties the levels below.
    ASSERT_TRUE(p.lucGrandeArea->DefineTexto(u("Engenharias")));
    EXPECT_EQ(p.Campo(2), "");
    EXPECT_EQ(p.Campo(3), "");
    EXPECT_EQ(p.cdsSubArea.RecordCount(), 0);
    // The great area "Outros" never shows.
    EXPECT_FALSE(p.cdsGrandeArea.Lookup("CODKEY", "90000005", "CODKEY").isValid());

    // The unaccented lower-case word still matches accented, capitalised descriptions.
    p.edtBusca->setText(u("computacao"));
    p.AlternaBusca();
    ASSERT_TRUE(p.BuscaAberta());
    QStringList achados;
    for (p.cdsPalavras.First(); !p.cdsPalavras.Eof(); p.cdsPalavras.Next()) achados << p.cdsPalavras.FieldByName("DESCRICAO").AsString();
    EXPECT_EQ(achados, (QStringList{u("Ciência da Computação"), u("Computação Móvel"), u("Metodologia e Técnicas da Computação"),
                                    u("Sistemas de Computação")}));
    // Only rows holding both words match, which leaves a single row.
    p.Busca(u("sistemas informacao"));
    ASSERT_EQ(p.cdsPalavras.RecordCount(), 1);
    // A row of the search selects its code and path.
    p.grdPalavras->AcaoLinha(TtkvAcaoLinha::Selecionar, 0);
    EXPECT_EQ(p.Campo(4), "11030320");
    EXPECT_EQ(p.Campo(1), "11000008");
    EXPECT_EQ(p.trvAreas->currentItem()->text(0), u("Sistemas de Informação"));
    p.ExpandeNivel(3);
    testsupport::saveScreenshot(&p, "components_areas_busca");
    p.AlternaBusca();
    EXPECT_FALSE(p.BuscaAberta());
    testsupport::saveScreenshot(&p, "components_areas_seletor");
    // The picker without the lower levels.
    TftkvConsAreaConhecimento dois;
    // Visible level 2 with required level 4: the required level is clamped down to 2.
    dois.Configura(&db, true, nullptr, 2, 4, "11030001", kCv);
    EXPECT_EQ(dois.NivelObrigatorio(), 2);
    EXPECT_FALSE(dois.lucSubArea->isVisibleTo(&dois));
    EXPECT_EQ(dois.CodigoEscolhido(), "11030001");
    // With only two visible levels, no reference sub-areas are loaded into the tree.
    EXPECT_FALSE(dois.cdsTreeView.Lookup("CODKEY", "11030303", "CODKEY").isValid());   // no reference sub-areas
    dois.show();
    testsupport::saveScreenshot(&dois, "components_areas_dois_niveis");
}

TEST_F(Areas, TheButtonNeedsItsDatabaseAndKeepsItsLevelsInRange)
{
    TtkvAreaConhecButton b;
    EXPECT_EQ(b.size(), QSize(32, 34));
    int cliques = 0;
    b.OnClick = [&](TtkvAreaConhecButton&) { ++cliques; };
    // Without a database the click shows an error and never reaches OnClick.
    b.Clique();
    ASSERT_EQ(m_msg.pedidos.size(), 1);
    EXPECT_EQ(m_msg.pedidos[0].texto, u("Propriedade TtkvAreaConhecButton.dtbDatabase está nula.\rClique cancelado."));
    EXPECT_EQ(cliques, 0);
    // The visible level is kept between 1 and 4, and the required level between 0 and the visible
    // level. Lowering the visible level to 2 pulls the required level down from 4 to 2.
    b.setIntNivelVisivel(9);
    EXPECT_EQ(b.intNivelVisivel(), 4);
    b.setIntNivelObrigatorio(6);
    EXPECT_EQ(b.intNivelObrigatorio(), 4);
    b.setIntNivelVisivel(2);
    EXPECT_EQ(b.intNivelObrigatorio(), 2);
    b.setIntNivelObrigatorio(-1);
    EXPECT_EQ(b.intNivelObrigatorio(), 0);
    b.setIntNivelVisivel(0);
    EXPECT_EQ(b.intNivelVisivel(), 1);
}
