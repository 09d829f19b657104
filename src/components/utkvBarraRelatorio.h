#pragma once
// The button bar of the report windows (the export's error report and the viewer's page):
// "&Imprimir" as the default button and "&Fechar", at the right.
#include <QMargins>
#include <functional>

class QWidget;
class TtkvButton;

struct TBarraRelatorio {
    QWidget* pnlBarraBotoes = nullptr;
    TtkvButton* btnImprimir = nullptr;
    TtkvButton* btnConfirma = nullptr;   // "&Fechar"
};

TBarraRelatorio CriaBarraRelatorio(QWidget* dono, const QMargins& margens, std::function<void()> imprime,
                                   std::function<void()> fecha);
