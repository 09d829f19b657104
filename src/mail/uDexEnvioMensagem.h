#pragma once
// TfDexEnvioMensagem: the dialog that sends the generated file by e-mail to the programme's
// coordinator. The professor gives the recipient, the outgoing server and a user name (all
// three remembered per programme); the message carries the file as attachment and a blind
// copy goes to the sender.
//
// The send runs on a worker thread (TDexEnvioCorreio): the dialog keeps painting and
// answering while the server is contacted, a second click cannot send twice, and a failure
// is shown with the server's own reply while every field stays as the professor left it.
#include "mail/uDexEnvioMensagemSmtp.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TtkvButton;

// Settings of the SMTP client: port 25, no authentication; the host comes from the dialog
// at send time. Each new dialog takes a copy of ConfiguracaoSmtpPadrao().
struct TDexClienteSmtp {
    int Porta = kPortaSmtpPadrao;
    int TempoConexaoMs = 30000;
    int TempoTotalMs = 300000;
};
TDexClienteSmtp& ConfiguracaoSmtpPadrao();

class TfDexEnvioMensagem : public QDialog {
    Q_OBJECT
public:
    explicit TfDexEnvioMensagem(QWidget* owner = nullptr);
    ~TfDexEnvioMensagem() override;

    // Opens the dialog modally. An empty Para shows the programme's remembered recipient.
    // The remembered recipient, server and user name are stored at the end, however the
    // dialog was closed (registry errors reach the caller).
    static void EnviaArquivoCorreio(const QString& Para, const QString& De, const QString& Assunto,
                                    const QString& Anexo);

    // A send is running.
    bool Enviando() const;
    // The message as "&Enviar arquivo" would send it now.
    TDexMensagemCorreio Mensagem() const;

    QLabel* lblDe = nullptr;
    QLabel* lblSmtp = nullptr;
    QLabel* lblPara = nullptr;
    QLabel* lblNomeUsuario = nullptr;
    QLabel* lblAssunto = nullptr;
    QLabel* lblAnexo = nullptr;
    QLabel* lblTexto = nullptr;
    QLabel* lblSituacao = nullptr;      // "Enviando..." while the server is contacted
    QLineEdit* edtDe = nullptr;
    QLineEdit* edtSmtp = nullptr;
    QLineEdit* edtPara = nullptr;
    QLineEdit* edtNomeUsuario = nullptr;
    QLineEdit* edtAssunto = nullptr;
    QLineEdit* edtAnexo = nullptr;
    QPlainTextEdit* mmoTexto = nullptr;
    TtkvButton* btnConfirmar = nullptr;
    TtkvButton* btnCancelar = nullptr;

    // The SMTP client's settings for this dialog.
    TDexClienteSmtp NMSMTPPosGraduacao;

signals:
    // A send has ended; a failure was shown before this is emitted.
    void EnvioTerminado(bool sucesso, const QString& erro);

public slots:
    void reject() override;     // "Ca&ncelar", Esc, the close box: a running send is cancelled

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void btnConfirmarClick();
    void envioConcluido(bool sucesso, const QString& erro);
    void mostraEnviando(bool enviando);

    TDexEnvioCorreio* m_envio = nullptr;
};
