// The grid's model adapter over both dataset kinds: what is done through the grid (keys,
// clicks, typing) reaches the dataset and its storage (SQLite for the CV query, the rows of
// the working-store table), the grid shows what is stored, and the undo of each kind puts
// everything back.
#include "GridTestSupport.h"
#include "components/utkvDBGrid.h"
#include "support/GuiSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace gridtest;
using namespace plat;

namespace {

// A window with the grid over one dataset kind, as a page sets it up.
struct Janela {
    explicit Janela(Tipo tipo) : lado(criaLado(tipo)), fonte(&lado->ds())
    {
        janela.resize(640, 320);
        auto* l = new QVBoxLayout(&janela);
        grade = new TtkvDBGrid(&janela);
        grade->setObjectName(QStringLiteral("grdCoautores"));
        l->addWidget(grade);
        grade->SetColunas({TtkvColunaGrade::Campo(QStringLiteral("SEQ_COAUTOR"), QStringLiteral("Nº"), 50),
                           TtkvColunaGrade::Campo(QStringLiteral("NME_COAUTOR"), QStringLiteral("Nome"), 260),
                           TtkvColunaGrade::Campo(QStringLiteral("NME_CITACAO_BIBLIOGRAFICA"), QStringLiteral("Citação"), 180)});
        grade->SetCamposChaves(QStringLiteral("NRO_ID_TARQ;SEQ_COAUTOR"));
        grade->SetGridButtons(ggoEdit | ggoDelete | ggoInsert);
        grade->SetDataSource(&fonte);
        // What the pages do: insert appends, delete deletes; the key's first part is the
        // professor's, set before the row is stored.
        grade->OnInsert = [this](TtkvDBGrid&) { lado->ds().Append(); };
        grade->OnDelete = [this](TtkvDBGrid&) { lado->ds().Delete(); };
        lado->ds().BeforePost = [](TDataSet& d) {
            if (d.FieldByName(QStringLiteral("NRO_ID_TARQ")).IsNull())
                d.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsString(daotest::kCv);
        };
        janela.show();
        QApplication::setActiveWindow(&janela);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&janela));
        grade->setFocus();
    }
    ~Janela() { lado->ds().BeforePost = {}; }

    // The rows as the grid shows them, sorted like the stored ones.
    QStringList mostradas() const
    {
        QStringList out;
        const auto& m = grade->Modelo();
        // A null shows as an empty cell (no stored value here is empty text).
        auto celula = [&m](int r, int c) {
            const QString t = m.index(r, c).data().toString();
            return t.isEmpty() ? QVariant() : QVariant(t);
        };
        for (int r = 0; r < m.rowCount(); ++r) out << linhaTexto(celula(r, 0), celula(r, 1), celula(r, 2));
        std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
            return a.section(QLatin1Char('|'), 0, 0).toInt() < b.section(QLatin1Char('|'), 0, 0).toInt();
        });
        return out;
    }
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(grade, k, m); }
    // Types into a cell of the current row: the arrows reach the column, F2 opens the
    // editor, the text replaces what it held, Enter hands it to the record.
    void digita(int coluna, const QString& texto)
    {
        const int linha = grade->Modelo().LinhaAtual();
        while (grade->currentIndex().column() < coluna) tecla(Qt::Key_Right);
        while (grade->currentIndex().column() > coluna) tecla(Qt::Key_Left);
        ASSERT_EQ(grade->currentIndex().column(), coluna);
        ASSERT_EQ(grade->currentIndex().row(), linha);
        tecla(Qt::Key_F2);
        QWidget* ed = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit*>(ed)) << "no cell editor";
        QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ed, texto);
        QTest::keyClick(ed, Qt::Key_Return);
        QApplication::processEvents();   // the editor hands its text over after the key
    }

    std::unique_ptr<Lado> lado;
    TDataSource fonte;
    QWidget janela;
    TtkvDBGrid* grade = nullptr;
    Gravador mensagens;
};

// ---- Edit, insert, delete and cancel through the grid, over both kinds ----------------------

struct Caso {
    const char* nome;
    std::function<void(Janela&)> acao;
    std::function<void(QStringList&)> efeito;   // how the stored rows change
};

const std::vector<Caso>& casos()
{
    static const std::vector<Caso> c = {
        {"EditaNome",
         [](Janela& j) {
             j.tecla(Qt::Key_Down);
             j.tecla(Qt::Key_Down);
             j.digita(1, QStringLiteral("Nome Editado na Grade"));
             j.tecla(Qt::Key_Up);   // leaving the row stores it
         },
         [](QStringList& l) { l[2] = l[2].section(QLatin1Char('|'), 0, 0) + QStringLiteral("|Nome Editado na Grade|")
                                     + l[2].section(QLatin1Char('|'), 2); }},
        {"IncluiPelaBarraNova",
         [](Janela& j) {
             testsupport::clickCentre(j.grade->BotaoNovo());
             ASSERT_EQ(j.lado->ds().State(), dsInsert);
             j.digita(0, QStringLiteral("99"));
             j.digita(1, QStringLiteral("Coautor Novo"));
             j.tecla(Qt::Key_Return);   // Enter stores the row
         },
         [](QStringList& l) { l << QStringLiteral("99|Coautor Novo|<null>"); }},
        {"ApagaPeloBotao",
         [](Janela& j) {
             j.tecla(Qt::Key_Down);
             j.tecla(Qt::Key_Down);
             j.tecla(Qt::Key_Down);
             ASSERT_TRUE(j.grade->BotaoApagar()->isVisible());
             testsupport::clickCentre(j.grade->BotaoApagar());
         },
         [](QStringList& l) { l.removeAt(3); }},
        {"CancelaEdicao",
         [](Janela& j) {
             j.tecla(Qt::Key_Down);
             j.digita(1, QStringLiteral("Nunca Gravado"));
             ASSERT_EQ(j.lado->ds().State(), dsEdit);
             EXPECT_EQ(j.grade->Modelo().index(1, 1).data().toString(), QStringLiteral("Nunca Gravado"));
             j.tecla(Qt::Key_Escape);
         },
         [](QStringList&) {}},
        {"IncluiECancela",
         [](Janela& j) {
             testsupport::clickCentre(j.grade->BotaoNovo());
             j.digita(1, QStringLiteral("Desistido"));
             j.tecla(Qt::Key_Escape);
         },
         [](QStringList&) {}},
    };
    return c;
}

