/*
 * Tests how the mail dialog's remembered recipient, server and user name are loaded, remembered
 * and stored per course, and how a server field is split into name and port. Each test starts from
 * a reset environment, a scoped settings root, a temporary module folder and an empty in-memory
 * remembered record. sessao() sets the course code and runs the session start, which fills
 * Ambiente().chaveCorreioCurso. The calls follow the dialog's order: CarregaDadosCorreio when it
 * opens, LembraDadosCorreio on a send click, GravaDadosCorreio when it closes. The tests then read
 * back what reached SettingsStore::machine().
 */
#include "mail/uDexEnvioMensagemDados.h"
#include "mail/uDexEnvioMensagemSmtp.h"

#include "environment/uDexGlobal.h"
#include "platform/SettingsStore.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The two keys end in the two course codes used below, so each course's values live under its own
// key.
const QString kChaveCurso1 = QStringLiteral("\\SOFTWARE\\Vitrum\\ProQuorelProfessorConfiguracoes\\ProQuorel\\41001010001P0");
const QString kChaveCurso2 = QStringLiteral("\\SOFTWARE\\Vitrum\\ProQuorelProfessorConfiguracoes\\ProQuorel\\33002010002P1");

class DadosCorreio : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resetting in both SetUp and TearDown keeps the global environment and remembered record
        // of one test out of the next one in the same process.
        ReiniciaAmbienteParaTestes();
        DadosCorreioLembrados() = {};
        Ambiente().chaveModulo = QStringLiteral("\\SOFTWARE\\Vitrum\\ProQuorelProfessor");
        Ambiente().pastaModulo = m_modulo.path() + QLatin1Char('/');
        DadosSessao[sesNomeProfessor] = QStringLiteral("Maria Clara da Silva");
        DadosSessao[sesAnoBase] = QStringLiteral("2003");
    }
    void TearDown() override
    {
        ReiniciaAmbienteParaTestes();
        DadosCorreioLembrados() = {};
    }
    // The session start computes the course's mail key.
    void sessao(const char* curso)
    {
        DadosSessao[sesCodCursoNorva] = QString::fromLatin1(curso);
        // The key checked by the tests is read only after this call, since setting the course code
        // alone does not compute it.
        IniciaPastasSessao();
    }
    static QString armazenado(const QString& chave, const char* valor)
    {
        // A missing value becomes "<missing>", so a check can tell "never stored" from "stored as
        // an empty string".
        const auto v = plat::SettingsStore::machine().value(chave, QString::fromLatin1(valor));
        return v ? v->toString() : QStringLiteral("<missing>");
    }

    // Both members are built before SetUp and destroyed after TearDown, so their scope covers
    // every call a test makes.
    testsupport::ScopedSettingsRoot m_raiz;
    QTemporaryDir m_modulo;
};

} // namespace

TEST_F(DadosCorreio, FirstCallIsEmptyAndASendIsRememberedAcrossRuns)
{
    sessao("41001010001P0");
    ASSERT_EQ(Ambiente().chaveCorreioCurso, kChaveCurso1);
    // With nothing stored and nothing remembered, loading gives an all-empty record.
    EXPECT_EQ(CarregaDadosCorreio(QString()), TDexDadosCorreio{});

    LembraDadosCorreio(QStringLiteral("coord@pos.br"), QStringLiteral("smtp.uni.br"), QStringLiteral("José"));
    GravaDadosCorreio();
    EXPECT_EQ(armazenado(kChaveCurso1, "Para"), QStringLiteral("coord@pos.br"));
    EXPECT_EQ(armazenado(kChaveCurso1, "Host"), QStringLiteral("smtp.uni.br"));
    EXPECT_EQ(armazenado(kChaveCurso1, "UserId"), QStringLiteral("José"));

    // a later run starts with empty module storage and finds the stored values
    DadosCorreioLembrados() = {};
    // With the in-memory record cleared as at a new run, these values can only come from storage.
    EXPECT_EQ(CarregaDadosCorreio(QString()),
              (TDexDadosCorreio{QStringLiteral("coord@pos.br"), QStringLiteral("smtp.uni.br"), QStringLiteral("José")}));
}

TEST_F(DadosCorreio, ClosingWithoutSendingKeepsWhatWasRead)
{
    sessao("41001010001P0");
    LembraDadosCorreio(QStringLiteral("a@pos.br"), QStringLiteral("smtp.a.br"), QStringLiteral("A"));
    GravaDadosCorreio();

    // Loading and then storing with no LembraDadosCorreio in between must write back what was
    // loaded. Whatever the dialog's fields held is not stored.
    CarregaDadosCorreio(QString());
    // the dialog's server field changes, but "Enviar arquivo" is never clicked
    GravaDadosCorreio();
    EXPECT_EQ(armazenado(kChaveCurso1, "Host"), QStringLiteral("smtp.a.br"));

    // a click with an empty recipient still remembers the new server and user name
    CarregaDadosCorreio(QString());
    // An empty recipient does not stop the other two fields from being remembered.
    LembraDadosCorreio(QString(), QStringLiteral("smtp.b.br"), QStringLiteral("B"));
    GravaDadosCorreio();
    // An empty string, not "<missing>": the recipient is stored as empty rather than left out.
    EXPECT_EQ(armazenado(kChaveCurso1, "Para"), QString());
    EXPECT_EQ(armazenado(kChaveCurso1, "Host"), QStringLiteral("smtp.b.br"));
    EXPECT_EQ(armazenado(kChaveCurso1, "UserId"), QStringLiteral("B"));
}

