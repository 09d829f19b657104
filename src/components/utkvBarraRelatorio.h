#pragma once
// The button bar of the report windows (the export's error report and the viewer's page):
// "&Imprimir" as the default button and "&Fechar", at the right.
#include <QMargins>
#include <QString>
#include <functional>

class QPrintDialog;
class QPrinter;
class QWidget;
class TtkvButton;

struct TBarraRelatorio {
    QWidget* pnlBarraBotoes = nullptr;
    TtkvButton* btnImprimir = nullptr;
    TtkvButton* btnConfirma = nullptr;   // "&Fechar"
};

TBarraRelatorio CriaBarraRelatorio(QWidget* dono, const QMargins& margens, std::function<void()> imprime,
                                   std::function<void()> fecha);

// "&Imprimir" of a report window: straight to the default printer; with no printer
// configured, the print dialog set to PDF output (suggesting `pdfSugerido` when given), so a
// click never prints nowhere. `imprime` paints on the printer; `executa` runs the dialog
// (by default exec()) for windows that must know their own dialogs are open.
void ImprimeRelatorio(QWidget* dono, const std::function<void(QPrinter&)>& imprime,
                      const QString& pdfSugerido = {},
                      const std::function<int(QPrintDialog&)>& executa = {});
