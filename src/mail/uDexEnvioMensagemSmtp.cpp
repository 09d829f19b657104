/*
 * Checks, builds and sends one mail message over SMTP with libcurl, and turns any failure into a
 * Portuguese text that quotes the server. A TDexMensagemCorreio goes through verificaCampos (no
 * line breaks, parsed recipients, sender, display name, server and port), and then its header
 * lists and MIME parts are built and run on a libcurl multi handle. While that runs, the callbacks
 * record the dialogue in a Conversa, which descricaoFalha reads after a failure. TDexEnvioCorreio
 * runs EnviaMensagemCorreio on its own thread and emits Concluido on the thread that owns it.
 * TextoImprimivel escapes control characters wherever user text is quoted in an error.
 */
#include "mail/uDexEnvioMensagemSmtp.h"

#include "platform/Windows1252.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------------------------------
// Header text

const QString kCampoDe = QStringLiteral("Endereço de e-mail");
const QString kCampoPara = QStringLiteral("Destinatário");
const QString kCampoUsuario = QStringLiteral("Nome de usuário");
const QString kCampoAssunto = QStringLiteral("Assunto");
const QString kCampoAnexo = QStringLiteral("Anexo");
const QString kCampoServidor = QStringLiteral("Servidor de e-mail de saida (SMTP)");

// A header field may not carry its own line breaks: they would end the header and let
// the text add headers (or SMTP commands) of its own. NUL would cut the C strings.
void recusaQuebras(const QString& campo, const QString& texto)
{
    for (QChar c : texto)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            throw EDexCampoMensagem(QStringLiteral("O campo \"%1\" não pode conter quebras de linha nem caracteres de "
                                                   "controle.").arg(campo));
}

// True when every character is printable ASCII, space included (0x20 to 0x7E); tab and line breaks
// fail, and an empty string passes.
bool asciiVisivel(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    return true;
}

// Encoded words of RFC 2047 (UTF-8, base64). Each holds whole characters only and at most
// 36 bytes, so that a word is 60 characters and a folded line stays below 76.
QList<QByteArray> palavrasCodificadas(const QString& texto)
{
    // 36 bytes become 48 base64 characters; with the 10 of "=?UTF-8?B?" and the 2 of "?=" a word
    // is 60, so "Subject: " plus a word is 69 and a folded line (one space plus a word) is 61.
    constexpr int kBytesPorPalavra = 36;
    QList<QByteArray> palavras;
    QByteArray atual;
    const std::u32string cs = texto.toStdU32String();
    for (char32_t c : cs) {
        const QByteArray b = QString::fromStdU32String(std::u32string(1, c)).toUtf8();
        // A word is closed only when it already holds bytes, so each character goes whole into one
        // word and the first character always opens a word.
        if (!atual.isEmpty() && atual.size() + b.size() > kBytesPorPalavra) {
            palavras << "=?UTF-8?B?" + atual.toBase64() + "?=";
            atual.clear();
        }
        atual += b;
    }
    if (!atual.isEmpty()) palavras << "=?UTF-8?B?" + atual.toBase64() + "?=";
    return palavras;
}

// An unstructured header value (Subject): plain when it is short printable ASCII that
// cannot be mistaken for encoded words, else encoded words folded one per line.
QByteArray textoCabecalho(const QString& texto, int usados)
{
    // `usados` is the length of the field name already on the line: "Subject: " is 9, so a plain
    // ASCII subject of up to 67 characters stays as typed and a 68th turns it into encoded words.
    if (asciiVisivel(texto) && !texto.contains(QLatin1String("=?")) && usados + texto.size() <= 76)
        return texto.toLatin1();
    return palavrasCodificadas(texto).join("\r\n ");
}

// A display name: a quoted string when ASCII, else encoded words. A name that holds "=?" goes
// as encoded words too: inside a quoted string many mail programs would decode it.
QByteArray nomeCabecalho(const QString& nome)
{
    // The 60-character limit keeps the quoted name plus its two quotes inside one header line;
    // longer names are split into encoded words instead.
    if (asciiVisivel(nome) && nome.size() <= 60 && !nome.contains(QLatin1String("=?"))) {
        QByteArray q = nome.toLatin1();
        // Backslash is doubled before quotes are escaped, so the backslashes added for quotes are
        // not doubled again.
        q.replace('\\', "\\\\").replace('"', "\\\"");
        return '"' + q + '"';
    }
    return palavrasCodificadas(nome).join("\r\n ");
}

// The name comes first and the address in angle brackets goes on a folded line of its own; without
// a name only "<address>" is written.
QByteArray enderecoCabecalho(const TDexEnderecoCorreio& e)
{
    const QByteArray endereco = '<' + e.Endereco.toLatin1() + '>';
    if (e.Nome.isEmpty()) return endereco;
    return nomeCabecalho(e.Nome) + "\r\n " + endereco;
}

// A file name parameter, in both forms mail programs read: RFC 2231 (filename*) and,
// for older readers, encoded words inside the quoted value.
QByteArray parametroNome(const char* parametro, const QString& nome)
{
    // A plain name goes as name="dados.txt". Any other name gets the quoted encoded-word value and
    // also the name*=UTF-8''... form, joined by ";" and a fold.
    QByteArray r = QByteArray(parametro) + '=';
    const bool simples = asciiVisivel(nome) && !nome.contains(QLatin1Char('"')) && !nome.contains(QLatin1Char('\\'))
        && !nome.contains(QLatin1String("=?"));
    if (simples) return r + '"' + nome.toLatin1() + '"';
    r += '"' + palavrasCodificadas(nome).join(' ') + '"';
    // The value is the name's UTF-8 bytes percent-encoded; letters, digits and "-._~" stay as they
    // are.
    r += ";\r\n " + QByteArray(parametro) + "*=UTF-8''"
        + nome.toUtf8().toPercentEncoding(QByteArray(), QByteArray("!#$&+^`|"));
    return r;
}