TEST_F(DadosCorreio, GivenRecipientKeepsTheStoredServerAndUserName)
{
    sessao("41001010001P0");
    LembraDadosCorreio(QStringLiteral("a@pos.br"), QStringLiteral("smtp.a.br"), QStringLiteral("A"));
    GravaDadosCorreio();

    // first call of a new run, with a recipient given by the caller
    DadosCorreioLembrados() = {};
    // A recipient from the caller overrides the stored one, while the server and user name still
    // come from storage. Storing afterwards keeps the caller's recipient.
    EXPECT_EQ(CarregaDadosCorreio(QStringLiteral("outro@pos.br")),
              (TDexDadosCorreio{QStringLiteral("outro@pos.br"), QStringLiteral("smtp.a.br"), QStringLiteral("A")}));
    GravaDadosCorreio();
    EXPECT_EQ(armazenado(kChaveCurso1, "Host"), QStringLiteral("smtp.a.br"));
    EXPECT_EQ(armazenado(kChaveCurso1, "Para"), QStringLiteral("outro@pos.br"));
}

TEST_F(DadosCorreio, EachCourseHasItsOwnValues)
{
    sessao("41001010001P0");
    LembraDadosCorreio(QStringLiteral("um@pos.br"), QStringLiteral("smtp.um.br"), QStringLiteral("Um"));
    GravaDadosCorreio();

    // A new course gives a new key, so the second course starts empty although the first has
    // values.
    sessao("33002010002P1");
    ASSERT_EQ(Ambiente().chaveCorreioCurso, kChaveCurso2);
    EXPECT_EQ(CarregaDadosCorreio(QString()), TDexDadosCorreio{});
    LembraDadosCorreio(QStringLiteral("dois@pos.br"), QStringLiteral("smtp.dois.br"), QStringLiteral("Dois"));
    GravaDadosCorreio();

    // Returning to the first course finds its own values untouched by the second course's writes.
    sessao("41001010001P0");
    EXPECT_EQ(CarregaDadosCorreio(QString()).Para, QStringLiteral("um@pos.br"));
    EXPECT_EQ(armazenado(kChaveCurso2, "Para"), QStringLiteral("dois@pos.br"));
}

TEST_F(DadosCorreio, WithoutASessionNothingIsStored)
{
    // With no sessao() call there is no course key. LembraDadosCorreio still works in memory, but
    // storing must neither throw nor write anything under the parent key.
    ASSERT_TRUE(Ambiente().chaveCorreioCurso.isEmpty());
    LembraDadosCorreio(QStringLiteral("a@pos.br"), QStringLiteral("smtp.a.br"), QStringLiteral("A"));
    EXPECT_NO_THROW(GravaDadosCorreio());
    EXPECT_EQ(CarregaDadosCorreio(QString()).Host, QStringLiteral("smtp.a.br"));
    EXPECT_TRUE(plat::SettingsStore::machine().valueNames(QStringLiteral("\\SOFTWARE\\Vitrum")).isEmpty());
    EXPECT_EQ(armazenado(QStringLiteral("\\SOFTWARE\\Vitrum"), "Para"), QStringLiteral("<missing>"));
}

// The server field with a port: cut off and used; anything that is not a port stays in the
// name for the server's own check.
TEST(ServidorPorta, HostPortForms)
{
    // separou tells whether a port was cut off. servidor and porta are the expected results, and
    // porta stays 25 when nothing was split.
    struct Caso {
        const char* texto;
        bool separou;
        const char* servidor;
        int porta;
    };
    // "[::1]:2525" loses its brackets, while a bare "::1" is not split because its colons belong
    // to the address. 0 and 70000 are outside the port range and "25x" is not a number, so their
    // text stays whole. ":25" has no server name to keep.
    const Caso casos[] = {
        {"smtp.exemplo.br", false, "smtp.exemplo.br", 25},
        {"smtp.exemplo.br:587", true, "smtp.exemplo.br", 587},
        {" 127.0.0.1:2525 ", true, "127.0.0.1", 2525},
        {"[::1]:2525", true, "::1", 2525},
        {"::1", false, "::1", 25},
        {"smtp:0", false, "smtp:0", 25},
        {"smtp:70000", false, "smtp:70000", 25},
        {"smtp:25x", false, "smtp:25x", 25},
        {":25", false, ":25", 25},
        {"a:b:c", false, "a:b:c", 25},
    };
    for (const Caso& c : casos) {
        QString servidor;
        // porta starts at 25 so a refused split can be seen to leave it untouched.
        int porta = 25;
        EXPECT_EQ(SeparaServidorPorta(QString::fromLatin1(c.texto), servidor, porta), c.separou) << c.texto;
        // When nothing is split, servidor must be the input exactly as given, untrimmed.
        EXPECT_EQ(servidor, QString::fromLatin1(c.separou ? c.servidor : c.texto)) << c.texto;
        EXPECT_EQ(porta, c.porta) << c.texto;
    }
}
