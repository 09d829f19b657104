// The projects page, the project window and its team editor over a whole session of the
// sample CV: the window and the team reached from an error's navigation (by class name), a
// new project confirmed and cancelled, links chosen and put back by a cancel, the team's
// rules, and a project deleted with everything that refers to it, or refused as a whole.
#include "PaginasTestSupport.h"

#include "components/utkvDBGrid.h"
#include "components/utkvDialogs.h"
#include "components/utkvInstituicao.h"
#include "framework/uTelarApp.h"
#include "framework/uTelarRoteiro.h"
#include "validation/uDexErrosAvisos.h"
#include "components/utkvDBControles.h"
#include "wizard/uDexFraProjeto.h"
#include "wizard/uDexGridProducaoCeT.h"
#include "wizard/uDexProjetoPesquisa.h"
#include "wizard/uvitProjetoEquipe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

using namespace plat;
using namespace paginastest;

namespace {

class Projetos : public Pagina {
protected:
    // Runs the base page setup first and stops if it failed fatally, so the project page is never
    // built over a fixture that did not come up. It then hosts a new project page and prepares it
    // over the session's modules, so the project list is already loaded when each test starts.
    void SetUp() override
    {
        Pagina::SetUp();
        if (HasFatalFailure()) return;
        fra = hospeda(new TfraProjeto());
        fra->PreparaExibicao(*modulos);
    }
    TdtmDexModuloProjeto& projeto() { return modulos->Projeto(); }
    TtkvDataSet& lista() { return projeto().dstProjetoPesquisa; }
    // Counts the rows of the named table that belong to the test CV and one project. The table
    // name is spliced into the SQL text, so only the fixed table names the tests pass belong here.
    // Example: conta("RE_PROJETO_EQUIPE", 1) gives 3 before project 1 is deleted.
    int conta(const char* tabela, int seqProjeto)
    {
        return db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NRO_ID_TARQ=:c AND SEQ_PROJETO=:p")
                                  .arg(QString::fromLatin1(tabela)),
                              {{"c", daotest::kCv}, {"p", seqProjeto}})
            .toInt();
    }
    // Reads a project's stored team as the co-author number followed by its responsible flag,
    // sorted by number. "3S" means co-author 3 is responsible, and the order makes comparison with
    // a fixed list stable.
    QStringList equipeNoCV(int seqProjeto)
    {
        QStringList l;
        auto st = db.Prepare("SELECT SEQ_COAUTOR || STA_RESPONSAVEL FROM RE_PROJETO_EQUIPE WHERE NRO_ID_TARQ=:c AND "
                             "SEQ_PROJETO=:p ORDER BY SEQ_COAUTOR",
                             {{"c", daotest::kCv}, {"p", seqProjeto}});
        while (st->step()) l << st->value(0).toString();
        return l;
    }
    // Reads the production numbers linked to a project in the CV, as strings sorted by production
    // number.
    QStringList vinculosNoCV(int seqProjeto)
    {
        QStringList l;
        auto st = db.Prepare("SELECT SEQ_PRODUCAO FROM RE_PROJETO_PRODUCAO WHERE NRO_ID_TARQ=:c AND SEQ_PROJETO=:p "
                             "ORDER BY SEQ_PRODUCAO",
                             {{"c", daotest::kCv}, {"p", seqProjeto}});
        while (st->step()) l << st->value(0).toString();
        return l;
    }
    // Runs `abre` (which shows the project window modally); `acao` acts on the window.
    void naJanela(const std::function<void()>& abre, const std::function<void(TfDexProjetoPesquisa&)>& acao)
    {
        // Records whether the modal handler ran at all, so a window that never opened fails the
        // test instead of passing silently.
        bool abriu = false;
        // The handler is armed before abre() because abre blocks in the window's modal loop, and
        // the handler runs inside that loop.
        testsupport::whenModal([&](QWidget* w) {
            auto* j = qobject_cast<TfDexProjetoPesquisa*>(w);
            // Any other modal class fails here. An ASSERT inside the lambda only returns from the
            // lambda, and the EXPECT on abriu still reports the failure.
            ASSERT_NE(j, nullptr) << w->metaObject()->className();
            abriu = true;
            acao(*j);
            // If acao left the window open, it is cancelled with every question answered Yes, so
            // the modal loop ends and abre() returns. Tests that confirm or cancel on their own
            // skip this branch.
            if (j->isVisible()) {
                mensagens.padrao = mrYes;
                j->btnCancelarClick(nullptr);
            }
        });
        abre();
        EXPECT_TRUE(abriu);
    }
    TfraProjeto* fra = nullptr;
};

} // namespace

