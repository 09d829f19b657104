// TtkvDBGrid's own behaviour: following the dataset, the row bar and buttons, the new-item
// bar, pointer tracking and keyboard, selection and its colour, row actions and their
// messages, hints, the caption bar, title clicks, pick-list and check-box columns.
#include "GridTestSupport.h"
#include "components/utkvDBGrid.h"
#include "store/uDexArmazem.h"
#include "support/GuiSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QCursor>
#include <QTest>
#include <gtest/gtest.h>

using namespace gridtest;
using namespace plat;

namespace {

// A grid placed by hand in a window (no layout), over one dataset kind.
struct Grade {
    // Builds the grid the way a page would, but placed by hand in a window with no layout. The
    // kind defaults to the working-store table, and the buttons default to edit, delete and
    // insert. The caption bar is created first but only placed once SetGrid links it, after the
    // grid has its geometry. The data source is bound after the columns and keys are set.
    explicit Grade(Tipo tipo = Tipo::Armazem, TtkvGridButtons botoes = ggoEdit | ggoDelete | ggoInsert)
        : lado(criaLado(tipo)), fonte(&lado->ds())
    {
        // The window is 620 by 330, which leaves room for the grid at x 10 to 610 and y 40 to 320,
        // and for the 26-pixel caption bar above it.
        janela.resize(620, 330);
        // The caption bar gets no geometry of its own. The caption test expects it at (10, 14,
        // 600, 26), that is, directly above the grid and as wide as it.
        caption = new TtkvDBGridCaption(&janela);
        caption->setObjectName(QStringLiteral("gcpCoautores"));
        caption->SetCaption(QStringLiteral("Coautores"));
        grade = new TtkvDBGrid(&janela);
        grade->setObjectName(QStringLiteral("grdCoautores"));
        // Placing the grid at y 40 is what puts the linked caption bar at y 40 - 26 = 14.
        grade->setGeometry(10, 40, 600, 280);
        grade->SetColunas({TtkvColunaGrade::Campo(QStringLiteral("SEQ_COAUTOR"), QStringLiteral("Nº"), 50),
                           TtkvColunaGrade::Campo(QStringLiteral("NME_COAUTOR"), QStringLiteral("Nome"), 260),
                           TtkvColunaGrade::Campo(QStringLiteral("NME_CITACAO_BIBLIOGRAFICA"), QStringLiteral("Citação"), 180)});
        // The stray spaces and the trailing semicolon must be ignored. ChaveSelecionada later
        // returns exactly two values, the professor's id and the sequence, so the key holds two
        // fields.
        grade->SetCamposChaves(QStringLiteral(" NRO_ID_TARQ ; SEQ_COAUTOR ;"));
        grade->SetGridButtons(botoes);
        grade->SetDataSource(&fonte);
        // Linking the caption bar here makes it follow the grid's geometry. It also makes
        // grade->Caption() return it, until either of the two is destroyed.
        caption->SetGrid(grade);
        janela.show();
        QApplication::setActiveWindow(&janela);
        // Geometry queries such as visualRect, rowViewportPosition and rowAt only match the screen
        // once the window is exposed, so every check below depends on this wait.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&janela));
    }
    TDataSet& ds() { return lado->ds(); }
    TtkvModeloDataSet& m() { return grade->Modelo(); }
    // Gives the centre of a cell in viewport coordinates, the space that the mouse helpers and
    // visualRect share.
    QPoint centroCelula(int linha, int coluna) { return grade->visualRect(m().index(linha, coluna)).center(); }
    // The pointer comes from outside the grid (a move to where it already is sends nothing).
    void passaSobre(int linha, int coluna = 1)
    {
        // Parks the pointer in the window corner first, so the move onto the cell is a real change
        // even when the pointer is already there.
        QTest::mouseMove(&janela, QPoint(2, 2));
        QTest::mouseMove(grade->viewport(), centroCelula(linha, coluna));
    }
    // Rows as the grid shows them and as the cursor has them: the same, in the same order.
    void confereComOCursor()
    {
        // ViewRowCount counts the rows of the cursor's current view, after any filter, so a
        // filtered dataset must shrink the model by the same number of rows.
        ASSERT_EQ(m().rowCount(), ds().ViewRowCount());
        for (int r = 0; r < m().rowCount(); ++r)
            for (int c = 0; c < m().columnCount(); ++c) {
                // Each column must resolve to a bound field. A null here would make the
                // display-text comparison meaningless, so the check stops at the first failure.
                const TField* f = m().CampoDaColuna(c);
                ASSERT_TRUE(f);
                // The comparison uses the field's own index, not the column number. This catches a
                // model that shows the right values in the wrong columns.
                EXPECT_EQ(m().index(r, c).data().toString(), ds().ViewDisplayText(r, f->Index())) << r << "," << c;
            }
        // The model's current row must track the cursor's current view row. This covers the case
        // with no current row, where the cursor reports a negative value.
        EXPECT_EQ(m().LinhaAtual(), ds().CurrentViewRow());
        if (ds().CurrentViewRow() >= 0) {
            // The view's current index is only compared when the cursor has a current row, because
            // a closed or empty dataset leaves nothing to select.
            EXPECT_EQ(grade->currentIndex().row(), ds().CurrentViewRow());
        }
    }

