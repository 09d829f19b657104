/*
 * Sends a file by e-mail through a fixed-size modal dialog. EnviaArquivoCorreio loads the stored
 * mail data for the recipient, fills the fields, runs the dialog and stores the mail data again,
 * whether exec returns or throws. Confirming remembers the typed fields, checks the recipient and
 * sender, and starts the asynchronous TDexEnvioCorreio. Its Concluido signal leads to
 * envioConcluido, which accepts on success or shows the error and leaves the dialog open.
 * Cancelling or destroying the dialog during a send disconnects that signal and cancels the send.
 * Port and timeouts come from the shared ConfiguracaoSmtpPadrao object.
 */
#include "mail/uDexEnvioMensagem.h"

#include "components/utkvButton.h"
#include "components/utkvDialogs.h"
#include "components/utkvRecursos.h"
#include "mail/uDexEnvioMensagemDados.h"
#include "platform/Application.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TDexClienteSmtp& ConfiguracaoSmtpPadrao()
{
    // A function-local static: one instance for the whole process, built on the first call.
    static TDexClienteSmtp c;
    return c;
}

namespace {

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, QWidget* campo)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setBuddy(campo);
    return l;
}

QLineEdit* campo(QWidget* pai, const char* nome, bool editavel)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(!editavel);
    if (!editavel) {
        // Read-only fields look like labels with a frame, as the professor cannot change them.
        QPalette p = e->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Window));
        e->setPalette(p);
        // With ClickFocus, a read-only field is left out of the Tab chain but can still be clicked
        // to select its text.
        e->setFocusPolicy(Qt::ClickFocus);
    }
    return e;
}

// The circular button has no size of its own for a layout: face above, caption below.
void ajustaBotao(TtkvButton* b)
{
    QString visivel = b->Text();
    visivel.remove(QLatin1Char('&'));
    // The width is at least 60, or the caption's width without its '&' plus 6 pixels; a caption 80
    // pixels wide gives 86 x 48.
    b->setFixedSize(std::max(60, b->legenda()->fontMetrics().horizontalAdvance(visivel) + 6), 48);
}

} // namespace

