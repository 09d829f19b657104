// The viewer's windows in the process: the page repairs for Qt's reader, the display
// window (loading, links, the not-found message, Enter prints, printing to PDF with cell
// backgrounds), the parameter window, and the library's call sequence without dlopen.
#include "viewer/uNrvDocumentoPagina.h"
#include "viewer/uNrvImpCurriculoHtmlViewer.h"
#include "viewer/unrvCPViewerPrincipal.h"
#include "viewer/utkvGeracaoHTML.h"

#include "ViewerFixture.h"
#include "components/utkvButton.h"
#include "components/utkvDialogs.h"
#include "platform/Application.h"
#include "platform/FileOps.h"
#include "support/GuiSupport.h"
#include "support/TestSupport.h"
#include "support/MensagensTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTimer>

#include <ctime>
#include <gtest/gtest.h>

namespace {

using Mensagens = testsupport::GravadorMensagens;

// Returns the program's standard output decoded as UTF-8, or an empty string if it does not finish
// within 60 s, so the following matches fail instead of the test hanging.
QString roda(const QString& programa, const QStringList& args)
{
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(60000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Only pdftotext is looked up; pdfinfo and pdftoppm are also used later without their own check.
bool temPoppler() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

// Pixels of a colour in an image (cell backgrounds of the headings are navy).
int pixels(const QImage& img, QRgb cor, int tolerancia = 6)
{
    // Counts pixels whose red, green and blue each lie within tolerancia of cor. With the default
    // 6, navy (0,0,0x80) accepts blue values from 0x7A to 0x86, so slightly shifted shades still
    // count.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (std::abs(qRed(c) - qRed(cor)) <= tolerancia && std::abs(qGreen(c) - qGreen(cor)) <= tolerancia
                && std::abs(qBlue(c) - qBlue(cor)) <= tolerancia)
                ++n;
        }
    return n;
}

// Checks a PDF: pages, the professor's name on page 1, navy heading cells printed.
void confereImpressao(const QString& pdf, int paginasMinimas)
{
    // In a void helper, a failing ASSERT or GTEST_SKIP returns only from the helper; the calling
    // test then goes on to its later checks.
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    if (!temPoppler()) GTEST_SKIP() << "poppler-utils missing";
    const QString info = roda(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    ASSERT_TRUE(m.hasMatch()) << info.toStdString();
    EXPECT_GE(m.captured(1).toInt(), paginasMinimas);
    // "-f 1 -l 1" limits the text to the first page, and "-" sends it to standard output, where
    // roda collects it.
    const QString pagina1 = roda(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                               QStringLiteral("1"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(pagina1.contains(QStringLiteral("Maria Clara da Silva"))) << pagina1.left(400).toStdString();
    EXPECT_TRUE(pagina1.contains(QStringLiteral("Cadastro")));
    QTemporaryDir dir;
    const QString prefixo = dir.filePath(QStringLiteral("p"));
    // The first page is rendered at 40 dpi into PNG files named from prefix "p" inside a fresh
    // folder, so exactly one PNG is expected there.
    roda(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                      QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), pdf, prefixo});
    const QStringList pngs = QDir(dir.path()).entryList({QStringLiteral("*.png")});
    ASSERT_EQ(pngs.size(), 1);
    const QImage img(dir.filePath(pngs.first()));
    EXPECT_GT(pixels(img, qRgb(0, 0, 0x80)), 100);       // heading backgrounds
    EXPECT_GT(pixels(img, qRgb(0xE3, 0xE3, 0xC8)), 100); // label and value backgrounds
}

class Janelas : public ::testing::Test {
protected:
    void SetUp() override
    {
        // withSlash leaves a trailing separator, so the session folder and the page path below can
        // be built with plain string concatenation.
        tabelas = plat::withSlash(dir.filePath(QStringLiteral("Tabelas")));
        sessao = plat::withSlash(tabelas + QStringLiteral("SILVA_MC_41000072_2003"));
        viewerfix::EscreveSessaoPequena(tabelas, sessao, QString::fromLatin1(viewerfix::kPiloto));
        pagina = sessao + QStringLiteral("Visualizador.htm");
    }
    // Tests vary only the mode and whether the result is shown. Mode 2 generates and shows the
    // page, mode 1 opens the parameter window, and mode 7 does nothing visible and writes nothing.
    TParametrosViewer parametros(int modo, bool mostra) const
    {
        TParametrosViewer p;
        p.IdCurriculo = QString::fromLatin1(viewerfix::kIdCurriculo);
        p.CodCurso = QStringLiteral("41001010007P4");
        p.AnoBase = QStringLiteral("2003");
        p.ModoExecucao = modo;
        p.PastaTabelas = tabelas;
        p.PastaSessao = sessao;
        p.MostraResultado = mostra;
        return p;
    }
    void compoe()
    {
        // The ASSERT returns only from compoe, so a failed composition does not stop the calling
        // test by itself.
        ASSERT_TRUE(ComporPaginaCurriculo(sessao, tabelas, pagina));
    }
    QTemporaryDir dir;
    QString tabelas, sessao, pagina;
    Mensagens msgs;
};

TEST(PaginaParaQt, Normalizacao)
{
    struct Caso {
        const char* entrada;
        const char* saida;
    };
    // A "<tr>" is inserted where a "<td>" opens a table level with no row yet, and "</tr>" is
    // added before that level's "</table>". Inserted tags are lowercase whatever the source case.
    // A row that was already open is left as written even without "</tr>". Each nested table is
    // repaired at its own level. "&nbsp" gains a semicolon unless it already has one or is escaped
    // as "&amp;nbsp".
    const Caso casos[] = {
        {"<table>\n  <td> <hr> </td>\n</table>", "<table>\n  <tr><td> <hr> </td>\n</tr></table>"},
        {"<table><tr><td>a</td></tr></table>", "<table><tr><td>a</td></tr></table>"},
        {"<table><tr><td>um</td></table>", "<table><tr><td>um</td></table>"},
        {"<TABLE><TD>x</TD></TABLE>", "<TABLE><tr><TD>x</TD></tr></TABLE>"},
        {"<table><td>a</td><tr><td>b</td></tr></table>", "<table><tr><td>a</td></tr><tr><td>b</td></tr></table>"},
        {"<table><tr><td><table><td>i</td></table></td></tr></table>",
         "<table><tr><td><table><tr><td>i</td></tr></table></td></tr></table>"},
        // Markup inside a quoted value is no tag.
        {"<table><tr><a name=\"<td>x</td>\"></a><td>y</td></table>", "<table><tr><a name=\"<td>x</td>\"></a><td>y</td></table>"},
        {"<td>fora</td>", "<td>fora</td>"},
        {"&nbsp &nbsp; a&nbspb &amp;nbsp", "&nbsp; &nbsp; a&nbsp;b &amp;nbsp"},
        {"fim&nbsp", "fim&nbsp;"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(NormalizaPaginaParaQt(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.saida)) << c.entrada;
}

TEST_F(Janelas, TabelasDaPaginaFicamNoNivelDoCorpo)
{
    compoe();
    const QString bruto = DecodificaWindows1252(testsupport::readFile(pagina));
    auto quadros = [](const QString& html) {
        QTextDocument doc;
        doc.setHtml(html);
        // Top-level tables become child frames of the root frame, so this count tells how many
        // tables stand at body level.
        return int(doc.rootFrame()->childFrames().size());
    };
    // This local count of "<table" tags shadows the fixture's folder string of the same name.
    const int tabelas = int(bruto.count(QStringLiteral("<table")));
    // Repaired, every table stands on its own; as written, Qt nests the later tables in the
    // first row-less cell.
    EXPECT_EQ(quadros(NormalizaPaginaParaQt(bruto)), tabelas);
    // Unrepaired, fewer than a quarter of the tables stay at body level, so the repair is what
    // keeps the page's layout.
    EXPECT_LT(quadros(bruto), tabelas / 4);
}

// CPU time of this thread: other processes on the machine do not count.
qint64 cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Seconds and nanoseconds are folded into milliseconds: 1 s and 250 000 000 ns give 1250.
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

TEST_F(Janelas, PaginaGrandeCarregaEmMenosDeUmSegundo)
{
    viewerfix::EscreveSessaoGrande(tabelas, sessao, 500, 200);
    ASSERT_TRUE(ComporPaginaCurriculo(sessao, tabelas, pagina));
    const QString bruto = DecodificaWindows1252(testsupport::readFile(pagina));
    const qsizetype linhas = bruto.count(QStringLiteral("<tr "));
    // The large session must yield more than 2000 rows, so the time limit below is measured on a
    // page that is actually large.
    ASSERT_GT(linhas, 2000);
    TfrmHtmlViewer frm;
    const qint64 inicio = cpuMs();
    frm.CarregaArquivo(pagina);
    const qint64 ms = cpuMs() - inicio;
    // The measured time is printed on every run, not only when the limit is exceeded.
    std::printf("page of %lld rows loaded in %lld ms of CPU\n", qlonglong(linhas), qlonglong(ms));
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(ms, 3000);   // the sanitizer slows everything about threefold
#else
    EXPECT_LT(ms, 1000);
#endif
    // No "&nbsp" survives in the shown text, so the page reaches the viewer with its entities
    // already repaired.
    EXPECT_FALSE(frm.htmViewer->toPlainText().contains(QStringLiteral("&nbsp")));
}

TEST_F(Janelas, JanelaMostraAPaginaENavegaPeloIndice)
{
    compoe();
    TfrmHtmlViewer frm;
    frm.CarregaArquivo(pagina);
    EXPECT_EQ(frm.Caminho(), pagina);
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Dados do arquivo entregue pelo Professor"));
    EXPECT_TRUE(frm.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(frm.btnImprimir->Default());
    EXPECT_EQ(frm.btnConfirma->Text(), QStringLiteral("&Fechar"));
    frm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
    EXPECT_EQ(frm.pnlBarraBotoes->height(), 52);
    EXPECT_GT(frm.btnConfirma->geometry().left(), frm.btnImprimir->geometry().left());
    EXPECT_GT(frm.btnImprimir->width(), 40);
    const QString texto = frm.htmViewer->toPlainText();
    EXPECT_TRUE(texto.contains(QStringLiteral("Pesquisador: Maria Clara da Silva")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Física & Astronomia - Universidade Federal \"Modelo\"")));
    // The names and institution contain &, quotes and angle brackets, so these checks show escaped
    // text coming back literally.
    EXPECT_TRUE(texto.contains(QStringLiteral("Bruno <Lima>")));
    EXPECT_FALSE(texto.contains(QStringLiteral("&nbsp")));
    const QImage tela = frm.grab().toImage();
    EXPECT_GT(pixels(tela, qRgb(0, 0, 0x80)), 200);
    testsupport::saveScreenshot(&frm, QStringLiteral("viewer_frmHtmlViewer"));
    // A link of the index scrolls to its section.
    QScrollBar* barra = frm.htmViewer->verticalScrollBar();
    EXPECT_EQ(barra->value(), 0);
    // A fragment URL scrolls the browser to the anchor of that name. processEvents lets the scroll
    // happen before the bar is read.
    frm.htmViewer->setSource(QUrl(QStringLiteral("#Informações de Co-autores")));
    QApplication::processEvents();
    EXPECT_GT(barra->value(), 0);
    testsupport::saveScreenshot(&frm, QStringLiteral("viewer_frmHtmlViewer_coautores"));
    const int coautores = barra->value();
    frm.htmViewer->setSource(QUrl(QStringLiteral("#Produção Intelectual")));
    QApplication::processEvents();
    EXPECT_GT(barra->value(), 0);
    // "Produção Intelectual" is expected above "Informações de Co-autores", so its position is
    // smaller but still past the top.
    EXPECT_LT(barra->value(), coautores);
    EXPECT_TRUE(msgs.textos().isEmpty());
}

bool ativa(QWidget* w)
{
    // Activation is requested twice, through the widget and through the application. processEvents
    // after the wait lets handlers that run on activation, such as the missing-file message,
    // finish before the caller checks anything.
    w->activateWindow();
    QApplication::setActiveWindow(w);
    const bool ok = QTest::qWaitForWindowActive(w);
    QApplication::processEvents();
    return ok;
}

TEST_F(Janelas, SemArquivoAvisaACadaAtivacao)
{
    TfrmHtmlViewer frm;
    // This undoes the window's default maximized state, so the other window can be shown and
    // activated next to it.
    frm.setWindowState(Qt::WindowNoState);
    frm.show();
    ASSERT_TRUE(ativa(&frm));
    EXPECT_EQ(msgs.textos(), QStringList{QStringLiteral("Arquivo de visualização não encontrado !")});
    QWidget outra;
    outra.resize(200, 100);
    outra.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&outra));
    ASSERT_TRUE(ativa(&outra));
    ASSERT_TRUE(ativa(&frm));
    // Coming back after another window was active gives a second message, so the warning repeats
    // on every activation, not only the first.
    EXPECT_EQ(msgs.textos().size(), 2);
    // A loaded page gives no message.
    compoe();
    frm.CarregaArquivo(pagina);
    ASSERT_TRUE(ativa(&outra));
    ASSERT_TRUE(ativa(&frm));
    // Once a page is loaded, reactivating the window adds no message, and the count stays at two.
    EXPECT_EQ(msgs.textos().size(), 2);
}

TEST_F(Janelas, ImprimeEmPdfComFundosDasCelulas)
{
    compoe();
    TfrmHtmlViewer frm;
    frm.CarregaArquivo(pagina);
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(QStringLiteral("impresso.pdf"));
    impressora.setOutputFileName(pdf);
    frm.Imprime(impressora);
    confereImpressao(pdf, 2);
}

TEST_F(Janelas, EnterSemImpressoraAbreODialogoComSaidaPdf)
{
    // With a default printer, the dialog would not default to the session's PDF path this test
    // expects, so the test is skipped.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is configured on this machine";
    compoe();
    TfrmHtmlViewer frm;
    frm.setWindowState(Qt::WindowNoState);
    frm.resize(900, 700);
    frm.CarregaArquivo(pagina);
    frm.show();
    QApplication::setActiveWindow(&frm);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    frm.htmViewer->setFocus();
    QString saidaDoDialogo;
    // Any modal other than the print dialog is closed. The dialog's output file name is recorded
    // before accepting, so the default path can be compared.
    testsupport::whenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<QPrintDialog*>(w);
        if (!dlg) {
            w->close();
            return;
        }
        saidaDoDialogo = dlg->printer()->outputFileName();
        testsupport::saveScreenshot(dlg, QStringLiteral("viewer_dialogo_impressao"));
        dlg->accept();
    });
    // Enter in the viewer opens the print dialog; the handler above accepts it, and the PDF is
    // written.
    QTest::keyClick(frm.htmViewer, Qt::Key_Return);
    const QString esperado = sessao + QStringLiteral("Visualizador.pdf");
    EXPECT_EQ(saidaDoDialogo, esperado);
    confereImpressao(esperado, 2);
    EXPECT_TRUE(msgs.textos().isEmpty());
}

