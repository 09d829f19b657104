#include "export/uDexErrosXML.h"

#include "components/utkvButton.h"
#include "components/utkvRecursos.h"
#include "platform/Application.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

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

TfDexErrosXML::TfDexErrosXML(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fDexErrosXML"));
    setWindowTitle(QStringLiteral("Erros no arquivo XML"));
    QFont fonte(QStringLiteral("MS Sans Serif"));
    fonte.setPointSize(8);
    setFont(fonte);
    resize(586, 402);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    textoErroXML = new QTextBrowser(this);
    textoErroXML->setObjectName(QStringLiteral("textoErroXML"));
    textoErroXML->setOpenLinks(false);
    textoErroXML->document()->setDefaultFont(QFont(QStringLiteral("Times New Roman")));
    layout->addWidget(textoErroXML, 1);

    pnlBarraBotoes = new QWidget(this);
    pnlBarraBotoes->setObjectName(QStringLiteral("pnlBarraBotoes"));
    pnlBarraBotoes->setFixedHeight(52);
    auto* barra = new QHBoxLayout(pnlBarraBotoes);
    barra->setContentsMargins(8, 2, 8, 2);
    barra->addStretch(1);

    btnImprimir = new TtkvButton(pnlBarraBotoes);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setText(QStringLiteral("&Imprimir"));
    btnImprimir->setGlyph(glyphImpressora());
    btnImprimir->setDefault(true);
    btnImprimir->OnClick = [this](QObject*) { btnImprimirClick(); };
    barra->addWidget(btnImprimir);

    btnConfirma = new TtkvButton(pnlBarraBotoes);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnConfirma->setText(QStringLiteral("&Fechar"));
    btnConfirma->setGlyph(RecursoImagem(QStringLiteral("btn_OK")));
    btnConfirma->setNumGlyphs(2);
    btnConfirma->OnClick = [this](QObject*) { btnConfirmaClick(); };
    // The buttons size themselves to their captions; the layout keeps that size.
    for (TtkvButton* b : {btnImprimir, btnConfirma}) b->setFixedSize(std::max(50, b->width()), 46);
    barra->addWidget(btnConfirma);
    layout->addWidget(pnlBarraBotoes);

    // The report starts with its explanation; the entries follow as the run finds them.
    m_texto = CabecalhoRelatorioErrosXML();
}

QString TfDexErrosXML::AdicionaLinhaErroXML(const QString& linha)
{
    m_texto += linha;
    return m_texto;
}

void TfDexErrosXML::showEvent(QShowEvent* e)
{
    if (!m_fechado) {
        m_texto += RodapeRelatorioErrosXML();
        m_fechado = true;
    }
    textoErroXML->setHtml(m_texto);
    QDialog::showEvent(e);
}

void TfDexErrosXML::keyPressEvent(QKeyEvent* e)
{
    // "&Imprimir" is the default button.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        btnImprimirClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfDexErrosXML::Imprime(QPrinter& impressora)
{
    impressora.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    impressora.setFromTo(0, 0);   // every page
    textoErroXML->document()->print(&impressora);
}

void TfDexErrosXML::btnImprimirClick()
{
    const QPrinterInfo padrao = QPrinterInfo::defaultPrinter();
    QPrinter impressora(QPrinter::HighResolution);
    if (!padrao.isNull()) {
        impressora.setPrinterName(padrao.printerName());
        Imprime(impressora);
        return;
    }
    // No printer is configured: the print dialog offers its PDF output instead.
    impressora.setOutputFormat(QPrinter::PdfFormat);
    QPrintDialog dialogo(&impressora, this);
    if (dialogo.exec() == QDialog::Accepted) Imprime(impressora);
}

void TfDexErrosXML::btnConfirmaClick()
{
    accept();
}

void MostraErrosXML(const TResultadoExportacaoXML& resultado)
{
    // Owned by the window that plays the main window (else the host's), so it shows over it.
    QWidget* dono = qobject_cast<QWidget*>(plat::Application::mainWindow());
    if (!dono) dono = qobject_cast<QWidget*>(plat::Application::ownerWindow());
    TfDexErrosXML janela(dono);
    janela.AdicionaLinhaErroXML(resultado.entradas);
    janela.exec();
}

void InstalaJanelaErrosXML()
{
    DefineApresentadorErrosXML(&MostraErrosXML);
}
