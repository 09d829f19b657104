#include "mail/uDexEnvioMensagemSmtp.h"

#include "MailTestSupport.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Converts from UTF-8, which the non-ASCII literals in this file need to come out as the intended
// text.
QString u(const char* s) { return QString::fromUtf8(s); }

// A value that is not an array gives an empty list, so a missing JSON key compares as "no
// entries".
QStringList strings(const QJsonValue& v)
{
    QStringList r;
    for (const auto& x : v.toArray()) r << x.toString();
    return r;
}

// Only CRLF pairs become LF, so a lone CR left in a body would still make a comparison fail.
QString semCR(QString s) { return s.replace(QLatin1String("\r\n"), QLatin1String("\n")); }

// Bytes a text transfer would damage: every byte value, bare CR and LF, NUL, the SMTP
// end-of-data line and lines that start with a dot.
QByteArray conteudoDificil()
{
    QByteArray b;
    // Every byte value appears once, from 0 to 255.
    for (int k = 0; k < 256; ++k) b += char(k);
    b += "\r\n.\r\n..\r\n.\n\r\0\0\r\nFim";
    // Seven NULs are appended by count, so they are kept in the content.
    b += QByteArray(7, '\0');
    // Because 131 is odd, (k * 131 + 7) & 0xFF passes through all 256 values every 256 steps.
    // Example: k = 0 gives 7, k = 1 gives 138, k = 2 gives 13. The attachment is therefore large
    // and binary throughout.
    for (int k = 0; k < 20000; ++k) b += char((k * 131 + 7) & 0xFF);
    return b;
}

class EnvioMensagem : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        // The attachment's name has accented letters and an em dash, so the filename parameter
        // must be encoded to arrive intact.
        m_anexo = m_tmp.filePath(u("Produção 2003 — Prof. José.xml"));
        m_conteudo = conteudoDificil();
        testsupport::writeFile(m_anexo, m_conteudo);
    }

    TDexMensagemCorreio mensagem(int porta) const
    {
        TDexMensagemCorreio m;
        m.De = QStringLiteral("professor@uni.example.br");
        m.NomeUsuario = u("José da Silva");
        m.Para = QStringLiteral("coordenador@pos.example.br");
        m.Assunto = u("Arquivo do professor :José da Conceição- ano de 2003");
        m.Texto = m_anexo + QStringLiteral("\r\n");
        m.Anexo = m_anexo;
        m.Servidor = QStringLiteral("127.0.0.1");
        m.Porta = porta;
        // The short limits keep a broken send from holding a test for long. Tests that measure
        // timing override them.
        m.TempoConexaoMs = 3000;
        m.TempoTotalMs = 10000;
        return m;
    }

    QTemporaryDir m_tmp;
    QString m_anexo;
    QByteArray m_conteudo;
};

// The ASSERT sits in the macro so a test returns at once when the sink failed to start, showing
// its problem text. The extra arguments go to SmtpSink's constructor, for example {"--silent"}.
#define START_SINK(nome, ...)                                     \
    SmtpSink nome{__VA_ARGS__};                                   \
    ASSERT_TRUE(nome.ok()) << nome.problem().toStdString()

} // namespace