    // Declared before fonte, because fonte is initialised from lado->ds(). Members are constructed
    // in declaration order, so the dataset exists first.
    std::unique_ptr<Lado> lado;
    TDataSource fonte;
    // The grid and caption are children of janela. Members are destroyed in reverse order, so they
    // go with janela before fonte and lado, and the grid never outlives its data source.
    QWidget janela;
    TtkvDBGridCaption* caption = nullptr;
    TtkvDBGrid* grade = nullptr;
    // Records the message requests issued during a test. It is checked through pedidos (text,
    // type, buttons) and textos.
    Gravador mensagens;
};

// ---- The model follows the dataset's notifications, over both kinds ------------------------------

struct Mudanca {
    const char* nome;
    std::function<void(TDataSet&)> faz;
};

// A function-local static, so INSTANTIATE_TEST_SUITE_P can size its Range, and name each case,
// from the same list at registration time.
const std::vector<Mudanca>& mudancas()
{
    static const std::vector<Mudanca> m = {
        {"MoveBy", [](TDataSet& d) { d.MoveBy(5); }},
        {"LastFirst", [](TDataSet& d) { d.Last(); d.Prior(); }},
        {"EditaPeloCodigo",
         [](TDataSet& d) {
             // Record numbers are 1-based while view rows are 0-based. Record 4 is view row 3.
             d.SetRecNo(4);
             // The edit is left unposted, so the grid must show the new name while the dataset
             // stays in dsEdit. The test body cancels it afterwards and checks that the old value
             // returns.
             d.Edit();
             d.FieldByName(QStringLiteral("NME_COAUTOR")).SetAsString(QStringLiteral("Mudado no código"));
         }},
        {"InsereNoMeio", [](TDataSet& d) { d.SetRecNo(3); d.Insert(); }},
        {"ApagaOUltimo", [](TDataSet& d) { d.Last(); d.Delete(); }},
        {"Filtro",
         [](TDataSet& d) {
             // The sequence numbers follow the record numbers in the default order, as the keys
             // checked elsewhere show. So this view keeps only 5 to 8: four rows.
             d.SetFilter(QStringLiteral("SEQ_COAUTOR > 4 AND SEQ_COAUTOR < 9"));
             d.SetFiltered(true);
         }},
        {"FiltroDesligado",
         [](TDataSet& d) {
             // The current record is moved inside the filtered view and the filter is then
             // removed. The grid must show every row again while keeping the cursor's current row.
             d.SetFilter(QStringLiteral("SEQ_COAUTOR > 10"));
             d.SetFiltered(true);
             d.Last();
             d.SetFiltered(false);
         }},
        {"FecharEAbrir", [](TDataSet& d) { d.Close(); d.Open(); d.MoveBy(2); }},
        {"FechaSemAbrir", [](TDataSet& d) { d.Close(); }},
        {"LoteComControlesDesligados",
         [](TDataSet& d) {
             // While controls are disabled, the 30 appends send the grid nothing. EnableControls
             // must then bring the model to the full, updated row set in one step.
             d.DisableControls();
             for (int i = 0; i < 30; ++i)
                 d.AppendRecord({daotest::kCv, 100 + i, QStringLiteral("Lote %1").arg(i), QVariant()});
             d.First();
             d.EnableControls();
         }},
        {"OutroCursorApaga",
         [](TDataSet& d) {
             // Another cursor on the same rows (a clone, or a second query on the database).
             if (auto* t = dynamic_cast<TClientDataSet*>(&d)) {
                 // The clone shares the table's rows with the grid's cursor, so a delete made
                 // through the clone must still reach the grid that watches the original cursor.
                 TClientDataSet clone;
                 clone.CloneCursor(*t, true);
                 clone.SetRecNo(2);
                 clone.Delete();
             } else {
                 // For the CV kind, the delete goes through the grid's own dataset at record 2.
                 d.SetRecNo(2);
                 d.Delete();
             }
         }},
    };
    return m;
}

// Each test combines a dataset kind with an index into the change list, so every change runs over
// both kinds.
class GradeSegueDataSet : public ::testing::TestWithParam<std::tuple<Tipo, int>> {};

TEST_P(GradeSegueDataSet, MostraOQueOCursorTem)
{
    const auto [tipo, n] = GetParam();
    Grade g(tipo);
    // Starting at record 2 gives every change the same known position to move from.
    g.ds().SetRecNo(2);
    mudancas()[std::size_t(n)].faz(g.ds());
    g.confereComOCursor();
    if (g.ds().Active()) {
        // The row bar shows only when browsing a non-empty dataset. An edit, an insert or an empty
        // filter must hide it.
        EXPECT_EQ(g.grade->BarraLinha()->isVisible(), g.ds().State() == dsBrowse && !g.ds().IsEmpty());
        // A pending edit or insert is cancelled, and the model is checked again. An inserted row
        // must disappear and an edited value must revert.
        if (g.ds().State() != dsBrowse) g.ds().Cancel();
        g.confereComOCursor();
    } else {
        // A closed dataset leaves no rows, so neither the bar nor the edit button may stay on
        // screen.
        EXPECT_FALSE(g.grade->BarraLinha()->isVisible());
        EXPECT_FALSE(g.grade->BotaoEditar()->isVisible());
        EXPECT_EQ(g.m().rowCount(), 0);
    }
}

// Test names join the kind's name with the change's name, for example Cv_Filtro.
INSTANTIATE_TEST_SUITE_P(DuasEspecies, GradeSegueDataSet,
                         ::testing::Combine(::testing::Values(Tipo::Cv, Tipo::Armazem),
                                            ::testing::Range(0, int(mudancas().size()))),
                         [](const auto& info) {
                             return std::string(nomeTipo(std::get<0>(info.param))) + "_"
                                 + mudancas()[std::size_t(std::get<1>(info.param))].nome;
                         });

// ---- What the views are told -------------------------------------------------------------------------

struct Sinal {
    const char* nome;
    std::function<void(TDataSet&)> faz;
    // The expected signals are joined with commas, and the row number is the first affected row.
    // An empty string means no structural signal at all.
    const char* esperado;   // signals of the model, in order
};

// The dataset starts with 13 rows. Appending inserts row 13, inserting at record 4 inserts view
// row 3 (before the current one), and deleting record 6 removes view row 5.
const std::vector<Sinal>& sinais()
{
    static const std::vector<Sinal> s = {
        {"Append", [](TDataSet& d) { d.Append(); }, "inserted 13"},
        {"InsertNoMeio", [](TDataSet& d) { d.SetRecNo(4); d.Insert(); }, "inserted 3"},
        {"AppendECancel", [](TDataSet& d) { d.Append(); d.Cancel(); }, "inserted 13,removed 13"},
        {"AppendEPost",
         [](TDataSet& d) {
             // After Append the insert signal has already fired. The Post that follows must not
             // re-insert the row or reset the model, so the expected list holds a single entry.
             d.Append();
             d.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsString(daotest::kCv);
             d.FieldByName(QStringLiteral("SEQ_COAUTOR")).SetAsInteger(50);
             d.FieldByName(QStringLiteral("NME_COAUTOR")).SetAsString(QStringLiteral("Novo"));
             d.Post();
         },
         "inserted 13"},
        {"ApagaOAtual", [](TDataSet& d) { d.SetRecNo(6); d.Delete(); }, "removed 5"},
        {"EditaEGrava",
         [](TDataSet& d) {
             // An edit that is posted changes values only. The model must refresh data without
             // inserting, removing or resetting rows.
             d.Edit();
             d.FieldByName(QStringLiteral("NME_COAUTOR")).SetAsString(QStringLiteral("Outro"));
             d.Post();
         },
         ""},
        {"Filtro", [](TDataSet& d) { d.SetFilter(QStringLiteral("SEQ_COAUTOR < 5")); d.SetFiltered(true); }, "reset"},
    };
    return s;
}

class GradeSinais : public ::testing::TestWithParam<std::tuple<Tipo, int>> {};

// The checks count rows and resets, so a model that reset on every change would fail each case
// except the filter one.
TEST_P(GradeSinais, InsercoesERemocoesSemReiniciar)
{
    const auto [tipo, n] = GetParam();
    Grade g(tipo);
    QStringList vistos;
    auto& m = g.m();
    // Only the first affected row is recorded. Each of these changes touches a single row, so the
    // last-row argument adds nothing.
    QObject::connect(&m, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int a, int) {
        vistos << QStringLiteral("inserted %1").arg(a);
    });
    QObject::connect(&m, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int a, int) {
        vistos << QStringLiteral("removed %1").arg(a);
    });
    QObject::connect(&m, &QAbstractItemModel::modelReset, [&] { vistos << QStringLiteral("reset"); });
    sinais()[std::size_t(n)].faz(g.ds());
    // Comparing the joined list checks both which signals fired and their order. "inserted
    // 13,removed 13" means the appended row was added and then taken back by Cancel.
    EXPECT_EQ(vistos.join(QLatin1Char(',')), QString::fromLatin1(sinais()[std::size_t(n)].esperado));
    g.confereComOCursor();
    // If the change left the dataset editing or inserting, it is cancelled, and the model must
    // follow that too.
    if (g.ds().State() != dsBrowse) {
        g.ds().Cancel();
        g.confereComOCursor();
    }
}

