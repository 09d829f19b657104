// Window scripts of unattended runs.
#include "FrameworkTestSupport.h"
#include "support/GuiSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace fwtest;

namespace {

// Loads a script file for the life of the object.
struct RoteiroTeste {
    // The file's folder is removed on destruction, after the destructor body has unloaded the
    // script.
    QTemporaryDir dir;
    explicit RoteiroTeste(const QString& texto)
    {
        const QString arquivo = dir.path() + "/respostas.txt";
        testsupport::writeFile(arquivo, texto.toUtf8());
        // A failed load is reported, but construction goes on.
        EXPECT_TRUE(CarregaRoteiroJanelas(arquivo));
    }
    // Unloading keeps this script from driving windows in later tests.
    ~RoteiroTeste() { DescarregaRoteiroJanelas(); }
};

} // namespace

// Only lines starting with the word "janela", in any case, become actions. The comment, the
// numbered line, "janelas" and the blank line are skipped without errors. The error lines are 9
// (the verb "apaga"), 10 (clica with no control) and 11 (clica with an extra word), counted from
// 1.
TEST(Roteiro, ParsesWindowLinesAndSkipsTheRest)
{
    const QString texto = QString::fromUtf8(
        "# comentário\n"
        "6 ^Tem certeza\n"
        "janela fTesteEdicao define edtNome   Maria da Silva  \r\n"
        "janela fTesteEdicao clica btnConfirma\n"
        "janelas fX clica btnY\n"
        "JANELA fOutra DEFINE edtA \"  dois espaços \"\n"
        "janela fOutra define edtB \"\"\n"
        "janela fOutra define mmoC linha 1\\nlinha 2\n"
        "janela fOutra apaga edtA\n"
        "janela fOutra clica\n"
        "janela fOutra clica btnA sobra\n"
        "\n");
    QStringList erros;
    const QList<TAcaoRoteiro> a = InterpretaRoteiroJanelas(texto, &erros);
    ASSERT_EQ(a.size(), 5);
    EXPECT_EQ(a[0].janela, "fTesteEdicao");
    EXPECT_EQ(a[0].tipo, TAcaoRoteiro::Define);
    EXPECT_EQ(a[0].controle, "edtNome");
    // An unquoted value is trimmed. A quoted one keeps its spaces, "" gives an empty value, and \n
    // becomes a newline.
    EXPECT_EQ(a[0].valor, "Maria da Silva");
    EXPECT_EQ(a[0].linha, 3);
    EXPECT_EQ(a[1].tipo, TAcaoRoteiro::Clica);
    EXPECT_EQ(a[1].controle, "btnConfirma");
    EXPECT_EQ(a[2].valor, QString::fromUtf8("  dois espaços "));
    EXPECT_EQ(a[3].valor, "");
    EXPECT_EQ(a[4].valor, "linha 1\nlinha 2");
    ASSERT_EQ(erros.size(), 3);
    EXPECT_TRUE(erros[0].startsWith("linha 9:"));
    EXPECT_TRUE(erros[1].startsWith("linha 10:"));
    EXPECT_TRUE(erros[2].startsWith("linha 11:"));
}

TEST(Roteiro, DefineActsOnEachKindOfControl)
{
    AmbienteTeste amb;
    TfTesteEdicao w;
    w.show();
    bool ativado = false, editado = false;
    QObject::connect(w.cmbTipo, &QComboBox::activated, [&] { ativado = true; });
    QObject::connect(w.edtNome, &QLineEdit::editingFinished, [&] { editado = true; });
    struct Caso { const char* controle; const char* valor; bool ok; };
    const Caso casos[] = {
        {"edtNome", "Ana Souza", true},
        {"cmbTipo", "colaborador", true},     // item by text, any case
        {"cmbTipo", "Inexistente", false},
        {"spnAno", "2005", true},
        {"spnAno", "dois mil", false},
        {"dteInicio", "01/03/2004", true},
        {"dteInicio", "2004-03-01", false},
        {"chkAtivo", "S", true},
        {"chkOpcional", "talvez", false},
        {"mmoObservacao", "Primeira\\nSegunda", true},
        {"edtNaoExiste", "x", false},
        {"lblNome", "x", false},              // nothing to set
    };
    for (const Caso& c : casos) {
        TAcaoRoteiro a;
        a.janela = w.objectName();
        a.tipo = TAcaoRoteiro::Define;
        a.controle = c.controle;
        // The value goes through the parser so escapes such as \n act just as they would in a
        // file. value(0) gives a default action if the line yields nothing.
        a.valor = InterpretaRoteiroJanelas(QString("janela x define y ") + QString::fromUtf8(c.valor)).value(0).valor;
        QString erro;
        // Every failing case must also fill in the error text.
        EXPECT_EQ(AplicaAcaoRoteiro(&w, a, &erro), c.ok) << c.controle << " " << c.valor;
        if (!c.ok) {
            EXPECT_FALSE(erro.isEmpty()) << c.controle;
        }
    }
    // Failed cases leave earlier results in place: the combo stays on Colaborador after
    // "Inexistente", and the spin box stays at 2005 after "dois mil".
    EXPECT_EQ(w.edtNome->text(), "Ana Souza");
    // Setting values also emits editingFinished and activated, as a person's edits would.
    EXPECT_TRUE(editado);
    EXPECT_EQ(w.cmbTipo->currentText(), "Colaborador");
    EXPECT_TRUE(ativado);
    EXPECT_EQ(w.spnAno->value(), 2005);
    EXPECT_EQ(w.dteInicio->date(), QDate(2004, 3, 1));
    EXPECT_TRUE(w.chkAtivo->isChecked());
    EXPECT_EQ(w.mmoObservacao->toPlainText(), "Primeira\nSegunda");

    // Disabled or hidden controls are left alone, as a person would have to.
    w.edtApelido->setEnabled(false);
    // Fields in order: window, action type, control, value, line.
    TAcaoRoteiro a{w.objectName(), TAcaoRoteiro::Define, "edtApelido", "x", 1};
    EXPECT_FALSE(AplicaAcaoRoteiro(&w, a));
    EXPECT_EQ(w.edtApelido->text(), "");
    w.btnConfirma->hide();
    TAcaoRoteiro b{w.objectName(), TAcaoRoteiro::Clica, "btnConfirma", "", 1};
    // The click on the hidden button is refused, so the window stays open.
    EXPECT_FALSE(AplicaAcaoRoteiro(&w, b));
    EXPECT_TRUE(w.isVisible());
}