// ---------------------------------------------------------------------------------------
// Addresses

// Limits of the mail standard: an address travels as the path "<local@domain>" of at most
// 256 octets, a local part of at most 64 and a domain of at most 255 (labels of 63).
constexpr int kMaxParteLocal = 64;
constexpr int kMaxDominio = 255;
constexpr int kMaxRotulo = 63;
// 254 is the 256-octet path minus its two angle brackets.
constexpr int kMaxEndereco = 254;

// Only the shape is checked: printable ASCII with none of the special characters or space, exactly
// one "@" neither first nor last, and a domain that does not start or end with a dot and has no
// empty label.
bool enderecoValido(const QString& e)
{
    if (e.isEmpty() || !asciiVisivel(e)) return false;
    for (QChar c : e)
        if (QStringLiteral("<>()[],;:\"\\ ").contains(c)) return false;
    const qsizetype arroba = e.indexOf(QLatin1Char('@'));
    if (arroba <= 0 || arroba != e.lastIndexOf(QLatin1Char('@')) || arroba == e.size() - 1) return false;
    const QString dominio = e.mid(arroba + 1);
    return !dominio.startsWith(QLatin1Char('.')) && !dominio.endsWith(QLatin1Char('.'))
        && !dominio.contains(QLatin1String(".."));
}

// Whether a well-formed address also fits the standard's limits.
bool enderecoCabe(const QString& e)
{
    // The index of "@" is the length of the local part: a local part of 65 characters puts "@" at
    // 65 and fails the 64 limit.
    const qsizetype arroba = e.indexOf(QLatin1Char('@'));
    if (e.size() > kMaxEndereco || arroba > kMaxParteLocal || e.size() - arroba - 1 > kMaxDominio) return false;
    for (const QString& rotulo : e.mid(arroba + 1).split(QLatin1Char('.')))
        if (rotulo.size() > kMaxRotulo) return false;
    return true;
}

EDexCampoMensagem enderecoInvalido(const QString& campo, const QString& item)
{
    return EDexCampoMensagem(QStringLiteral("O campo \"%1\" contém um endereço de e-mail inválido: \"%2\".")
                                 .arg(campo, TextoImprimivel(item)));
}

// The address is cut to 80 characters, with "..." appended when it was longer, so a huge input
// does not flood the message box.
EDexCampoMensagem enderecoLongo(const QString& campo, const QString& endereco)
{
    return EDexCampoMensagem(QStringLiteral("O campo \"%1\" contém um endereço de e-mail longo demais: \"%2\" "
                                            "(até %3 caracteres antes de @, %4 no domínio e %5 no endereço inteiro).")
                                 .arg(campo, TextoImprimivel(endereco.left(80) + (endereco.size() > 80 ? QStringLiteral("...") : QString())))
                                 .arg(kMaxParteLocal).arg(kMaxDominio).arg(kMaxEndereco));
}