TEST_F(Janelas, PdfSemJanela)
{
    compoe();
    const QString pdf = dir.filePath(QStringLiteral("sem_janela.pdf"));
    ImprimePaginaPdf(pagina, pdf);
    confereImpressao(pdf, 2);
    // A page that does not exist raises plat::Exception instead of writing an empty PDF.
    EXPECT_THROW(ImprimePaginaPdf(dir.filePath(QStringLiteral("nao_existe.htm")), pdf), plat::Exception);
}

TEST_F(Janelas, JanelaDeParametrosGeraEInterrompe)
{
    TfnrvCPViewerDMPrincipal dm;
    TfnrvCPViewerPrincipal janela(dm, parametros(1, false), nullptr);
    janela.CarregaInfoGerais();
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Visualização de Currículos"));
    EXPECT_EQ(janela.size(), QSize(457, 217));
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    EXPECT_EQ(janela.edtInstituicao->text(), QStringLiteral("Universidade Federal \"Modelo\""));
    EXPECT_EQ(janela.edtCurso->text(), QStringLiteral("Física & Astronomia"));
    EXPECT_EQ(janela.edtAnoBase->text(), QStringLiteral("2003"));
    EXPECT_FALSE(janela.btnInterromper->isEnabled());
    testsupport::saveScreenshot(&janela, QStringLiteral("viewer_fnrvCPViewerPrincipal"));
    // The click returns only after generation ends, so the page and the button states can be
    // checked right after it.
    janela.btnVisualizar->face()->click();
    EXPECT_TRUE(janela.PaginaGerada());
    EXPECT_TRUE(QFile::exists(pagina));
    EXPECT_FALSE(janela.btnInterromper->isEnabled());
    EXPECT_TRUE(janela.btnVisualizar->isEnabled());
    EXPECT_TRUE(janela.pnlStatus0->text().isEmpty());

    // Interrupting a long generation: the page keeps its previous content.
    viewerfix::EscreveSessaoGrande(tabelas, sessao, 2000, 100);
    // Marks the page with known content, so an interrupted run can be seen to leave the previous
    // file untouched.
    testsupport::writeFile(pagina, "anterior");
    QStringList estagios;
    TfnrvCPViewerPrincipal longa(dm, parametros(1, false), nullptr);
    longa.CarregaInfoGerais();
    longa.show();
    bool habilitadoDurante = false;
    // The zero-delay timer fires only when generation processes events. It records the button
    // states and the current stage, then presses Interrupt.
    QTimer::singleShot(0, &longa, [&] {
        habilitadoDurante = longa.btnInterromper->isEnabled() && !longa.btnFechar->isEnabled();
        estagios << longa.pnlStatus0->text();
        longa.btnInterromper->face()->click();
    });
    longa.btnVisualizar->face()->click();
    EXPECT_TRUE(habilitadoDurante);
    // Exactly one stage is seen, so the interrupt took effect before the next stage began.
    EXPECT_EQ(estagios, QStringList{QStringLiteral("Gerando índice geral")});
    EXPECT_FALSE(longa.PaginaGerada());
    // After the interrupt, the parameter window is hidden.
    EXPECT_FALSE(longa.isVisible());
    EXPECT_EQ(testsupport::readFile(pagina), QByteArray("anterior"));
    EXPECT_TRUE(msgs.textos().isEmpty());
}

