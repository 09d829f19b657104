/*
 * Shows a report page file in a maximised window with a report bar whose buttons print and
 * confirm. CarregaArquivo remembers the path and displays the repaired page. Printing goes through
 * ImprimeRelatorio with Imprime as the printing callback and a PDF name derived from the path. A
 * counter of the window's own dialogs and a flag let changeEvent tell a real activation from focus
 * coming back after its own message or print dialog closes. A real activation with no file loaded
 * warns that the file was not found.
 */
#include "viewer/uNrvImpCurriculoHtmlViewer.h"
#include "components/utkvBarraRelatorio.h"

#include "components/utkvButton.h"
#include "components/utkvDialogs.h"
#include "components/utkvRecursos.h"
#include "platform/Application.h"
#include "viewer/uNrvDocumentoPagina.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

TfrmHtmlViewer::TfrmHtmlViewer(QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmHtmlViewer"));
    setWindowTitle(QStringLiteral("Dados do arquivo entregue pelo Professor"));
    QFont fonte(QStringLiteral("MS Sans Serif"));
    fonte.setPointSize(8);
    setFont(fonte);
    resize(800, 600);
    setWindowState(Qt::WindowMaximized);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    htmViewer = new QTextBrowser(this);
    htmViewer->setObjectName(QStringLiteral("htmViewer"));
    htmViewer->setOpenLinks(true);
    htmViewer->setOpenExternalLinks(false);
    htmViewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    htmViewer->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    htmViewer->setTextInteractionFlags(Qt::TextBrowserInteraction);
    htmViewer->document()->setDefaultFont(QFont(QStringLiteral("Times New Roman")));
    layout->addWidget(htmViewer, 1);

    // The bar's print button calls ImprimeClique and its confirm button closes the window.
    const TBarraRelatorio barra = CriaBarraRelatorio(this, QMargins(6, 2, 10, 2), [this] { ImprimeClique(); },
                                                     [this] { close(); });
    pnlBarraBotoes = barra.pnlBarraBotoes;
    btnImprimir = barra.btnImprimir;
    btnConfirma = barra.btnConfirma;
    layout->addWidget(pnlBarraBotoes);
}

TfrmHtmlViewer::~TfrmHtmlViewer() = default;

void TfrmHtmlViewer::CarregaArquivo(const QString& Caminho)
{
    // The path is stored before reading, so m_caminho is set even when LePaginaParaQt throws.
    m_caminho = Caminho;
    htmViewer->setHtml(LePaginaParaQt(Caminho));
}

void TfrmHtmlViewer::Imprime(QPrinter& impressora)
{
    // The busy cursor lasts for the whole print, until this object goes out of scope.
    plat::HourGlass ampulheta;
    impressora.setDocName(windowTitle());
    ImprimeDocumento(*htmViewer->document(), impressora);
}

void TfrmHtmlViewer::ImprimeClique()
{
    const QFileInfo pagina(m_caminho);
    // For example, "/s/pagina.htm" suggests "/s/pagina.pdf"; completeBaseName keeps "a.b" from
    // "a.b.htm".
    const QString pdf = m_caminho.isEmpty() ? QStringLiteral("Visualizador.pdf")
                                            : pagina.absolutePath() + QLatin1Char('/') + pagina.completeBaseName()
                                                  + QStringLiteral(".pdf");
    ImprimeRelatorio(
        this, [this](QPrinter& impressora) { Imprime(impressora); }, pdf,
        [this](QPrintDialog& dialogo) {
            dialogo.setObjectName(QStringLiteral("dlgImpressao"));
            // The counter is raised for the length of exec so activation changes caused by the
            // dialog are not taken as new activations.
            ++m_janelasProprias;
            const int resultado = dialogo.exec();
            --m_janelasProprias;
            return resultado;
        });
}

void TfrmHtmlViewer::avisaSemArquivo()
{
    ++m_janelasProprias;
    MostraMensagem(QStringLiteral("Arquivo de visualização não encontrado !"));
    --m_janelasProprias;
}

void TfrmHtmlViewer::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() != QEvent::ActivationChange) return;
    if (!isActiveWindow()) {
        // Losing the focus to our own message or dialog is no new activation when it closes.
        if (m_janelasProprias > 0) m_ignoraProximaAtivacao = true;
        return;
    }
    // A skipped activation clears the flag, so only the one activation after the dialog is
    // ignored.
    if (m_ignoraProximaAtivacao || m_janelasProprias > 0) {
        m_ignoraProximaAtivacao = false;
        return;
    }
    if (m_caminho.isEmpty()) avisaSemArquivo();
}

void TfrmHtmlViewer::keyPressEvent(QKeyEvent* e)
{
    // "&Imprimir" is the default button: Enter anywhere outside the buttons prints.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !e->isAutoRepeat()
        && !(e->modifiers() & Qt::AltModifier)) {
        // The print button is pressed only when it is the default button and enabled; otherwise
        // the key gets the dialog's usual handling.
        if (btnImprimir->Default() && btnImprimir->isEnabled()) {
            btnImprimir->press();
            e->accept();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}