TEST(Roteiro, GridsTakeARowOrACellAndTheVisibleOfTwoNamesakesIsMeant)
{
    AmbienteTeste amb;
    TfTesteEdicao w;
    // Two tables with the same name share one model. Only the second, at index 1, is the visible
    // page.
    auto* paginas = new QStackedWidget(w.pnlLocalJanelas);
    QStandardItemModel modelo(3, 2);
    modelo.setHorizontalHeaderLabels({"Nome", "Documento"});
    const char* nomes[] = {"Ana", "Bruno", "Carla"};
    for (int r = 0; r < 3; ++r) modelo.setItem(r, 0, new QStandardItem(QString::fromLatin1(nomes[r])));
    QTableView* grades[2];
    for (int i = 0; i < 2; ++i) {
        grades[i] = new QTableView(paginas);
        grades[i]->setObjectName("grdLista");
        grades[i]->setModel(&modelo);
        paginas->addWidget(grades[i]);
    }
    paginas->setCurrentIndex(1);
    w.pnlLocalJanelas->layout()->addWidget(paginas);
    w.show();
    struct Caso { const char* valor; bool ok; int linha; };
    // "2" selects row 2. "bruno" selects the row showing that text, ignoring case. "Bruno |
    // Documento | 123" selects row 1 and writes 123 into the Documento column. The failures
    // (unknown text, unknown column, missing value) leave row 1 selected.
    const Caso casos[] = {{"2", true, 2},            // a row number
                          {"bruno", true, 1},        // the row that shows the text, any case
                          {"Bruno | Documento | 123", true, 1},
                          {"Daniel", false, 1},
                          {"Ana | Telefone | 9", false, 1},
                          {"Ana | Documento", false, 1}};
    for (const Caso& c : casos) {
        TAcaoRoteiro a{w.objectName(), TAcaoRoteiro::Define, "grdLista", QString::fromUtf8(c.valor), 1};
        QString erro;
        EXPECT_EQ(AplicaAcaoRoteiro(&w, a, &erro), c.ok) << c.valor;
        // The row is checked after every case, failures included, and stays at the last successful
        // row.
        EXPECT_EQ(grades[1]->currentIndex().row(), c.linha) << c.valor;
        // The hidden namesake never gets a current index.
        EXPECT_FALSE(grades[0]->currentIndex().isValid()) << c.valor;   // the hidden namesake
    }
    EXPECT_EQ(modelo.item(1, 1)->text(), "123");
}

TEST(Roteiro, AModalWindowRunsItsScriptAndEndsWithoutAPerson)
{
    AmbienteTeste amb;
    // The fOutraJanela line does not touch this window, whose name is fTesteEdicao. The line after
    // the btnConfirma click that closes the window is not applied, so edtNome keeps "Maria da
    // Silva".
    RoteiroTeste r(
        "6 ^Tem certeza\n"
        "janela fOutraJanela define edtNome Errado\n"
        "janela fTesteEdicao define edtNome Maria da Silva\n"
        "janela fTesteEdicao define cmbTipo Visitante\n"
        "janela fTesteEdicao clica btnConfirma\n"
        "janela fTesteEdicao define edtNome Depois de fechar\n");
    TfTesteEdicao w;
    // exec returns without anyone present because the script clicks btnConfirma.
    EXPECT_EQ(w.exec(), mrOk);
    EXPECT_EQ(w.edtNome->text(), "Maria da Silva");
    EXPECT_EQ(w.cmbTipo->currentText(), "Visitante");
}