// The same set that TextoImprimivel escapes: C0 and C1 controls, DEL, and the Unicode line and
// paragraph separators.
bool controle(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// The text of the encoded words of RFC 2047 in a name ("=?charset?B|Q?text?="), blanks between
// two encoded words dropped. nullopt when a word names a character set we cannot read.
std::optional<QString> decodificaPalavras(const QString& nome)
{
    // Captures the character set, the encoding letter and the encoded text of one word; blanks and
    // "?" cannot occur inside a part.
    static const QRegularExpression palavra(QStringLiteral(R"(=\?([^?\s]+)\?([BbQq])\?([^?\s]*)\?=)"));
    QString r;
    qsizetype fim = 0;
    bool anteriorCodificada = false;
    for (auto it = palavra.globalMatch(nome); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString entre = nome.mid(fim, m.capturedStart() - fim);
        // Blanks between two encoded words are dropped, as RFC 2047 asks; text before the first
        // word or between a word and plain text is kept.
        if (!(anteriorCodificada && entre.trimmed().isEmpty())) r += entre;
        const QByteArray texto = m.captured(3).toLatin1();
        QByteArray bytes;
        if (m.captured(2).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0) {
            const auto b = QByteArray::fromBase64Encoding(texto, QByteArray::AbortOnBase64DecodingErrors);
            // Malformed base64 makes the whole name unreadable rather than half-decoded.
            if (!b) return std::nullopt;
            bytes = *b;
        } else {
            // Q encoding: "_" stands for a space and "=" followed by two hex digits for that byte;
            // any other "=" is kept as it is.
            for (qsizetype k = 0; k < texto.size(); ++k) {
                if (texto[k] == '_') bytes += ' ';
                else if (texto[k] == '=' && k + 2 < texto.size() && isxdigit(uchar(texto[k + 1])) && isxdigit(uchar(texto[k + 2]))) {
                    bytes += char(texto.mid(k + 1, 2).toInt(nullptr, 16));
                    k += 2;
                } else bytes += texto[k];
            }
        }
        // Anything after "*" (an RFC 2231 language tag) is cut off before the set is compared, and
        // the comparison ignores case.
        const QString conjunto = m.captured(1).section(QLatin1Char('*'), 0, 0).toLower();
        if (conjunto == QLatin1String("utf-8") || conjunto == QLatin1String("utf8") || conjunto == QLatin1String("us-ascii"))
            r += QString::fromUtf8(bytes);
        else if (conjunto == QLatin1String("iso-8859-1") || conjunto == QLatin1String("latin1"))
            r += QString::fromLatin1(bytes);
        else if (conjunto == QLatin1String("windows-1252") || conjunto == QLatin1String("cp1252"))
            r += plat::DeWindows1252(bytes);
        else
            return std::nullopt;
        fim = m.capturedEnd();
        anteriorCodificada = true;
    }
    // Text after the last encoded word is kept as it is; a name with no encoded words comes back
    // unchanged.
    return r + nome.mid(fim);
}

// A display name as mail programs will show it. A name written as encoded words is taken by
// its decoded text (and encoded again when sent), so that what it says is what is checked:
// control characters, a line break that would add a header among them, are refused.
QString nomeExibicao(const QString& campo, const QString& nome)
{
    // The name is checked as it will be shown: a control character hidden inside an encoded word
    // is caught after decoding, and the decoded text is what gets encoded again for the header.
    const std::optional<QString> texto = decodificaPalavras(nome);
    if (!texto)
        throw EDexCampoMensagem(QStringLiteral("O campo \"%1\" contém um nome codificado que não pode ser lido: \"%2\".")
                                    .arg(campo, TextoImprimivel(nome)));
    for (char32_t c : texto->toStdU32String())
        if (controle(c))
            throw EDexCampoMensagem(QStringLiteral("O campo \"%1\" contém um nome com caracteres de controle: \"%2\".")
                                        .arg(campo, TextoImprimivel(*texto)));
    return *texto;
}

// One list item is either a bare address or a display name followed by "<address>"; the item must
// end with ">" once a "<" appears.
TDexEnderecoCorreio analisaItem(const QString& campo, const QString& item)
{
    TDexEnderecoCorreio r;
    // The last "<" is taken, so a "<" inside the display name does not start the address.
    const qsizetype abre = item.lastIndexOf(QLatin1Char('<'));
    if (abre < 0) {
        r.Endereco = item;
    } else {
        if (!item.endsWith(QLatin1Char('>'))) throw enderecoInvalido(campo, item);
        r.Endereco = item.mid(abre + 1, item.size() - abre - 2).trimmed();
        QString nome = item.left(abre).trimmed();
        // A name in double quotes loses the quotes and each backslash escape keeps only the
        // escaped character: "Silva \"Jr\"" becomes Silva "Jr".
        if (nome.size() >= 2 && nome.startsWith(QLatin1Char('"')) && nome.endsWith(QLatin1Char('"'))) {
            nome = nome.mid(1, nome.size() - 2);
            QString semEscape;
            for (qsizetype k = 0; k < nome.size(); ++k) {
                if (nome[k] == QLatin1Char('\\') && k + 1 < nome.size()) ++k;
                semEscape += nome[k];
            }
            nome = semEscape;
        }
        r.Nome = nomeExibicao(campo, nome);
    }
    // Shape is checked before length, so a malformed long address is reported as invalid rather
    // than as too long.
    if (!enderecoValido(r.Endereco)) throw enderecoInvalido(campo, item);
    if (!enderecoCabe(r.Endereco)) throw enderecoLongo(campo, r.Endereco);
    return r;
}

// ---------------------------------------------------------------------------------------
// libcurl

void iniciaCurl()
{
    // call_once makes the global libcurl initialisation run once, even when sends on several
    // threads reach this together.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct ApagaCurl { void operator()(CURL* c) const { curl_easy_cleanup(c); } };
struct ApagaMulti { void operator()(CURLM* m) const { curl_multi_cleanup(m); } };
struct ApagaUrl { void operator()(CURLU* u) const { curl_url_cleanup(u); } };
struct ApagaMime { void operator()(curl_mime* m) const { curl_mime_free(m); } };
struct ApagaLista { void operator()(curl_slist* l) const { curl_slist_free_all(l); } };
using Lista = std::unique_ptr<curl_slist, ApagaLista>;

// curl_slist_append returns the list head, or null when memory runs out; on failure the list in
// `l` is left as it was.
void acrescenta(Lista& l, const QByteArray& linha)
{
    curl_slist* n = curl_slist_append(l.get(), linha.constData());
    if (!n) throw EDexEnvioMensagem(QStringLiteral("Memória insuficiente para montar a mensagem."));
    // release comes before reset because the head returned is usually the pointer already held,
    // and resetting to the same pointer would free the list.
    l.release();
    l.reset(n);
}

// A header field whose every line (folds included) keeps within the 998 characters mail allows.
void acrescentaCampo(Lista& l, const QString& campo, const QByteArray& campoCabecalho)
{
    // Each line between line feeds is measured without its carriage return, so a field folded into
    // short lines passes even if its total length is large.
    constexpr qsizetype kMaxLinhaCabecalho = 998;
    for (const QByteArray& linha : campoCabecalho.split('\n'))
        if (linha.size() - (linha.endsWith('\r') ? 1 : 0) > kMaxLinhaCabecalho)
            throw EDexCampoMensagem(QStringLiteral("O campo \"%1\" é longo demais para o cabeçalho da mensagem "
                                                   "(linhas de até %2 caracteres).").arg(campo).arg(kMaxLinhaCabecalho));
    acrescenta(l, campoCabecalho);
}

// What the server said and what we said last, for the error text.
// The first refusal is kept: after it the client still says QUIT and gets "221 Bye".
struct Conversa {
    using Relogio = std::chrono::steady_clock;
    QByteArray respostaAtual;   // lines of a reply still arriving
    QString ultimaResposta;     // last complete reply
    QByteArray ultimoComando;
    QString recusa;             // first reply with a 4xx or 5xx code
    QByteArray comandoRecusado; // the command it answered (empty: the greeting)
    bool corpoIniciado = false;      // the server said 354: the message itself is on its way
    bool respostaAposCorpo = false;  // and it answered again after that
    Relogio::time_point atividade = Relogio::now();   // last byte sent or received
    curl_socket_t socket = CURL_SOCKET_BAD;             // the connection's socket while open
};

// Records the socket as libcurl opens it, so that a failed send can shut it down before the handle
// is removed.
int socketAberto(void* usuario, curl_socket_t s, curlsocktype)
{
    static_cast<Conversa*>(usuario)->socket = s;
    return CURL_SOCKOPT_OK;
}

// The record is cleared only when it is the socket being tracked, so later code never shuts down a
// descriptor that has already been closed.
int fechaSocket(void* usuario, curl_socket_t s)
{
    auto* c = static_cast<Conversa*>(usuario);
    if (c->socket == s) c->socket = CURL_SOCKET_BAD;
    return ::close(s);
}

// libcurl calls this only because CURLOPT_VERBOSE is set. For SMTP, HEADER_OUT carries our
// commands and HEADER_IN the server's reply lines; the data traffic only refreshes the activity
// time.
int depura(CURL*, curl_infotype tipo, char* dados, size_t tamanho, void* usuario)
{
    auto* c = static_cast<Conversa*>(usuario);
    if (tipo == CURLINFO_HEADER_OUT || tipo == CURLINFO_HEADER_IN || tipo == CURLINFO_DATA_OUT || tipo == CURLINFO_DATA_IN)
        c->atividade = Conversa::Relogio::now();
    const QByteArray texto(dados, qsizetype(tamanho));
    if (tipo == CURLINFO_HEADER_OUT) {
        c->ultimoComando = texto.trimmed();
    } else if (tipo == CURLINFO_HEADER_IN) {
        for (const QByteArray& linha : texto.split('\n')) {
            const QByteArray l = linha.trimmed();
            if (l.isEmpty()) continue;
            c->respostaAtual += (c->respostaAtual.isEmpty() ? "" : "\n") + l;
            // "250-..." continues a reply, "250 ..." (or a bare code) ends it
            if (l.size() < 4 || l[3] != '-') {
                c->ultimaResposta = QString::fromUtf8(c->respostaAtual);
                c->respostaAtual.clear();
                // Checked before the 354 test, so the 354 reply itself does not count as the
                // answer given after the message.
                if (c->corpoIniciado) c->respostaAposCorpo = true;
                if (l.startsWith("354")) c->corpoIniciado = true;
                // Only the first 4xx or 5xx is kept, with the command it answered, so the later
                // QUIT exchange cannot replace it.
                if (c->recusa.isEmpty() && (l.startsWith('4') || l.startsWith('5'))) {
                    c->recusa = c->ultimaResposta;
                    c->comandoRecusado = c->ultimoComando;
                }
            }
        }
    }
    return 0;
}

// A nonzero return makes libcurl abort the transfer with CURLE_ABORTED_BY_CALLBACK; a null flag
// means the send cannot be cancelled.
int progresso(void* usuario, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancelado = static_cast<const std::atomic_bool*>(usuario);
    return cancelado && cancelado->load() ? 1 : 0;
}

// The server named as the professor typed it; an IPv6 address goes in brackets.
QByteArray hostParaUrl(const QString& servidor)
{
    // A text with a colon made only of hex digits, colons and dots is taken as IPv6: "::1" becomes
    // "[::1]", while "smtp.x.br" and "[::1]" stay as they are.
    QByteArray h = servidor.toUtf8();
    const bool ipv6 = h.contains(':') && !h.startsWith('[')
        && std::all_of(h.begin(), h.end(), [](char c) { return isxdigit(uchar(c)) || c == ':' || c == '.'; });
    return ipv6 ? '[' + h + ']' : h;
}

// The text of a failed send; `resposta` gets the server's reply worth quoting, if any.
QString descricaoFalha(CURLcode codigo, const Conversa& conversa, const TDexMensagemCorreio& m, const QString& servidor,
                       QString& resposta)
{
    // The server is named with the port actually used, such as "smtp.x.br (porta 25)".
    const QString onde = QStringLiteral("%1 (porta %2)").arg(servidor).arg(m.Porta);
    // The command named in the text is the one the server refused; with no refusal it is the last
    // command sent.
    const QByteArray comando = conversa.recusa.isEmpty() ? conversa.ultimoComando : conversa.comandoRecusado;
    const QByteArray cmd = comando.toUpper();
    auto argumento = [&] {
        const qsizetype a = comando.indexOf('<'), b = comando.lastIndexOf('>');
        return a >= 0 && b > a ? QString::fromUtf8(comando.mid(a + 1, b - a - 1)) : QString();
    };
    // Waiting for the reply to the message itself: the server has the message but never said
    // whether it took it.
    const bool semConfirmacao = conversa.corpoIniciado && !conversa.respostaAposCorpo;
    // By default the quoted reply is the refusal; a cancel clears it, and the generic case at the
    // end falls back to the last reply.
    resposta = conversa.recusa;
    switch (codigo) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Não foi possível encontrar o servidor de e-mail \"%1\".").arg(servidor);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Não foi possível conectar ao servidor de e-mail %1.").arg(onde);
    case CURLE_OPERATION_TIMEDOUT: {
        // The seconds are counted from the last activity and rounded to the nearest whole second:
        // 29.6 s of silence is reported as 30 s.
        const qint64 segundos = std::chrono::duration_cast<std::chrono::seconds>(
                                    Conversa::Relogio::now() - conversa.atividade + std::chrono::milliseconds(500)).count();
        if (semConfirmacao)
            return QStringLiteral("O servidor de e-mail %1 recebeu a mensagem mas não confirmou o recebimento: o envio foi "
                                  "abandonado após %2 s sem resposta, e a mensagem pode não ter sido entregue.")
                .arg(onde).arg(segundos);
        return conversa.ultimaResposta.isEmpty() && conversa.ultimoComando.isEmpty()
            ? QStringLiteral("O servidor de e-mail %1 não respondeu no tempo limite.").arg(onde)
            : QStringLiteral("O servidor de e-mail %1 deixou de responder no tempo limite.").arg(onde);
    }
    case CURLE_ABORTED_BY_CALLBACK:
        resposta.clear();
        return QStringLiteral("O envio da mensagem foi cancelado.");
    default:
        break;
    }
    // A refusal is tied to the stage it stopped, taken from the command it answered; an empty
    // command means the greeting itself was a refusal.
    if (!conversa.recusa.isEmpty()) {
        if (cmd.startsWith("MAIL FROM"))
            return QStringLiteral("O servidor de e-mail %1 recusou o remetente \"%2\".").arg(onde, argumento());
        if (cmd.startsWith("RCPT TO"))
            return QStringLiteral("O servidor de e-mail %1 recusou o destinatário \"%2\".").arg(onde, argumento());
        if (cmd.startsWith("DATA"))
            return QStringLiteral("O servidor de e-mail %1 recusou a mensagem.").arg(onde);
        if (cmd.startsWith("EHLO") || cmd.startsWith("HELO") || cmd.isEmpty())
            return QStringLiteral("O servidor de e-mail %1 recusou a conexão.").arg(onde);
    }
    // Lost-connection codes are separated by whether the message had started and whether the
    // server answered after it, which tells the user whether the message may have arrived.
    switch (codigo) {
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_UPLOAD_FAILED:
        // The server closed the connection (or it broke) without refusing anything.
        if (conversa.corpoIniciado)
            return semConfirmacao
                ? QStringLiteral("A conexão com o servidor de e-mail %1 foi perdida durante o envio da mensagem; "
                                 "o servidor não confirmou o recebimento.").arg(onde)
                : QStringLiteral("A conexão com o servidor de e-mail %1 foi perdida depois do envio da mensagem.").arg(onde);
        return QStringLiteral("A conexão com o servidor de e-mail %1 foi perdida antes do envio da mensagem.").arg(onde);
    default:
        break;
    }
    if (resposta.isEmpty()) resposta = conversa.ultimaResposta;
    return QStringLiteral("Falha na comunicação com o servidor de e-mail %1.").arg(onde);
}

