// The module's call of the viewer library through dlopen: twenty calls in a row load,
// run and release the Qt-using library without growing the process or leaving windows
// behind; values that came from the library stay valid after the release; the display and
// parameter windows of the library open over the caller's window; a missing library, a
// missing operation and a failing operation give the caller's messages and the caller
// goes on.
#include "wizard/uDexChamaVisualizador.h"

#include "ViewerFixture.h"
#include "components/utkvDialogs.h"
#include "environment/uDexGlobal.h"
#include "platform/FileOps.h"
#include "support/GuiSupport.h"
#include "support/TestSupport.h"
#include "viewer/ViewerABI.h"
#include "support/MensagensTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Path of the viewer library in the module's Bibliotecas folder; it is both the library the caller
// loads and the file whose mapping carregada() probes after each call.
const QString kBiblioteca = QStringLiteral(DEX_MODULE_DIR "/Bibliotecas/" VIEWER_ARQUIVO_BIBLIOTECA);

#if defined(__SANITIZE_ADDRESS__)
// Only the memory bound in the twenty-call test reads this flag; under AddressSanitizer that bound
// is not checked, because the sanitizer's own bookkeeping inflates resident memory.
constexpr bool kComSanitizador = true;
#else
constexpr bool kComSanitizador = false;
#endif

