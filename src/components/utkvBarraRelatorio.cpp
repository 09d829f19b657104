/*
 * Builds the report windows' button bar and runs their printing. CriaBarraRelatorio puts the two
 * buttons at the right of a fixed-height panel and connects their clicks to the caller's
 * callbacks. ImprimeRelatorio either paints straight onto the default printer or, when there is
 * none, on a PDF printer chosen through the print dialog.
 */
#include "components/utkvBarraRelatorio.h"
#include "components/utkvButton.h"
#include "components/utkvRecursos.h"

#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

TBarraRelatorio CriaBarraRelatorio(QWidget* dono, const QMargins& margens, std::function<void()> imprime,
                                   std::function<void()> fecha)
{
    TBarraRelatorio b;
    b.pnlBarraBotoes = new QWidget(dono);
    b.pnlBarraBotoes->setObjectName(QStringLiteral("pnlBarraBotoes"));
    b.pnlBarraBotoes->setFixedHeight(52);
    auto* barra = new QHBoxLayout(b.pnlBarraBotoes);
    barra->setContentsMargins(margens);
    barra->addStretch(1);
    b.btnImprimir = new TtkvButton(b.pnlBarraBotoes);
    b.btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    b.btnImprimir->setText(QStringLiteral("&Imprimir"));
    b.btnImprimir->setGlyph(RecursoImagem(QStringLiteral("btn_Imprimir")));
    b.btnImprimir->setDefault(true);
    // The callback is captured by value. An empty one makes the click do nothing, instead of
    // raising std::bad_function_call.
    b.btnImprimir->OnClick = [imprime](QObject*) { if (imprime) imprime(); };
    barra->addWidget(b.btnImprimir);
    b.btnConfirma = new TtkvButton(b.pnlBarraBotoes);
    b.btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    b.btnConfirma->setText(QStringLiteral("&Fechar"));
    b.btnConfirma->setGlyph(RecursoImagem(QStringLiteral("btn_OK")));
    b.btnConfirma->setNumGlyphs(2);
    b.btnConfirma->OnClick = [fecha](QObject*) { if (fecha) fecha(); };
    // The buttons size themselves to their captions; the layout keeps that size.
    for (TtkvButton* x : {b.btnImprimir, b.btnConfirma}) x->setFixedSize(std::max(50, x->width()), 46);
    barra->addWidget(b.btnConfirma);
    return b;
}

void ImprimeRelatorio(QWidget* dono, const std::function<void(QPrinter&)>& imprime, const QString& pdfSugerido,
                      const std::function<int(QPrintDialog&)>& executa)
{
    const QPrinterInfo padrao = QPrinterInfo::defaultPrinter();
    QPrinter impressora(QPrinter::HighResolution);
    // A configured default printer is used with no dialog at all: the report is painted at once
    // and the function returns.
    if (!padrao.isNull()) {
        impressora.setPrinterName(padrao.printerName());
        imprime(impressora);
        return;
    }
    // With no default printer the output is a PDF file, and only an accepted dialog paints; a
    // cancelled one prints nothing.
    impressora.setOutputFormat(QPrinter::PdfFormat);
    if (!pdfSugerido.isEmpty()) impressora.setOutputFileName(pdfSugerido);
    QPrintDialog dialogo(&impressora, dono);
    // A runner, when given, replaces exec() and must return the dialog's result code, because that
    // code is compared with QDialog::Accepted.
    const int resultado = executa ? executa(dialogo) : dialogo.exec();
    if (resultado == QDialog::Accepted) imprime(impressora);
}