// Each failure (no path, missing path, not a regular file, cannot open, short or failed read) gets
// its own EDexAnexoMensagem text.
QByteArray lerAnexo(const QString& caminho)
{
    if (caminho.isEmpty()) throw EDexAnexoMensagem(QStringLiteral("Falta o arquivo a anexar à mensagem."));
    const QFileInfo info(caminho);
    if (!info.exists())
        throw EDexAnexoMensagem(QStringLiteral("O arquivo a anexar não existe: %1").arg(caminho));
    if (!info.isFile())
        throw EDexAnexoMensagem(QStringLiteral("O anexo não é um arquivo: %1").arg(caminho));
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw EDexAnexoMensagem(QStringLiteral("Não foi possível ler o arquivo a anexar %1: %2").arg(caminho, f.errorString()));
    QByteArray dados = f.readAll();
    // A read that returns fewer bytes than the file's size is a failure too, so a truncated file
    // is never attached.
    if (f.error() != QFileDevice::NoError || dados.size() != f.size())
        throw EDexAnexoMensagem(QStringLiteral("Não foi possível ler o arquivo a anexar %1: %2").arg(caminho, f.errorString()));
    return dados;
}

// Any mix of line endings becomes CRLF: "a\r\nb\rc\n" turns into "a\r\nb\r\nc\r\n"; bare CRs are
// turned into LFs first so that no CRLF is doubled.
QByteArray quebrasCRLF(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t.toUtf8();
}

} // namespace

