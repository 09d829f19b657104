/*
 * Builds the edit windows, which end only through their bar buttons. The constructor puts the tips
 * button in the bar's left group and Ca&ncelar and &Confirmar ahead of &Ajuda, each click routed
 * through TrataErros. On show, FormShow resets the keyword to the class name and posts message
 * 6124. event answers 6124 by running VerificaDicas, and 6125 by showing the tips button again.
 * Confirma and Cancela close the window with OK or Cancel, and descendants' click handlers call
 * them.
 */
#include "framework/uTelarAppEdicao.h"
#include "framework/uTelarDicas.h"
#include "components/utkvButton.h"
#include "components/utkvDialogs.h"
#include "platform/Application.h"

#include <QApplication>
#include <QToolButton>

TfTelarAppEdicao::TfTelarAppEdicao(QWidget* parent) : TfTelarAppBarraBotao(parent)
{
    DefineNomeClasse(QStringLiteral("TfTelarAppEdicao"));
    // No close box: the window ends through its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    setFont(f);
    setWindowTitle(QStringLiteral("-"));

    btnDicas = new QToolButton(pnlBarraBotoes);
    btnDicas->setObjectName(QStringLiteral("btnDicas"));
    btnDicas->setToolTip(QStringLiteral("Dicas"));
    btnDicas->setAutoRaise(true);
    // NoFocus keeps a click on the tips button from taking the focus away from the field being
    // edited.
    btnDicas->setFocusPolicy(Qt::NoFocus);
    btnDicas->setFixedSize(33, 35);
    btnDicas->setIcon(QIcon(GlyphFramework(QStringLiteral("btnDicas"))));
    InsereNaBarraEsquerda(btnDicas);
    connect(btnDicas, &QToolButton::clicked, this, [this] { TrataErros([this] { btnDicasClick(); }); });

    btnCancelar = CriaBotaoBarra(QStringLiteral("btnCancelar"), QStringLiteral("Ca&ncelar"), QStringLiteral("btn_Cancel"), 50);
    btnCancelar->OnClick = [this](QObject* s) { TrataErros([&] { btnCancelarClick(s); }); };
    // Cancelar goes in before Ajuda, then Confirma before Cancelar, so the right group reads
    // &Confirmar, Ca&ncelar, &Ajuda.
    InsereNaBarra(btnCancelar, btnAjuda);

    btnConfirma = CriaBotaoBarra(QStringLiteral("btnConfirma"), QStringLiteral("&Confirmar"), QStringLiteral("btn_OK"), 54);
    DefineTag(btnConfirma, 1);
    btnConfirma->OnClick = [this](QObject* s) { TrataErros([&] { btnConfirmaClick(s); }); };
    InsereNaBarra(btnConfirma, btnCancelar);
}

QString TfTelarAppEdicao::TextoPerguntaCancelar()
{
    return QStringLiteral("Tem certeza de que deseja cancelar?");
}

void TfTelarAppEdicao::FormShow()
{
    TfTelarAppBarraBotao::FormShow();
    // Every show replaces any keyword set earlier with the class name; VerificaDicas then looks up
    // the tips for it.
    DefinePalavraChave(NomeClasse());
    // Posted rather than called, so the tips check runs from the event loop once the show has
    // finished.
    PostaMensagem(this, kMsgVerificaDicas);
    if (QWidget* f = focusWidget()) f->setFocus(Qt::OtherFocusReason);
    AplicaVisual(this);
}

bool TfTelarAppEdicao::event(QEvent* e)
{
    // Both private messages are consumed here and never reach the base; every other event goes on
    // to TfTelarAppBarraBotao::event.
    if (e->type() == QEvent::Type(kMsgVerificaDicas)) {
        TrataErros([this] { VerificaDicas(); });
        return true;
    }
    if (e->type() == QEvent::Type(kMsgDicasFechada)) {
        btnDicas->setVisible(true);
        return true;
    }
    return TfTelarAppBarraBotao::event(e);
}

void TfTelarAppEdicao::VerificaDicas()
{
    if (ExisteDica(PalavraChave())) {
        // Hidden while the tip is on screen; the tips window's 6125 shows it again.
        btnDicas->setVisible(MostraDicas(PalavraChave(), this));
    } else {
        // With no tip for the current keyword, the keyword falls back to the class name, and the
        // button is shown only when the class itself has a tip.
        DefinePalavraChave(NomeClasse());
        btnDicas->setVisible(ExisteDica(NomeClasse()));
    }
}

void TfTelarAppEdicao::btnDicasClick()
{
    ForcaDicas();
    // Reposting 6124 makes the same check as on show run again.
    PostaMensagem(this, kMsgVerificaDicas);
}

void TfTelarAppEdicao::Confirma()
{
    // PostaMensagem skips a null receiver, so with no main window the window just closes with OK.
    PostaMensagem(qobject_cast<QObject*>(plat::Application::mainWindow()), kMsgJanelaConfirmada);
    FechaComResultado(mrOk);
}

bool TfTelarAppEdicao::Cancela()
{
    const QString texto = TextoPerguntaCancelar();
    // A question the user asked not to see again counts as answered: the window closes.
    if (!DSAIdentsGetState(QString(), texto)) {
        FechaComResultado(mrCancel);
        return true;
    }
    const int r = MensagemDlgDetalhes(texto, tmConfirmation, {bmYes, bmNo}, 0, QString(), true);
    // Only Yes cancels: No, Escape or the question's close box leave the edits in place.
    if (r != mrYes) return false;
    FechaComResultado(mrCancel);
    return true;
}

void TfTelarAppEdicao::btnConfirmaClick(QObject*)
{
    Confirma();
}

void TfTelarAppEdicao::btnCancelarClick(QObject*)
{
    Cancela();
}

TfTelarAppEdicaoAuxiliar::TfTelarAppEdicaoAuxiliar(QWidget* parent) : TfTelarAppEdicao(parent)
{
    DefineNomeClasse(QStringLiteral("TfTelarAppEdicaoAuxiliar"));
    // The 40 pixels is only a minimum: AjustaBotaoBarra still widens the button when "&Confirmar"
    // measures more than 36 pixels.
    AjustaBotaoBarra(btnConfirma, 40);
}