TEST_F(Projetos, PaginaListaOsProjetosDoAno)
{
    // Projects 1 (2002 on) and 2 (2003); project 3 ended in 2002.
    EXPECT_EQ(datamodtest::coluna(lista(), "SEQ_PROJETO"), (QStringList{"1", "2"}));
    EXPECT_EQ(fra->grdProjetosPesquisa->Modelo().rowCount(), 2);
    // The text is appended to the page caption, after "Coordenação de projetos de pesquisa".
    fra->AcrescentaLegenda(" em 2003");
    EXPECT_EQ(fra->gcpProjetos->Caption(), "Coordenação de projetos de pesquisa em 2003");
    ASSERT_TRUE(lista().Locate("SEQ_PROJETO", 1));
    // The hint is the project name, then the Situação and Natureza lines, joined by CR LF. The
    // expected values are read from the list's own fields.
    EXPECT_EQ(fra->Dica(), QStringLiteral("Bancos de dados móveis para o semiárido\r\nSituação = %1\r\nNatureza = %2")
                               .arg(lista().FieldByName("Situacao").AsString(), lista().FieldByName("Natureza").AsString()));
    // Guards against both sides of the hint comparison being empty for these fields.
    EXPECT_FALSE(lista().FieldByName("Situacao").AsString().isEmpty());
    foto(janela.get(), QStringLiteral("wizard_fraProjeto"));
}

// ---- Reached by class name from an error ----------------------------------------------------------------

TEST_F(Projetos, NavegacaoDeUmErroAbreAJanelaNaEquipe)
{
    // Navigation builds the window by its registered class name. Without that registration
    // AbreJanela would have nothing to open.
    ASSERT_TRUE(ClasseJanelaRegistrada("TfDexProjetoPesquisa"));
    ASSERT_TRUE(lista().Locate("SEQ_PROJETO", 1));
    // Snapshot of the whole CV, compared again after the window is cancelled.
    const QString antes = dump();
    TDestinoErro d;
    // The target names the window without its T prefix, the tab control, page 2 (the team), the
    // field to highlight and the message to show.
    d.janela = "fDexProjetoPesquisa";
    d.pasta = "pgePasta";
    d.pagina = 2;
    d.campoFoco = "dbgCGridSelect";
    d.mensagem = "Indique a equipe do projeto.";
    TNavegacaoErrosPadrao navegacao(nullptr, {});
    naJanela([&] { navegacao.AbreJanela(d); }, [&](TfDexProjetoPesquisa& j) {
        EXPECT_EQ(j.NomeClasse(), "TfDexProjetoPesquisa");
        EXPECT_EQ(j.windowTitle(), TfDexProjetoPesquisa::Legenda());
        // The window opens on the project that is current in the list, here 1.
        EXPECT_EQ(j.NumeroProjeto(), 1);
        EXPECT_EQ(j.pgePasta->currentWidget(), j.tbsEquipe);
        // The tree of steps follows the tab page and also stands on index 2.
        EXPECT_EQ(j.wztArvoreAcompanhamento->ItemIndex(), 2);
        // The team of project 1, the professor responsible (no member is).
        TClientDataSet& equipe = j.vitProjetoEquipe->dstCGridData();
        // The codes are sorted because the grid order is not under test. The Equipe tests below
        // use -1 as the professor's row.
        QStringList codigos = datamodtest::coluna(equipe, "CODE");
        codigos.sort();
        EXPECT_EQ(codigos, (QStringList{"-1", "1", "12", "2"}));
        EXPECT_EQ(j.vitProjetoEquipe->Responsavel(), DadosSessao[sesNomeProfessor].toString());
        QWidget* grade = j.findChild<QWidget*>("dbgCGridSelect");
        ASSERT_NE(grade, nullptr);
        // The error's field is painted red and carries the error message as its tooltip.
        EXPECT_EQ(grade->palette().color(QPalette::Base), QColor(Qt::red));
        EXPECT_EQ(grade->toolTip(), d.mensagem);
        EXPECT_EQ(j.lblProjeto->text(), "Projeto : Bancos de dados móveis para o semiárido");
        foto(&j, QStringLiteral("wizard_TfDexProjetoPesquisa_equipe"));
        j.SelecionaPagina(0);
        foto(&j, QStringLiteral("wizard_TfDexProjetoPesquisa"));
    });
    // Cancelled: the CV is as it was.
    EXPECT_EQ(dump(), antes);
}

