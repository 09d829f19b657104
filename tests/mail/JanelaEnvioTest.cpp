// The mail dialog against a real local SMTP server: what is sent, how failures are shown,
// that the window keeps working while the server is contacted, and the remembered values.
#include "mail/uDexEnvioMensagem.h"

#include "components/utkvButton.h"
#include "components/utkvDialogs.h"
#include "mail/uDexEnvioMensagemDados.h"
#include "environment/uDexGlobal.h"

#include "MailTestSupport.h"
#include "support/GuiSupport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

QStringList strings(const QJsonValue& v)
{
    QStringList r;
    for (const auto& x : v.toArray()) r << x.toString();
    return r;
}

// Settings key under which the dialog's remembered recipient, server and user name are read and
// written; SetUp installs it in Ambiente().chaveCorreioCurso, and the later tests read it back
// with LeRegistro.
const QString kChave = QStringLiteral("\\SOFTWARE\\Vitrum\\ProQuorelProfessorConfiguracoes\\ProQuorel\\31004016002P7");
// Sender address used in every dialog; the send test expects it as the envelope sender and as the
// last envelope recipient.
const QString kDe = QStringLiteral("marilia@uva.example.br");

class JanelaEnvio : public ::testing::Test {
protected:
    // Each piece of global state is saved before it is changed, so TearDown can put back exactly
    // what the previous test left.
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_ambiente = Ambiente();
        Ambiente().chaveCorreioCurso = kChave;
        // Cleared so every test starts from the state of a first call, with nothing remembered in
        // memory.
        DadosCorreioLembrados() = {};
        m_smtp = ConfiguracaoSmtpPadrao();
        m_anexo = m_tmp.filePath(QStringLiteral("MariaSILVA_31004016002P7_2003.xml"));
        // Fills 30000 bytes with a mix of values rather than plain text, so any text conversion or
        // truncation of the attachment would change its hash; for example k = 1 gives 7919 & 0xFF
        // = 239.
        for (int k = 0; k < 30000; ++k) m_conteudo += char((k * 7919 + k / 3) & 0xFF);
        testsupport::writeFile(m_anexo, m_conteudo);
        // Replaces the message presenter with one that records each request and answers mrOk
        // without showing anything, so error boxes never block a test and can be checked through
        // m_mensagens.
        m_anterior = DefineApresentadorMensagem([this](const TPedidoMensagem& p) {
            m_mensagens.push_back(p);
            return TRespostaMensagem{mrOk, false};
        });
    }
    void TearDown() override
    {
        // Restored first because the installed presenter captures this and must not outlive the
        // fixture.
        DefineApresentadorMensagem(m_anterior);
        ConfiguracaoSmtpPadrao() = m_smtp;
        DadosCorreioLembrados() = {};
        Ambiente() = m_ambiente;
    }

    std::unique_ptr<TfDexEnvioMensagem> janela(int porta, const QString& para = QStringLiteral("coordenador@pos.example.br"))
    {
        auto d = std::make_unique<TfDexEnvioMensagem>();
        d->NMSMTPPosGraduacao.Porta = porta;
        d->NMSMTPPosGraduacao.TempoConexaoMs = 3000;
        d->NMSMTPPosGraduacao.TempoTotalMs = 10000;
        d->edtPara->setText(para);
        d->edtDe->setText(kDe);
        d->edtSmtp->setText(QStringLiteral("127.0.0.1"));
        d->edtNomeUsuario->setText(u("Marília Prates"));
        d->edtAssunto->setText(u("Arquivo do professor :Marília Conceição D'Ávila Prates- ano de 2003"));
        d->edtAnexo->setText(m_anexo);
        d->mmoTexto->appendPlainText(m_anexo);
        // Shown so that clicks reach the buttons and isVisible can tell an accepted or cancelled
        // dialog from an open one.
        d->show();
        return d;
    }

    // Snapshot of the seven fields in a fixed order (De, Smtp, Para, NomeUsuario, Assunto, Anexo,
    // body), used to prove a failure changed nothing and to see what a dialog opened with.
    static QStringList campos(const TfDexEnvioMensagem& d)
    {
        return {d.edtDe->text(), d.edtSmtp->text(), d.edtPara->text(), d.edtNomeUsuario->text(),
                d.edtAssunto->text(), d.edtAnexo->text(), d.mmoTexto->toPlainText()};
    }

    // Clicks "&Enviar arquivo" and waits for the end of the send; false when none ended.
    static bool envia(TfDexEnvioMensagem& d, bool* sucesso = nullptr, int ms = 20000)
    {
        // The spy is attached before the click and isEmpty is checked first, so an end signalled
        // during the click itself is counted without waiting.
        QSignalSpy fim(&d, &TfDexEnvioMensagem::EnvioTerminado);
        testsupport::clickCentre(d.btnConfirmar->face());
        if (fim.isEmpty() && !fim.wait(ms)) return false;
        // The first argument of the first emission is the success flag.
        if (sucesso) *sucesso = fim.at(0).at(0).toBool();
        return true;
    }

    QStringList textos() const
    {
        QStringList r;
        for (const auto& p : m_mensagens) r << p.texto;
        return r;
    }

    QTemporaryDir m_tmp;
    QString m_anexo;
    QByteArray m_conteudo;
    // Each request the presenter received, in order; tests that open several dialogs clear it
    // between them.
    std::vector<TPedidoMensagem> m_mensagens;
    testsupport::ScopedSettingsRoot m_raiz;