TfDexEnvioMensagem::TfDexEnvioMensagem(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      NMSMTPPosGraduacao(ConfiguracaoSmtpPadrao())
{
    // Window scripts find this dialog by its objectName.
    setObjectName(QStringLiteral("fDexEnvioMensagem"));
    setWindowTitle(QStringLiteral("Envio de correio eletrônico"));
    QFont fonte(QStringLiteral("MS Sans Serif"));
    fonte.setPointSize(8);
    setFont(fonte);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* corpo = new QWidget(this);
    auto* grade = new QGridLayout(corpo);
    grade->setContentsMargins(10, 10, 10, 6);
    grade->setHorizontalSpacing(8);
    grade->setVerticalSpacing(5);

    edtDe = campo(corpo, "edtDe", false);
    edtSmtp = campo(corpo, "edtSmtp", true);
    edtPara = campo(corpo, "edtPara", true);
    edtNomeUsuario = campo(corpo, "edtNomeUsuario", true);
    edtAssunto = campo(corpo, "edtAssunto", false);
    edtAnexo = campo(corpo, "edtAnexo", false);
    mmoTexto = new QPlainTextEdit(corpo);
    mmoTexto->setObjectName(QStringLiteral("mmoTexto"));
    // Tab leaves the memo instead of inserting a tab character.
    mmoTexto->setTabChangesFocus(true);

    lblDe = rotulo(corpo, "lblDe", QStringLiteral("Endereço de e-mail"), edtDe);
    lblSmtp = rotulo(corpo, "lblSmtp", QStringLiteral("Servidor de e-mail de saida (SMTP)"), edtSmtp);
    lblPara = rotulo(corpo, "lblPara", QStringLiteral("Destinatário"), edtPara);
    lblNomeUsuario = rotulo(corpo, "lblNomeUsuario", QStringLiteral("Nome de usuário"), edtNomeUsuario);
    lblAssunto = rotulo(corpo, "lblAssunto", QStringLiteral("Assunto"), edtAssunto);
    lblAnexo = rotulo(corpo, "lblAnexo", QStringLiteral("Anexo"), edtAnexo);
    lblTexto = rotulo(corpo, "lblTexto", QStringLiteral("Texto"), mmoTexto);

    int linha = 0;
    // The six label and field pairs fill rows 0 to 5; the memo takes row 6, which alone stretches
    // vertically.
    for (auto [l, e] : {std::pair<QLabel*, QWidget*>{lblDe, edtDe}, {lblSmtp, edtSmtp}, {lblPara, edtPara},
                        {lblNomeUsuario, edtNomeUsuario}, {lblAssunto, edtAssunto}, {lblAnexo, edtAnexo}}) {
        grade->addWidget(l, linha, 0);
        grade->addWidget(e, linha, 1);
        ++linha;
    }
    grade->addWidget(lblTexto, linha, 0, Qt::AlignTop);
    grade->addWidget(mmoTexto, linha, 1);
    grade->setColumnStretch(1, 1);
    grade->setRowStretch(linha, 1);
    layout->addWidget(corpo, 1);

    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("pnlBarraBotoes"));
    barra->setFixedHeight(56);
    auto* botoes = new QHBoxLayout(barra);
    botoes->setContentsMargins(10, 2, 10, 4);
    lblSituacao = new QLabel(barra);
    lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
    botoes->addWidget(lblSituacao, 1);

    btnConfirmar = new TtkvButton(barra);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnConfirmar->setText(QStringLiteral("&Enviar arquivo"));
    btnConfirmar->setRaioBotao(30);
    btnConfirmar->setGlyph(RecursoImagem(QStringLiteral("btn_OK")));
    // Enter is also routed to btnConfirmarClick by keyPressEvent.
    btnConfirmar->setDefault(true);
    btnConfirmar->OnClick = [this](QObject*) { btnConfirmarClick(); };
    ajustaBotao(btnConfirmar);
    botoes->addWidget(btnConfirmar);

    btnCancelar = new TtkvButton(barra);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setText(QStringLiteral("Ca&ncelar"));
    btnCancelar->setRaioBotao(30);
    btnCancelar->setGlyph(RecursoImagem(QStringLiteral("btn_Cancel")));
    btnCancelar->OnClick = [this](QObject*) { reject(); };
    ajustaBotao(btnCancelar);
    botoes->addWidget(btnCancelar);
    layout->addWidget(barra);

    // The Tab chain only links the editable fields: recipient, server, user name, then the memo.
    setTabOrder(edtPara, edtSmtp);
    setTabOrder(edtSmtp, edtNomeUsuario);
    setTabOrder(edtNomeUsuario, mmoTexto);

    // The sender is a child of the dialog; the destructor and reject disconnect it before
    // cancelling.
    m_envio = new TDexEnvioCorreio(this);
    connect(m_envio, &TDexEnvioCorreio::Concluido, this, &TfDexEnvioMensagem::envioConcluido);

    // A fixed dialog border.
    setFixedSize(480, 390);
}

TfDexEnvioMensagem::~TfDexEnvioMensagem()
{
    // A send still running is stopped; its result is no longer wanted.
    disconnect(m_envio, nullptr, this, nullptr);
    // The disconnect comes first, so no Concluido after this point reaches envioConcluido on a
    // dialog being destroyed.
    m_envio->Cancela();
}

bool TfDexEnvioMensagem::Enviando() const { return m_envio->EmAndamento(); }

TDexMensagemCorreio TfDexEnvioMensagem::Mensagem() const
{
    TDexMensagemCorreio m;
    m.Servidor = edtSmtp->text();
    // Servidor and Porta get their defaults first, from the field and the shared configuration,
    // and are then handed to SeparaServidorPorta.
    m.Porta = NMSMTPPosGraduacao.Porta;
    // A server typed with its port ("smtp.exemplo.br:587") is reached on that port.
    SeparaServidorPorta(edtSmtp->text(), m.Servidor, m.Porta);
    m.NomeUsuario = edtNomeUsuario->text();
    m.Para = edtPara->text();
    m.De = edtDe->text();
    // The sender always gets a copy.
    m.CopiaRemetente = true;
    m.Assunto = edtAssunto->text();
    m.Texto = mmoTexto->toPlainText();
    m.Anexo = edtAnexo->text();
    m.TempoConexaoMs = NMSMTPPosGraduacao.TempoConexaoMs;
    m.TempoTotalMs = NMSMTPPosGraduacao.TempoTotalMs;
    return m;
}