TEST_F(Projetos, NavegacaoPeloNomeDoCampoDaIdentificacao)
{
    ASSERT_TRUE(lista().Locate("SEQ_PROJETO", 2));
    bool ok = true;
    // Same navigation through ExecutaJanela: class, tab, page 0, colour, field name and field to
    // focus. It returns false when the window ends by a cancel.
    naJanela([&] { ok = ExecutaJanela("TfDexProjetoPesquisa", "pgePasta", 0, Qt::red, "Nome", "edtNomeProjeto"); },
             [&](TfDexProjetoPesquisa& j) {
                 EXPECT_EQ(j.NumeroProjeto(), 2);
                 EXPECT_EQ(j.edtNomeProjeto->text(), "Mineração de dados educacionais");
                 EXPECT_EQ(j.edtNomeProjeto->palette().color(QPalette::Base), QColor(Qt::red));
             });
    EXPECT_FALSE(ok);   // cancelled
}

// ---- A new project -------------------------------------------------------------------------------------

TEST_F(Projetos, NovoProjetoConfirmadoGanhaOProximoNumero)
{
    naJanela([&] { fra->Inclui(); }, [&](TfDexProjetoPesquisa& j) {
        // The new number comes from the whole activity, not just the listed year. Project 3 is the
        // largest, so the new one is 3 + 1 = 4.
        EXPECT_EQ(j.NumeroProjeto(), 4);   // the largest of the activity (3, outside the year) + 1
        // The start year defaults to the session year, 2003, and cannot go past it.
        EXPECT_EQ(j.speAnoInicio->value(), 2003);
        EXPECT_EQ(j.speAnoInicio->maximum(), 2003);
        // Mandatory fields missing: the message lists them and the window stays.
        j.btnConfirmarClick(nullptr);
        EXPECT_TRUE(j.isVisible());
        ASSERT_FALSE(mensagens.textos().isEmpty());
        EXPECT_EQ(mensagens.textos().last(), "Está faltando o preenchimento do(s) campo(s) :\r\nNome do projeto, Situação, Natureza");
        j.edtNomeProjeto->setFocus();
        // Typed with key clicks after focusing, so the text goes through the field's own input
        // path.
        QTest::keyClicks(j.edtNomeProjeto, "Redes de sensores no cerrado");
        // Picks the first entry by its item data. The ASSERT matters because a failed pick would
        // leave Situação missing and the confirm would be refused again.
        ASSERT_TRUE(j.edtSituacao->Escolhe(j.edtSituacao->itemData(0)));
        ASSERT_TRUE(j.edtNatureza->Escolhe(j.edtNatureza->itemData(0)));
        j.edtGraduacao->setFocus();
        QTest::keyClicks(j.edtGraduacao, "3");
        j.btnConfirmarClick(nullptr);
        EXPECT_FALSE(j.isVisible());
    });
    // Name, start year and graduation count are concatenated into one string to check the stored
    // row in a single query.
    EXPECT_EQ(db.SelectValue("SELECT TXT_NOME_PROJETO || '|' || ANO_INIC || '|' || NRO_GRADUACAO FROM EN_PROJETO_PPG "
                             "WHERE NRO_ID_TARQ=:c AND SEQ_PROJETO=4",
                             {{"c", daotest::kCv}})
                  .toString(),
              "Redes de sensores no cerrado|2003|3");
    // The list was read again and stands on the new project.
    EXPECT_EQ(lista().FieldByName("SEQ_PROJETO").AsInteger(), 4);
    EXPECT_TRUE(modulos->Producao().PrimeiraCargaCoautores);
}