QList<TDexEnderecoCorreio> AnalisaEnderecos(const QString& lista, const QString& campo)
{
    QList<TDexEnderecoCorreio> r;
    QString item;
    bool aspas = false, angulo = false;
    auto fecha = [&] {
        const QString t = item.trimmed();
        if (!t.isEmpty()) r << analisaItem(campo, t);
        item.clear();
    };
    for (qsizetype k = 0; k < lista.size(); ++k) {
        const QChar c = lista[k];
        // Inside quotes a backslash and the character after it are copied together, so an escaped
        // quote does not close the quoted name; analisaItem removes the escapes later.
        if (aspas && c == QLatin1Char('\\') && k + 1 < lista.size()) {
            item += c;
            item += lista[++k];
            continue;
        }
        if (c == QLatin1Char('"') && !angulo) aspas = !aspas;
        else if (c == QLatin1Char('<') && !aspas) angulo = true;
        else if (c == QLatin1Char('>') && !aspas) angulo = false;
        else if ((c == QLatin1Char(',') || c == QLatin1Char(';')) && !aspas && !angulo) {
            fecha();
            continue;
        }
        item += c;
    }
    // An unclosed quote or angle bracket makes the rest of the text, from the last separator on,
    // the reported invalid item.
    if (aspas || angulo) throw enderecoInvalido(campo, item.trimmed());
    fecha();
    return r;
}

