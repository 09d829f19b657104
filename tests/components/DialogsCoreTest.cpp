/*
 * Tests the message-dialog core through a recorder (Gravador) that keeps every request in pedidos
 * instead of opening a window, and through the machine settings store, where "don't show again"
 * states are kept under ChaveEstadosDialogos with keys made by NormalizaIdentDSA. The fixture
 * resets and initialises the environment inside a scoped settings root before each test and resets
 * again afterwards, so stored states start empty every time. One test relaunches its own
 * executable to prove a fresh process reads the stored state back, and the child test it runs
 * skips itself unless started that way.
 */
#include "components/utkvDialogs.h"
#include "environment/uDexGlobal.h"
#include "platform/SettingsStore.h"
#include "support/TestSupport.h"
#include "support/MensagensTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Gravador = testsupport::GravadorMensagens;

class DialogsCore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciaAmbienteParaTestes();
        IniciaAmbiente("Vitrum", root.path() + "/Modulos/ProQuorelProfessor/libProQuorelProfessor.so");
    }
    void TearDown() override { ReiniciaAmbienteParaTestes(); }
    testsupport::ScopedSettingsRoot root;
};

} // namespace

TEST_F(DialogsCore, ForwardersFillTheRequestAsTheirCallersExpect)
{
    Gravador g;
    // padrao is the answer the recorder gives back, which is why the first call below yields
    // mrYes.
    g.padrao = mrYes;
    EXPECT_EQ(MensagemDlg("Continuar?", tmConfirmation, {bmYes, bmNo}, 0), mrYes);
    MostraMensagem("Pronto");
    MensagemDlgDetalhesAbertos("Falhou", tmError, {bmOK}, 0, "pilha", false);
    MostraMensagemPos("Aqui", 10, 20, "", false);
    ASSERT_EQ(g.pedidos.size(), 4u);
    EXPECT_EQ(g.pedidos[0].tipo, tmConfirmation);
    EXPECT_TRUE(g.pedidos[0].botoes.contem(bmYes) && g.pedidos[0].botoes.contem(bmNo));
    EXPECT_EQ(g.pedidos[0].botoes.contagem(), 2);
    EXPECT_EQ(g.pedidos[1].tipo, tmMensagem);
    EXPECT_EQ(g.pedidos[1].botoes, TBotoesMensagem({bmOK}));
    // The plain forwarder leaves the position at -1, while MostraMensagemPos passes 10 and 20
    // through unchanged.
    EXPECT_EQ(g.pedidos[1].x, -1);
    EXPECT_TRUE(g.pedidos[2].detalhesAbertos);
    EXPECT_EQ(g.pedidos[2].detalhes, "pilha");
    EXPECT_EQ(g.pedidos[3].x, 10);
    EXPECT_EQ(g.pedidos[3].y, 20);
}

TEST_F(DialogsCore, SuppressedMessageReturnsCancelWithoutShowingAndStoresZero)
{
    Gravador g;
    g.padrao = mrYes;
    g.naoMostrar = true;
    const QString texto = QString::fromUtf8("Deseja excluir a produção?");
    // naoMostrar makes the recorder tick the box, so this first call is shown, answers mrYes and
    // stores 0 under the normalised text.
    EXPECT_EQ(MensagemDlgDetalhes(texto, tmConfirmation, {bmYes, bmNo}, 0, "", true), mrYes);
    EXPECT_EQ(g.pedidos.size(), 1u);
    const auto v = plat::SettingsStore::machine().value(ChaveEstadosDialogos(), NormalizaIdentDSA(texto, false));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->toLongLong(), 0);
    // Same text after normalisation (the accent and the question mark become blanks).
    EXPECT_EQ(MensagemDlgDetalhes(QString::fromUtf8("Deseja excluir a produção."), tmConfirmation, {bmYes, bmNo}, 0, "", true),
              mrCancel);
    // Once 0 is stored, the call answers mrCancel without a new request, so the count stays at 1.
    EXPECT_EQ(MensagemDlgDetalhes(texto, tmConfirmation, {bmYes, bmNo}, 0, "", true), mrCancel);
    EXPECT_EQ(g.pedidos.size(), 1u);
    // Without the option the message is always shown.
    EXPECT_EQ(MensagemDlg(texto, tmConfirmation, {bmYes, bmNo}, 0), mrYes);
    EXPECT_EQ(g.pedidos.size(), 2u);
}