private:
    TDexAmbiente m_ambiente;
    TDexClienteSmtp m_smtp;
    TApresentadorMensagem m_anterior;
};

// Declares a sink and stops the test at once if it did not start, printing its reason; since
// ASSERT returns, it can only be used in functions returning void.
#define START_SINK(nome, ...)   \
    SmtpSink nome{__VA_ARGS__}; \
    ASSERT_TRUE(nome.ok()) << nome.problem().toStdString()

} // namespace

TEST_F(JanelaEnvio, LayoutAsTheProfessorSeesIt)
{
    // Port 25 is never contacted here; nothing is sent.
    auto d = janela(25);
    EXPECT_EQ(d->windowTitle(), u("Envio de correio eletrônico"));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(d->minimumSize(), d->maximumSize());      // fixed dialog border
    EXPECT_EQ(d->lblDe->text(), u("Endereço de e-mail"));
    EXPECT_EQ(d->lblSmtp->text(), u("Servidor de e-mail de saida (SMTP)"));
    EXPECT_EQ(d->lblPara->text(), u("Destinatário"));
    EXPECT_EQ(d->lblNomeUsuario->text(), u("Nome de usuário"));
    EXPECT_EQ(d->lblAssunto->text(), u("Assunto"));
    EXPECT_EQ(d->lblAnexo->text(), u("Anexo"));
    EXPECT_EQ(d->lblTexto->text(), u("Texto"));
    EXPECT_EQ(d->btnConfirmar->Text(), u("&Enviar arquivo"));
    EXPECT_EQ(d->btnCancelar->Text(), u("Ca&ncelar"));
    // Fields the caller fills are read-only; server, recipient, user name and body stay editable.
    for (QLineEdit* e : {d->edtDe, d->edtAssunto, d->edtAnexo}) EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    for (QLineEdit* e : {d->edtSmtp, d->edtPara, d->edtNomeUsuario}) EXPECT_FALSE(e->isReadOnly()) << e->objectName().toStdString();
    EXPECT_FALSE(d->mmoTexto->isReadOnly());
    // The shared default configuration still holds port 25, unaffected by the port given to the
    // dialog.
    EXPECT_EQ(ConfiguracaoSmtpPadrao().Porta, 25);
    // Lets pending layout and paint events run before the screenshot is taken.
    QApplication::processEvents();
    testsupport::saveScreenshot(d.get(), QStringLiteral("mail_TfDexEnvioMensagem"));
}