class ModeloGrade : public ::testing::TestWithParam<std::tuple<Tipo, int>> {};

TEST_P(ModeloGrade, AcaoPelaGradeChegaAoArmazenamentoEDesfazRestaura)
{
    const auto [tipo, n] = GetParam();
    const Caso& caso = casos()[std::size_t(n)];
    Janela j(tipo);
    const QStringList antes = j.lado->persistidas();
    ASSERT_GE(antes.size(), 5);
    ASSERT_EQ(j.mostradas(), antes);

    caso.acao(j);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(j.lado->ds().State(), dsBrowse);
    QStringList esperado = antes;
    caso.efeito(esperado);
    EXPECT_EQ(j.lado->persistidas(), esperado);
    EXPECT_EQ(j.mostradas(), esperado);
    EXPECT_EQ(j.grade->Modelo().rowCount(), j.lado->ds().RecordCount());
    EXPECT_TRUE(j.mensagens.pedidos.empty()) << j.mensagens.textos().join(QLatin1Char('\n')).toStdString();

    j.lado->desfaz();
    EXPECT_EQ(j.lado->persistidas(), antes);
    EXPECT_EQ(j.mostradas(), antes);
}

INSTANTIATE_TEST_SUITE_P(DuasEspecies, ModeloGrade,
                         ::testing::Combine(::testing::Values(Tipo::Cv, Tipo::Armazem),
                                            ::testing::Range(0, int(casos().size()))),
                         [](const auto& info) {
                             return std::string(nomeTipo(std::get<0>(info.param))) + "_"
                                 + casos()[std::size_t(std::get<1>(info.param))].nome;
                         });

// ---- A row action on another row while a row is being inserted -------------------------------

enum class Caminho { BarraDaLinha, CliqueNaLinha };

class InsercaoPendente : public ::testing::TestWithParam<std::tuple<Tipo, bool, Caminho>> {};

TEST_P(InsercaoPendente, VaziaCancelaPreenchidaGrava)
{
    const auto [tipo, preenchida, caminho] = GetParam();
    Janela j(tipo);
    int selecoes = 0;
    j.grade->OnSelect = [&](TtkvDBGrid&) { ++selecoes; };
    const QStringList antes = j.lado->persistidas();
    testsupport::clickCentre(j.grade->BotaoNovo());
    ASSERT_EQ(j.lado->ds().State(), dsInsert);
    EXPECT_FALSE(j.grade->BarraLinha()->isVisible());   // the bar leaves the edited row
    if (preenchida) {
        j.digita(0, QStringLiteral("77"));
        j.digita(1, QStringLiteral("Preenchido"));
        ASSERT_EQ(j.lado->ds().State(), dsInsert);
    }
    if (caminho == Caminho::BarraDaLinha) {
        j.grade->AcaoLinha(TtkvAcaoLinha::Selecionar, 0, 1);
        EXPECT_EQ(selecoes, 1);
    } else {
        QTest::mouseClick(j.grade->viewport(), Qt::LeftButton, {},
                          j.grade->visualRect(j.grade->Modelo().index(0, 1)).center());
        EXPECT_EQ(selecoes, 0);
    }
    EXPECT_EQ(j.lado->ds().State(), dsBrowse);
    EXPECT_EQ(j.lado->ds().RecNo(), 1);
    QStringList esperado = antes;
    if (preenchida) esperado << QStringLiteral("77|Preenchido|<null>");
    EXPECT_EQ(j.lado->persistidas(), esperado);
    EXPECT_EQ(j.mostradas(), esperado);
    EXPECT_TRUE(j.mensagens.pedidos.empty()) << j.mensagens.textos().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(DuasEspecies, InsercaoPendente,
                         ::testing::Combine(::testing::Values(Tipo::Cv, Tipo::Armazem), ::testing::Bool(),
                                            ::testing::Values(Caminho::BarraDaLinha, Caminho::CliqueNaLinha)),
                         [](const auto& info) {
                             return std::string(nomeTipo(std::get<0>(info.param)))
                                 + (std::get<1>(info.param) ? "_Preenchida" : "_Vazia")
                                 + (std::get<2>(info.param) == Caminho::BarraDaLinha ? "_Barra" : "_Clique");
                         });

} // namespace