// With RTLD_NOLOAD, dlopen returns a handle only when the library is already mapped and never
// loads it. The reference that handle takes is dropped at once with dlclose, so probing leaves the
// library's reference count as it found it.
bool carregada(const QString& caminho)
{
    void* h = dlopen(QFile::encodeName(caminho).constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

// The second field of /proc/self/statm is the resident size in pages, converted to kB by the page
// size: 5000 pages of 4096 bytes give 5000 * 4 = 20000 kB. If the file can't be opened the result
// is 0, so the growth compares 0 with 0.
qint64 residenteKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> campos = f.readAll().split(' ');
    return campos.value(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

using Mensagens = testsupport::GravadorMensagens;

// Each test gets a fresh temporary session, freshly filled global session data, and a visible main
// window that the library's windows can take as their parent; msgs records every message the
// caller asks for.
class Biblioteca : public ::testing::Test {
protected:
    // The directory is static so the answer file lives for the whole suite, and the environment
    // variable never points to a deleted file between tests.
    static void SetUpTestSuite()
    {
        // Anything the library itself would ask is answered OK and written to standard error.
        static QTemporaryDir roteiro;
        const QString arquivo = roteiro.filePath(QStringLiteral("respostas.txt"));
        testsupport::writeFile(arquivo, "1 .*\n");
        qputenv("VITRUM_RESPOSTAS", QFile::encodeName(arquivo));
    }
    void SetUp() override
    {
        // Both folders end in a slash because the session folder is built by appending a name to
        // tabelas, and the page path by appending a name to sessao.
        tabelas = plat::withSlash(dir.filePath(QStringLiteral("Tabelas")));
        sessao = plat::withSlash(tabelas + QStringLiteral("SILVA_MC_41000072_2003"));
        viewerfix::EscreveSessaoPequena(tabelas, sessao, QString::fromLatin1(viewerfix::kPiloto));
        pagina = sessao + QStringLiteral("Visualizador.htm");
        // DadosSessao and Ambiente() are globals rather than fixture members, which is why
        // TearDown empties them again; otherwise one test's values would carry over into the next.
        DadosSessao[sesIdCV] = QString::fromLatin1(viewerfix::kIdCurriculo);
        DadosSessao[sesAnoBase] = QStringLiteral("2003");
        DadosSessao[sesCodInstituicao] = QStringLiteral("000100000008");
        DadosSessao[sesCodCursoNorva] = QStringLiteral("41001010007P4");
        Ambiente().pastaTabelas = tabelas;
        Ambiente().pastaSessao = sessao;
        // The window is shown before any call so that the result test can check that the library's
        // dialog is parented to this exact widget.
        principal.setWindowTitle(QStringLiteral("Pró-Quorel Professor"));
        principal.resize(400, 300);
        principal.show();
    }
    void TearDown() override
    {
        // Each entry is set to an empty QVariant rather than the container being cleared, so the
        // indexes such as sesIdCV stay valid for the next test.
        for (auto& v : DadosSessao) v = QVariant();
        Ambiente().pastaTabelas.clear();
        Ambiente().pastaSessao.clear();
    }
    QTemporaryDir dir;
    QString tabelas, sessao, pagina;
    QWidget principal;
    Mensagens msgs;
};

TEST_F(Biblioteca, VinteChamadasSeguidasSemVazamento)
{
    ASSERT_TRUE(QFile::exists(kBiblioteca)) << kBiblioteca.toStdString();
    // Snapshot of the top-level windows before any call; every iteration must end with exactly
    // this list, so any window the library leaves behind fails at that call's number.
    const QWidgetList janelasAntes = QApplication::topLevelWidgets();
    qint64 depoisDaSegunda = 0;
    for (int i = 1; i <= 20; ++i) {
        // The page is deleted before each call, so its existence afterwards proves that this very
        // call wrote it.
        QFile::remove(pagina);
        // No modal handler is installed in this test, so a call with the display flag false must
        // finish without opening a window that waits for input.
        ASSERT_EQ(ChamaVisualizadorEm(kBiblioteca, false, 2, &principal), TResultadoVisualizador::Executada) << i;
        ASSERT_TRUE(QFile::exists(pagina)) << i;
        // Released but kept mapped (Qt may still point into it); no window of it is left.
        ASSERT_TRUE(carregada(kBiblioteca)) << i;
        // Pending events run before the window list is compared, so widgets whose closing is still
        // queued are not counted.
        QApplication::processEvents();
        ASSERT_EQ(QApplication::topLevelWidgets(), janelasAntes) << i;
        // The baseline is taken after the second call, so the first loads' one-time costs are
        // excluded; the bound of 8 * 1024 kB then covers the remaining 18 calls.
        if (i == 2) depoisDaSegunda = residenteKb();
    }
    const qint64 crescimento = residenteKb() - depoisDaSegunda;
    std::printf("resident memory grew %lld kB over 18 calls\n", qlonglong(crescimento));
    if (!kComSanitizador) {
        EXPECT_LT(crescimento, 8 * 1024);
    }
    EXPECT_TRUE(msgs.pedidos.empty());
}

TEST_F(Biblioteca, MostraOResultadoSobreAJanelaPrincipal)
{
    QString vista;
    QWidget* pai = nullptr;
    QString texto;
    // The handler records the dialog's object name, its parent and its text, then closes it; the
    // close is what lets the blocking call return.
    testsupport::whenModal([&](QWidget* w) {
        vista = w->objectName();
        pai = w->parentWidget();
        if (auto* b = w->findChild<QTextBrowser*>()) texto = b->toPlainText();
        testsupport::saveScreenshot(w, QStringLiteral("viewer_biblioteca_resultado"));
        w->close();
    });
    EXPECT_EQ(ChamaVisualizadorEm(kBiblioteca, true, 2, &principal), TResultadoVisualizador::Executada);
    EXPECT_EQ(vista, QStringLiteral("frmHtmlViewer"));
    EXPECT_EQ(pai, &principal);
    EXPECT_TRUE(texto.contains(QStringLiteral("Pesquisador: Maria Clara da Silva")));
    EXPECT_TRUE(msgs.pedidos.empty());
}

TEST_F(Biblioteca, Modo1AbreAJanelaDeParametros)
{
    QStringList vistas;
    // In mode 1 the parameters window opens first; its Visualizar button leads to the result
    // window, which is recorded and closed, and Fechar then closes the parameters window so the
    // call can return. The expected order of vistas proves that sequence.
    testsupport::whenModal([&](QWidget* w) {
        vistas << w->objectName();
        testsupport::saveScreenshot(w, QStringLiteral("viewer_biblioteca_parametros"));
        // Each button is a composite widget whose clickable part is a child named "face". A
        // missing name or child makes the click silently do nothing, which then shows up as a
        // wrong vistas list.
        auto clica = [w](const char* nome) {
            if (QWidget* b = w->findChild<QWidget*>(QString::fromLatin1(nome)))
                if (auto* face = b->findChild<QAbstractButton*>(QStringLiteral("face"))) face->click();
        };
        clica("btnVisualizar");
        testsupport::whenModal([&](QWidget* r) {
            vistas << r->objectName();
            r->close();
        });
        clica("btnFechar");
    });
    EXPECT_EQ(ChamaVisualizadorEm(kBiblioteca, true, 1, &principal), TResultadoVisualizador::Executada);
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("fnrvCPViewerPrincipal"), QStringLiteral("frmHtmlViewer")}));
    EXPECT_TRUE(QFile::exists(pagina));
}