TEST_F(JanelaEnvio, SendsToEachRecipientWithACopyToTheSenderAndTheFileIntact)
{
    START_SINK(sink);
    // Two recipients, the second in "Name <address>" form, separated by a comma.
    auto d = janela(sink.port(), u("coordenador@pos.example.br, Secretaria da Pós <secretaria@pos.example.br>"));
    bool ok = false;
    ASSERT_TRUE(envia(*d, &ok));
    EXPECT_TRUE(ok) << textos().join(QLatin1Char('|')).toStdString();
    // A successful send shows no message at all.
    EXPECT_TRUE(m_mensagens.empty());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_FALSE(d->isVisible());

    ASSERT_EQ(sink.messages(), 1);
    const QJsonObject j = sink.message(1);
    EXPECT_EQ(j.value(QStringLiteral("mail_from")).toString(), kDe);
    // The envelope holds both parsed addresses and then the sender, giving three recipients.
    EXPECT_EQ(strings(j.value(QStringLiteral("rcpt_tos"))),
              (QStringList{QStringLiteral("coordenador@pos.example.br"), QStringLiteral("secretaria@pos.example.br"), kDe}));
    const QJsonObject m = j.value(QStringLiteral("message")).toObject();
    // The copy to the sender is blind: the sender is named in no header but From.
    EXPECT_EQ(strings(m.value(QStringLiteral("to_addresses"))),
              (QStringList{QStringLiteral("coordenador@pos.example.br"), QStringLiteral("secretaria@pos.example.br")}));
    EXPECT_FALSE(strings(m.value(QStringLiteral("header_names"))).contains(QStringLiteral("Bcc"), Qt::CaseInsensitive));
    EXPECT_EQ(m.value(QStringLiteral("from_address")).toString(), kDe);
    EXPECT_EQ(m.value(QStringLiteral("from_name")).toString(), u("Marília Prates"));
    EXPECT_EQ(m.value(QStringLiteral("subject")).toString(), d->edtAssunto->text());
    EXPECT_TRUE(m.value(QStringLiteral("body")).toString().startsWith(m_anexo)) << m.value(QStringLiteral("body")).toString().toStdString();
    const QJsonArray anexos = m.value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(anexos.size(), 1);
    const QJsonObject a = anexos[0].toObject();
    EXPECT_EQ(a.value(QStringLiteral("filename")).toString(), QStringLiteral("MariaSILVA_31004016002P7_2003.xml"));
    // Hash and size together show the attachment arrived byte for byte.
    EXPECT_EQ(a.value(QStringLiteral("sha256")).toString(),
              QString::fromLatin1(QCryptographicHash::hash(m_conteudo, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(a.value(QStringLiteral("size")).toInt(), m_conteudo.size());
}

// A send that fails shows the failure and leaves the dialog open exactly as it was.
struct CasoFalha {
    // Also used as the test name suffix, so it must hold only characters gtest accepts in names.
    const char* nome;
    enum { Recusa, PortaFechada, Silencio, SemAnexo, ParaEmBranco } situacao;
    const char* trecho;         // part of the message shown
    bool conecta;               // the server saw a connection
};

// Inherits the fixture, so every case gets the same setup, presenter and teardown.
class FalhaEnvio : public JanelaEnvio, public ::testing::WithParamInterface<CasoFalha> {};

TEST_P(FalhaEnvio, ShowsTheErrorAndKeepsTheDialogFilled)
{
    const CasoFalha c = GetParam();
    std::unique_ptr<SmtpSink> sink;
    // A port with no listener; it stays the target only in the PortaFechada case.
    ClosedPort fechada;
    int porta = fechada.port();
    // Every other case needs a running sink: --refuse makes it reject the given address, --silent
    // makes it never answer.
    if (c.situacao != CasoFalha::PortaFechada) {
        QStringList extra;
        if (c.situacao == CasoFalha::Recusa) extra = {QStringLiteral("--refuse"), QStringLiteral("coordenador@pos.example.br")};
        if (c.situacao == CasoFalha::Silencio) extra = {QStringLiteral("--silent")};
        sink = std::make_unique<SmtpSink>(extra);
        ASSERT_TRUE(sink->ok()) << sink->problem().toStdString();
        porta = sink->port();
    }
    auto d = janela(porta);
    // A 1.5 s total timeout lets the silent case finish well inside the 8000 ms bound checked
    // below.
    if (c.situacao == CasoFalha::Silencio) d->NMSMTPPosGraduacao.TempoTotalMs = 1500;
    if (c.situacao == CasoFalha::SemAnexo) {
        // A path inside the temporary directory that was never written.
        const QString falta = m_tmp.filePath(QStringLiteral("apagado.xml"));
        d->edtAnexo->setText(falta);
    }
    // A recipient of only spaces is expected to be reported as missing, like an empty one.
    if (c.situacao == CasoFalha::ParaEmBranco) d->edtPara->setText(QStringLiteral("   "));
    // Taken after the per-case changes, so it is the state the failure must leave intact.
    const QStringList antes = campos(*d);

    QElapsedTimer relogio;
    relogio.start();
    bool ok = true;
    ASSERT_TRUE(envia(*d, &ok)) << c.nome;
    EXPECT_FALSE(ok);
    // The bound is below the 10 s total timeout, so each failure must be reported by its own
    // cause, not by the overall limit.
    EXPECT_LT(relogio.elapsed(), 8000) << c.nome;

    ASSERT_EQ(m_mensagens.size(), 1u) << c.nome;
    EXPECT_EQ(m_mensagens[0].tipo, tmError);
    EXPECT_TRUE(m_mensagens[0].texto.contains(QString::fromUtf8(c.trecho))) << m_mensagens[0].texto.toStdString();
    EXPECT_TRUE(d->isVisible()) << c.nome;
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_EQ(campos(*d), antes) << c.nome;
    // The sending state ends and the button is enabled again, so the user can retry from the same
    // dialog.
    EXPECT_FALSE(d->Enviando());
    EXPECT_TRUE(d->btnConfirmar->isEnabled());
    // The closed-port case has no sink; conecta says whether validation failures are expected to
    // stop before any connection.
    if (sink) {
        EXPECT_EQ(sink->connections() > 0, c.conecta) << c.nome;
        EXPECT_EQ(sink->messages(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Situacoes, FalhaEnvio,
    ::testing::Values(
        CasoFalha{"RefusedRecipient", CasoFalha::Recusa, "recusou o destinatário \"coordenador@pos.example.br\"", true},
        CasoFalha{"RefusedRecipientReply", CasoFalha::Recusa, "550 5.1.1", true},
        CasoFalha{"RefusedConnection", CasoFalha::PortaFechada, "Não foi possível conectar ao servidor de e-mail 127.0.0.1", false},
        CasoFalha{"SilentServer", CasoFalha::Silencio, "tempo limite", true},
        CasoFalha{"MissingAttachment", CasoFalha::SemAnexo, "O arquivo a anexar não existe", false},
        CasoFalha{"BlankRecipient", CasoFalha::ParaEmBranco, "Falta preencher o campo do destinatário", false}),
    [](const auto& info) { return std::string(info.param.nome); });

// A failed send followed by a second send from the same dialog; a single stored message proves the
// refused attempt left none.
TEST_F(JanelaEnvio, AfterARefusalTheProfessorCorrectsTheRecipientAndSendsAgain)
{
    START_SINK(sink, QStringList{QStringLiteral("--refuse"), QStringLiteral("errado@pos.example.br")});
    auto d = janela(sink.port(), QStringLiteral("errado@pos.example.br"));
    bool ok = true;
    ASSERT_TRUE(envia(*d, &ok));
    EXPECT_FALSE(ok);
    d->edtPara->setText(QStringLiteral("certo@pos.example.br"));
    ASSERT_TRUE(envia(*d, &ok));
    EXPECT_TRUE(ok);
    ASSERT_EQ(sink.messages(), 1);
    EXPECT_EQ(strings(sink.message(1).value(QStringLiteral("rcpt_tos"))), (QStringList{QStringLiteral("certo@pos.example.br"), kDe}));
}

TEST_F(JanelaEnvio, EmptyRecipientOrSenderIsRefusedBeforeAnyConnection)
{
    START_SINK(sink);
    struct Caso {
        QString para, de, mensagem;
    } casos[] = {
        {QString(), kDe, u("Falta preencher o campo do destinatário")},
        {QStringLiteral("coordenador@pos.example.br"), QString(), u("Falta preencher o campo do remetente")},
        {QString(), QString(), u("Falta preencher o campo do destinatário")},
    };
    for (const Caso& c : casos) {
        m_mensagens.clear();
        auto d = janela(sink.port(), c.para);
        // Overrides the sender janela filled in with kDe.
        d->edtDe->setText(c.de);
        testsupport::clickCentre(d->btnConfirmar->face());
        // Validation failures are expected to finish without the network, so a short wait is
        // enough and no end signal is awaited.
        QTest::qWait(50);
        EXPECT_EQ(textos(), QStringList{c.mensagem});
        EXPECT_FALSE(d->Enviando());
        EXPECT_TRUE(d->isVisible());
    }
    // Checked once after all three cases: none of them reached the server.
    EXPECT_EQ(sink.connections(), 0);
}

TEST_F(JanelaEnvio, ASecondClickWhileSendingDoesNotSendTwice)
{
    START_SINK(sink);
    auto d = janela(sink.port());
    QSignalSpy fim(d.get(), &TfDexEnvioMensagem::EnvioTerminado);
    testsupport::clickCentre(d->btnConfirmar->face());
    // The sending state is set right after the click returns, so the send does not block the
    // click.
    EXPECT_TRUE(d->Enviando());
    EXPECT_FALSE(d->btnConfirmar->isEnabled());
    // Click, Enter and a direct press while the first send runs.
    testsupport::clickCentre(d->btnConfirmar->face());
    // Enter and a direct press are tried as well as a mouse click, each while the first send is
    // still running.
    QTest::keyClick(d.get(), Qt::Key_Return);
    d->btnConfirmar->press();
    ASSERT_TRUE(fim.wait(20000));
    // Extra wait so a second send started late would still be counted.
    QTest::qWait(200);
    EXPECT_EQ(fim.size(), 1);
    EXPECT_EQ(sink.messages(), 1);
    EXPECT_EQ(sink.connections(), 1);
}

TEST_F(JanelaEnvio, TheWindowKeepsWorkingWhileTheServerIsSilent)
{
    START_SINK(sink, QStringList{QStringLiteral("--silent")});
    auto d = janela(sink.port());
    // With a 1.5 s limit and a 20 ms timer, about 75 ticks fit in the wait; requiring more than 20
    // leaves room for a slow machine.
    d->NMSMTPPosGraduacao.TempoTotalMs = 1500;
    int batidas = 0;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] { ++batidas; });
    relogio.start(20);
    QSignalSpy fim(d.get(), &TfDexEnvioMensagem::EnvioTerminado);
    testsupport::clickCentre(d->btnConfirmar->face());
    EXPECT_TRUE(d->Enviando());
    // A status text is shown while the send runs and must be cleared when it ends.
    EXPECT_FALSE(d->lblSituacao->text().isEmpty());
    QApplication::processEvents();
    testsupport::saveScreenshot(d.get(), QStringLiteral("mail_TfDexEnvioMensagem_enviando"));
    ASSERT_TRUE(fim.wait(10000));
    // The event loop ran all along: the timer ticked through the whole wait.
    EXPECT_GT(batidas, 20);
    EXPECT_TRUE(d->lblSituacao->text().isEmpty());
    EXPECT_TRUE(d->btnConfirmar->isEnabled());
}

TEST_F(JanelaEnvio, CancelWhileSendingStopsAtOnceAndShowsNothing)
{
    START_SINK(sink, QStringList{QStringLiteral("--silent")});
    auto d = janela(sink.port());
    // A 60 s limit means only the cancel can end this send within the test.
    d->NMSMTPPosGraduacao.TempoTotalMs = 60000;
    testsupport::clickCentre(d->btnConfirmar->face());
    ASSERT_TRUE(d->Enviando());
    // Gives the send time to reach the silent server before cancelling.
    QTest::qWait(200);
    QElapsedTimer t;
    t.start();
    testsupport::clickCentre(d->btnCancelar->face());
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
    // Waits so that any error reported late by the abandoned send would have been recorded.
    QTest::qWait(300);
    EXPECT_TRUE(m_mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
}

// ---- Opening with the remembered values -----------------------------------------------------------

TEST_F(JanelaEnvio, FirstCallIsEmptyAndTheNextShowsWhatWasSent)
{
    START_SINK(sink);
    // EnviaArquivoCorreio builds its own dialog, so the port must come from the shared default,
    // which TearDown restores.
    ConfiguracaoSmtpPadrao().Porta = sink.port();
    const QString assunto = u("Arquivo do professor :Marília- ano de 2003");

    QStringList vistos;
    // The callback runs once the modal dialog appears: it records the opening fields, fills the
    // rest and sends.
    testsupport::whenModal([&](QWidget* w) {
        auto* d = qobject_cast<TfDexEnvioMensagem*>(w);
        ASSERT_NE(d, nullptr);
        vistos = campos(*d);
        d->edtPara->setText(QStringLiteral("coordenador@pos.example.br"));
        d->edtSmtp->setText(QStringLiteral("127.0.0.1"));
        d->edtNomeUsuario->setText(u("Marília"));
        testsupport::clickCentre(d->btnConfirmar->face());
    });
    TfDexEnvioMensagem::EnviaArquivoCorreio(QString(), kDe, assunto, m_anexo);
    // On the first call only the caller's values appear: server, recipient and user name are
    // empty, and the body holds the attachment path.
    EXPECT_EQ(vistos, (QStringList{kDe, QString(), QString(), QString(), assunto, m_anexo, m_anexo}));
    ASSERT_EQ(sink.messages(), 1);
    // After a successful send, the recipient, server and user name are stored under kChave.
    EXPECT_EQ(LeRegistro(kChave, QStringLiteral("Para"), trString).toString(), QStringLiteral("coordenador@pos.example.br"));
    EXPECT_EQ(LeRegistro(kChave, QStringLiteral("Host"), trString).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(LeRegistro(kChave, QStringLiteral("UserId"), trString).toString(), u("Marília"));

    // A later run: nothing remembered in memory, the settings bring the values back.
    DadosCorreioLembrados() = {};
    testsupport::whenModal([&](QWidget* w) {
        auto* d = qobject_cast<TfDexEnvioMensagem*>(w);
        ASSERT_NE(d, nullptr);
        vistos = campos(*d);
        d->reject();
    });
    TfDexEnvioMensagem::EnviaArquivoCorreio(QString(), kDe, assunto, m_anexo);
    // mid(1, 3) picks the server, recipient and user name fields.
    EXPECT_EQ(vistos.mid(1, 3), (QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("coordenador@pos.example.br"), u("Marília")}));
}

TEST_F(JanelaEnvio, CancellingKeepsOnlyWhatAClickOnSendRemembered)
{
    // Seeds stored values so the test can see whether a later dialog overwrites them.
    GravaRegistro(kChave, QStringLiteral("Para"), QStringLiteral("antigo@pos.example.br"), trString);
    GravaRegistro(kChave, QStringLiteral("Host"), QStringLiteral("smtp.antigo"), trString);
    GravaRegistro(kChave, QStringLiteral("UserId"), QStringLiteral("Antigo"), trString);

    // Changing the server and cancelling keeps nothing.
    testsupport::whenModal([&](QWidget* w) {
        auto* d = qobject_cast<TfDexEnvioMensagem*>(w);
        ASSERT_NE(d, nullptr);
        d->edtSmtp->setText(QStringLiteral("smtp.novo"));
        testsupport::clickCentre(d->btnCancelar->face());
    });
    TfDexEnvioMensagem::EnviaArquivoCorreio(QString(), kDe, QStringLiteral("x"), m_anexo);
    // Cancelling without clicking send leaves the stored server untouched.
    EXPECT_EQ(LeRegistro(kChave, QStringLiteral("Host"), trString).toString(), QStringLiteral("smtp.antigo"));

    // A click on send with an empty recipient keeps the new server and user name.
    testsupport::whenModal([&](QWidget* w) {
        auto* d = qobject_cast<TfDexEnvioMensagem*>(w);
        ASSERT_NE(d, nullptr);
        d->edtPara->clear();
        d->edtSmtp->setText(QStringLiteral("smtp.novo"));
        d->edtNomeUsuario->setText(QStringLiteral("Novo"));
        // The send click fails validation because the recipient is empty; the cancel then closes
        // the dialog.
        testsupport::clickCentre(d->btnConfirmar->face());
        testsupport::clickCentre(d->btnCancelar->face());
    });
    TfDexEnvioMensagem::EnviaArquivoCorreio(QString(), kDe, QStringLiteral("x"), m_anexo);
    EXPECT_EQ(textos(), QStringList{u("Falta preencher o campo do destinatário")});
    // The click stored the fields as they were, so the stored recipient is now empty too.
    EXPECT_EQ(LeRegistro(kChave, QStringLiteral("Para"), trString).toString(), QString());
    EXPECT_EQ(LeRegistro(kChave, QStringLiteral("Host"), trString).toString(), QStringLiteral("smtp.novo"));
    EXPECT_EQ(LeRegistro(kChave, QStringLiteral("UserId"), trString).toString(), QStringLiteral("Novo"));
}

TEST_F(JanelaEnvio, ARecipientGivenByTheCallerIsShown)
{
    // A stored recipient exists, yet the one passed by the caller is the one shown.
    GravaRegistro(kChave, QStringLiteral("Para"), QStringLiteral("antigo@pos.example.br"), trString);
    QString visto;
    testsupport::whenModal([&](QWidget* w) {
        auto* d = qobject_cast<TfDexEnvioMensagem*>(w);
        ASSERT_NE(d, nullptr);
        visto = d->edtPara->text();
        d->reject();
    });
    TfDexEnvioMensagem::EnviaArquivoCorreio(QStringLiteral("dado@pos.example.br"), kDe, QStringLiteral("x"), m_anexo);
    EXPECT_EQ(visto, QStringLiteral("dado@pos.example.br"));
}