INSTANTIATE_TEST_SUITE_P(DuasEspecies, GradeSinais,
                         ::testing::Combine(::testing::Values(Tipo::Cv, Tipo::Armazem),
                                            ::testing::Range(0, int(sinais().size()))),
                         [](const auto& info) {
                             return std::string(nomeTipo(std::get<0>(info.param))) + "_"
                                 + sinais()[std::size_t(std::get<1>(info.param))].nome;
                         });

// 500 single appends must reach the grid as row insertions, never as resets, which would lose the
// view's position and selection.
TEST(TtkvDBGrid, LinhasAcrescentadasUmaAUmaNaoReiniciamAGrade)
{
    Grade g;
    int reinicios = 0;
    QObject::connect(&g.m(), &QAbstractItemModel::modelReset, [&] { ++reinicios; });
    // Each AppendRecord posts one row, so 13 starting rows plus 500 give the 513 checked below.
    for (int i = 0; i < 500; ++i)
        g.ds().AppendRecord({daotest::kCv, 1000 + i, QStringLiteral("Coautor %1").arg(i), QVariant()});
    EXPECT_EQ(reinicios, 0);
    EXPECT_EQ(g.m().rowCount(), 513);
    g.confereComOCursor();
    // AppendRecord leaves the last added row current, and the grid scrolls to it, so the bar is on
    // screen.
    EXPECT_TRUE(g.grade->BarraLinha()->isVisible());   // the last row, scrolled into view
}

// ---- Bar, buttons and new-item bar -------------------------------------------------------------------

TEST(TtkvDBGrid, BarraEBotoesNaLinhaAtual)
{
    Grade g;
    // Record 3 is view row 2, so the bar must cover the three cells of row 2.
    g.ds().SetRecNo(3);
    const QRect barra = g.grade->BarraLinha()->geometry();
    const QRect linha = g.grade->visualRect(g.m().index(2, 0)).united(g.grade->visualRect(g.m().index(2, 2)));
    EXPECT_TRUE(g.grade->BarraLinha()->isVisible());
    EXPECT_EQ(barra.left(), linha.left());
    EXPECT_EQ(barra.top(), linha.top());
    EXPECT_EQ(barra.height(), g.grade->rowHeight(2));
    // The bar ends one pixel short of the last column's right edge. With that column at position p
    // and width w, the edge is p + w - 1, and the bar's right side is p + w - 2.
    EXPECT_EQ(barra.right(), g.grade->columnViewportPosition(2) + g.grade->columnWidth(2) - 2);   // less one pixel
    // Edit, then delete, right of the last column at the bar's height.
    const QRect editar = g.grade->BotaoEditar()->geometry();
    const QRect apagar = g.grade->BotaoApagar()->geometry();
    // The edit and delete buttons follow the bar with 2-pixel gaps, and they are as tall as the
    // bar.
    EXPECT_EQ(editar.left(), barra.right() + 2);
    EXPECT_EQ(editar.top(), barra.top());
    EXPECT_EQ(editar.height(), barra.height());
    EXPECT_EQ(apagar.left(), editar.right() + 2);
    EXPECT_EQ(g.grade->BotaoEditar()->toolTip(), QStringLiteral("Editar"));
    EXPECT_EQ(g.grade->BotaoApagar()->toolTip(), QStringLiteral("Apagar"));

    // Columns filling the whole width: the buttons move 51 pixels left, over the last column.
    g.grade->setColumnWidth(2, g.grade->viewport()->width() - g.grade->columnViewportPosition(2) - 10);
    EXPECT_EQ(g.grade->BotaoEditar()->x(), g.grade->BarraLinha()->geometry().right() + 2 - 51);
    // Without an edit button the delete button takes its place; 24 pixels are enough then.
    g.grade->SetGridButtons(ggoDelete);
    EXPECT_FALSE(g.grade->BotaoEditar()->isVisible());
    // With 30 pixels left and only the delete button, it fits, so it stays 2 pixels right of the
    // bar.
    g.grade->setColumnWidth(2, g.grade->viewport()->width() - g.grade->columnViewportPosition(2) - 30);
    EXPECT_EQ(g.grade->BotaoApagar()->x(), g.grade->BarraLinha()->geometry().right() + 2);

    // Editing: the bar goes; EditaEmGrid turns the buttons into confirm and cancel.
    g.grade->SetEditaEmGrid(true);
    g.ds().Edit();
    EXPECT_FALSE(g.grade->BarraLinha()->isVisible());
    EXPECT_TRUE(g.grade->BotaoEditar()->isVisible());
    EXPECT_EQ(g.grade->BotaoEditar()->toolTip(), QStringLiteral("Confirmar"));
    EXPECT_EQ(g.grade->BotaoApagar()->toolTip(), QStringLiteral("Cancelar"));
    // Cancel brings the bar back, hides the edit button and restores the delete tooltip. Confirm
    // and cancel exist only while editing.
    g.ds().Cancel();
    EXPECT_TRUE(g.grade->BarraLinha()->isVisible());
    EXPECT_FALSE(g.grade->BotaoEditar()->isVisible());
    EXPECT_EQ(g.grade->BotaoApagar()->toolTip(), QStringLiteral("Apagar"));
    testsupport::saveScreenshot(&g.janela, QStringLiteral("grid_barra_botoes"));
}

