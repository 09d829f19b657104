// The ordered-list editor over the reference service's project-team list of the sample CV:
// load and its errors, the numbering, confirm / discard against SQLite, items added by value,
// up and down, and the action grid's painted buttons and edit controls.
#include "GridTestSupport.h"
#include "components/utkvGridOrder.h"
#include "cvdb/uvitDatabaseServ.h"
#include "support/GuiSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace gridtest;
using namespace plat;

namespace {

class GridOrderTest : public daotest::CvFixture {
protected:
    void SetUp() override
    {
        CvFixture::SetUp();
        CriaServicoInstituicao();
        DefineDatabaseServico(&db);
        editor = std::make_unique<TtkvGridOrder>();
        editor->resize(520, 240);
        editor->SetTitulo(QStringLiteral(" Equipe"));
        nome = new QLineEdit();
        citacao = new QLineEdit();
        resp = new QCheckBox();
        std::vector<TtkvColunaGrade> colunas(5);
        colunas[0].Visible = false;                                   // ORDER
        colunas[1].Title = QStringLiteral("Nome");
        colunas[1].Width = 220;
        colunas[1].EditControl = nome;
        colunas[2].Visible = false;                                   // CODE
        colunas[3].Title = QStringLiteral("Citação");
        colunas[3].Width = 160;
        colunas[3].EditControl = citacao;
        colunas[4].Title = QStringLiteral("Resp.");
        colunas[4].Width = 50;
        colunas[4].CheckColumn = true;
        colunas[4].EditControl = resp;
        editor->dbgCGridSelect()->SetColunas(std::move(colunas));
        editor->SetTipoDados(1);
        editor->SetChave({daotest::kCv, 2, 4, 1});
    }
    void TearDown() override
    {
        editor.reset();
        DefineDatabaseServico(nullptr);
        LiberaServicoInstituicao();
    }