TEST_F(Biblioteca, PelaPastaDeBibliotecas)
{
    // The caller builds the library path from pastaBibliotecas plus the library's file name. The
    // folder is cleared at the end because Ambiente() is global and TearDown does not reset this
    // field.
    Ambiente().pastaBibliotecas = QStringLiteral(DEX_MODULE_DIR "/Bibliotecas/");
    EXPECT_EQ(CaminhoBibliotecaVisualizador(), kBiblioteca);
    EXPECT_EQ(ChamaVisualizador(false), TResultadoVisualizador::Executada);
    EXPECT_TRUE(QFile::exists(pagina));
    Ambiente().pastaBibliotecas.clear();
}

TEST_F(Biblioteca, FalhasDaChamadaDaoAMensagemEOChamadorSegue)
{
    struct Caso {
        QString biblioteca;
        TResultadoVisualizador resultado;
        QString texto, detalhes;
        bool permiteNaoMostrar;
    };
    // A path inside the temporary directory whose Bibliotecas folder is never created, so loading
    // it must fail.
    const QString ausente = dir.filePath(QStringLiteral("Bibliotecas/") + QStringLiteral(VIEWER_ARQUIVO_BIBLIOTECA));
    // Only the missing-library case has details, which name the path, and only that case lets the
    // user stop the message from showing again; the other two libraries load but lack the
    // operation or report a failure from it, and both get the same general text.
    const Caso casos[] = {
        {ausente, TResultadoVisualizador::BibliotecaAusente,
         QStringLiteral("Não foi possível carregar a DLL de visualização."),
         QStringLiteral("Verifique se o arquivo ") + ausente + QStringLiteral(" está instalado corretamente."), true},
        {QStringLiteral(DEX_BIBLIOTECA_SEM_OPERACAO), TResultadoVisualizador::OperacaoAusente,
         QStringLiteral("Erro na chamada da função de visualização"), QString(), false},
        {QStringLiteral(DEX_BIBLIOTECA_COM_FALHA), TResultadoVisualizador::ErroNaChamada,
         QStringLiteral("Erro na chamada da função de visualização"), QString(), false},
    };
    for (const Caso& c : casos) {
        // The list is emptied per case, so each case must produce exactly one message of its own.
        msgs.pedidos.clear();
        EXPECT_EQ(ChamaVisualizadorEm(c.biblioteca, true, 2, &principal), c.resultado);
        ASSERT_EQ(msgs.pedidos.size(), 1u) << c.texto.toStdString();
        EXPECT_EQ(msgs.pedidos[0].texto, c.texto);
        EXPECT_EQ(msgs.pedidos[0].detalhes, c.detalhes);
        EXPECT_EQ(msgs.pedidos[0].permiteNaoMostrar, c.permiteNaoMostrar);
        // After each failure nothing of the library may stay mapped; the missing file was never
        // mapped at all.
        EXPECT_FALSE(carregada(c.biblioteca));
    }
    // The caller goes on: the next preview works.
    msgs.pedidos.clear();
    // A normal call after the three failures proves that they left no state behind in the caller.
    EXPECT_EQ(ChamaVisualizadorEm(kBiblioteca, false, 2, &principal), TResultadoVisualizador::Executada);
    EXPECT_TRUE(QFile::exists(pagina));
    EXPECT_TRUE(msgs.pedidos.empty());
}

TEST_F(Biblioteca, ParametrosInvalidosNaoCruzamAFronteira)
{
    // The operation is called directly, without the caller: RTLD_NOW resolves every symbol at load
    // and RTLD_LOCAL keeps them out of the global scope.
    void* h = dlopen(QFile::encodeName(kBiblioteca).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << dlerror();
    auto op = reinterpret_cast<TViewerCurriculoAc>(dlsym(h, VIEWER_NOME_OPERACAO));
    ASSERT_NE(op, nullptr);
    // Null parameters, and then a Tamanho of 8 instead of sizeof(p), must both be rejected with
    // VIEWER_ERRO_PARAMETROS.
    EXPECT_EQ(op(nullptr, nullptr, nullptr), VIEWER_ERRO_PARAMETROS);
    TParametrosVisualizacao p{};
    p.Tamanho = 8;
    EXPECT_EQ(op(nullptr, nullptr, &p), VIEWER_ERRO_PARAMETROS);
    // Empty texts and an unknown mode: the call runs and does nothing.
    p = TParametrosVisualizacao{};
    // Only the size is valid here; the empty texts and mode 9 must neither be rejected nor fail.
    p.Tamanho = sizeof(p);
    p.ModoExecucao = 9;
    EXPECT_EQ(op(nullptr, nullptr, &p), VIEWER_OK);
    dlclose(h);
}

} // namespace