namespace {

// The fields of a message once checked, and the server's URL.
struct CamposCorreio {
    QList<TDexEnderecoCorreio> para;
    QString de;
    QString nomeRemetente;
    QString servidor;
    // The parsed URL travels with the fields so that the send uses exactly what was checked.
    std::unique_ptr<CURLU, ApagaUrl> url;
};

// Line breaks are refused in every field before any parsing, so none of the later checks or error
// texts ever meets a CR, LF or NUL.
CamposCorreio verificaCampos(const TDexMensagemCorreio& m)
{
    recusaQuebras(kCampoDe, m.De);
    recusaQuebras(kCampoUsuario, m.NomeUsuario);
    recusaQuebras(kCampoPara, m.Para);
    recusaQuebras(kCampoAssunto, m.Assunto);
    recusaQuebras(kCampoAnexo, m.Anexo);
    recusaQuebras(kCampoServidor, m.Servidor);

    CamposCorreio c;
    c.para = AnalisaEnderecos(m.Para, kCampoPara);
    // The recipient check comes after parsing: a field that holds only separators or blanks parses
    // to no address and is reported as missing.
    if (c.para.isEmpty()) throw EDexCampoMensagem(QStringLiteral("Falta preencher o campo do destinatário"));
    if (m.De.trimmed().isEmpty()) throw EDexCampoMensagem(QStringLiteral("Falta preencher o campo do remetente"));
    c.de = m.De.trimmed();
    if (!enderecoValido(c.de)) throw enderecoInvalido(kCampoDe, m.De);
    if (!enderecoCabe(c.de)) throw enderecoLongo(kCampoDe, c.de);
    // An empty user name passes and leaves the sender without a display name.
    c.nomeRemetente = nomeExibicao(kCampoUsuario, m.NomeUsuario.trimmed());
    c.servidor = m.Servidor.trimmed();
    if (c.servidor.isEmpty())
        throw EDexCampoMensagem(QStringLiteral("Falta preencher o campo do servidor de e-mail de saída (SMTP)."));
    // The range is checked here so that the error names the port before libcurl gets to see it.
    if (m.Porta < 1 || m.Porta > 65535)
        throw EDexCampoMensagem(QStringLiteral("Porta do servidor de e-mail inválida: %1.").arg(m.Porta));

    iniciaCurl();
    c.url.reset(curl_url());
    if (!c.url) throw EDexEnvioMensagem(QStringLiteral("Memória insuficiente para montar a mensagem."));
    // The host goes in as a URL part of its own: nothing typed there can change the
    // scheme, port, user or path of the connection.
    if (curl_url_set(c.url.get(), CURLUPART_SCHEME, "smtp", 0) != CURLUE_OK
        || curl_url_set(c.url.get(), CURLUPART_HOST, hostParaUrl(c.servidor).constData(), 0) != CURLUE_OK)
        throw EDexCampoMensagem(QStringLiteral("O servidor de e-mail \"%1\" não é um nome de servidor válido.")
                                    .arg(TextoImprimivel(c.servidor)));
    // The port goes in as its own URL part, so the number is all that reaches the connection.
    if (curl_url_set(c.url.get(), CURLUPART_PORT, QByteArray::number(m.Porta).constData(), 0) != CURLUE_OK)
        throw EDexCampoMensagem(QStringLiteral("Porta do servidor de e-mail inválida: %1.").arg(m.Porta));
    return c;
}

} // namespace

// Splits "server:port" or "[IPv6]:port": "smtp.x.br:587" gives smtp.x.br and 587, "[::1]:25" gives
// ::1 and 25. A bare IPv6 address such as "::1" has two colons and is not split.
bool SeparaServidorPorta(const QString& texto, QString& servidor, int& porta)
{
    const QString s = texto.trimmed();
    // On any false return `servidor` holds the text as given and `porta` is untouched.
    servidor = texto;
    QString nome, textoPorta;
    if (s.startsWith(QLatin1Char('['))) {
        const qsizetype fecha = s.indexOf(QLatin1Char(']'));
        // A bracketed server must be followed at once by ":" and a port; "[::1]" alone is not
        // split.
        if (fecha < 0 || !s.mid(fecha + 1).startsWith(QLatin1Char(':'))) return false;
        nome = s.mid(1, fecha - 1);
        textoPorta = s.mid(fecha + 2);
    } else if (s.count(QLatin1Char(':')) == 1) {
        const qsizetype dois = s.indexOf(QLatin1Char(':'));
        nome = s.left(dois);
        textoPorta = s.mid(dois + 1);
    } else {
        return false;
    }
    // Up to five digits, checked before conversion, so toInt never meets a number large enough to
    // overflow; 65536 to 99999 are then refused by range.
    if (textoPorta.isEmpty() || textoPorta.size() > 5) return false;
    for (QChar c : textoPorta)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    const int n = textoPorta.toInt();
    if (n < 1 || n > 65535 || nome.isEmpty()) return false;
    servidor = nome;
    porta = n;
    return true;
}

// The same checks as a send, without reading the attachment or contacting the server.
void VerificaCamposCorreio(const TDexMensagemCorreio& mensagem)
{
    (void)verificaCampos(mensagem);
}