    void mostra()
    {
        editor->show();
        QApplication::setActiveWindow(editor.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }
    // "ORDER:CODE:RESP" of each row as shown.
    QStringList linhas()
    {
        QStringList out;
        TClientDataSet& d = editor->dstCGridData();
        for (int i = 0; i < d.ViewRowCount(); ++i)
            out << QStringLiteral("%1:%2:%3").arg(d.ViewValue(i, 0).toString(), d.ViewValue(i, 2).toString(),
                                                    d.ViewValue(i, 4).toString());
        return out;
    }
    QStringList equipeNoBanco(int projeto)
    {
        QStringList out;
        auto st = db.Prepare(QStringLiteral("SELECT SEQ_COAUTOR || STA_RESPONSAVEL FROM RE_PROJETO_EQUIPE WHERE "
                                            "NRO_ID_TARQ=:id AND SEQ_PROJETO=:p ORDER BY SEQ_COAUTOR"),
                             {{QStringLiteral("id"), daotest::kCv}, {QStringLiteral("p"), projeto}});
        while (st->step()) out << st->value(0).toString();
        return out;
    }
    // Presses and releases the mouse over a painted part of the action grid.
    void clicaParte(TtkvDBGridSelect::Parte parte)
    {
        TtkvDBGridSelect* g = editor->dbgCGridSelect();
        const QRect r = g->RetanguloParte(parte);
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
    void passaSobreLinha(int linha)
    {
        // From outside the grid: a move to where the pointer already is sends nothing.
        TtkvDBGridSelect* g = editor->dbgCGridSelect();
        QTest::mouseMove(editor->pnlCTitulo(), QPoint(2, 2));
        QTest::mouseMove(g->viewport(), g->visualRect(g->Modelo().index(linha, 1)).center());
    }

    std::unique_ptr<TtkvGridOrder> editor;
    QLineEdit* nome = nullptr;
    QLineEdit* citacao = nullptr;
    QCheckBox* resp = nullptr;
    Gravador mensagens;
};

// ---- Load -----------------------------------------------------------------------------------------

TEST_F(GridOrderTest, CarregaNaOrdemDoServicoENumeraDeUmEmDiante)
{
    EXPECT_FALSE(editor->btnCSobe()->isEnabled());
    editor->Carrega();
    // Project 1 has no responsible member: the professor is responsible and first; the
    // others follow by name.
    EXPECT_EQ(linhas(), (QStringList{"1:-1:S", "2:2:N", "3:12:N", "4:1:N"}));
    EXPECT_EQ(editor->UltimoNumero(), 4);
    EXPECT_EQ(editor->dstCGridData().ChangeCount(), 0);   // the numbering is no change
    EXPECT_EQ(editor->dstCGridData().RecNo(), 1);
    EXPECT_TRUE(editor->btnCSobe()->isEnabled());
    EXPECT_TRUE(editor->btnCDesce()->isEnabled());
    // The grid's columns show the fields by position.
    EXPECT_EQ(editor->dbgCGridSelect()->Coluna(1).FieldName, QStringLiteral("TEXT"));
    EXPECT_EQ(editor->dbgCGridSelect()->Coluna(4).FieldName, QStringLiteral("RESP"));
    EXPECT_EQ(editor->dbgCGridSelect()->Modelo().rowCount(), 4);

    // An open table is not read again.
    db.ExecSQL(QStringLiteral("DELETE FROM RE_PROJETO_EQUIPE WHERE SEQ_PROJETO = 1"));
    editor->Carrega();
    EXPECT_EQ(editor->dstCGridData().RecordCount(), 4);
    // After a clear it is.
    editor->Limpa();
    EXPECT_FALSE(editor->btnCSobe()->isEnabled());
    editor->Carrega();
    EXPECT_EQ(linhas(), (QStringList{"1:-1:S"}));
}

TEST_F(GridOrderTest, ResponsavelPrimeiroProfessorSegundo)
{
    editor->SetChave({daotest::kCv, 2, 4, 2});
    editor->Carrega();
    EXPECT_EQ(linhas(), (QStringList{"1:3:S", "2:-1:N", "3:6:N"}));
}

struct ErroCarga {
    const char* nome;
    std::function<void(GridOrderTest&, TtkvGridOrder&)> prepara;
    const char* mensagem;
};

class GridOrderErros : public GridOrderTest, public ::testing::WithParamInterface<ErroCarga> {};

TEST_P(GridOrderErros, CargaFalhaComAMensagemEDeixaATabelaVazia)
{
    GetParam().prepara(*this, *editor);
    try {
        editor->Carrega();
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(exceptionText(e), QString::fromUtf8(GetParam().mensagem));
    }
    EXPECT_FALSE(editor->dstCGridData().Active());
    EXPECT_EQ(editor->dstCGridData().FieldDefs().Count(), 0);
    EXPECT_FALSE(editor->btnCSobe()->isEnabled());
    EXPECT_EQ(editor->dbgCGridSelect()->Modelo().rowCount(), 0);
    // Nothing to confirm or discard.
    for (auto op : {&TtkvGridOrder::Confirma, &TtkvGridOrder::Descarta}) {
        try {
            ((*editor).*op)();
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(exceptionText(e), QStringLiteral("O conjunto de dados não está ativo"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Carga, GridOrderErros,
    ::testing::Values(
        ErroCarga{"SemServico", [](GridOrderTest&, TtkvGridOrder&) { LiberaServicoInstituicao(); },
                  "Faltando instância da camada de acesso a base"},
        ErroCarga{"SemDatabase", [](GridOrderTest&, TtkvGridOrder&) { DefineDatabaseServico(nullptr); },
                  "Faltando associar database a camada de acesso a base"},
        ErroCarga{"ColunaAMais",
                  [](GridOrderTest&, TtkvGridOrder& e) {
                      std::vector<TtkvColunaGrade> c(6);
                      e.dbgCGridSelect()->SetColunas(std::move(c));
                  },
                  "Coluna do grid sem campo associado"},
        ErroCarga{"TipoSemLista", [](GridOrderTest&, TtkvGridOrder& e) { e.SetTipoDados(7); },
                  "Coluna do grid sem campo associado"}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- Numbering, items, order --------------------------------------------------------------------

TEST_F(GridOrderTest, ApagarOSegundoDeTresRenumeraOTerceiroParaDois)
{
    editor->SetChave({daotest::kCv, 2, 4, 2});
    mostra();
    editor->Carrega();
    ASSERT_EQ(linhas(), (QStringList{"1:3:S", "2:-1:N", "3:6:N"}));
    // Through the action grid: the pointer on the second row, its painted delete button.
    passaSobreLinha(1);
    EXPECT_EQ(editor->dbgCGridSelect()->LinhaBarra(), 1);
    clicaParte(TtkvDBGridSelect::Parte::Apagar);
    EXPECT_EQ(linhas(), (QStringList{"1:3:S", "2:6:N"}));
    EXPECT_EQ(editor->UltimoNumero(), 2);
    // Only the deleted row and the renumbered one are changes.
    EXPECT_EQ(editor->dstCGridData().ChangeCount(), 2);
}

TEST_F(GridOrderTest, AdicionaPorValorAcrescentaOuAtualiza)
{
    editor->Carrega();
    // A co-author not in the team: appended with the next number.
    editor->AdicionaItens({7, 77});   // 77 does not exist: nothing
    EXPECT_EQ(linhas(), (QStringList{"1:-1:S", "2:2:N", "3:12:N", "4:1:N", "5:7:"}));
    EXPECT_EQ(editor->UltimoNumero(), 5);
    // One already there takes the new values but keeps its place.
    TClientDataSet& d = editor->dstCGridData();
    ASSERT_TRUE(d.Locate(QStringLiteral("CODE"), 12));
    d.Edit();
    d.FieldByName(QStringLiteral("TEXT")).SetAsString(QStringLiteral("Outro nome"));
    d.Post();
    editor->AdicionaItem(12);
    ASSERT_TRUE(d.Locate(QStringLiteral("CODE"), 12));
    EXPECT_EQ(d.FieldByName(QStringLiteral("TEXT")).AsString(), QStringLiteral("Rafael Ítalo Guimarães"));
    EXPECT_EQ(d.FieldByName(QStringLiteral("ORDER")).AsInteger(), 3);
    EXPECT_EQ(d.RecordCount(), 5);
}

TEST_F(GridOrderTest, SobeEDesceTrocamComOVizinho)
{
    mostra();
    editor->Carrega();
    TClientDataSet& d = editor->dstCGridData();
    d.SetRecNo(3);   // code 12
    testsupport::clickCentre(editor->btnCSobe());
    EXPECT_EQ(linhas(), (QStringList{"1:-1:S", "2:12:N", "3:2:N", "4:1:N"}));
    EXPECT_EQ(d.FieldByName(QStringLiteral("CODE")).AsInteger(), 12);   // the moved row stays current
    editor->Sobe();
    editor->Sobe();   // already first: nothing
    EXPECT_EQ(linhas(), (QStringList{"1:12:N", "2:-1:S", "3:2:N", "4:1:N"}));
    d.Last();
    editor->Desce();   // already last: nothing
    testsupport::clickCentre(editor->btnCDesce());
    EXPECT_EQ(linhas(), (QStringList{"1:12:N", "2:-1:S", "3:2:N", "4:1:N"}));
}

// ---- Confirm and discard against the CV database --------------------------------------------------

TEST_F(GridOrderTest, ConfirmaGravaNoBancoEDescartaDesfaz)
{
    editor->Carrega();
    const QStringList antes = equipeNoBanco(1);
    ASSERT_EQ(antes, (QStringList{"1N", "2N", "12N"}));
    TClientDataSet& d = editor->dstCGridData();
    // Discard: a delete and an edit vanish, the database never saw them.
    ASSERT_TRUE(d.Locate(QStringLiteral("CODE"), 2));
    d.Delete();
    ASSERT_TRUE(d.Locate(QStringLiteral("CODE"), 12));
    d.Edit();
    d.FieldByName(QStringLiteral("RESP")).SetAsString(QStringLiteral("S"));
    editor->Descarta();   // posts the pending edit first, then undoes all
    EXPECT_EQ(linhas(), (QStringList{"1:-1:S", "2:2:N", "3:12:N", "4:1:N"}));
    EXPECT_EQ(equipeNoBanco(1), antes);
    EXPECT_EQ(editor->UltimoNumero(), 4);

    // Confirm: the same changes and an added member reach the database together.
    ASSERT_TRUE(d.Locate(QStringLiteral("CODE"), 2));
    d.Delete();
    ASSERT_TRUE(d.Locate(QStringLiteral("CODE"), 12));
    d.Edit();
    d.FieldByName(QStringLiteral("RESP")).SetAsString(QStringLiteral("S"));
    d.Post();
    editor->AdicionaItem(7);
    d.Edit();
    d.FieldByName(QStringLiteral("RESP")).SetAsString(QStringLiteral("N"));
    editor->Confirma();
    EXPECT_EQ(equipeNoBanco(1), (QStringList{"1N", "7N", "12S"}));
    EXPECT_EQ(d.ChangeCount(), 0);
    // Nothing left to undo.
    editor->Descarta();
    EXPECT_EQ(equipeNoBanco(1), (QStringList{"1N", "7N", "12S"}));
}

TEST_F(GridOrderTest, ConfirmaQueFalhaNaoGravaNada)
{
    editor->Carrega();
    TClientDataSet& d = editor->dstCGridData();
    ASSERT_TRUE(d.Locate(QStringLiteral("CODE"), 1));
    d.Edit();
    d.FieldByName(QStringLiteral("RESP")).SetAsString(QStringLiteral("S"));
    d.Post();
    // A second row with the code of a member already in the team: the key is refused.
    d.AppendRecord({5, QStringLiteral("Repetido"), 2, QStringLiteral("R."), QStringLiteral("N")});
    const QString antes = dumpOutraConexao();
    EXPECT_ANY_THROW(editor->Confirma());
    EXPECT_EQ(dumpOutraConexao(), antes);
    EXPECT_GT(d.ChangeCount(), 0);   // still there to correct or discard
}

// ---- The action grid ---------------------------------------------------------------------------------

TEST_F(GridOrderTest, BotoesPintadosEControlesDeEdicao)
{
    mostra();
    editor->Carrega();
    TtkvDBGridSelect* g = editor->dbgCGridSelect();
    TClientDataSet& d = editor->dstCGridData();
    int edicoes = 0;
    g->evtOnEditClick = [&](TtkvDBGridSelect&, bool&) { ++edicoes; };
    passaSobreLinha(2);
    // Browsing: edit and delete right of the columns, no confirm or cancel.
    const QRect barra = g->RetanguloParte(TtkvDBGridSelect::Parte::Barra);
    const QRect editar = g->RetanguloParte(TtkvDBGridSelect::Parte::Editar);
    EXPECT_EQ(editar.left(), barra.right() + 1);
    EXPECT_EQ(editar.width(), 22);
    EXPECT_EQ(g->RetanguloParte(TtkvDBGridSelect::Parte::Apagar).left(), editar.right() + 1);
    EXPECT_TRUE(g->RetanguloParte(TtkvDBGridSelect::Parte::Confirmar).isEmpty());
    EXPECT_EQ(g->RetanguloParte(TtkvDBGridSelect::Parte::Novo).height(), 18);

    // A press on a painted button that is released elsewhere does nothing.
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, editar.center());
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, editar.center() + QPoint(0, 60));
    EXPECT_EQ(edicoes, 0);
    EXPECT_EQ(d.State(), dsBrowse);

    clicaParte(TtkvDBGridSelect::Parte::Editar);
    EXPECT_EQ(edicoes, 1);
    ASSERT_EQ(d.State(), dsEdit);
    EXPECT_EQ(d.FieldByName(QStringLiteral("CODE")).AsInteger(), 12);   // the row under the bar
    // Edit controls over the edited row's cells; the first one has the focus.
    QFrame* painel = g->PainelCelula(3);
    ASSERT_TRUE(painel);
    EXPECT_TRUE(painel->isVisible());
    EXPECT_EQ(painel->geometry(), g->visualRect(g->Modelo().index(2, 3)));
    EXPECT_EQ(citacao->parentWidget(), painel);
    EXPECT_EQ(citacao->text(), QStringLiteral("GUIMARÃES, R. Í."));
    EXPECT_TRUE(nome->hasFocus());
    EXPECT_EQ(g->focusPolicy(), Qt::ClickFocus);
    testsupport::saveScreenshot(editor.get(), QStringLiteral("grid_order_edicao"));
    QTest::keyClick(citacao, Qt::Key_End);
    QTest::keyClicks(citacao, QStringLiteral(" JR."));
    resp->setChecked(true);
    EXPECT_EQ(d.FieldByName(QStringLiteral("CITA")).AsString(), QStringLiteral("GUIMARÃES, R. Í. JR."));
    EXPECT_EQ(d.FieldByName(QStringLiteral("RESP")).AsString(), QStringLiteral("S"));
    EXPECT_TRUE(g->RetanguloParte(TtkvDBGridSelect::Parte::Editar).isEmpty());
    clicaParte(TtkvDBGridSelect::Parte::Confirmar);
    EXPECT_EQ(d.State(), dsBrowse);
    EXPECT_FALSE(painel->isVisible());
    EXPECT_EQ(g->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(g->Modelo().index(2, 3).data().toString(), QStringLiteral("GUIMARÃES, R. Í. JR."));
    EXPECT_EQ(g->Modelo().index(2, 4).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // The new-item bar appends a row (the limit holds it back); cancel drops it.
    editor->SetNumMaxElements(4);
    clicaParte(TtkvDBGridSelect::Parte::Novo);
    EXPECT_EQ(d.State(), dsBrowse);
    editor->SetNumMaxElements(0);
    clicaParte(TtkvDBGridSelect::Parte::Novo);
    ASSERT_EQ(d.State(), dsInsert);
    EXPECT_EQ(g->Modelo().rowCount(), 5);
    clicaParte(TtkvDBGridSelect::Parte::Cancelar);
    EXPECT_EQ(d.State(), dsBrowse);
    EXPECT_EQ(g->Modelo().rowCount(), 4);
    EXPECT_TRUE(mensagens.pedidos.empty()) << mensagens.textos().join(QLatin1Char('\n')).toStdString();
    testsupport::saveScreenshot(editor.get(), QStringLiteral("grid_order"));
}

TEST_F(GridOrderTest, BarraDicasEClique)
{
    mostra();
    editor->Carrega();
    TtkvDBGridSelect* g = editor->dbgCGridSelect();
    QRect movida;
    int selecoes = 0;
    g->evtOnSelectMove = [&](TtkvDBGridSelect&, const QRect& r) { movida = r; };
    g->evtOnSelectClick = [&](TtkvDBGridSelect&, bool&) { ++selecoes; };
    passaSobreLinha(3);
    EXPECT_EQ(movida, g->RetanguloParte(TtkvDBGridSelect::Parte::Barra));
    EXPECT_EQ(movida.top(), g->rowViewportPosition(3));
    EXPECT_EQ(editor->dstCGridData().RecNo(), 1);   // the bar follows the pointer, the record does not
    clicaParte(TtkvDBGridSelect::Parte::Barra);
    EXPECT_EQ(selecoes, 1);
    EXPECT_EQ(editor->dstCGridData().RecNo(), 4);   // the press reached the grid below
    // The buttons' hints.
    auto dica = [&](TtkvDBGridSelect::Parte p) {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        const QRect r = g->RetanguloParte(p);
        QHelpEvent e(QEvent::ToolTip, r.center(), g->viewport()->mapToGlobal(r.center()));
        QApplication::sendEvent(g->viewport(), &e);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(dica(TtkvDBGridSelect::Parte::Editar), QStringLiteral("Editar"));
    EXPECT_EQ(dica(TtkvDBGridSelect::Parte::Apagar), QStringLiteral("Apagar"));
    // The row's text on the bar only when the bar is too narrow for it.
    g->SetStrDataField(QStringLiteral("TEXT"));
    EXPECT_EQ(dica(TtkvDBGridSelect::Parte::Barra), QString());
    g->setColumnWidth(1, 40);
    g->setColumnWidth(3, 20);
    g->setColumnWidth(4, 20);
    EXPECT_EQ(dica(TtkvDBGridSelect::Parte::Barra), QStringLiteral("Tiago Aurélio Sant'Anna"));
}

TEST_F(GridOrderTest, ErroAoDesenharUmaCelulaAvisadoUmaVez)
{
    mostra();
    editor->Carrega();
    editor->dstCGridData().FieldByName(QStringLiteral("CITA")).OnGetText = [](TField&, QString&, bool) {
        throw Exception(QStringLiteral("Citação ilegível"));
    };
    for (int i = 0; i < 3; ++i) editor->dbgCGridSelect()->viewport()->repaint();
    QApplication::processEvents();
    EXPECT_EQ(mensagens.textos(), QStringList{QStringLiteral("Citação ilegível")});
    EXPECT_TRUE(editor->dbgCGridSelect()->Modelo().index(0, 3).data().toString().isEmpty());
}

TEST_F(GridOrderTest, TecladoDoGridDeAcoes)
{
    mostra();
    editor->Carrega();
    TtkvDBGridSelect* g = editor->dbgCGridSelect();
    TClientDataSet& d = editor->dstCGridData();
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(d.RecNo(), 2);
    EXPECT_EQ(g->LinhaBarra(), 1);
    QTest::keyClick(g, Qt::Key_End);
    EXPECT_EQ(d.RecNo(), 4);
    EXPECT_EQ(g->LinhaBarra(), 3);
    QTest::keyClick(g, Qt::Key_PageUp);
    EXPECT_EQ(d.RecNo(), 1);
    QTest::keyClick(g, Qt::Key_PageDown);
    EXPECT_EQ(d.RecNo(), 4);
    QTest::keyClick(g, Qt::Key_Home);
    EXPECT_EQ(d.RecNo(), 1);
    EXPECT_EQ(g->LinhaBarra(), 0);
}

} // namespace