TEST_F(Projetos, NovoProjetoCanceladoNaoDeixaLinha)
{
    const QString antes = dump();
    naJanela([&] { fra->Inclui(); }, [&](TfDexProjetoPesquisa& j) {
        j.edtNomeProjeto->setFocus();
        QTest::keyClicks(j.edtNomeProjeto, "Projeto desistido");
        j.SelecionaPagina(1);   // the row is stored when the page changes
        // The new row is already in the CV while the window is still open. The cancel therefore
        // has to delete it, not just forget it.
        EXPECT_EQ(conta("EN_PROJETO_PPG", 4), 1);
        mensagens.padrao = mrYes;
        j.btnCancelarClick(nullptr);
    });
    // After the cancel the row is gone, the whole CV matches the snapshot and the list holds only
    // 1 and 2 again.
    EXPECT_EQ(conta("EN_PROJETO_PPG", 4), 0);
    EXPECT_EQ(dump(), antes);
    EXPECT_EQ(datamodtest::coluna(lista(), "SEQ_PROJETO"), (QStringList{"1", "2"}));
}

// ---- Links ---------------------------------------------------------------------------------------------

TEST_F(Projetos, VinculosEscolhidosSaoDesfeitosAoCancelar)
{
    ASSERT_TRUE(lista().Locate("SEQ_PROJETO", 2));
    const QStringList antes = vinculosNoCV(2);
    ASSERT_EQ(antes, (QStringList{"2", "24", "41"}));
    // The production the test will tick: the lowest-numbered 2003 production of type code 121 in
    // the test CV.
    const int nova = db.SelectValue("SELECT MIN(SEQ_PRODUCAO) FROM EN_PRODUCAO_CIENTIF_TECNOL WHERE NRO_ID_TARQ=:c AND "
                                    "ANO_PRODUCAO='2003' AND COD_TIPO_PRODUCAO='121'",
                                    {{"c", daotest::kCv}})
                         .toInt();
    naJanela([&] { fra->Edita(); }, [&](TfDexProjetoPesquisa& j) {
        // Only two of the three stored links appear in the project's production dataset when the
        // window opens.
        EXPECT_EQ(datamodtest::coluna(modulos->Projeto().dstProjetoProducao, "SEQ_PRODUCAO").size(), 2);
        // Armed before VinculaProducoes(false), which shows the chooser modally and blocks until
        // it closes.
        testsupport::whenModal([&](QWidget* w) {
            auto* s = qobject_cast<TfDexGridProducaoCeT*>(w);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->Modo(), TfDexGridProducaoCeT::ModoProjetoProducao());
            EXPECT_EQ(s->windowTitle(), "Produção de 2003");
            EXPECT_EQ(s->gcpVisual->Caption(), "Indique as produções vinculadas ao projeto de pesquisa");
            // The project's productions start ticked.
            EXPECT_EQ(datamodtest::coluna(modulos->Producao().cdsProducoes, "Escolha").count("1"), 2);
            ASSERT_TRUE(modulos->Producao().cdsProducoes.Locate("SEQ_PRODUCAO", nova));
            // Toggles the mark on the current row, which is nova. It starts unticked, since only
            // the project's two productions are ticked.
            s->AlternaMarca();
            foto(s, QStringLiteral("wizard_TfDexGridProducaoCeT_ProjetoProducao"));
            s->btnConfirmaClick(nullptr);
        });
        // false opens the production mode and true the thesis mode, as the two handlers check.
        j.VinculaProducoes(false);
        // The link is written to the CV at once, before the project window is confirmed. This is
        // why the final cancel must undo it.
        EXPECT_TRUE(vinculosNoCV(2).contains(QString::number(nova)));
        // Read again with the titles.
        ASSERT_TRUE(modulos->Projeto().dstProjetoProducao.Locate("SEQ_PRODUCAO", nova));
        EXPECT_FALSE(modulos->Projeto().dstProjetoProducao.FieldByName("Titulo_Producao").AsString().isEmpty());
        // Theses: the window without the filter button, kinds {4}. The project's link to a
        // scientific-initiation work (code 45, never listed) stays as it is.
        testsupport::whenModal([&](QWidget* w) {
            auto* s = qobject_cast<TfDexGridProducaoCeT*>(w);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->Modo(), TfDexGridProducaoCeT::ModoProjetoTese());
            EXPECT_EQ(s->Filtro().Numeros(), QList<int>{4});
            EXPECT_EQ(s->grdVisual->GridButtons(), 0u);
            EXPECT_EQ(datamodtest::coluna(modulos->Producao().cdsProducoes, "COD_TIPO_PRODUCAO").filter("45").size(), 0);
            ASSERT_TRUE(modulos->Producao().cdsProducoes.Locate("SEQ_PRODUCAO", 35));
            s->AlternaMarca();
            foto(s, QStringLiteral("wizard_TfDexGridProducaoCeT_ProjetoTese"));
            s->btnConfirmaClick(nullptr);
        });
        j.VinculaProducoes(true);
        // The original three links plus nova and thesis 35. For this list to hold, nova has to be
        // 3.
        EXPECT_EQ(vinculosNoCV(2), (QStringList{"2", "3", "24", "35", "41"}));
        j.SelecionaPagina(4);
        foto(&j, QStringLiteral("wizard_TfDexProjetoPesquisa_producao"));
        j.SelecionaPagina(5);
        foto(&j, QStringLiteral("wizard_TfDexProjetoPesquisa_teses"));
        j.SelecionaPagina(1);
        foto(&j, QStringLiteral("wizard_TfDexProjetoPesquisa_descricao"));
    });
    // Cancelled: the links are as they were.
    EXPECT_EQ(vinculosNoCV(2), antes);
}

