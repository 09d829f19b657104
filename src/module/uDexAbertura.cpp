/*
 * Builds the frameless opening window (a picture filling it, a caption label over the picture and
 * a progress bar) and runs creation steps behind it. CriaObjetosComAbertura shows the window,
 * starts the bar at 10 of 90, and for each step sets the caption, runs the step, lets pending
 * events be handled, adds 10 and calls the observer. The window is held by a unique_ptr, so it is
 * freed on return and also when a step throws.
 */
#include "module/uDexAbertura.h"
#include "components/utkvInterfaceVisual.h"
#include "environment/uDexGlobal.h"
#include "platform/Application.h"

#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <memory>

TfDexAbertura::TfDexAbertura(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fDexAbertura"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    setFont(f);
    // The fixed size equals the picture label's geometry, so the image covers the whole window.
    setFixedSize(402, 322);
    move(296, 141);
    imgAbertura = new QLabel(this);
    imgAbertura->setObjectName(QStringLiteral("imgAbertura"));
    imgAbertura->setGeometry(0, 0, 402, 322);
    imgAbertura->setScaledContents(true);
    lblProgressBar = new QLabel(this);
    lblProgressBar->setObjectName(QStringLiteral("lblProgressBar"));
    // A translucent background lets the caption be drawn over the picture without an opaque box.
    lblProgressBar->setAttribute(Qt::WA_TranslucentBackground);
    lblProgressBar->setGeometry(12, 277, 380, 14);
    prbProgresso = new QProgressBar(this);
    prbProgresso->setObjectName(QStringLiteral("prbProgresso"));
    prbProgresso->setGeometry(11, 293, 380, 16);
    prbProgresso->setTextVisible(false);
}

void TfDexAbertura::showEvent(QShowEvent* e)
{
    // A missing or unreadable picture leaves the image empty, without a message.
    QPixmap logo(Ambiente().pastaImagens + QStringLiteral("LogoAberturaDex.bmp"));
    if (!logo.isNull()) imgAbertura->setPixmap(logo);
    CentralizaJanela(this, 0, 0);
    QWidget::showEvent(e);
}

void CriaObjetosComAbertura(const std::vector<TEtapaCriacao>& etapas, const std::function<void(TfDexAbertura*)>& observador)
{
    auto janela = std::make_unique<TfDexAbertura>(qobject_cast<QWidget*>(plat::Application::ownerWindow()));
    janela->show();
    janela->prbProgresso->setValue(0);
    janela->lblProgressBar->clear();
    janela->prbProgresso->setMaximum(90);
    // The bar is reset to 0 and raised to 10 before any step runs. With the six steps the session
    // uses, it ends at 10 + 6 × 10 = 70 of 90. From the ninth step on, the value would pass 90;
    // QProgressBar ignores out-of-range values, so the bar stays full.
    janela->prbProgresso->setValue(janela->prbProgresso->value() + 10);
    for (const TEtapaCriacao& etapa : etapas) {
        janela->lblProgressBar->setText(etapa.legenda);
        etapa.cria();
        // The steps run on the window's own thread, so pending events such as repaints of the new
        // caption are handled here, between steps.
        plat::Application::processMessages();
        janela->prbProgresso->setValue(janela->prbProgresso->value() + 10);
        if (observador) observador(janela.get());
    }
}
