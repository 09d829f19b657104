/*
 * Builds the Qt progress dialog that AbreJanelaEvolucao returns to the factory of utkvEvolucao.
 * The constructor disables every other visible, enabled top-level window and remembers the active
 * one. It then lays out a message label, either an animation (maximo of zero or less) or a bar
 * from 0 to maximo, and a status bar. reabilita undoes the disabling once, from the destructor or
 * when construction throws. Key and close events are ignored, so only deleting the object closes
 * the window.
 */
#include "components/utkvEvolucaoForm.h"
#include "platform/Application.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>

TftkvEvolucaoJanela::TftkvEvolucaoJanela(const QString& mensagem, const QString& status, int maximo, int animacao)
    : QDialog(qobject_cast<QWidget*>(plat::Application::ownerWindow())), m_maximo(maximo)
{
    setObjectName(QStringLiteral("ftkvEvolucao"));
    // CustomizeWindowHint with only a title hint leaves the frame without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Processando"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    setFont(f);
    setFixedSize(290, 95);

    // Mouse capture and drags of the window underneath end before this one opens.
    if (QWidget* g = QWidget::mouseGrabber()) g->releaseMouse();
    m_ativaAntes = QApplication::activeWindow();
    // Each disabled window is held by QPointer, so a window deleted while the dialog is open is
    // skipped when re-enabling.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible() && w->isEnabled()) {
            w->setEnabled(false);
            m_desabilitadas << w;
        }
    }
    try {
        m_mensagem = new QLabel(mensagem, this);
        m_mensagem->setObjectName(QStringLiteral("lblMensagem"));
        m_mensagem->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        m_mensagem->setGeometry(2, 4, 286, 16);
        // A maximum of zero or less means the length is unknown, so an animation is shown instead
        // of a bar.
        if (maximo <= 0) {
            m_animacao = new QLabel(this);
            m_animacao->setObjectName(QStringLiteral("aniEvolucao"));
            m_animacao->setGeometry(0, 20, 289, 52);
            m_animacao->setAlignment(Qt::AlignCenter);
            const QString arquivo = PastaAnimacoes() + ArquivoAnimacao(animacao);
            // An empty slot, a missing file or an invalid movie hides the label, leaving only the
            // message and the status.
            if (!ArquivoAnimacao(animacao).isEmpty() && QFile::exists(arquivo)) {
                m_filme = new QMovie(arquivo, QByteArray(), this);
                if (m_filme->isValid()) {
                    m_animacao->setMovie(m_filme);
                    m_filme->start();
                } else {
                    m_animacao->hide();
                }
            } else {
                m_animacao->hide();
            }
        } else {
            m_barra = new QProgressBar(this);
            m_barra->setObjectName(QStringLiteral("prbEvolucao"));
            m_barra->setGeometry(5, 36, 279, 16);
            m_barra->setRange(0, maximo);
            m_barra->setValue(0);
            m_barra->setTextVisible(false);
        }
        m_status = new QStatusBar(this);
        m_status->setObjectName(QStringLiteral("stbStatus"));
        m_status->setSizeGripEnabled(false);
        m_status->setGeometry(0, 74, 290, 19);
        m_status->showMessage(status);
        if (QScreen* s = QGuiApplication::primaryScreen())
            move(s->geometry().center() - rect().center());
        show();
        raise();
        activateWindow();
    } catch (...) {
        // The destructor does not run when the constructor throws, so the disabled windows are
        // re-enabled here before rethrowing.
        reabilita();
        throw;
    }
}

TftkvEvolucaoJanela::~TftkvEvolucaoJanela()
{
    reabilita();
}

void TftkvEvolucaoJanela::reabilita()
{
    // The flag makes every call after the first return at once.
    if (m_reabilitado) return;
    m_reabilitado = true;
    hide();
    for (const QPointer<QWidget>& w : m_desabilitadas)
        if (w) w->setEnabled(true);
    m_desabilitadas.clear();
    // Activation and focus return to the window that was active before the dialog opened, if it
    // still exists.
    if (m_ativaAntes) {
        m_ativaAntes->activateWindow();
        if (QWidget* foco = m_ativaAntes->focusWidget()) foco->setFocus();
    }
}

void TftkvEvolucaoJanela::keyPressEvent(QKeyEvent* e)
{
    e->ignore(); // the window cannot be closed by the keyboard; the caller closes it
}

void TftkvEvolucaoJanela::closeEvent(QCloseEvent* e)
{
    e->ignore();
}

void TftkvEvolucaoJanela::defineMensagem(const QString& texto) { m_mensagem->setText(texto); }
void TftkvEvolucaoJanela::defineStatus(const QString& texto) { m_status->showMessage(texto); }
void TftkvEvolucaoJanela::definePosicao(int valor)
{
    // In animation mode there is no bar, so the value is dropped and posicao reports 0.
    if (m_barra) m_barra->setValue(valor);
}
QString TftkvEvolucaoJanela::mensagem() const { return m_mensagem->text(); }
QString TftkvEvolucaoJanela::status() const { return m_status->currentMessage(); }
int TftkvEvolucaoJanela::posicao() const { return m_barra ? m_barra->value() : 0; }

std::unique_ptr<TftkvEvolucao> AbreJanelaEvolucao(const QString& mensagem, const QString& status, int maximo, int animacao)
{
    return std::make_unique<TftkvEvolucaoJanela>(mensagem, status, maximo, animacao);
}