// ---- Funders ---------------------------------------------------------------------------------------------

TEST_F(Projetos, FinanciadorEscolhidoNoEscolhedorVaiAoCVNaGravacao)
{
    ASSERT_TRUE(lista().Locate("SEQ_PROJETO", 2));
    naJanela([&] { fra->Edita(); }, [&](TfDexProjetoPesquisa& j) {
        j.SelecionaPagina(3);
        // Project 2 has one funder; the chooser of funding agencies gives the second.
        EXPECT_EQ(j.grdFinanciadores->Modelo().rowCount(), 1);
        QString titulo;
        // Catches the chooser by object name and drives it with two script actions: set the
        // acronym field, then press confirm.
        quandoModal("tkvConInstituicao", [&](QWidget* d) {
            titulo = d->windowTitle();
            QString erro;
            EXPECT_TRUE(AplicaAcaoRoteiro(d, {d->objectName(), TAcaoRoteiro::Define, "lucSigla", "FAPPC", 1}, &erro))
                << erro.toStdString();
            EXPECT_TRUE(AplicaAcaoRoteiro(d, {d->objectName(), TAcaoRoteiro::Clica, "btnConfirma", "", 2}, &erro))
                << erro.toStdString();
        });
        // Opens the chooser and appends a funder row for the current project, numbered after the
        // existing one, so 2.
        j.IncluiFinanciador();
        EXPECT_EQ(titulo, "Seleção de Agência de Fomento");
        TClientDataSet& fin = projeto().cdsProjetoFinanciamento;
        ASSERT_EQ(fin.RecordCount(), 2);
        EXPECT_EQ(fin.FieldByName("SEQ_FINANCIADOR").AsInteger(), 2);
        EXPECT_EQ(fin.FieldByName("COD_INST").AsString(), "000000000318");
        EXPECT_EQ(fin.FieldByName("Sgl_Instituicao").AsString(), "FAPPC");
        // Nature and programme in the row's edit line.
        fra->grdProjetosPesquisa->setFocus();
        // Calls the grid's select handler directly to open the edit line for the current funder
        // row.
        j.grdFinanciadores->OnSelect(*j.grdFinanciadores);
        ASSERT_TRUE(j.edtNaturezaFinanciamento->Escolhe(j.edtNaturezaFinanciamento->itemData(0)));
        j.cbxProgramaAgencia->setEditText("Universal");
        j.SelecionaPagina(3);
        foto(&j, QStringLiteral("wizard_TfDexProjetoPesquisa_financiadores"));
        j.btnConfirmarClick(nullptr);
        EXPECT_FALSE(j.isVisible());
    });
    // Funders edited in memory reach the CV only when the session tables are saved.
    modulos->GravaTabelasSessao();
    // The last part yields 1 when any nature was stored, so the check does not depend on which
    // nature was the first item.
    EXPECT_EQ(db.SelectValue("SELECT COD_INST || '|' || Nme_ComplementoAgencia || '|' || (TPO_NATUREZA IS NOT NULL) FROM "
                             "EN_FINANCIADOR_PROJETO WHERE NRO_ID_TARQ=:c AND SEQ_PROJETO=2 AND SEQ_FINANCIADOR=2",
                             {{"c", daotest::kCv}})
                  .toString(),
              "000000000318|Universal|1");
}

