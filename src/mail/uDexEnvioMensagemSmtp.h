#pragma once
// Sending the generated file by e-mail: one message with a text body and the file as
// attachment, delivered over SMTP without login or encryption (any outgoing server that
// accepts unauthenticated submission). QtCore only; EnviaMensagemCorreio may run on any thread,
// and TDexEnvioCorreio runs it on a worker thread so that a window stays responsive.
#include "platform/Exceptions.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// Every failure of a send. The text is meant for the professor.
DEX_DECLARE_EXCEPTION(EDexEnvioMensagem, plat::Exception)
// A field cannot go into the message (empty, line breaks, not an address).
DEX_DECLARE_EXCEPTION(EDexCampoMensagem, EDexEnvioMensagem)
// The file to attach is missing or unreadable; nothing was sent.
DEX_DECLARE_EXCEPTION(EDexAnexoMensagem, EDexEnvioMensagem)
// The server could not be reached, did not answer in time, or refused; the text carries
// the server's own reply when there was one.
DEX_DECLARE_EXCEPTION(EDexServidorMensagem, EDexEnvioMensagem)

// The port of the outgoing server when none is given.
inline constexpr int kPortaSmtpPadrao = 25;

struct TDexEnderecoCorreio {
    QString Nome;       // display name, may be empty
    QString Endereco;   // local@domain
    bool operator==(const TDexEnderecoCorreio&) const = default;
};

// What the mail dialog sends. Labels of the dialog fields in brackets.
struct TDexMensagemCorreio {
    QString De;             // sender's address ["Endereço de e-mail"]
    QString NomeUsuario;    // sender's display name ["Nome de usuário"]; no login uses it
    QString Para;           // recipients, "a@x, Name <b@y>" (comma or semicolon) ["Destinatário"]
    bool CopiaRemetente = true;  // the sender receives a blind copy (never named in a header)
    QString Assunto;        // ["Assunto"]
    QString Texto;          // body ["Texto"]
    QString Anexo;          // full path of the file to attach ["Anexo"]; required
    QString Servidor;       // host name or address of the outgoing server ["Servidor de e-mail de saida (SMTP)"]
    int Porta = kPortaSmtpPadrao;
    int TempoConexaoMs = 30000;     // to establish the connection
    int TempoTotalMs = 300000;      // for the whole session with the server
    // The longest the server may stay silent while a reply is due; above all after the
    // message itself, when a server that never confirms would otherwise hold the send.
    int TempoRespostaMs = 60000;
};

// Splits a recipient field into addresses: separated by commas or semicolons, each one
// "local@domain" or "Display Name <local@domain>" (the name may be quoted). A name written
// as encoded words ("=?UTF-8?B?...?=") is given by its decoded text. Raises
// EDexCampoMensagem naming the first entry that is not an address, an address beyond the
// mail standard's limits (64 characters before "@", 255 in the domain, 254 in all) and a
// name whose text holds control characters.
QList<TDexEnderecoCorreio> AnalisaEnderecos(const QString& lista, const QString& campo = QStringLiteral("Destinatário"));

// The text with its control characters shown as escapes (\r, \n, \t, \u001b...), for echoing
// what someone typed or a server sent on a terminal or in a message. With `manterQuebras`
// line breaks stay line breaks (CR LF and LF become LF).
QString TextoImprimivel(const QString& texto, bool manterQuebras = false);

// The checks EnviaMensagemCorreio makes before it reads the attachment (every field but the
// attachment): raises EDexCampoMensagem for the first field that cannot go into a message,
// so that a tool can refuse its options before doing any work.
void VerificaCamposCorreio(const TDexMensagemCorreio& mensagem);

// The server field as typed: "host", "host:port", "[IPv6]:port" or a bare IPv6 address.
// A port given as 1 to 65535 replaces `porta` and is cut from `servidor`; true when the text
// named one. Anything else is left to the server's own check.
bool SeparaServidorPorta(const QString& texto, QString& servidor, int& porta);

// Sends the message and returns when the server accepted it. Every field is checked
// and the attachment read before any connection is made. Raises EDexCampoMensagem,
// EDexAnexoMensagem or EDexServidorMensagem. When `cancelado` becomes true the send
// stops within a fraction of a second with EDexServidorMensagem.
void EnviaMensagemCorreio(const TDexMensagemCorreio& mensagem, const std::atomic_bool* cancelado = nullptr);

// One send at a time on a worker thread; the result comes back as Concluido on the
// thread that owns the object.
class TDexEnvioCorreio : public QObject {
    Q_OBJECT
public:
    explicit TDexEnvioCorreio(QObject* parent = nullptr);
    // Cancels a running send and waits for its thread.
    ~TDexEnvioCorreio() override;

    // Starts the send. Returns false, and starts nothing, while a send is still running
    // (its Concluido not yet delivered), so a second click cannot send twice.
    bool Inicia(const TDexMensagemCorreio& mensagem);
    bool EmAndamento() const { return m_emAndamento; }
    // Asks the running send to stop; Concluido follows with the failure.
    void Cancela();
    // Waits for the running send (ms < 0: without limit). When it has ended, Concluido is
    // delivered before returning and the result is true.
    bool Aguarda(int ms = -1);

signals:
    void Concluido(bool sucesso, const QString& erro);

private:
    void entrega();

    std::atomic_bool m_emAndamento{false};
    std::atomic_bool m_cancelado{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_fim;
    bool m_terminou = false;    // guarded by m_mutex
    bool m_sucesso = false;
    QString m_erro;
};
