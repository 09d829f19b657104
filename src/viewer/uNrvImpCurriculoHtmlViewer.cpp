#include "viewer/uNrvImpCurriculoHtmlViewer.h"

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
#include <QPrinterInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A small printer drawn for the glyph of "&Imprimir".
QPixmap glyphImpressora()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(150, 150, 160));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
    p.setPen(QColor(0, 140, 0));
    p.drawPoint(QPointF(12.5, 8.5));
    return pm;
}

} // namespace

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

    pnlBarraBotoes = new QWidget(this);
    pnlBarraBotoes->setObjectName(QStringLiteral("pnlBarraBotoes"));
    pnlBarraBotoes->setFixedHeight(52);
    auto* barra = new QHBoxLayout(pnlBarraBotoes);
    barra->setContentsMargins(6, 2, 10, 2);
    barra->addStretch(1);
    btnImprimir = new TtkvButton(pnlBarraBotoes);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setText(QStringLiteral("&Imprimir"));
    btnImprimir->setGlyph(glyphImpressora());
    btnImprimir->setDefault(true);
    btnImprimir->OnClick = [this](QObject*) { ImprimeClique(); };
    barra->addWidget(btnImprimir);
    btnConfirma = new TtkvButton(pnlBarraBotoes);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnConfirma->setText(QStringLiteral("&Fechar"));
    btnConfirma->setGlyph(RecursoImagem(QStringLiteral("btn_OK")));
    btnConfirma->setNumGlyphs(2);
    btnConfirma->OnClick = [this](QObject*) { close(); };
    // The buttons size themselves to their captions; the layout keeps that size.
    for (TtkvButton* b : {btnImprimir, btnConfirma}) b->setFixedSize(std::max(50, b->width()), 46);
    barra->addWidget(btnConfirma);
    layout->addWidget(pnlBarraBotoes);
}

TfrmHtmlViewer::~TfrmHtmlViewer() = default;

void TfrmHtmlViewer::CarregaArquivo(const QString& Caminho)
{
    m_caminho = Caminho;
    htmViewer->setHtml(LePaginaParaQt(Caminho));
}

void TfrmHtmlViewer::Imprime(QPrinter& impressora)
{
    plat::HourGlass ampulheta;
    impressora.setDocName(windowTitle());
    ImprimeDocumento(*htmViewer->document(), impressora);
}

void TfrmHtmlViewer::ImprimeClique()
{
    const QPrinterInfo padrao = QPrinterInfo::defaultPrinter();
    QPrinter impressora(QPrinter::HighResolution);
    if (!padrao.isNull()) {
        impressora.setPrinterName(padrao.printerName());
        Imprime(impressora);
        return;
    }
    // No printer is configured: offer the dialog's PDF output rather than printing nowhere.
    impressora.setOutputFormat(QPrinter::PdfFormat);
    const QFileInfo pagina(m_caminho);
    impressora.setOutputFileName(m_caminho.isEmpty()
                                     ? QStringLiteral("Visualizador.pdf")
                                     : pagina.absolutePath() + QLatin1Char('/') + pagina.completeBaseName()
                                           + QStringLiteral(".pdf"));
    QPrintDialog dialogo(&impressora, this);
    dialogo.setObjectName(QStringLiteral("dlgImpressao"));
    ++m_janelasProprias;
    const int resultado = dialogo.exec();
    --m_janelasProprias;
    if (resultado == QDialog::Accepted) Imprime(impressora);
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
        if (btnImprimir->Default() && btnImprimir->isEnabled()) {
            btnImprimir->press();
            e->accept();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}