// ---- Team editor ----------------------------------------------------------------------------------------

class Equipe : public Projetos {
protected:
    // Builds a team editor on the fixture's page and puts it in the layout, so it is shown. It
    // then loads project 2 of the test CV into it.
    void SetUp() override
    {
        Projetos::SetUp();
        if (HasFatalFailure()) return;
        editor = new TvitProjetoEquipe();
        janela->layout()->addWidget(editor);
        // Set before DefineProjeto, so the responsible name reported by the load itself is
        // collected as well.
        editor->evtMudouResponsavel = [this](const QString& nome) { responsaveis << nome; };
        editor->DefineProjeto({daotest::kCv, 2, 4, 2});
    }
    TClientDataSet& dados() { return editor->dstCGridData(); }
    TvitProjetoEquipe* editor = nullptr;
    QStringList responsaveis;
};

TEST_F(Equipe, NomeDigitadoPerdeOsCaracteresProibidos)
{
    // Digits, hyphens, commas and periods are dropped, while letters, accents, apostrophes and
    // spaces stay. Removing only the "2" is what leaves two spaces in "Ana  SouzaLima".
    EXPECT_EQ(TvitProjetoEquipe::FiltraNome("Ana 2 Souza-Lima, Jr."), "Ana  SouzaLima Jr");
    EXPECT_EQ(TvitProjetoEquipe::FiltraNome("D'Ávila Müller"), "D'Ávila Müller");
    // A row is appended first so the name box has a record to edit.
    dados().Append();
    editor->cbxNome->lineEdit()->setFocus();
    // Typing goes through the same filter in the line edit, and "@" is dropped as well.
    QTest::keyClicks(editor->cbxNome->lineEdit(), "Jo4ao Sil-va@");
    EXPECT_EQ(editor->cbxNome->currentText(), "Joao Silva");
}

TEST_F(Equipe, CarregaComOResponsavelEProximoCodigo)
{
    // Project 2: co-author 3 is responsible.
    EXPECT_EQ(editor->Responsavel(), "Rogério D'Ávila Menezes");
    EXPECT_EQ(responsaveis, QStringList{"Rogério D'Ávila Menezes"});
    // With 13 co-authors besides the professor, the next free code is 14.
    EXPECT_EQ(editor->ProximoCodigo(), 14);
    EXPECT_EQ(editor->cbxNome->count(), 14);   // the professor and 13 co-authors
}