// Throws EDexCampoMensagem or EDexAnexoMensagem before any connection, and EDexServidorMensagem
// (or EDexEnvioMensagem) for failures during the send; `cancelado` may be null.
void EnviaMensagemCorreio(const TDexMensagemCorreio& m, const std::atomic_bool* cancelado)
{
    // Everything is checked, and the file read, before the server is contacted.
    CamposCorreio campos = verificaCampos(m);
    const QList<TDexEnderecoCorreio>& para = campos.para;
    const QString& de = campos.de;
    const QString& nomeRemetente = campos.nomeRemetente;
    const QString& servidor = campos.servidor;
    // The URL is taken out of the checked fields because its owner must last until the easy handle
    // is cleaned up.
    std::unique_ptr<CURLU, ApagaUrl> url = std::move(campos.url);

    // The file is read whole into memory before connecting, so a read error never leaves a
    // half-sent message.
    const QByteArray anexo = lerAnexo(m.Anexo);
    const QString nomeAnexo = QFileInfo(m.Anexo).fileName();

    // Declared before the handles: they may close the socket (and tell it) until they go.
    Conversa conversa;
    // Every libcurl object is owned by a unique_ptr with its matching cleanup, so each throw below
    // frees what was built so far.
    std::unique_ptr<CURL, ApagaCurl> curl(curl_easy_init());
    if (!curl) throw EDexEnvioMensagem(QStringLiteral("Não foi possível iniciar o envio da mensagem."));
    CURL* h = curl.get();

    // Envelope: every recipient, and the sender for the blind copy unless already there.
    const QByteArray deEnvelope = '<' + de.toLatin1() + '>';
    Lista destinos;
    QStringList vistos;
    auto destino = [&](const QString& e) {
        if (vistos.contains(e, Qt::CaseInsensitive)) return;
        vistos << e;
        acrescenta(destinos, '<' + e.toLatin1() + '>');
    };
    for (const auto& e : para) destino(e.Endereco);
    // The blind copy exists only as an envelope recipient; no header names it.
    if (m.CopiaRemetente) destino(de);

    // Header of the message. The blind copy is in the envelope only.
    Lista cabecalho;
    // The date is written in RFC 2822 form from the local clock.
    acrescenta(cabecalho, "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    acrescentaCampo(cabecalho, kCampoUsuario, "From: " + enderecoCabecalho({nomeRemetente, de}));
    QList<QByteArray> paraCabecalho;
    for (const auto& e : para) paraCabecalho << enderecoCabecalho(e);
    acrescentaCampo(cabecalho, kCampoPara, "To: " + paraCabecalho.join(",\r\n "));
    // 9 is the length of "Subject: ", which decides whether the subject fits on the first line as
    // plain text.
    acrescentaCampo(cabecalho, kCampoAssunto, "Subject: " + textoCabecalho(m.Assunto, 9));
    // The identifier pairs a fresh UUID with the sender's domain, so each message gets a new one.
    acrescenta(cabecalho, "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@'
                              + de.mid(de.indexOf(QLatin1Char('@')) + 1).toLatin1() + '>');

    // The first part is the typed text as quoted-printable UTF-8; the second is the file in
    // base64.
    std::unique_ptr<curl_mime, ApagaMime> mime(curl_mime_init(h));
    curl_mimepart* texto = curl_mime_addpart(mime.get());
    const QByteArray corpo = quebrasCRLF(m.Texto);
    curl_mime_data(texto, corpo.constData(), size_t(corpo.size()));
    curl_mime_type(texto, "text/plain; charset=UTF-8");
    curl_mime_encoder(texto, "quoted-printable");

    curl_mimepart* arquivo = curl_mime_addpart(mime.get());
    curl_mime_data(arquivo, anexo.constData(), size_t(anexo.size()));
    curl_mime_encoder(arquivo, "base64");
    Lista cabecalhoAnexo;
    acrescentaCampo(cabecalhoAnexo, kCampoAnexo, "Content-Type: application/octet-stream;\r\n " + parametroNome("name", nomeAnexo));
    acrescentaCampo(cabecalhoAnexo, kCampoAnexo, "Content-Disposition: attachment;\r\n " + parametroNome("filename", nomeAnexo));
    // With take_ownership set to 1 libcurl frees the header list with the MIME tree, hence release
    // rather than a copy.
    curl_mime_headers(arquivo, cabecalhoAnexo.release(), 1);

    char erro[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_CURLU, url.get());
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, deEnvelope.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, destinos.get());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabecalho.get());
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
    // The connection stays plain: no TLS is asked for.
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(m.TempoConexaoMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(m.TempoTotalMs));
    // libcurl waits for the reply to the message's end (and, closing, for the reply to QUIT)
    // inside one call, where only its own limit reaches: whole seconds, at least one.
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(std::max(1, (m.TempoRespostaMs + 999) / 1000)));
    // The socket callbacks and the debug callback share the one Conversa, which is why it must
    // outlive the handles.
    curl_easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, socketAberto);
    curl_easy_setopt(h, CURLOPT_SOCKOPTDATA, &conversa);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, fechaSocket);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETDATA, &conversa);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erro);
    // Verbose output is turned on only so that depura receives the SMTP dialogue; the text goes
    // nowhere else.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, depura);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &conversa);
    // Progress callbacks are switched on so that progresso can abort the transfer when the cancel
    // flag is set.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, progresso);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool*>(cancelado));

    // The multi interface lets the wait be cut short by a cancel at any stage, also
    // while connecting or waiting for the server's greeting.
    std::unique_ptr<CURLM, ApagaMulti> multi(curl_multi_init());
    // The easy handle is added to a multi handle so that this loop, not libcurl, decides how long
    // to wait.
    if (!multi || curl_multi_add_handle(multi.get(), h) != CURLM_OK)
        throw EDexEnvioMensagem(QStringLiteral("Não foi possível iniciar o envio da mensagem."));
    CURLcode resultado = CURLE_OK;
    // Starts at 1 so the loop runs at least once; curl_multi_perform sets it to 0 when the
    // transfer ends, for good or ill.
    int ativos = 1;
    while (ativos > 0) {
        // A multi-level failure is reported as CURLE_FAILED_INIT, which descricaoFalha treats as a
        // generic communication failure.
        if (curl_multi_perform(multi.get(), &ativos) != CURLM_OK) {
            resultado = CURLE_FAILED_INIT;
            break;
        }
        if (ativos == 0) break;
        if (cancelado && cancelado->load()) {
            resultado = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // A server that stops answering (after the message above all) is given up in bounded time.
        if (Conversa::Relogio::now() - conversa.atividade > std::chrono::milliseconds(m.TempoRespostaMs)) {
            resultado = CURLE_OPERATION_TIMEDOUT;
            // The buffer takes this text so that the error's detail line says how long the server
            // was silent.
            std::snprintf(erro, sizeof erro, "nenhuma resposta do servidor em %d ms", m.TempoRespostaMs);
            break;
        }
        // Waits at most 100 ms for socket activity, so a cancel or the inactivity limit is noticed
        // within about a tenth of a second.
        curl_multi_poll(multi.get(), nullptr, 0, 100, nullptr);
    }
    // Only a transfer that ran to the end has a result of its own; a cancel or inactivity timeout
    // keeps the code set in the loop.
    if (resultado == CURLE_OK) {
        int restantes = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi.get(), &restantes))
            if (msg->msg == CURLMSG_DONE) resultado = msg->data.result;
    }
    // After a failure nothing more is said to the server: a silent one would make the
    // closing QUIT wait as long again.
    if (resultado != CURLE_OK && conversa.socket != CURL_SOCKET_BAD) ::shutdown(conversa.socket, SHUT_RDWR);
    // The handle leaves the multi before the unique_ptrs free both, as libcurl requires.
    curl_multi_remove_handle(multi.get(), h);

    // The error text is built from three parts: the description from descricaoFalha, the server's
    // reply with its line breaks kept, and libcurl's detail in parentheses.
    if (resultado != CURLE_OK) {
        QString resposta;
        QString texto = descricaoFalha(resultado, conversa, m, servidor, resposta);
        if (!resposta.isEmpty()) texto += QStringLiteral("\nResposta do servidor: ") + TextoImprimivel(resposta, true);
        // The error buffer is preferred, since it carries libcurl's specific text or the
        // inactivity message; otherwise the generic text for the code is used.
        const QString detalhe = erro[0] ? QString::fromUtf8(erro) : QString::fromUtf8(curl_easy_strerror(resultado));
        texto += QStringLiteral("\n(") + detalhe + QLatin1Char(')');
        throw EDexServidorMensagem(texto);
    }
}

