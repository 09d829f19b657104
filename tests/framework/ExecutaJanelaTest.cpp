// Running a window by its class name on a given page with a given control.
#include "FrameworkTestSupport.h"
#include "support/GuiSupport.h"

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace fwtest;

// Registers these classes by name so ExecutaJanela can create them.
DEX_REGISTRA_JANELA(TfTestePasta)
DEX_REGISTRA_JANELA(TfTesteArvore)

namespace {

// A window whose show fails (a picture file that is missing, for instance).
class TfTesteFalhaMostrar : public TfTelarAppEdicao {
public:
    // Counts live instances so the tests can check that the window was destroyed.
    static int vivas;
    explicit TfTesteFalhaMostrar(QWidget* p) : TfTelarAppEdicao(p) { ++vivas; DefineNomeClasse("TfTesteFalhaMostrar"); }
    ~TfTesteFalhaMostrar() override { --vivas; }
protected:
    void FormShow() override
    {
        // The base show runs first, then the failure is thrown.
        TfTelarAppEdicao::FormShow();
        throw plat::Exception(QString::fromUtf8("Arquivo LogoAberturaDex.bmp não encontrado"));
    }
};
int TfTesteFalhaMostrar::vivas = 0;

// A dialog outside the family.
class TfTesteDialogo : public QDialog {
public:
    explicit TfTesteDialogo(QWidget* p) : QDialog(p)
    {
        setObjectName("fTesteDialogo");
        auto* b = new QPushButton("OK", this);
        b->setObjectName("btnOK");
        // done(mrOk) ends the dialog with the value that ExecutaJanela reports as true.
        connect(b, &QPushButton::clicked, this, [this] { done(mrOk); });
    }
};

struct Principal {
    QWidget janela;
    QObject* antes;
    // Installs a visible 500 by 400 window as the application's main window and restores the
    // previous one on destruction.
    Principal() : antes(plat::Application::mainWindow())
    {
        janela.setObjectName("principal");
        janela.resize(500, 400);
        janela.show();
        plat::Application::setMainWindow(&janela);
    }
    ~Principal() { plat::Application::setMainWindow(antes); }
};

} // namespace

TEST(ExecutaJanela, OpensTheClassOnThePageWithTheControlMarked)
{
    AmbienteTeste amb;
    Principal principal;
    const int antes = TfTestePasta::vivas;
    int pagina = -1;
    QString foco;
    QWidget* pai = nullptr;
    QColor cor;
    QString dica;
    testsupport::whenModal([&](QWidget* d) {
        auto* j = qobject_cast<TfTestePasta*>(d);
        ASSERT_NE(j, nullptr);
        QApplication::processEvents();
        pagina = j->PaginaAtual();
        foco = j->focusWidget() ? j->focusWidget()->objectName() : QString();
        pai = j->parentWidget();
        cor = j->edtCampo->palette().color(QPalette::Base);
        dica = j->edtCampo->toolTip();
        testsupport::saveScreenshot(j, "framework_executa_janela");
        j->btnConfirma->press();
    });
    // The arguments are the class, the page control's name, the page index, the highlight colour,
    // the hint and the control to focus; confirming makes the call return true.
    EXPECT_TRUE(ExecutaJanela("TfTestePasta", "pgePasta", 2, Qt::red, "Erro 7: falta o campo", "edtCampo"));
    EXPECT_EQ(pagina, 2);
    EXPECT_EQ(foco, "edtCampo");
    EXPECT_EQ(pai, &principal.janela);
    // The named control gets red as its base colour and the given hint as its tooltip.
    EXPECT_EQ(cor, QColor(Qt::red));
    EXPECT_EQ(dica, "Erro 7: falta o campo");
    // After it runs, the window was destroyed.
    EXPECT_EQ(TfTestePasta::vivas, antes);   // freed afterwards
}

TEST(ExecutaJanela, CancelGivesFalseAndMissingNamesAreIgnored)
{
    AmbienteTeste amb;
    Principal principal;
    GravadorMensagens msgs;
    // Answers Yes to the cancel question so the cancel goes through.
    msgs.responde(mrYes);
    int pagina = -1;
    testsupport::whenModal([&](QWidget* d) {
        auto* j = static_cast<TfTestePasta*>(d);
        pagina = j->PaginaAtual();
        j->btnCancelar->press();
    });
    // Case of the class name does not matter; an unknown page control, an index beyond the
    // pages and an unknown control change nothing.
    EXPECT_FALSE(ExecutaJanela("tftestepasta", "pgeOutra", 9, Qt::red, "x", "edtNaoExiste"));
    // The unknown names and index 9 leave the window on page 0, and the cancel returns false.
    EXPECT_EQ(pagina, 0);
}

TEST(ExecutaJanela, FolderTreeWindowsThatFreeThemselvesAreFreedOnce)
{
    AmbienteTeste amb;
    Principal principal;
    const int antes = TfTesteArvore::vivas;
    QString palavra;
    testsupport::whenModal([&](QWidget* d) {
        auto* j = static_cast<TfTesteArvore*>(d);
        palavra = j->PalavraChave();
        j->edtTitulo->setText("A");
        j->cmbSituacao->setEditText("B");
        j->btnConfirma->press();
        // Presses both confirm buttons, which must not lead to the window being freed twice.
        j->btnConfirmar->press();
    });
    EXPECT_TRUE(ExecutaJanela("TfTesteArvore", "pgePasta", 1, QColor(), QString(), QString()));
    EXPECT_EQ(palavra, "TfTesteArvore1");
    // Runs the pending deferred deletes before the live count is checked, so a window freed once
    // brings it back to its earlier value.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TfTesteArvore::vivas, antes);
}

TEST(ExecutaJanela, AnUnknownClassIsAnError)
{
    try {
        ExecutaJanela("TfNaoExiste", QString(), 0, QColor(), QString(), QString());
        FAIL() << "no error";
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Classe TfNaoExiste não encontrada"));
    }
}

TEST(ExecutaJanela, AnErrorWhileShowingIsRaisedAgainAndNothingStaysDisabled)
{
    AmbienteTeste amb;
    Principal principal;
    RegistraClasseJanela("TfTesteFalhaMostrar", [](QWidget* d) -> QWidget* { return new TfTesteFalhaMostrar(d); });
    try {
        // The exception thrown in FormShow comes back out of ExecutaJanela.
        ExecutaJanela("TfTesteFalhaMostrar", QString(), 0, QColor(), QString(), QString());
        FAIL() << "no error";
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Arquivo LogoAberturaDex.bmp não encontrado"));
    }
    QApplication::processEvents();
    EXPECT_EQ(TfTesteFalhaMostrar::vivas, 0);
    // After the failure, no modal window is left and the main window is enabled again.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(principal.janela.isEnabled());
}

TEST(ExecutaJanela, DialogsOutsideTheFamilyRunToo)
{
    AmbienteTeste amb;
    Principal principal;
    RegistraClasseJanela("TfTesteDialogo", [](QWidget* d) -> QWidget* { return new TfTesteDialogo(d); });
    // Lookups of a registered class ignore case.
    EXPECT_TRUE(ClasseJanelaRegistrada("TFTESTEDIALOGO"));
    // The dialog ends through its own OK button.
    testsupport::whenModal([](QWidget* d) { d->findChild<QPushButton*>("btnOK")->click(); });
    EXPECT_TRUE(ExecutaJanela("TfTesteDialogo", QString(), 0, QColor(), QString(), QString()));
}