TEST_F(Equipe, ResponsavelUnicoEOProfessorQuandoNinguem)
{
    // Making the professor responsible leaves Rogério not responsible.
    ASSERT_TRUE(dados().Locate("CODE", -1));
    editor->AlternaResponsavel();
    EXPECT_EQ(editor->Responsavel(), DadosSessao[sesNomeProfessor].toString());
    // Toggling leaves the cursor on the professor's row.
    EXPECT_EQ(dados().FieldByName("CODE").AsInteger(), -1);
    {
        // A clone cursor scans every row without moving the editor's cursor. Exactly one row may
        // carry "S".
        TClientDataSet todos;
        todos.CloneCursor(dados(), true);
        EXPECT_EQ(datamodtest::coluna(todos, "RESP").count("S"), 1);
    }
    // Unticking the only responsible makes the professor responsible again.
    editor->AlternaResponsavel();
    EXPECT_EQ(editor->Responsavel(), DadosSessao[sesNomeProfessor].toString());
    // Ticking Rogério makes him responsible, and unticking him hands the role back to the
    // professor.
    ASSERT_TRUE(dados().Locate("CODE", 3));
    editor->AlternaResponsavel();
    EXPECT_EQ(editor->Responsavel(), "Rogério D'Ávila Menezes");
    editor->AlternaResponsavel();
    EXPECT_EQ(editor->Responsavel(), DadosSessao[sesNomeProfessor].toString());
    EXPECT_EQ(responsaveis.last(), DadosSessao[sesNomeProfessor].toString());
}

TEST_F(Equipe, NovosMembrosRegrasEConfirmacao)
{
    // A co-author by name (letter case aside) takes his code and citation.
    dados().Append();
    dados().FieldByName("TEXT").SetAsString("célia oliveira franco");
    // Leaving the name matches a co-author ignoring letter case, then fills in his code (4) and
    // his citation form.
    editor->SaiDoNome();
    EXPECT_EQ(dados().FieldByName("CODE").AsInteger(), 4);
    EXPECT_EQ(dados().FieldByName("CITA").AsString(), "FRANCO, C. O.");
    dados().Post();
    // Members enter as not responsible.
    EXPECT_EQ(dados().FieldByName("RESP").AsString(), "N");

    // The same co-author again is refused.
    dados().Append();
    dados().FieldByName("TEXT").SetAsString("Célia Oliveira Franco");
    // Posting the same co-author twice raises EAbort after showing the message. Cancel then clears
    // the pending insert.
    EXPECT_THROW(dados().Post(), EAbort);
    EXPECT_EQ(mensagens.textos().last(), TvitProjetoEquipe::TextoJaNaEquipe());
    dados().Cancel();

    // An empty name stores nothing.
    const int linhas = dados().RecordCount();
    dados().Append();
    // Posting a row with no name drops it, so the record count is unchanged.
    dados().Post();
    EXPECT_EQ(dados().RecordCount(), linhas);

    // A new name becomes a new co-author with the next code and its citation form.
    dados().Append();
    dados().FieldByName("TEXT").SetAsString("Helena Prado Cardoso");
    editor->SaiDoNome();
    // An unknown name keeps a null code until Post assigns the next code, 14.
    EXPECT_TRUE(dados().FieldByName("CODE").IsNull());
    dados().Post();
    EXPECT_EQ(dados().FieldByName("CODE").AsInteger(), 14);
    EXPECT_FALSE(dados().FieldByName("CITA").AsString().isEmpty());

    // The professor's row stays.
    ASSERT_TRUE(dados().Locate("CODE", -1));
    // Deleting the professor's row is refused with EAbort and a message.
    EXPECT_THROW(dados().Delete(), EAbort);
    EXPECT_EQ(mensagens.textos().last(), TvitProjetoEquipe::TextoProfessorFica());

    editor->Confirma();
    // Confirma writes the team. Here that is 3S (still responsible), Célia as 4N, the existing 6N
    // and Helena as 14N; the professor's -1 row is not stored.
    EXPECT_EQ(equipeNoCV(2), (QStringList{"3S", "4N", "6N", "14N"}));
    // The new co-author is stored with the same citation the grid computed.
    EXPECT_EQ(db.SelectValue("SELECT NME_COAUTOR || '|' || NME_CITACAO_BIBLIOGRAFICA FROM EN_COAUTOR WHERE NRO_ID_TARQ=:c "
                             "AND SEQ_COAUTOR=14",
                             {{"c", daotest::kCv}})
                  .toString(),
              "Helena Prado Cardoso|" + dados().Lookup("CODE", 14, "CITA").toString());
}