// ---------------------------------------------------------------------------------------

TDexEnvioCorreio::TDexEnvioCorreio(QObject* parent) : QObject(parent) {}

// The worker is asked to stop and is joined, so the thread never outlives the object whose members
// it uses.
TDexEnvioCorreio::~TDexEnvioCorreio()
{
    // Setting the flag makes the worker's transfer end within about 100 ms, so the join does not
    // wait for the server.
    Cancela();
    if (m_thread.joinable()) m_thread.join();
}

// Returns false, starting nothing, while a send is running; exchange checks and claims the state
// in one step, so two quick clicks cannot start two sends.
bool TDexEnvioCorreio::Inicia(const TDexMensagemCorreio& mensagem)
{
    if (m_emAndamento.exchange(true)) return false;
    // The thread of a previous, already delivered send is joined before m_thread is replaced,
    // since assigning to a joinable std::thread terminates the program.
    if (m_thread.joinable()) m_thread.join();
    m_cancelado = false;
    {
        std::lock_guard lock(m_mutex);
        m_terminou = false;
        m_sucesso = false;
        m_erro.clear();
    }
    // The lambda takes its own copy of the message, so the caller's fields can change while the
    // send runs.
    m_thread = std::thread([this, mensagem] {
        bool sucesso = false;
        QString erro;
        try {
            EnviaMensagemCorreio(mensagem, &m_cancelado);
            sucesso = true;
        } catch (const std::exception& e) {
            erro = plat::exceptionText(e);
        } catch (...) {
            erro = QStringLiteral("Falha inesperada no envio da mensagem.");
        }
        {
            std::lock_guard lock(m_mutex);
            m_terminou = true;
            m_sucesso = sucesso;
            m_erro = erro;
        }
        m_fim.notify_all();
        // The queued call runs entrega on the thread that owns this object, so Concluido is
        // emitted there and not on the worker.
        QMetaObject::invokeMethod(this, &TDexEnvioCorreio::entrega, Qt::QueuedConnection);
    });
    return true;
}

void TDexEnvioCorreio::Cancela()
{
    m_cancelado = true;
}

// Waits for the end of the send (forever when ms is negative) and then delivers it at once;
// returns false only on timeout, and true at once when nothing is running.
bool TDexEnvioCorreio::Aguarda(int ms)
{
    if (!m_emAndamento) return true;
    {
        std::unique_lock lock(m_mutex);
        // The predicate guards against spurious wake-ups and against a send that ended before the
        // wait began.
        if (ms < 0) m_fim.wait(lock, [this] { return m_terminou; });
        else if (!m_fim.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_terminou; })) return false;
    }
    // The queued delivery still arrives later, but entrega then finds m_emAndamento false and
    // returns, so Concluido is emitted once.
    entrega();
    return true;
}

void TDexEnvioCorreio::entrega()
{
    bool sucesso;
    QString erro;
    {
        std::lock_guard lock(m_mutex);
        // Returns early when the send has not ended or its result was already delivered, so the
        // queued call and Aguarda never both emit.
        if (!m_terminou || !m_emAndamento) return;   // already delivered
        sucesso = m_sucesso;
        erro = m_erro;
    }
    // The worker has stored its result and is about to return, so this join is short; it comes
    // before m_emAndamento is cleared so that a new Inicia never finds a thread still running.
    if (m_thread.joinable()) m_thread.join();
    m_emAndamento = false;
    emit Concluido(sucesso, erro);
}

QString TextoImprimivel(const QString& texto, bool manterQuebras)
{
    QString r;
    r.reserve(texto.size());
    for (char32_t c : texto.toStdU32String()) {
        if (manterQuebras && c == U'\n') {
            r += QLatin1Char('\n');
        } else if (c == U'\r') {
            // When line breaks are kept a CR is dropped, so CRLF and LF replies both show as
            // single line breaks.
            if (!manterQuebras) r += QLatin1String("\\r");
        } else if (c == U'\n') {
            r += QLatin1String("\\n");
        } else if (c == U'\t') {
            r += QLatin1String("\\t");
        } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
            r += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        } else {
            r += QString::fromStdU32String(std::u32string(1, c));
        }
    }
    return r;
}