TEST(Roteiro, PagesOfAPagedWindowAndTheCancelQuestion)
{
    AmbienteTeste amb;
    GravadorMensagens msgs;
    // The queued Yes answers the cancel question that btnCancelar asks.
    msgs.responde(mrYes);
    RoteiroTeste r(
        "janela fTesteArvore clica btnProxima\n"
        "janela fTesteArvore define pgePasta tbsEquipe\n"
        "janela fTesteArvore define cmbSituacao Em andamento\n"
        "janela fTesteArvore clica btnCancelar\n");
    TfTesteArvore w;
    // The window lives on the stack, so it must not free itself when it closes.
    w.DefineLiberaAoFechar(false);
    EXPECT_EQ(w.exec(), mrCancel);
    EXPECT_EQ(w.PaginaAtual(), 2);
    EXPECT_EQ(w.cmbSituacao->currentText(), "Em andamento");
    ASSERT_EQ(msgs.pedidos.size(), 1);
    EXPECT_EQ(msgs.pedidos[0].texto, "Tem certeza de que deseja cancelar?");
}

TEST(Roteiro, AWindowTheScriptLeavesOpenStaysForThePerson)
{
    AmbienteTeste amb;
    // The script only fills a field and never closes the window, so the callback finds the value
    // already set and confirms it itself.
    RoteiroTeste r("janela fTesteEdicao define edtNome Preenchido pelo roteiro\n");
    TfTesteEdicao w;
    QString visto;
    testsupport::whenModal([&](QWidget* d) {
        // Lets pending events run before the field is read.
        QApplication::processEvents();
        auto* j = static_cast<TfTesteEdicao*>(d);
        visto = j->edtNome->text();
        EXPECT_TRUE(j->isVisible());
        j->btnConfirma->press();
    });
    EXPECT_EQ(w.exec(), mrOk);
    EXPECT_EQ(visto, "Preenchido pelo roteiro");
}

TEST(Roteiro, ANonModalShowIsNotScripted)
{
    AmbienteTeste amb;
    RoteiroTeste r("janela fTesteEdicao define edtNome X\n");
    TfTesteEdicao w;
    // A non-modal show does not apply the script automatically.
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.edtNome->text(), "");
    // Here it returns 1, for the one matching line.
    EXPECT_EQ(AplicaRoteiroJanela(&w), 1);   // other windows apply it themselves
    EXPECT_EQ(w.edtNome->text(), "X");
}

TEST(Roteiro, TheTipsWindowIsScriptedToo)
{
    AmbienteTeste amb;
    // A tips file with an entry for TfTesteEdicao. The checks below show that its tips window
    // opens, is closed by the script line, and that the window's btnDicas button reappears.
    testsupport::writeFile(amb.arquivoDicas(), "[VisibilidadeDicas]\r\nTfTesteEdicao=0\r\n[TfTesteEdicao]\r\ntitulo=T\r\nx=Texto\r\n");
    RoteiroTeste r("janela fTelarDicas clica btnFechar\n");
    TfTesteEdicao w;
    testsupport::whenModal([&](QWidget* d) {
        auto* j = static_cast<TfTesteEdicao*>(d);
        (void)QTest::qWaitFor([&] { return JanelaDicas() && !JanelaDicas()->isVisible() && j->btnDicas->isVisible(); }, 2000);
        ASSERT_NE(JanelaDicas(), nullptr);
        EXPECT_FALSE(JanelaDicas()->isVisible());   // closed by the script
        EXPECT_TRUE(j->btnDicas->isVisible());      // and the window got its button back
        j->btnConfirma->press();
    });
    EXPECT_EQ(w.exec(), mrOk);
}

// With the watcher of the module's start-up, windows outside the family are driven too: a
// standard file dialog takes the file and accepts; a framework window that also asks for its
// script gets each line once per showing.
TEST(Roteiro, TheWatcherDrivesStandardDialogsOncePerShowing)
{
    AmbienteTeste amb;
    QTemporaryDir d;
    const QString arquivo = d.path() + "/entrega.xml";
    RoteiroTeste r("janela dlgArquivo define dlgArquivo " + arquivo + "\n"
                   "janela fTesteEdicao clica btnDicas\n"
                   "janela fTesteEdicao clica btnConfirma\n");
    // Remove's destructor takes the watcher out on every exit, including an early return from a
    // failed ASSERT.
    InstalaObservadorRoteiro();
    struct Remove {
        ~Remove() { RemoveObservadorRoteiro(); }
    } remove;

    QFileDialog dlg;
    dlg.setObjectName("dlgArquivo");
    // The non-native dialog is made of Qt widgets, so the watcher can find it and drive it.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDirectory(d.path());
    // The script sets the file name and accepts the dialog.
    ASSERT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.selectedFiles().value(0), arquivo);

    TfTesteEdicao w;
    int dicas = 0;
    // Counting clicks shows that the btnDicas line is applied exactly once during this showing.
    QObject::connect(w.btnDicas, &QToolButton::clicked, [&] { ++dicas; });
    EXPECT_EQ(w.exec(), mrOk);
    EXPECT_EQ(dicas, 1);
}