TEST_F(Equipe, EnterGravaEVaiParaAProximaLinhaAcrescentandoNoFim)
{
    dados().Last();
    dados().Edit();
    // Avanca on the last row, in edit, stores the row and appends a new one, which starts as not
    // responsible.
    editor->Avanca();
    EXPECT_EQ(dados().State(), dsInsert);
    EXPECT_EQ(dados().FieldByName("RESP").AsString(), "N");
    // Cancel drops the row Avanca appended.
    dados().Cancel();
}

// ---- Deleting a project -----------------------------------------------------------------------------------

TEST_F(Projetos, ApagarUmProjetoLevaEquipeVinculosEFinanciadores)
{
    ASSERT_TRUE(lista().Locate("SEQ_PROJETO", 1));
    // Baseline: project 1 has 3 team rows, 4 links and 2 funders.
    ASSERT_EQ(conta("RE_PROJETO_EQUIPE", 1), 3);
    ASSERT_EQ(conta("RE_PROJETO_PRODUCAO", 1), 4);
    ASSERT_EQ(conta("EN_FINANCIADOR_PROJETO", 1), 2);
    mensagens.padrao = mrNo;   // the question answered No: nothing goes
    fra->Exclui();
    EXPECT_EQ(conta("EN_PROJETO_PPG", 1), 1);
    EXPECT_TRUE(mensagens.textos().last().startsWith("Excluir o projeto \"Bancos de dados móveis para o semiárido\"?"));

    mensagens.padrao = mrYes;
    fra->Exclui();
    // Saying Yes removes the project together with its team, links and funders.
    for (const char* t : {"EN_PROJETO_PPG", "RE_PROJETO_EQUIPE", "RE_PROJETO_PRODUCAO", "EN_FINANCIADOR_PROJETO"})
        EXPECT_EQ(conta(t, 1), 0) << t;
    EXPECT_EQ(datamodtest::coluna(lista(), "SEQ_PROJETO"), QStringList{"2"});
    // The funders in memory went too: the session save writes none back.
    TClientDataSet fin;
    // A clone cursor sees every in-memory funder row, whatever the dataset's current cursor
    // position.
    fin.CloneCursor(projeto().cdsProjetoFinanciamento, true);
    EXPECT_FALSE(fin.Locate("SEQ_PROJETO", 1));
    // Saving the session does not bring project 1's funders back, and project 2's single funder is
    // kept.
    modulos->GravaTabelasSessao();
    EXPECT_EQ(conta("EN_FINANCIADOR_PROJETO", 1), 0);
    EXPECT_EQ(conta("EN_FINANCIADOR_PROJETO", 2), 1);
    // Nor do the session's copies hold anything of it.
    auto equipe = sessao("Re_Projeto_Equipe");
    EXPECT_FALSE(equipe->Locate("SEQ_PROJETO", 1));
}

TEST_F(Projetos, ApagarRecusadoPeloCVNaoApagaNada)
{
    ASSERT_TRUE(lista().Locate("SEQ_PROJETO", 1));
    // The CV refuses to let the project row go.
    db.ExecSQL("CREATE TRIGGER recusa BEFORE DELETE ON EN_PROJETO_PPG BEGIN SELECT RAISE(ABORT, 'recusado'); END");
    const QString antes = dump();
    mensagens.padrao = mrYes;
    fra->Exclui();
    // The whole CV is unchanged, team, links and funders included: the deletion is refused as a
    // whole.
    EXPECT_EQ(dump(), antes);
    EXPECT_EQ(mensagens.textos().last(), "O projeto \"Bancos de dados móveis para o semiárido\" não foi excluído: o "
                                       "currículo recusou a exclusão.");
    EXPECT_EQ(datamodtest::coluna(lista(), "SEQ_PROJETO"), (QStringList{"1", "2"}));
    TClientDataSet fin;
    fin.CloneCursor(projeto().cdsProjetoFinanciamento, true);
    // Project 1's funders also stay in memory, so a later session save would still write them.
    EXPECT_TRUE(fin.Locate("SEQ_PROJETO", 1));
}