TEST_F(Janelas, ChamadaModo2MostraOResultado)
{
    TfnrvCPViewerDMPrincipal dm;
    bool mostrou = false;
    // The result window arrives as a modal. Its text is read and the window closed, so
    // ExecutaViewerCurriculo can return.
    testsupport::whenModal([&](QWidget* w) {
        auto* frm = qobject_cast<TfrmHtmlViewer*>(w);
        if (frm) {
            mostrou = frm->htmViewer->toPlainText().contains(QStringLiteral("Maria Clara da Silva"));
            testsupport::saveScreenshot(frm, QStringLiteral("viewer_resultado_modo2"));
        }
        w->close();
    });
    ExecutaViewerCurriculo(nullptr, parametros(2, true), dm);
    EXPECT_TRUE(mostrou);
    EXPECT_TRUE(QFile::exists(pagina));
    EXPECT_TRUE(msgs.textos().isEmpty());
    // No owner window is left registered once the call returns.
    EXPECT_EQ(plat::Application::ownerWindow(), nullptr);
}

TEST_F(Janelas, ChamadaModo1AbreAJanelaDeParametros)
{
    TfnrvCPViewerDMPrincipal dm;
    QString janelaVista, resultadoVisto;
    testsupport::whenModal([&](QWidget* w) {
        janelaVista = w->objectName();
        auto* p = qobject_cast<TfnrvCPViewerPrincipal*>(w);
        if (!p) {
            w->close();
            return;
        }
        p->btnVisualizar->face()->click();
        // The result window is caught by a second handler, registered from inside the first one.
        testsupport::whenModal([&](QWidget* r) {
            resultadoVisto = r->objectName();
            r->close();
        });
        p->btnFechar->face()->click();
    });
    ExecutaViewerCurriculo(nullptr, parametros(1, true), dm);
    EXPECT_EQ(janelaVista, QStringLiteral("fnrvCPViewerPrincipal"));
    EXPECT_EQ(resultadoVisto, QStringLiteral("frmHtmlViewer"));
    EXPECT_FALSE(dm.cdsPais.Active());   // "&Fechar" closed the tables
}