TEST(TtkvDBGrid, BarraDeNovoItem)
{
    Grade g;
    // The new-item bar is one pixel taller than a row.
    const int altura = g.grade->rowHeight(0) + 1;
    QFrame* novo = g.grade->PainelNovo();
    ASSERT_TRUE(novo->isVisible());
    EXPECT_EQ(novo->height(), altura);
    EXPECT_EQ(g.grade->BotaoNovo()->text(), QStringLiteral("Incluir um novo item"));
    // Below the last fully visible row.
    const int vy = g.grade->viewport()->y();
    // The row just above the panel's top is found in viewport coordinates (vy converts from grid
    // coordinates). The panel must start exactly where that row ends.
    const int ultima = g.grade->rowAt(novo->y() - vy - 1);
    ASSERT_GE(ultima, 0);
    EXPECT_EQ(novo->y() - vy, g.grade->rowViewportPosition(ultima) + g.grade->rowHeight(ultima));
    // The panel must stay inside the viewport, never below it.
    EXPECT_LE(novo->geometry().bottom(), g.grade->viewport()->geometry().bottom());
    // The last row scrolls into view above the bar.
    g.ds().Last();
    // After Last the view scrolls so that the whole last row lies above the panel, instead of
    // under it.
    const QRect r = g.grade->visualRect(g.m().index(g.m().rowCount() - 1, 0));
    EXPECT_LE(r.bottom() + vy, novo->y());
    EXPECT_TRUE(g.grade->BarraLinha()->isVisible());

    g.grade->SetCaptionNovo(QStringLiteral("coautor"));
    EXPECT_EQ(g.grade->BotaoNovo()->text(), QStringLiteral("Incluir um novo item (coautor)"));
    // The select message mode changes only the verb of the button text. The suffix given by
    // SetCaptionNovo stays.
    g.grade->SetEnmMessageSelect(ggsSelect);
    EXPECT_EQ(g.grade->BotaoNovo()->text(), QStringLiteral("Selecionar um novo item (coautor)"));
    testsupport::saveScreenshot(&g.janela, QStringLiteral("grid_novo_item"));

    // Without rows it sits directly under the titles; the row bar and buttons go.
    g.ds().SetFilter(QStringLiteral("SEQ_COAUTOR < 0"));
    g.ds().SetFiltered(true);
    EXPECT_EQ(novo->y(), vy);
    EXPECT_FALSE(g.grade->BarraLinha()->isVisible());
    EXPECT_FALSE(g.grade->BotaoEditar()->isVisible());
    EXPECT_FALSE(g.grade->BotaoApagar()->isVisible());

    int inclusoes = 0;
    g.grade->OnInsert = [&](TtkvDBGrid&) { ++inclusoes; };
    // Clicking the new-item button only calls OnInsert. Appending is left to the page, so the
    // dataset stays in dsBrowse.
    testsupport::clickCentre(g.grade->BotaoNovo());
    EXPECT_EQ(inclusoes, 1);
    EXPECT_EQ(g.ds().State(), dsBrowse);   // the grid itself changes nothing
}

TEST(TtkvDBGrid, SemBarraDeNovoItemUsaTodaAAltura)
{
    Grade com;
    // This grid has no insert button, so it has no new-item panel.
    Grade sem(Tipo::Armazem, ggoEdit | ggoDelete);
    // At 200 pixels tall, 13 rows no longer fit in either grid; the assertion below confirms it.
    com.grade->resize(600, 200);
    sem.grade->resize(600, 200);
    EXPECT_FALSE(sem.grade->PainelNovo()->isVisible());
    ASSERT_GT(sem.grade->verticalHeader()->length(), sem.grade->viewport()->height());   // rows overflow
    // Scrolled to the end, the last row ends at the bottom without the bar, above the bar with it.
    sem.ds().Last();
    com.ds().Last();
    const int n = sem.m().rowCount();
    // Gives the bottom edge, in viewport coordinates, of the last row n - 1 in each grid.
    auto fundo = [n](TtkvDBGrid* gr) { return gr->rowViewportPosition(n - 1) + gr->rowHeight(n - 1); };
    EXPECT_EQ(fundo(sem.grade), sem.grade->viewport()->height());
    const int alturaNovo = com.grade->PainelNovo()->height();
    EXPECT_EQ(fundo(com.grade), com.grade->viewport()->height() - alturaNovo);
    EXPECT_EQ(com.grade->PainelNovo()->y() - com.grade->viewport()->y(), fundo(com.grade));
    // Without the panel, a page is the number of whole rows in the viewport. For example, a
    // 170-pixel viewport with 20-pixel rows gives 8.
    EXPECT_EQ(sem.grade->LinhasPorPagina(), sem.grade->viewport()->height() / sem.grade->rowHeight(0));
    // The panel's height comes out of the page. If the panel were zero pixels high, the check
    // would relax to "not more than".
    EXPECT_LT(com.grade->LinhasPorPagina(), sem.grade->LinhasPorPagina() + (alturaNovo > 0 ? 0 : 1));
}

// ---- Pointer tracking and keyboard -------------------------------------------------------------------

TEST(TtkvDBGrid, PonteiroLevaARegistroAtual)
{
    Grade g;
    int mudancas = 0;
    int topo = -1;
    // OnSelectChange receives the bar and the new row's top in viewport coordinates. The handler
    // keeps the top so it can be compared with rowViewportPosition.
    g.grade->OnSelectChange = [&](TtkvDBGrid&, QAbstractButton* barra, Qt::KeyboardModifiers, int t, int) {
        ++mudancas;
        topo = t;
        EXPECT_EQ(barra, g.grade->BarraLinha());
    };
    // Hovering view row 4 makes record 5 current, fires one change and moves the bar and the
    // buttons to that row.
    g.passaSobre(4);
    EXPECT_EQ(g.ds().RecNo(), 5);
    EXPECT_EQ(mudancas, 1);
    EXPECT_EQ(topo, g.grade->rowViewportPosition(4));
    EXPECT_EQ(g.grade->BarraLinha()->y(), g.grade->rowViewportPosition(4));
    EXPECT_EQ(g.grade->BotaoEditar()->y(), g.grade->rowViewportPosition(4));
    // Another cell of the same row is not a change, so the count stays at 1.
    g.passaSobre(4, 2);   // same row: nothing
    EXPECT_EQ(mudancas, 1);

    // Not while a row is edited, and not when the grid is not "Habilitado".
    g.ds().Edit();
    g.passaSobre(1);
    EXPECT_EQ(g.ds().RecNo(), 5);
    g.ds().Cancel();
    // A grid that is not Habilitado hides the bar and ignores the pointer.
    g.grade->SetHabilitado(false);
    EXPECT_FALSE(g.grade->BarraLinha()->isVisible());
    g.passaSobre(1);
    EXPECT_EQ(g.ds().RecNo(), 5);
    g.grade->SetHabilitado(true);
    // Once enabled again, hovering view row 1 reaches record 2.
    g.passaSobre(1, 2);
    EXPECT_EQ(g.ds().RecNo(), 2);
}

