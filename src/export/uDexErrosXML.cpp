/*
 * Builds and shows the modal report of an XML export run that found errors. The constructor lays
 * out a text browser above a report button bar and seeds the HTML with the report header. Entries
 * are then appended as raw HTML, and the first show appends the footer and loads the whole text
 * into the browser. MostraErrosXML builds the window on the stack, feeds it a result's entries and
 * runs it modally. InstalaJanelaErrosXML registers that function as the presenter the export
 * driver calls.
 */
#include "export/uDexErrosXML.h"
#include "components/utkvBarraRelatorio.h"

#include "components/utkvButton.h"
#include "components/utkvRecursos.h"
#include "platform/Application.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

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
    // Links in the report must not navigate, because navigation would replace the report's text in
    // the browser.
    textoErroXML->setOpenLinks(false);
    textoErroXML->document()->setDefaultFont(QFont(QStringLiteral("Times New Roman")));
    layout->addWidget(textoErroXML, 1);

    const TBarraRelatorio barra = CriaBarraRelatorio(this, QMargins(8, 2, 8, 2), [this] { btnImprimirClick(); },
                                                     [this] { btnConfirmaClick(); });
    pnlBarraBotoes = barra.pnlBarraBotoes;
    btnImprimir = barra.btnImprimir;
    btnConfirma = barra.btnConfirma;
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
    // The footer goes in once, so hiding and showing the window again does not repeat it. Text
    // appended after the first show lands after the footer.
    if (!m_fechado) {
        m_texto += RodapeRelatorioErrosXML();
        m_fechado = true;
    }
    // The whole text is reloaded on every show, so entries added since the last show appear.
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
    // A range of 0 to 0 means no range is set.
    impressora.setFromTo(0, 0);   // every page
    textoErroXML->document()->print(&impressora);
}

void TfDexErrosXML::btnImprimirClick()
{
    ImprimeRelatorio(this, [this](QPrinter& impressora) { Imprime(impressora); });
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
    // The window lives on the stack, so it is released when exec returns and the function ends.
    TfDexErrosXML janela(dono);
    janela.AdicionaLinhaErroXML(resultado.entradas);
    janela.exec();
}

void InstalaJanelaErrosXML()
{
    DefineApresentadorErrosXML(&MostraErrosXML);
}