TEST_F(Janelas, ChamadaSemResultadoOuComModoDesconhecido)
{
    TfnrvCPViewerDMPrincipal dm;
    bool abriuJanela = false;
    testsupport::whenModal([&](QWidget* w) {
        abriuJanela = true;
        w->close();
    }, 300);
    ExecutaViewerCurriculo(nullptr, parametros(2, false), dm);
    EXPECT_TRUE(QFile::exists(pagina));
    // The page from the mode-2 run is removed, so the check after mode 7 shows that mode 7 wrote
    // nothing.
    QFile::remove(pagina);
    ExecutaViewerCurriculo(nullptr, parametros(7, true), dm);
    QTest::qWait(350);
    EXPECT_FALSE(abriuJanela);
    EXPECT_FALSE(QFile::exists(pagina));
    EXPECT_TRUE(msgs.textos().isEmpty());
}

TEST_F(Janelas, ChamadaComSessaoAusenteNaoAbreAJanela)
{
    TfnrvCPViewerDMPrincipal dm;
    TParametrosViewer p = parametros(2, true);
    // The session folder does not exist, so reading the session's tables fails.
    p.PastaSessao = dir.filePath(QStringLiteral("nao_existe/"));
    bool abriuJanela = false;
    testsupport::whenModal([&](QWidget* w) {
        abriuJanela = true;
        w->close();
    }, 300);
    ExecutaViewerCurriculo(nullptr, p, dm);
    QTest::qWait(350);
    EXPECT_FALSE(abriuJanela);
    // Two messages arrive in this order, one per missing .cds file, and no window opens.
    ASSERT_EQ(msgs.textos().size(), 2);
    EXPECT_TRUE(msgs.textos()[0].startsWith(QStringLiteral("Verifique se o arquivo Fl_Info_Gerais.cds")));
    EXPECT_TRUE(msgs.textos()[1].startsWith(QStringLiteral("Verifique se o arquivo En_Instituicao_Outra.cds")));
}

} // namespace