TEST(TtkvDBGrid, TecladoMoveARegistroAtual)
{
    // Without the insert button there is no panel, so a page covers the full viewport height.
    Grade g(Tipo::Armazem, ggoEdit | ggoDelete);
    g.grade->setFocus();
    // Two Down keys from the first record reach record 3 and move the bar to view row 2.
    QTest::keyClick(g.grade, Qt::Key_Down);
    QTest::keyClick(g.grade, Qt::Key_Down);
    EXPECT_EQ(g.ds().RecNo(), 3);
    EXPECT_EQ(g.grade->BarraLinha()->y(), g.grade->rowViewportPosition(2));
    // The pointer follows: the current cell's left edge, half a row into it.
    const QPoint ponteiro = g.grade->viewport()->mapFromGlobal(QCursor::pos());
    EXPECT_EQ(g.grade->rowAt(ponteiro.y()), 2);
    EXPECT_EQ(ponteiro.x(), g.grade->columnViewportPosition(g.grade->currentIndex().column()) + 1);
    QTest::keyClick(g.grade, Qt::Key_Up);
    EXPECT_EQ(g.ds().RecNo(), 2);
    const int pagina = g.grade->LinhasPorPagina();
    QTest::keyClick(g.grade, Qt::Key_PageDown);
    // PageDown moves one page but stops at the last record. For example, with 8 rows per page,
    // record 2 becomes 10, while with 13 records and 12 per page it stops at 13.
    EXPECT_EQ(g.ds().RecNo(), std::min(2 + pagina, g.ds().RecordCount()));
    QTest::keyClick(g.grade, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(g.ds().RecNo(), g.ds().RecordCount());
    EXPECT_TRUE(g.grade->BarraLinha()->isVisible());   // scrolled into view
    QTest::keyClick(g.grade, Qt::Key_PageUp);
    // PageUp moves back one page and stops at the first record.
    EXPECT_EQ(g.ds().RecNo(), std::max(1, g.ds().RecordCount() - pagina));
    QTest::keyClick(g.grade, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(g.ds().RecNo(), 1);
    // Enter selects the current row.
    int selecoes = 0;
    // Return fires OnChangeRecord once and selects the current row. The key becomes the
    // professor's id plus the sequence of record 2.
    g.grade->OnChangeRecord = [&](TtkvDBGrid&) { ++selecoes; };
    QTest::keyClick(g.grade, Qt::Key_Down);
    QTest::keyClick(g.grade, Qt::Key_Return);
    EXPECT_EQ(selecoes, 1);
    EXPECT_EQ(g.grade->ChaveSelecionada(), (QVariantList{daotest::kCv, 2}));
    // Whole-row selection: home and end go to the first and last record.
    g.grade->SetOptions(g.grade->Options() | dgRowSelect);
    QTest::keyClick(g.grade, Qt::Key_End);
    EXPECT_EQ(g.ds().RecNo(), g.ds().RecordCount());
    QTest::keyClick(g.grade, Qt::Key_Home);
    EXPECT_EQ(g.ds().RecNo(), 1);
}

// ---- Selection ----------------------------------------------------------------------------------------

QColor corDaCelula(TtkvDBGrid* grade, int linha, int coluna)
{
    // Grabs the viewport as an image and reads a pixel 3 in from the cell's right edge and 2 below
    // its top, away from the cell's borders.
    const QImage img = grade->viewport()->grab().toImage();
    const QRect r = grade->visualRect(grade->Modelo().index(linha, coluna));
    return img.pixelColor(r.right() - 3, r.top() + 2);
}

TEST(TtkvDBGrid, LinhaSelecionadaPintadaEmCorSelecao)
{
    Grade g;
    // The test paints the selection itself only with default drawing off; turning it back on later
    // must drop the yellow.
    g.grade->SetDefaultDrawing(false);
    g.grade->SetCorSelecao(Qt::yellow);
    g.grade->SetHasHighlight(false);
    // No row is selected until something selects one.
    EXPECT_TRUE(g.grade->ChaveSelecionada().isEmpty());
    // A post selects the posted row, painted yellow.
    g.ds().SetRecNo(4);
    g.ds().Edit();
    g.ds().FieldByName(QStringLiteral("NME_CITACAO_BIBLIOGRAFICA")).SetAsString(QStringLiteral("F."));
    // Posting selects the posted row. Record 4 has the key of sequence 4, and it is view row 3.
    g.ds().Post();
    EXPECT_EQ(g.grade->ChaveSelecionada(), (QVariantList{daotest::kCv, 4}));
    EXPECT_TRUE(g.grade->LinhaSelecionada(3));
    EXPECT_FALSE(g.grade->LinhaSelecionada(2));
    // Moving to the first record leaves the selection on view row 3.
    g.ds().First();   // moving does not select
    EXPECT_TRUE(g.grade->LinhaSelecionada(3));
    EXPECT_EQ(corDaCelula(g.grade, 3, 2), QColor(Qt::yellow));
    // An unselected row keeps another colour, so the yellow is not painted everywhere.
    EXPECT_NE(corDaCelula(g.grade, 5, 2), QColor(Qt::yellow));
    // A row being inserted is painted so while it is current.
    g.ds().Append();
    // The appended row is current and not yet posted, yet it is painted in the selection colour.
    EXPECT_EQ(corDaCelula(g.grade, g.m().LinhaAtual(), 2), QColor(Qt::yellow));
    testsupport::saveScreenshot(&g.janela, QStringLiteral("grid_selecao_insercao"));
    g.ds().Cancel();
    // With default drawing the grid paints no selection.
    g.grade->SetDefaultDrawing(true);
    EXPECT_NE(corDaCelula(g.grade, 3, 2), QColor(Qt::yellow));
    // Reopening clears the key.
    g.ds().Close();
    g.ds().Open();
    EXPECT_TRUE(g.grade->ChaveSelecionada().isEmpty());
    EXPECT_FALSE(g.grade->LinhaSelecionada(3));
}

// ---- Row actions ------------------------------------------------------------------------------------------

TEST(TtkvDBGrid, AcoesDaLinha)
{
    Grade g;
    QStringList eventos;
    bool barraVisivelNoEvento = true;
    // The handler records whether the row bar was visible while it ran; the check below expects it
    // hidden.
    g.grade->OnSelect = [&](TtkvDBGrid& gr) {
        eventos << QStringLiteral("select %1").arg(gr.DataSet()->RecNo());
        barraVisivelNoEvento = gr.BarraLinha()->isVisible();
    };
    g.grade->OnEdit = [&](TtkvDBGrid& gr) {
        eventos << QStringLiteral("edit %1").arg(gr.DataSet()->RecNo());
        // A second click while the handler runs does nothing.
        testsupport::clickCentre(gr.BotaoEditar());
    };
    g.grade->OnDelete = [&](TtkvDBGrid& gr) { eventos << QStringLiteral("delete %1").arg(gr.DataSet()->RecNo()); };
    g.grade->OnChangeRecord = [&](TtkvDBGrid&) { eventos << QStringLiteral("record"); };
    g.passaSobre(2);
    // The bar begins at column 0's left edge. With widths of 50 and 260, x 300 falls in column 1,
    // which spans 50 to 310, and the click makes that column current.
    QTest::mouseClick(g.grade->BarraLinha(), Qt::LeftButton, {}, QPoint(300, 5));
    EXPECT_EQ(g.grade->currentIndex().column(), 1);   // the column under the pointer
    testsupport::clickCentre(g.grade->BotaoEditar());
    testsupport::clickCentre(g.grade->BotaoApagar());
    g.grade->setFocus();
    QTest::keyClick(g.grade, Qt::Key_Down);
    // With the grid focused, Ctrl+Delete acts like the delete button on the current row, record 4.
    QTest::keyClick(g.grade, Qt::Key_Delete, Qt::ControlModifier);   // the delete button by keyboard
    // The expected list puts one record notice before each of the four actions. It also holds a
    // single "edit 3", so the nested click inside OnEdit added nothing.
    EXPECT_EQ(eventos, (QStringList{"record", "select 3", "record", "edit 3", "record", "delete 3", "record",
                                    "delete 4"}));
    // The delete handlers only log, so all 13 rows remain.
    EXPECT_EQ(g.ds().RecordCount(), 13);   // the grid itself deleted nothing
    EXPECT_FALSE(barraVisivelNoEvento);
    EXPECT_TRUE(g.grade->BarraLinha()->isVisible());
    // After the actions the bar is back, the grid has focus again and no row is left editing.
    EXPECT_TRUE(g.grade->hasFocus());
    EXPECT_EQ(g.ds().State(), dsBrowse);
    EXPECT_TRUE(g.mensagens.pedidos.empty());
}

TEST(TtkvDBGrid, AcaoSemDadosMostraMensagem)
{
    Grade g;
    int selecoes = 0;
    g.grade->OnSelect = [&](TtkvDBGrid&) { ++selecoes; };
    // With the dataset closed, a row action must show a message instead of calling OnSelect.
    g.ds().Close();
    g.grade->AcaoLinha(TtkvAcaoLinha::Selecionar, 0, 0);
    g.grade->SetMsgEmptyDataSet(QStringLiteral("Nenhum coautor carregado"));
    g.grade->AcaoLinha(TtkvAcaoLinha::Editar, 0, 0);
    // A grid with no data source produces the same default message. It is recorded by the same
    // Gravador, so the recording is not tied to one grid.
    TtkvDBGrid semFonte;
    semFonte.AcaoLinha(TtkvAcaoLinha::Apagar);
    ASSERT_EQ(g.mensagens.pedidos.size(), 3u);
    // The default text is an error with an OK button. SetMsgEmptyDataSet replaces only the text of
    // later messages.
    EXPECT_EQ(g.mensagens.pedidos[0].texto, QStringLiteral("Banco desconectado ou vazio"));
    EXPECT_EQ(g.mensagens.pedidos[0].tipo, tmError);
    EXPECT_EQ(g.mensagens.pedidos[0].botoes, (TBotoesMensagem{bmOK}));
    EXPECT_EQ(g.mensagens.pedidos[1].texto, QStringLiteral("Nenhum coautor carregado"));
    EXPECT_EQ(g.mensagens.pedidos[2].texto, QStringLiteral("Banco desconectado ou vazio"));
    EXPECT_EQ(selecoes, 0);
}

// ---- Hints -----------------------------------------------------------------------------------------------

TEST(TtkvDBGrid, DicaDaLinhaQuebraETempo)
{
    const QFontMetrics fm(QApplication::font());
    const QString cem(100, QLatin1Char('a'));
    const QString largo = TtkvDBGrid::QuebraTextoDica(cem, fm, 100000);
    EXPECT_EQ(largo, cem);
    // A hint lasts 30 ms per character plus 2000 ms. 100 characters give 100 × 30 + 2000 = 5000,
    // and 10 characters give 2300.
    EXPECT_EQ(TtkvDBGrid::DuracaoDica(largo), 5000);
    EXPECT_EQ(TtkvDBGrid::DuracaoDica(QStringLiteral("0123456789")), 2300);
    // Breaks before the character that would overflow, and at each "\r".
    const int w = fm.horizontalAdvance(QLatin1Char('a'));
    // A width of 3 × w fits three letters; the fourth would overflow, so seven letters wrap into
    // lines of 3, 3 and 1.
    EXPECT_EQ(TtkvDBGrid::QuebraTextoDica(QStringLiteral("aaaaaaa"), fm, 3 * w), QStringLiteral("aaa\naaa\na"));
    // A lone carriage return and a CRLF pair each become a single line break.
    EXPECT_EQ(TtkvDBGrid::QuebraTextoDica(QStringLiteral("aa\raa\r\na"), fm, 3 * w), QStringLiteral("aa\naa\na"));
    // The wrapped text counts its line breaks too: 9 characters give 9 × 30 + 2000 ms.
    EXPECT_EQ(TtkvDBGrid::DuracaoDica(QStringLiteral("aaa\naaa\na")), 9 * 30 + 2000);
}

TEST(TtkvDBGrid, DicaDaLinhaComBotaoDireito)
{
    Grade g;
    int coluna = -1;
    QString texto = QStringLiteral("Primeira linha\rSegunda linha");
    g.grade->evtGridHintEvent = [&](TtkvDBGrid&, int c, QString& t) {
        coluna = c;
        t = texto;
    };
    g.passaSobre(1);
    QWidget* barra = g.grade->BarraLinha();
    // The right click goes to the row bar, at the point over column 2's cell, so the hint event
    // must report column 2 even though the bar receives the click.
    const QPoint sobreCitacao = barra->mapFrom(g.grade->viewport(), g.centroCelula(1, 2));
    QTest::mousePress(barra, Qt::RightButton, {}, sobreCitacao);
    QTest::mouseRelease(barra, Qt::RightButton, {}, sobreCitacao);
    EXPECT_EQ(coluna, 2);
    QLabel* dica = g.grade->DicaLinha();
    ASSERT_TRUE(dica->isVisible());
    // The carriage return in the handler's text becomes a line break, giving two lines of hint.
    EXPECT_EQ(dica->text(), QStringLiteral("Primeira linha\nSegunda linha"));
    EXPECT_EQ(dica->width(), barra->width());
    // The hint is as wide as the bar and starts just below it, in global coordinates.
    EXPECT_EQ(dica->geometry().top(), barra->mapToGlobal(QPoint(0, barra->height())).y());
    EXPECT_EQ(dica->height(), 2 * QFontMetrics(dica->font()).height() + 2);
    // The shown text has 28 characters (14, a break, then 13), so its timer is 28 × 30 + 2000 ms.
    EXPECT_EQ(g.grade->TimerDicaLinha().interval(), 28 * 30 + 2000);
    EXPECT_TRUE(g.grade->TimerDicaLinha().isActive());
    // An empty text hides it.
    texto.clear();
    QTest::mousePress(barra, Qt::RightButton, {}, sobreCitacao);
    QTest::mouseRelease(barra, Qt::RightButton, {}, sobreCitacao);
    EXPECT_FALSE(dica->isVisible());
}

TEST(TtkvDBGrid, DicaDaCelulaTruncada)
{
    Grade g;
    // Record 5 is view row 4. Its long name is posted before the pointer arrives, so only that
    // row's name is cut off in the 260-pixel column.
    g.ds().SetRecNo(5);
    g.ds().Edit();
    const QString longo = QStringLiteral("Um nome de coautor comprido demais para a coluna");
    g.ds().FieldByName(QStringLiteral("NME_COAUTOR")).SetAsString(longo);
    g.ds().Post();
    g.ds().First();
    g.passaSobre(2, 1);   // a short name: no hint
    EXPECT_FALSE(g.grade->DicaCelula()->isVisible());
    g.passaSobre(4, 1);
    QLabel* dica = g.grade->DicaCelula();
    ASSERT_TRUE(dica->isVisible());
    // The hint shows the full text followed by two spaces.
    EXPECT_EQ(dica->text(), longo + QStringLiteral("  "));
    const QRect celula = g.grade->visualRect(g.m().index(4, 1));
    // By default the hint covers the cell itself, one pixel below its top-left corner.
    EXPECT_EQ(dica->geometry().topLeft(), g.grade->viewport()->mapToGlobal(celula.topLeft() + QPoint(0, 1)));
    g.passaSobre(4, 2);   // another column
    EXPECT_FALSE(dica->isVisible());
    g.grade->SetColHintAbaixo(true);
    g.passaSobre(4, 1);
    // With SetColHintAbaixo the hint moves to one pixel under the cell's bottom edge.
    EXPECT_EQ(dica->geometry().top(), g.grade->viewport()->mapToGlobal(celula.bottomLeft()).y() + 1);
    g.grade->SetShowColHint(false);
    // The pointer passes over another row first, so arriving at row 4 is a real change while the
    // hint is switched off.
    g.passaSobre(3, 1);
    g.passaSobre(4, 1);
    EXPECT_FALSE(dica->isVisible());
}

// ---- Caption bar ---------------------------------------------------------------------------------------------

TEST(TtkvDBGridCaption, AcimaDaGradeComBotaoDeFiltro)
{
    Grade g;
    TtkvDBGridCaption* cap = g.caption;
    EXPECT_EQ(g.grade->Caption(), cap);
    // The bar is 26 pixels high, directly above the grid and as wide as it.
    EXPECT_EQ(cap->geometry(), QRect(10, 40 - 26, 600, 26));
    EXPECT_FALSE(cap->BotaoFiltro()->isVisible());
    EXPECT_TRUE(cap->Rotulo()->font().bold());
    g.grade->SetGridButtons(ggoInsert | ggoFilter);
    ASSERT_TRUE(cap->BotaoFiltro()->isVisible());
    // The filter button is 43 by 24, one pixel in from the bar's right and top edges, so it starts
    // at x 600 - 1 - 43 = 556.
    EXPECT_EQ(cap->BotaoFiltro()->geometry(), QRect(600 - 1 - 43, 1, 43, 24));
    EXPECT_EQ(cap->BotaoFiltro()->toolTip(), QStringLiteral("Filtrar"));
    // Follows the grid.
    g.grade->setGeometry(20, 80, 500, 200);
    EXPECT_EQ(cap->geometry(), QRect(20, 80 - 26, 500, 26));
    // The filter button fires the grid's OnFilter (the page filters).
    g.grade->OnFilter = [&](TtkvDBGrid& gr) {
        gr.DataSet()->SetFilter(QStringLiteral("SEQ_COAUTOR <= 3"));
        gr.DataSet()->SetFiltered(true);
    };
    // The button calls the grid's OnFilter. Here the handler filters to sequences up to 3, so
    // three rows remain.
    testsupport::clickCentre(cap->BotaoFiltro());
    EXPECT_EQ(g.m().rowCount(), 3);
    testsupport::saveScreenshot(&g.janela, QStringLiteral("grid_caption_filtro"));
    // Destroying the panel unlinks it.
    delete cap;
    EXPECT_EQ(g.grade->Caption(), nullptr);
    // Destroying the grid unlinks the panel and hides its button.
    auto* outro = new TtkvDBGridCaption(&g.janela);
    outro->SetGrid(g.grade);
    // A child created after the window was shown is not visible on its own. isHidden checks the
    // button's own hidden flag, which SetGrid is expected to clear.
    EXPECT_FALSE(outro->BotaoFiltro()->isHidden());
    // Deleting the grid must clear the caption bar's link and hide its filter button.
    delete g.grade;
    EXPECT_EQ(outro->Grid(), nullptr);
    EXPECT_TRUE(outro->BotaoFiltro()->isHidden());
}

// ---- Titles, pick lists, check boxes ----------------------------------------------------------------------

TEST(TtkvDBGrid, CliqueNoTituloOrdenaPelaPagina)
{
    Grade g;
    // The default Grade uses the working-store kind, so the cast to LadoArmazem reaches its table.
    auto& t = static_cast<LadoArmazem&>(*g.lado).tabela();
    t.AddIndex(QStringLiteral("IdxNome"), QStringLiteral("NME_COAUTOR"));
    int coluna = -1;
    // The grid itself does not sort. The page's OnTitleClick switches the table's index order for
    // the clicked column's field.
    g.grade->OnTitleClick = [&](TtkvDBGrid& gr, int c) {
        coluna = c;
        AlternaOrdemIndice(t, gr.Coluna(c).FieldName);
    };
    g.ds().SetRecNo(7);
    g.grade->SetDefaultDrawing(false);
    // The current row is selected before sorting, so its key can be compared after the rows move.
    g.grade->SelecionaLinhaAtual();
    const QVariantList chave = g.grade->ChaveSelecionada();
    QHeaderView* h = g.grade->horizontalHeader();
    // The click lands 20 pixels into the header section of column 1, at mid-height.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 20, h->height() / 2));
    EXPECT_EQ(coluna, 1);
    EXPECT_EQ(t.IndexName(), QStringLiteral("IdxNome"));
    // Alphabetical, accents aside.
    EXPECT_EQ(g.m().index(0, 1).data().toString(), QStringLiteral("Anaí Ferraz Monteiro"));
    EXPECT_EQ(g.m().index(3, 1).data().toString(), QStringLiteral("Émerson D'Oliveira Paes"));
    EXPECT_EQ(g.m().index(g.m().rowCount() - 1, 1).data().toString(), QStringLiteral("Tiago Aurélio Sant'Anna"));
    g.confereComOCursor();
    // The selection survives the re-sort (it is a key, not a row number).
    EXPECT_EQ(g.grade->ChaveSelecionada(), chave);
}

TEST(TtkvDBGrid, ColunasDeListaEDeMarcar)
{
    // A table of its own, separate from the coauthor datasets, gives a pick-list column and a
    // column stored as single-letter S or N values.
    TClientDataSet t;
    t.FieldDefs().Add(QStringLiteral("Seq"), ftInteger);
    t.FieldDefs().Add(QStringLiteral("Natureza"), ftString, 30);
    t.FieldDefs().Add(QStringLiteral("STA_ATIVO"), ftString, 1);
    t.CreateDataSet();
    t.AppendRecord({1, QStringLiteral("Bolsa"), QStringLiteral("S")});
    t.AppendRecord({2, QStringLiteral("Auxílio"), QStringLiteral("N")});
    t.First();
    TDataSource fonte(&t);
    QWidget janela;
    janela.resize(400, 200);
    auto* grade = new TtkvDBGrid(&janela);
    grade->setGeometry(0, 0, 400, 200);
    TtkvColunaGrade natureza = TtkvColunaGrade::Campo(QStringLiteral("Natureza"), QStringLiteral("Natureza"), 150);
    natureza.PickList = {QStringLiteral("Bolsa"), QStringLiteral("Auxílio"), QStringLiteral("Outra")};
    TtkvColunaGrade ativo = TtkvColunaGrade::Campo(QStringLiteral("STA_ATIVO"), QStringLiteral("Ativo"), 60);
    // A check column shows "S" as checked and "N" as unchecked, and draws no text.
    ativo.CheckColumn = true;
    grade->SetColunas({TtkvColunaGrade::Campo(QStringLiteral("Seq")), natureza, ativo});
    grade->SetDataSource(&fonte);
    grade->SetEditaEmGrid(true);
    janela.show();
    QApplication::setActiveWindow(&janela);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    EXPECT_EQ(grade->Modelo().index(0, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(grade->Modelo().index(1, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(grade->Modelo().index(0, 2).data().toString().isEmpty());   // drawn as a box
    {
        // A tick of full size, centred in the cell.
        const QImage img = grade->viewport()->grab().toImage();
        const QRect r = grade->visualRect(grade->Modelo().index(0, 2));
        // The scan counts pixels with lightness under 128 in the check cell and tracks their
        // horizontal extent.
        int escuros = 0, minX = r.right(), maxX = r.left();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (img.pixelColor(x, y).lightness() < 128) {
                    ++escuros;
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        // The tick must be more than a few dots: over 10 dark pixels, at least 5 pixels wide, and
        // centred within 2 pixels of the cell's middle.
        EXPECT_GT(escuros, 10);
        EXPECT_GE(maxX - minX, 5);
        EXPECT_LE(std::abs((minX + maxX) / 2 - r.center().x()), 2);
    }
    // The page puts the row in edit (the bar leaves it); the cells take clicks and keys.
    t.SetRecNo(2);
    // The page puts row 2 in edit mode, and EditaEmGrid makes the cells take clicks and keys.
    t.Edit();
    // Clicking the check cell of row 2 turns its stored "N" into "S".
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(grade->Modelo().index(1, 2)).center());
    EXPECT_EQ(t.FieldByName(QStringLiteral("STA_ATIVO")).AsString(), QStringLiteral("S"));
    grade->setCurrentIndex(grade->Modelo().index(1, 1));
    // F2 on the pick-list column opens a combo box with the column's three items.
    QTest::keyClick(grade, Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->count(), 3);
    // Choosing the third item and pressing Return hands "Outra" to the field. The later Return on
    // the grid posts the row.
    combo->setCurrentIndex(2);
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    testsupport::saveScreenshot(&janela, QStringLiteral("grid_lista_marcar"));
    QTest::keyClick(grade, Qt::Key_Return);   // posts
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(t.FieldByName(QStringLiteral("Natureza")).AsString(), QStringLiteral("Outra"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("STA_ATIVO")).AsString(), QStringLiteral("S"));
}

} // namespace

// ---- Edit masks of the cell editor ------------------------------------------------------------------

struct CasoMascara {
    const char* campo;       // the field's edit mask
    const char* qt;          // the editor's input mask
    const char* digitado;    // the editor's text
    const char* gravado;     // what the field stores
};

// Each case pairs a field edit mask with the Qt input mask derived from it and with the text
// stored for a given typed text.
class MascaraEdicao : public ::testing::TestWithParam<CasoMascara> {};

TEST_P(MascaraEdicao, MascaraDoCampoNoEditor)
{
    const CasoMascara c = GetParam();
    // In the cases below, a digit required in the field mask ("0") becomes Qt's "0". An optional
    // field digit ("9") becomes Qt's "9", and a required letter ("L") becomes Qt's "A". Escaped
    // literals and the blank character carry over.
    const TMascaraEdicao m = TMascaraEdicao::DaMascara(QString::fromLatin1(c.campo));
    EXPECT_EQ(m.mascaraQt, QString::fromLatin1(c.qt));
    // A second section of 0 strips the literals from what is stored, so "529.982.247-25" is stored
    // as digits only. A 1 keeps them, as the date case shows.
    EXPECT_EQ(m.TextoGravado(QString::fromLatin1(c.digitado)), QString::fromLatin1(c.gravado));
}

// The partial case shows that a half-typed value is stored as the digits typed so far, without
// padding. An empty mask leaves the text unchanged.
INSTANTIATE_TEST_SUITE_P(
    Casos, MascaraEdicao,
    ::testing::Values(CasoMascara{"999\\.999\\.999\\-99;0;_", "000\\.000\\.000\\-00;_", "529.982.247-25", "52998224725"},
                      CasoMascara{"999\\.999\\.999\\-99;0;_", "000\\.000\\.000\\-00;_", "529.98", "52998"},
                      CasoMascara{"00/00/0000;1;_", "99/99/9999;_", "01/02/2003", "01/02/2003"},
                      CasoMascara{"LL-000;0; ", "AA-999; ", "AB-123", "AB123"},
                      CasoMascara{"", "", "livre", "livre"}));