TEST_F(DialogsCore, UntickedBoxStoresOneAndKeepsShowing)
{
    Gravador g;
    // With the box left unticked, 1 is stored and the message is still shown both times.
    MostraMensagem("Aviso importante", "", true);
    MostraMensagem("Aviso importante", "", true);
    EXPECT_EQ(g.pedidos.size(), 2u);
    EXPECT_EQ(plat::SettingsStore::machine().value(ChaveEstadosDialogos(), "Aviso importante")->toLongLong(), 1);
}

TEST_F(DialogsCore, BeforeSettingsInitialisationTheMessageIsShownAndNothingStored)
{
    // Resetting again after SetUp leaves the settings uninitialised, so both calls are shown and
    // no machine file is written.
    ReiniciaAmbienteParaTestes();
    Gravador g;
    g.naoMostrar = true;
    EXPECT_NO_THROW(MostraMensagem("Sem chave", "", true));
    EXPECT_NO_THROW(MostraMensagem("Sem chave", "", true));
    EXPECT_EQ(g.pedidos.size(), 2u);
    EXPECT_FALSE(QFile::exists(root.path() + "/HKEY_LOCAL_MACHINE.json"));
}

TEST_F(DialogsCore, SuppressionSurvivesAProcessRestart)
{
    // The remembered state lives in the settings store file, read afresh by a new process.
    {
        Gravador g;
        g.naoMostrar = true;
        MostraMensagem("Mensagem persistente", "", true);
    }
    // The child is this same test binary, found through /proc/self/exe and filtered to the child
    // test, with VITRUM_SETTINGS_DIR pointing it at this root.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VITRUM_SETTINGS_DIR", root.path());
    env.insert("DEX_CHILD_CHECK", "1");
    p.setProcessEnvironment(env);
    p.start(QFile::symLinkTarget("/proc/self/exe"), {"--gtest_filter=DialogsCoreChild.*"});
    ASSERT_TRUE(p.waitForFinished(30000));
    // The child's output is printed only when its exit code is not 0.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
}

TEST(DialogsCoreChild, SeesTheSuppressedState)
{
    // Run directly, this test has no stored state to find, so it only does its work when
    // DEX_CHILD_CHECK is set.
    if (!qEnvironmentVariableIsSet("DEX_CHILD_CHECK")) GTEST_SKIP() << "runs only as the child of the restart test";
    IniciaAmbiente("Vitrum", QString::fromLocal8Bit(qgetenv("VITRUM_SETTINGS_DIR")) + "/Modulos/ProQuorelProfessor/libProQuorelProfessor.so");
    Gravador g;
    MostraMensagem("Mensagem persistente", "", true);
    EXPECT_TRUE(g.pedidos.empty());
}

TEST(DialogsNormalise, IdentifierTable)
{
    struct { const char* in; bool caminho; const char* out; } casos[] = {
        {"Deseja sair?", false, "Deseja sair"},
        {"Ação concluída.", false, "A  o conclu da"},
        {"C:\\Pasta\\arq.ini", true, "C:\\Pasta\\arq.ini"},
        {"C:\\Pasta\\arq.ini", false, "C  Pasta arq ini"},
        {"  #1 @x~y-z_w!  ", false, "#1 @x~y-z_w!"},
        {"\t\n", false, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(NormalizaIdentDSA(QString::fromUtf8(c.in), c.caminho), QString::fromUtf8(c.out)) << c.in;
}

TEST(DialogsTextual, AnswersWithTheDefaultButton)
{
    // An empty presenter falls back to answering with the default button: Yes before No, Retry
    // before Cancel, and mrCancel when there are no buttons. The old presenter is restored at the
    // end.
    const auto anterior = DefineApresentadorMensagem({});
    EXPECT_EQ(MensagemDlg("a", tmError, {bmOK}, 0), mrOk);
    EXPECT_EQ(MensagemDlg("b", tmConfirmation, {bmYes, bmNo}, 0), mrYes);
    EXPECT_EQ(MensagemDlg("c", tmConfirmation, {bmRetry, bmCancel}, 0), mrRetry);
    EXPECT_EQ(MensagemDlg("d", tmConfirmation, {}, 0), mrCancel);
    DefineApresentadorMensagem(anterior);
}