TEST_F(EnvioMensagem, DeliversEnvelopeHeadersBodyAndAttachment)
{
    START_SINK(sink);
    TDexMensagemCorreio m = mensagem(sink.port());
    // One address with a display name and one bare address, separated by a comma.
    m.Para = u("Coordenação do Programa <coord@pos.example.br>, outro@pos.example.br");
    m.Texto = m_anexo + u("\r\nSegue o arquivo.\r\nAtenção: prazo até sexta.\r\n");
    ASSERT_NO_THROW(EnviaMensagemCorreio(m));

    ASSERT_EQ(sink.messages(), 1);
    // Messages are numbered from 1 in the order the sink received them.
    const QJsonObject env = sink.message(1);
    ASSERT_FALSE(env.contains(QStringLiteral("parse_error"))) << env.value(QStringLiteral("parse_error")).toString().toStdString();
    EXPECT_EQ(env[QStringLiteral("mail_from")].toString(), QStringLiteral("professor@uni.example.br"));
    // each recipient, then the sender's blind copy
    EXPECT_EQ(strings(env[QStringLiteral("rcpt_tos")]),
              (QStringList{QStringLiteral("coord@pos.example.br"), QStringLiteral("outro@pos.example.br"),
                           QStringLiteral("professor@uni.example.br")}));

    const QJsonObject msg = env[QStringLiteral("message")].toObject();
    EXPECT_TRUE(strings(msg[QStringLiteral("defects")]).isEmpty()) << strings(msg[QStringLiteral("defects")]).join(',').toStdString();
    EXPECT_EQ(msg[QStringLiteral("subject")].toString(), m.Assunto);
    EXPECT_EQ(msg[QStringLiteral("from_address")].toString(), m.De);
    EXPECT_EQ(msg[QStringLiteral("from_name")].toString(), m.NomeUsuario);
    EXPECT_EQ(strings(msg[QStringLiteral("to_addresses")]),
              (QStringList{QStringLiteral("coord@pos.example.br"), QStringLiteral("outro@pos.example.br")}));
    // The bare second address has no name, so its entry is an empty string.
    EXPECT_EQ(strings(msg[QStringLiteral("to_names")]), (QStringList{u("Coordenação do Programa"), QString()}));
    EXPECT_TRUE(msg[QStringLiteral("has_date")].toBool());
    EXPECT_TRUE(msg[QStringLiteral("has_message_id")].toBool());
    const QStringList nomes = strings(msg[QStringLiteral("header_names")]);
    // The sender's copy exists only in the envelope. No Bcc or Cc header may name it.
    for (const QString& n : nomes) {
        EXPECT_NE(n.toLower(), QStringLiteral("bcc")) << "the blind copy must not be named in the header";
        EXPECT_NE(n.toLower(), QStringLiteral("cc"));
    }
    EXPECT_EQ(msg[QStringLiteral("content_type")].toString(), QStringLiteral("multipart/mixed"));

    // the header travels as 7-bit text with the subject in encoded words
    EXPECT_TRUE(msg[QStringLiteral("header_block_is_ascii")].toBool());
    const QString bloco = msg[QStringLiteral("raw_header_block")].toString();
    EXPECT_TRUE(bloco.contains(QStringLiteral("Subject: =?UTF-8?B?"))) << bloco.toStdString();
    EXPECT_FALSE(bloco.contains(QStringLiteral("Bcc"), Qt::CaseInsensitive));

    EXPECT_EQ(semCR(msg[QStringLiteral("body")].toString()), semCR(m.Texto));
    EXPECT_EQ(msg[QStringLiteral("body_charset")].toString().toLower(), QStringLiteral("utf-8"));

    const QJsonArray anexos = msg[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(anexos.size(), 1);
    const QJsonObject a = anexos[0].toObject();
    EXPECT_EQ(a[QStringLiteral("filename")].toString(), u("Produção 2003 — Prof. José.xml"));
    // Equal size and SHA-256 prove the binary content, NULs and CR/LF bytes included, arrived
    // unaltered through base64.
    EXPECT_EQ(a[QStringLiteral("size")].toInt(), m_conteudo.size());
    EXPECT_EQ(a[QStringLiteral("sha256")].toString(),
              QString::fromLatin1(QCryptographicHash::hash(m_conteudo, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(a[QStringLiteral("transfer_encoding")].toString().toLower(), QStringLiteral("base64"));

    // no line of the message is longer than mail allows, no bare CR or LF
    const QByteArray raw = sink.raw(1);
    // split('\n') removes the LF, so 999 bytes here, CR included, plus the LF is the 1000-octet
    // line limit of SMTP.
    for (const QByteArray& linha : raw.split('\n')) EXPECT_LE(linha.size(), 999);
    // Equal counts of "\r\n", LF and CR mean every LF follows a CR and every CR precedes an LF.
    EXPECT_EQ(raw.count("\r\n"), raw.count('\n'));
    EXPECT_EQ(raw.count("\r\n"), raw.count('\r'));
}

TEST_F(EnvioMensagem, SubjectsAndBodiesSurviveTheTrip)
{
    // The cases cover empty fields, bare CR and LF in bodies, and subjects long enough to need
    // folding. They also cover a subject that only looks like an encoded word and must come back
    // literal, lines starting with dots that need dot-stuffing, characters outside the BMP, and
    // text resembling quoted-printable escapes.
    struct Caso { QString assunto, texto; };
    const Caso casos[] = {
        {QString(), QString()},
        {QStringLiteral("Plain subject"), QStringLiteral("one line without end")},
        {u("Arquivo do professor :Ângela Çâmara Júnior- ano de 2003"), u("linha 1\nlinha 2\rlinha 3\r\nção")},
        {u("Longo ").repeated(40) + u("fim ação"), u("x").repeated(300) + u("\n") + u("é").repeated(200)},
        {QStringLiteral("=?UTF-8?B?SGk=?= literal"), QStringLiteral(".\n..\n.hidden\n\n.\n")},
        {u("Emoji 😀 e 𝄞 clave"), u("Tabs\tand trailing blanks   \nend with spaces  ")},
        {u("x").repeated(120), u("=41 not an escape =\n=")},
    };
    START_SINK(sink);
    int n = 0;
    for (const auto& c : casos) {
        TDexMensagemCorreio m = mensagem(sink.port());
        m.Assunto = c.assunto;
        m.Texto = c.texto;
        ASSERT_NO_THROW(EnviaMensagemCorreio(m)) << c.assunto.toStdString();
        ++n;
        // The sink keeps every message, so n is both the count so far and the index of the latest
        // one.
        ASSERT_EQ(sink.messages(), n);
        const QJsonObject msg = sink.message(n)[QStringLiteral("message")].toObject();
        EXPECT_EQ(msg[QStringLiteral("subject")].toString(), c.assunto);
        QString esperado = c.texto;
        // CRLF is replaced before lone CR. In the other order "\r\n" would become two line breaks.
        // Example: "linha 1\nlinha 2\rlinha 3\r\nção" is expected as "linha 1\nlinha 2\nlinha
        // 3\nção".
        esperado.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        EXPECT_EQ(semCR(msg[QStringLiteral("body")].toString()), esperado) << c.assunto.toStdString();
        EXPECT_TRUE(msg[QStringLiteral("header_block_is_ascii")].toBool());
        EXPECT_TRUE(strings(msg[QStringLiteral("defects")]).isEmpty());
        // lines with encoded words stay within 76 characters
        for (const QString& linha : msg[QStringLiteral("raw_header_block")].toString().split(QStringLiteral("\r\n")))
            if (linha.contains(QStringLiteral("=?UTF-8?"))) {
                // Only lines holding encoded words are checked, since they are the ones the sender
                // folds itself.
                EXPECT_LE(linha.size(), 76) << linha.toStdString();
            }
    }
}

TEST_F(EnvioMensagem, BlindCopyOnlyOnceAndOnlyWhenAsked)
{
    START_SINK(sink);
    TDexMensagemCorreio m = mensagem(sink.port());
    // The sender is already among the recipients, in upper case, and no extra copy is added. The
    // comparison ignores letter case.
    m.Para = QStringLiteral("a@pos.example.br; PROFESSOR@uni.example.br");
    ASSERT_NO_THROW(EnviaMensagemCorreio(m));
    EXPECT_EQ(strings(sink.message(1)[QStringLiteral("rcpt_tos")]),
              (QStringList{QStringLiteral("a@pos.example.br"), QStringLiteral("PROFESSOR@uni.example.br")}));

    m.Para = QStringLiteral("a@pos.example.br");
    // With CopiaRemetente off, only the given recipient is in the envelope.
    m.CopiaRemetente = false;
    ASSERT_NO_THROW(EnviaMensagemCorreio(m));
    EXPECT_EQ(strings(sink.message(2)[QStringLiteral("rcpt_tos")]), QStringList{QStringLiteral("a@pos.example.br")});

    // an empty user name gives a bare sender address
    m.NomeUsuario.clear();
    ASSERT_NO_THROW(EnviaMensagemCorreio(m));
    // The third send leaves the name empty rather than using an empty quoted name.
    EXPECT_EQ(sink.message(3)[QStringLiteral("message")].toObject()[QStringLiteral("from_name")].toString(), QString());
}

TEST_F(EnvioMensagem, RefusedRecipientIsReportedWithTheServerReply)
{
    // The sink answers 550 for this one address and accepts the others.
    START_SINK(sink, {QStringLiteral("--refuse"), QStringLiteral("recusado@pos.example.br")});
    TDexMensagemCorreio m = mensagem(sink.port());
    m.Para = QStringLiteral("ok@pos.example.br, recusado@pos.example.br");
    try {
        EnviaMensagemCorreio(m);
        FAIL() << "a refused recipient must fail the send";
    } catch (const EDexServidorMensagem& e) {
        const QString t = e.message();
        EXPECT_TRUE(t.contains(u("recusou o destinatário \"recusado@pos.example.br\""))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("550 5.1.1 <recusado@pos.example.br>: Recipient address rejected"))) << t.toStdString();
    }
    // The refusal of the second recipient stops the whole send, so the first, already accepted,
    // receives nothing. A single connection shows the sender did not retry.
    EXPECT_EQ(sink.messages(), 0) << "nothing may be delivered to the other recipients";
    EXPECT_EQ(sink.connections(), 1);
}

TEST_F(EnvioMensagem, RefusedConnectionIsReported)
{
    // ClosedPort gives a port with nothing listening, so the connection is actively refused.
    ClosedPort fechada;
    ASSERT_GT(fechada.port(), 0);
    QElapsedTimer relogio;
    relogio.start();
    try {
        EnviaMensagemCorreio(mensagem(fechada.port()));
        FAIL() << "a closed port must fail the send";
    } catch (const EDexServidorMensagem& e) {
        EXPECT_TRUE(e.message().startsWith(u("Não foi possível conectar ao servidor de e-mail 127.0.0.1 (porta %1)")
                                               .arg(fechada.port())))
            << e.message().toStdString();
    }
    // An active refusal is reported well before the 3000 ms connection limit, not waited out.
    EXPECT_LT(relogio.elapsed(), 2000);
}

TEST_F(EnvioMensagem, SilentServerTimesOut)
{
    START_SINK(sink, {QStringLiteral("--silent")});
    TDexMensagemCorreio m = mensagem(sink.port());
    // An 800 ms session limit against a server that accepts the connection and never greets.
    m.TempoTotalMs = 800;
    QElapsedTimer relogio;
    relogio.start();
    try {
        EnviaMensagemCorreio(m);
        FAIL() << "a server that never answers must fail the send";
    } catch (const EDexServidorMensagem& e) {
        EXPECT_TRUE(e.message().contains(u("não respondeu no tempo limite"))) << e.message().toStdString();
    }
    // At least 700 ms shows the limit was waited for. Under 3000 ms shows it was the session limit
    // that ended the wait, with slack for timers.
    EXPECT_GE(relogio.elapsed(), 700);
    EXPECT_LT(relogio.elapsed(), 3000);
    EXPECT_EQ(sink.connections(), 1);
}

TEST_F(EnvioMensagem, AConnectionLostDuringTheMessageIsSaidSo)
{
    // The sink drops the connection after answering 354 and while the message is being sent.
    START_SINK(sink, {QStringLiteral("--drop-in-data")});
    try {
        EnviaMensagemCorreio(mensagem(sink.port()));
        FAIL() << "a connection that drops in the middle of the message must fail the send";
    } catch (const EDexServidorMensagem& e) {
        const QString t = e.message();
        EXPECT_TRUE(t.startsWith(u("A conexão com o servidor de e-mail 127.0.0.1 (porta %1) foi perdida durante o envio "
                                   "da mensagem").arg(sink.port())))
            << t.toStdString();
        // The server refused nothing: its last reply (354, go ahead) is no explanation.
        EXPECT_FALSE(t.contains(QStringLiteral("recusou"))) << t.toStdString();
        // The port is random and may itself contain "354"; look past it.
        QString semPorta = t;
        semPorta.remove(QString::number(sink.port()));
        EXPECT_FALSE(semPorta.contains(QStringLiteral("354"))) << t.toStdString();
    }
    EXPECT_EQ(sink.connections(), 1);
}

TEST_F(EnvioMensagem, AServerSilentAfterTheMessageIsGivenUpInBoundedTime)
{
    START_SINK(sink, {QStringLiteral("--silent-after-data")});
    TDexMensagemCorreio m = mensagem(sink.port());
    // The session limit is 60 s but the reply limit is 1 s, so only the reply limit can end this
    // send within the bounds checked below.
    m.TempoTotalMs = 60000;
    m.TempoRespostaMs = 1000;
    QElapsedTimer relogio;
    relogio.start();
    try {
        EnviaMensagemCorreio(m);
        FAIL() << "a server that never confirms the message must fail the send";
    } catch (const EDexServidorMensagem& e) {
        const QString t = e.message();
        EXPECT_TRUE(t.contains(u("recebeu a mensagem mas não confirmou o recebimento"))) << t.toStdString();
        EXPECT_TRUE(t.contains(u("abandonado após 1 s sem resposta"))) << t.toStdString();
        EXPECT_TRUE(t.contains(u("pode não ter sido entregue"))) << t.toStdString();
    }
    EXPECT_GE(relogio.elapsed(), 900);
    EXPECT_LT(relogio.elapsed(), 5000);
    // The terminating dot line arrived, so the failure happened after the whole message was sent
    // and only the confirmation was missing.
    EXPECT_TRUE(sink.dataReceived(1).endsWith("\r\n.\r\n")) << "the whole message reached the server";
    // Without a setting of its own the wait is bounded too, well below the whole session's.
    EXPECT_LE(TDexMensagemCorreio().TempoRespostaMs, 60000);
}

TEST_F(EnvioMensagem, AddressesBeyondTheStandardsLimitsAreRefusedBeforeConnecting)
{
    START_SINK(sink);
    const QString local64 = QString(64, QLatin1Char('l'));
    const QString rotulo63 = QString(63, QLatin1Char('d'));
    // local 64 + "@" + 189 characters of domain = 254, the most a path of 256 holds
    const QString dominio189 = rotulo63 + QLatin1Char('.') + rotulo63 + QLatin1Char('.') + QString(61, QLatin1Char('e'));
    // The cases step across each limit by one character. A local part may have 64 characters but
    // not 65, a domain label 63 but not 64, and a whole address 254 but not 255.
    ASSERT_EQ(local64.size() + 1 + dominio189.size(), 254);
    struct Caso { QString endereco; bool cabe; };
    const Caso casos[] = {
        {local64 + QStringLiteral("@pos.example.br"), true},
        {local64 + QStringLiteral("x@pos.example.br"), false},
        {QStringLiteral("a@") + rotulo63 + QStringLiteral(".example.br"), true},
        {QStringLiteral("a@") + rotulo63 + QStringLiteral("d.example.br"), false},
        {local64 + QLatin1Char('@') + dominio189, true},
        {local64 + QLatin1Char('@') + dominio189 + QLatin1Char('e'), false},
    };
    int entregues = 0;
    for (const Caso& c : casos) {
        // Each address is tried as sender and as recipient, since each field has its own name in
        // the error.
        for (const bool remetente : {false, true}) {
            SCOPED_TRACE(c.endereco.toStdString() + (remetente ? " as sender" : " as recipient"));
            TDexMensagemCorreio m = mensagem(sink.port());
            (remetente ? m.De : m.Para) = c.endereco;
            if (c.cabe) {
                ASSERT_NO_THROW(EnviaMensagemCorreio(m));
                ++entregues;
                // Refused addresses never reach the sink, so entregues is also the index of the
                // message just delivered.
                const QJsonObject env = sink.message(entregues);
                EXPECT_EQ(remetente ? env[QStringLiteral("mail_from")].toString()
                                    : strings(env[QStringLiteral("rcpt_tos")]).value(0),
                          c.endereco);
            } else {
                try {
                    EnviaMensagemCorreio(m);
                    ADD_FAILURE() << "accepted";
                } catch (const EDexCampoMensagem& e) {
                    EXPECT_TRUE(e.message().contains(u("endereço de e-mail longo demais"))) << e.message().toStdString();
                    EXPECT_TRUE(e.message().contains(remetente ? u("\"Endereço de e-mail\"") : u("\"Destinatário\"")))
                        << e.message().toStdString();
                }
            }
        }
    }
    EXPECT_EQ(sink.messages(), entregues);
    // Equal counts show every refusal happened before a connection was opened.
    EXPECT_EQ(sink.connections(), entregues) << "a refused address never reaches the server";
}

TEST_F(EnvioMensagem, NamesWrittenAsEncodedWordsAreCheckedByWhatTheySay)
{
    START_SINK(sink);
    // Refused: the decoded text holds control characters (a line break and a header among them).
    struct Recusa { QString para, nomeUsuario, campo, trecho; };
    // Each case's expected fragment is the decoded text shown with escapes. An unknown charset
    // such as KOI8-R is refused as unreadable rather than guessed.
    const Recusa recusas[] = {
        {QStringLiteral("=?UTF-8?B?DQpCY2M6IGV2aWxAeC5leGFtcGxl?= <a@x.example>"), QString(), u("Destinatário"),
         QStringLiteral("\\r\\nBcc: evil@x.example")},
        {QStringLiteral("\"=?utf-8?q?Ana=0ABcc:_evil@x.example?=\" <a@x.example>"), QString(), u("Destinatário"),
         QStringLiteral("Ana\\nBcc: evil@x.example")},
        {QStringLiteral("Nome \x1b[31m <a@x.example>"), QString(), u("Destinatário"), QStringLiteral("\\u001b[31m")},
        {QStringLiteral("=?KOI8-R?B?9MXT1A==?= <a@x.example>"), QString(), u("Destinatário"), u("não pode ser lido")},
        {QStringLiteral("a@x.example"), QStringLiteral("=?UTF-8?B?Sm9zZQ0KQmNjOiBldmlsQHguZXhhbXBsZQ==?="),
         u("Nome de usuário"), QStringLiteral("Jose\\r\\nBcc: evil@x.example")},
    };
    for (const Recusa& r : recusas) {
        SCOPED_TRACE(r.para.toStdString() + " / " + r.nomeUsuario.toStdString());
        TDexMensagemCorreio m = mensagem(sink.port());
        m.Para = r.para;
        // A null name in the table keeps the fixture's user name. Only a given name replaces it.
        if (!r.nomeUsuario.isNull()) m.NomeUsuario = r.nomeUsuario;
        try {
            EnviaMensagemCorreio(m);
            ADD_FAILURE() << "accepted";
        } catch (const EDexCampoMensagem& e) {
            const QString t = e.message();
            EXPECT_TRUE(t.contains(QLatin1Char('"') + r.campo + QLatin1Char('"'))) << t.toStdString();
            EXPECT_TRUE(t.contains(r.trecho)) << t.toStdString();
            EXPECT_FALSE(t.contains(QLatin1Char('\r')) || t.contains(QLatin1Char('\n')) || t.contains(QChar(0x1b)))
                << "the message shows the control characters escaped";
        }
    }
    // No refused name opened a connection.
    EXPECT_EQ(sink.connections(), 0);

    // Accepted: the name goes out encoded again from its decoded text, so a mail program shows
    // what was checked (and a text that only looks like encoded words stays that text).
    struct Aceito { QString para, nome; };
    // The cases are a Q-encoded ISO-8859-1 name, and two adjacent encoded words joined with the
    // blank between them dropped. A third decodes to text that itself looks like an encoded word
    // and must stay that text. The last is a quoted "=?x", which is not an encoded word and is
    // kept literally.
    const Aceito aceitos[] = {
        {QStringLiteral("=?ISO-8859-1?Q?Jos=E9_da_Silva?= <j@x.example>"), u("José da Silva")},
        {QStringLiteral("=?UTF-8?B?Q29vcmRlbmHDp8Ojbw==?= =?UTF-8?Q?_do_Programa?= <c@x.example>"), u("Coordenação do Programa")},
        {QStringLiteral("=?UTF-8?B?PT9VVEYtOD9CP1NHaz0/PQ==?= <h@x.example>"), QStringLiteral("=?UTF-8?B?SGk=?=")},
        {QStringLiteral("\"=?x\" <q@x.example>"), QStringLiteral("=?x")},
    };
    int n = 0;
    for (const Aceito& a : aceitos) {
        SCOPED_TRACE(a.para.toStdString());
        // The parser is checked directly first, then through a real send whose header the sink
        // decodes again.
        EXPECT_EQ(AnalisaEnderecos(a.para).value(0).Nome, a.nome);
        TDexMensagemCorreio m = mensagem(sink.port());
        m.Para = a.para;
        ASSERT_NO_THROW(EnviaMensagemCorreio(m));
        const QJsonObject msg = sink.message(++n)[QStringLiteral("message")].toObject();
        EXPECT_EQ(strings(msg[QStringLiteral("to_names")]), QStringList{a.nome});
        EXPECT_TRUE(strings(msg[QStringLiteral("defects")]).isEmpty()) << strings(msg[QStringLiteral("defects")]).join(',').toStdString();
    }
}

TEST(TextoImprimivel, ControlCharactersAreShownEscaped)
{
    // quebras chooses whether line breaks stay as line breaks or are escaped like other control
    // characters.
    struct Caso { QString texto; bool quebras; QString esperado; };
    const Caso casos[] = {
        {QStringLiteral("a@x.example"), false, QStringLiteral("a@x.example")},
        {QStringLiteral("a@x\r\nRCPT TO:<e@x>"), false, QStringLiteral("a@x\\r\\nRCPT TO:<e@x>")},
        {QString::fromUtf8("ação\t\x1b[0m\x7f"), false, QString::fromUtf8("ação\\t\\u001b[0m\\u007f")},
        {QString::fromUtf8("\xc2\x85 \xe2\x80\xa8"), false, QStringLiteral("\\u0085 \\u2028")},
        {QStringLiteral("550 a\r\n550 b"), true, QStringLiteral("550 a\n550 b")},
        {QString::fromUtf8("😀"), false, QString::fromUtf8("😀")},
    };
    for (const Caso& c : casos) EXPECT_EQ(TextoImprimivel(c.texto, c.quebras), c.esperado) << c.texto.toStdString();
}

TEST_F(EnvioMensagem, UnreadableAttachmentNeverConnects)
{
    START_SINK(sink);
    const QString semPermissao = m_tmp.filePath(QStringLiteral("fechado.xml"));
    testsupport::writeFile(semPermissao, "x");
    // All permissions are removed. A process running as root can still open the file, so that case
    // is added only when the open really fails.
    QFile::setPermissions(semPermissao, QFileDevice::Permissions());
    const bool rootLePortanto = QFile(semPermissao).open(QIODevice::ReadOnly);
    // A missing file, a folder and an empty path must all be refused as an attachment.
    QStringList caminhos{m_tmp.filePath(QStringLiteral("nao-existe.xml")), m_tmp.path(), QString()};
    if (!rootLePortanto) caminhos << semPermissao;
    for (const QString& caminho : caminhos) {
        TDexMensagemCorreio m = mensagem(sink.port());
        m.Anexo = caminho;
        EXPECT_THROW(EnviaMensagemCorreio(m), EDexAnexoMensagem) << caminho.toStdString();
    }
    // The attachment is checked before connecting, so no case reaches the sink.
    EXPECT_EQ(sink.connections(), 0);
    EXPECT_EQ(sink.messages(), 0);
}

TEST_F(EnvioMensagem, LineBreaksInHeaderFieldsAreRefusedBeforeConnecting)
{
    START_SINK(sink);
    struct Caso { QString campo; std::function<void(TDexMensagemCorreio&)> altera; };
    // Each case puts a CR, LF or NUL into one field, where it could end a header or an SMTP
    // command. The NUL case builds a 9-character string with an explicit length so the NUL is
    // kept.
    const Caso casos[] = {
        {u("Endereço de e-mail"), [](auto& m) { m.De = QStringLiteral("p@uni.example.br\r\nBcc: spy@evil.example"); }},
        {u("Nome de usuário"), [](auto& m) { m.NomeUsuario = QStringLiteral("Jose\nBcc: spy@evil.example"); }},
        {u("Destinatário"), [](auto& m) { m.Para = QStringLiteral("c@pos.example.br>\r\nRCPT TO:<spy@evil.example"); }},
        {u("Assunto"), [](auto& m) { m.Assunto = QStringLiteral("Arquivo\r\nBcc: spy@evil.example"); }},
        {u("Assunto"), [](auto& m) { m.Assunto = QStringLiteral("Arquivo\rX-Injected: 1"); }},
        {u("Assunto"), [](auto& m) { m.Assunto = QString::fromUtf8("Arquivo\0X", 9); }},
        {u("Anexo"), [this](auto& m) { m.Anexo = m_anexo + QStringLiteral("\n"); }},
        {u("Servidor de e-mail de saida (SMTP)"), [](auto& m) { m.Servidor = QStringLiteral("127.0.0.1\r\nX"); }},
    };
    for (const auto& c : casos) {
        TDexMensagemCorreio m = mensagem(sink.port());
        c.altera(m);
        try {
            EnviaMensagemCorreio(m);
            ADD_FAILURE() << "accepted a line break in " << c.campo.toStdString();
        } catch (const EDexCampoMensagem& e) {
            EXPECT_TRUE(e.message().contains(QLatin1Char('"') + c.campo + QLatin1Char('"'))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("quebras de linha"))) << e.message().toStdString();
        }
    }
    // line breaks belong in the body
    TDexMensagemCorreio m = mensagem(sink.port());
    // The same kind of text is accepted in the body, and this send makes the only connection.
    m.Texto = QStringLiteral("a\r\nBcc: x@y.z\r\n");
    EXPECT_NO_THROW(EnviaMensagemCorreio(m));
    EXPECT_EQ(sink.connections(), 1);
}

TEST_F(EnvioMensagem, MissingOrInvalidFieldsAreRefusedBeforeConnecting)
{
    START_SINK(sink);
    struct Caso { const char* texto; std::function<void(TDexMensagemCorreio&)> altera; };
    // A recipient made only of blanks and separators counts as empty. The server field must be a
    // bare name. A path, a user part, a blank or a ":25" port are refused, since the port has its
    // own field, which must be in 1 to 65535.
    const Caso casos[] = {
        {"Falta preencher o campo do destinatário", [](auto& m) { m.Para = QStringLiteral(" , ; "); }},
        {"Falta preencher o campo do destinatário", [](auto& m) { m.Para.clear(); }},
        {"Falta preencher o campo do remetente", [](auto& m) { m.De = QStringLiteral("  "); }},
        {"endereço de e-mail inválido: \"sem-arroba\"", [](auto& m) { m.Para = QStringLiteral("sem-arroba"); }},
        {"endereço de e-mail inválido: \"a@\"", [](auto& m) { m.De = QStringLiteral("a@"); }},
        {"Falta preencher o campo do servidor", [](auto& m) { m.Servidor = QStringLiteral("  "); }},
        {"não é um nome de servidor válido", [](auto& m) { m.Servidor = QStringLiteral("smtp.example.br/x"); }},
        {"não é um nome de servidor válido", [](auto& m) { m.Servidor = QStringLiteral("user@127.0.0.1"); }},
        {"não é um nome de servidor válido", [](auto& m) { m.Servidor = QStringLiteral("127.0.0.1:25"); }},
        {"não é um nome de servidor válido", [](auto& m) { m.Servidor = QStringLiteral("smtp example"); }},
        {"Porta do servidor de e-mail inválida", [](auto& m) { m.Porta = 0; }},
        {"Porta do servidor de e-mail inválida", [](auto& m) { m.Porta = 70000; }},
    };
    for (const auto& c : casos) {
        TDexMensagemCorreio m = mensagem(sink.port());
        c.altera(m);
        try {
            EnviaMensagemCorreio(m);
            ADD_FAILURE() << "accepted: " << c.texto;
        } catch (const EDexCampoMensagem& e) {
            EXPECT_TRUE(e.message().contains(u(c.texto))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(sink.connections(), 0);
}

TEST(AnalisaEnderecos, Table)
{
    using E = TDexEnderecoCorreio;
    struct Caso { QString lista; QList<E> esperado; };
    // Commas and semicolons both separate entries, and blanks around them are dropped. Inside
    // quotes they belong to the name, and a backslash escapes a quote. Angle brackets without a
    // name give an empty name.
    const Caso casos[] = {
        {QString(), {}},
        {QStringLiteral(" , ;"), {}},
        {QStringLiteral("a@b.c"), {{QString(), QStringLiteral("a@b.c")}}},
        {QStringLiteral(" a@b.c ,d@e.f;g@h.i "),
         {{QString(), QStringLiteral("a@b.c")}, {QString(), QStringLiteral("d@e.f")}, {QString(), QStringLiteral("g@h.i")}}},
        {u("Coordenação <c@pos.br>"), {{u("Coordenação"), QStringLiteral("c@pos.br")}}},
        {QStringLiteral("\"Silva, Ana; Dra.\" <ana@x.br>, b@y.br"),
         {{QStringLiteral("Silva, Ana; Dra."), QStringLiteral("ana@x.br")}, {QString(), QStringLiteral("b@y.br")}}},
        {QStringLiteral("\"Quote \\\" inside\" <q@x.br>"), {{QStringLiteral("Quote \" inside"), QStringLiteral("q@x.br")}}},
        {QStringLiteral("<bare@x.br>"), {{QString(), QStringLiteral("bare@x.br")}}},
    };
    for (const auto& c : casos) EXPECT_EQ(AnalisaEnderecos(c.lista), c.esperado) << c.lista.toStdString();

    // A non-ASCII local part is refused. One bad entry after a valid one refuses the whole list,
    // not just that entry.
    const char* invalidos[] = {"a", "a@", "@b.c", "a@@b.c", "a b@c.d", "a@b..c", "a@.b", "Nome <a@b.c", "Nome <a@b.c> x",
                               "\"Sem fim <a@b.c>", "joão@uni.br", "<>", "a@b.c, x"};
    for (const char* i : invalidos) EXPECT_THROW(AnalisaEnderecos(u(i)), EDexCampoMensagem) << i;
}

TEST_F(EnvioMensagem, WorkerSendsOnceAtATime)
{
    START_SINK(sink);
    TDexEnvioCorreio envio;
    QSignalSpy concluido(&envio, &TDexEnvioCorreio::Concluido);
    // Inicia returns at once with the send running, so EmAndamento is still true on the next line.
    ASSERT_TRUE(envio.Inicia(mensagem(sink.port())));
    EXPECT_TRUE(envio.EmAndamento());
    // A second Inicia while one is running returns false and sends nothing. The sink's count of 1
    // below confirms it.
    EXPECT_FALSE(envio.Inicia(mensagem(sink.port()))) << "a second click must not send again";
    // wait runs an event loop until Concluido arrives, carrying a success flag and an error text
    // that is empty on success.
    ASSERT_TRUE(concluido.wait(10000));
    ASSERT_EQ(concluido.size(), 1);
    EXPECT_TRUE(concluido[0][0].toBool()) << concluido[0][1].toString().toStdString();
    EXPECT_EQ(concluido[0][1].toString(), QString());
    EXPECT_FALSE(envio.EmAndamento());
    EXPECT_EQ(sink.messages(), 1);

    // once finished, it may send again; Aguarda delivers the result without an event loop
    ASSERT_TRUE(envio.Inicia(mensagem(sink.port())));
    // Aguarda blocks until the send ends and emits Concluido itself. Processing events afterwards
    // shows no second, queued emission follows.
    ASSERT_TRUE(envio.Aguarda(10000));
    EXPECT_FALSE(envio.EmAndamento());
    ASSERT_EQ(concluido.size(), 2);
    EXPECT_TRUE(concluido[1][0].toBool());
    QCoreApplication::processEvents();
    EXPECT_EQ(concluido.size(), 2) << "the result is delivered once";
    EXPECT_EQ(sink.messages(), 2);
}

TEST_F(EnvioMensagem, WorkerReportsFailuresAndCanBeCancelled)
{
    {
        // a failure comes back as Concluido(false, text)
        TDexEnvioCorreio envio;
        QSignalSpy concluido(&envio, &TDexEnvioCorreio::Concluido);
        // Port 25 is never contacted, because the missing attachment fails the send before any
        // connection.
        TDexMensagemCorreio m = mensagem(25);
        m.Anexo = m_tmp.filePath(QStringLiteral("nao-existe.xml"));
        ASSERT_TRUE(envio.Inicia(m));
        ASSERT_TRUE(concluido.wait(5000));
        EXPECT_FALSE(concluido[0][0].toBool());
        EXPECT_TRUE(concluido[0][1].toString().contains(QStringLiteral("nao-existe.xml")));
    }

    START_SINK(sink, {QStringLiteral("--silent")});
    TDexMensagemCorreio m = mensagem(sink.port());
    m.TempoTotalMs = 30000;
    {
        TDexEnvioCorreio envio;
        QSignalSpy concluido(&envio, &TDexEnvioCorreio::Concluido);
        ASSERT_TRUE(envio.Inicia(m));
        // Against a silent server with a 30 s limit, a 300 ms wait ends with the send still
        // running.
        EXPECT_FALSE(envio.Aguarda(300));
        EXPECT_TRUE(envio.EmAndamento());
        QElapsedTimer relogio;
        relogio.start();
        // Cancela ends the send within 1500 ms instead of the 30 s limit, and it still reports
        // once, as a failure that mentions cancelling.
        envio.Cancela();
        ASSERT_TRUE(envio.Aguarda(3000));
        EXPECT_LT(relogio.elapsed(), 1500);
        ASSERT_EQ(concluido.size(), 1);
        EXPECT_FALSE(concluido[0][0].toBool());
        EXPECT_TRUE(concluido[0][1].toString().contains(QStringLiteral("cancelado"))) << concluido[0][1].toString().toStdString();
    }
    {
        // closing the window mid-send must neither hang nor crash
        QElapsedTimer relogio;
        relogio.start();
        {
            // Destroying the worker 100 ms into a send against the silent server must return
            // within 2000 ms.
            TDexEnvioCorreio envio;
            ASSERT_TRUE(envio.Inicia(m));
            QThread::msleep(100);
        }
        EXPECT_LT(relogio.elapsed(), 2000);
    }
}

int main(int argc, char** argv)
{
    // The QCoreApplication must exist before any test, since signal spies, worker signals and
    // processEvents need an application object.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