void TfDexEnvioMensagem::EnviaArquivoCorreio(const QString& Para, const QString& De, const QString& Assunto,
                                             const QString& Anexo)
{
    // The recipient argument is only a lookup key; the shown recipient, host and user come from
    // the loaded data.
    const TDexDadosCorreio dados = CarregaDadosCorreio(Para);
    try {
        // If the owner is not a widget, qobject_cast yields null and the dialog has no parent.
        TfDexEnvioMensagem dlg(qobject_cast<QWidget*>(plat::Application::ownerWindow()));
        dlg.edtPara->setText(dados.Para);
        dlg.edtDe->setText(De);
        dlg.edtSmtp->setText(dados.Host);
        dlg.edtNomeUsuario->setText(dados.UserId);
        dlg.edtAnexo->setText(Anexo);
        dlg.edtAssunto->setText(Assunto);
        // The attachment path also starts the message body.
        dlg.mmoTexto->appendPlainText(Anexo);
        dlg.exec();
    } catch (...) {
        // The mail data is stored even when the dialog throws, and then the exception goes on.
        GravaDadosCorreio();
        throw;
    }
    GravaDadosCorreio();
}

void TfDexEnvioMensagem::btnConfirmarClick()
{
    // A second confirm by button or Enter during a send is ignored.
    if (Enviando()) return;
    // Kept before any check, so a refused or failed send keeps what was typed.
    LembraDadosCorreio(edtPara->text(), edtSmtp->text(), edtNomeUsuario->text());
    if (edtPara->text().isEmpty()) {
        MostraMensagem(QStringLiteral("Falta preencher o campo do destinatário"));
        edtPara->setFocus();
        return;
    }
    if (edtDe->text().isEmpty()) {
        MostraMensagem(QStringLiteral("Falta preencher o campo do remetente"));
        // There is no focus move here because the sender field is read-only.
        return;
    }
    // When Inicia refuses, the dialog stays as it was, with no busy state.
    if (!m_envio->Inicia(Mensagem())) return;
    mostraEnviando(true);
}

void TfDexEnvioMensagem::envioConcluido(bool sucesso, const QString& erro)
{
    // The busy state is cleared before accepting or showing the error box.
    mostraEnviando(false);
    if (sucesso) {
        accept();
    } else {
        // The standard error box, with the server's own reply; the dialog stays as it was.
        MensagemDlg(erro, tmError, {bmOK}, 0);
    }
    // Emitted on success and on failure, after accept or after the error box closes.
    emit EnvioTerminado(sucesso, erro);
}

void TfDexEnvioMensagem::mostraEnviando(bool enviando)
{
    // Only Confirm is disabled, so Cancel stays usable to stop a running send.
    btnConfirmar->setButtonEnabled(!enviando);
    lblSituacao->setText(enviando ? QStringLiteral("Enviando o arquivo para %1...").arg(edtSmtp->text()) : QString());
    if (enviando) setCursor(Qt::BusyCursor);
    else unsetCursor();
}

void TfDexEnvioMensagem::reject()
{
    // The connection is restored only if the send ends within 3000 ms; otherwise it stays off, so
    // a late Concluido is not handled here.
    if (Enviando()) {
        disconnect(m_envio, nullptr, this, nullptr);
        m_envio->Cancela();
        // A cancelled send ends within a fraction of a second; its failure is not shown.
        if (m_envio->Aguarda(3000))
            connect(m_envio, &TDexEnvioCorreio::Concluido, this, &TfDexEnvioMensagem::envioConcluido);
        mostraEnviando(false);
    }
    // Esc and the close button also come here through QDialog.
    QDialog::reject();
}

void TfDexEnvioMensagem::keyPressEvent(QKeyEvent* e)
{
    // "&Enviar arquivo" is the default button.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        // Only an unmodified Return or Enter that reaches the dialog confirms; other keys get
        // QDialog's handling.
        btnConfirmarClick();
        return;
    }
    QDialog::keyPressEvent(e);
}
