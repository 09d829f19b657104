#include "environment/uDexGlobal.h"
#include "components/utkvDialogs.h"
#include "platform/SettingsStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class Global : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciaAmbienteParaTestes();
        lib = inst.path() + "/Modulos/ProQuorelProfessor/libProQuorelProfessor.so";
        QDir().mkpath(inst.path() + "/Modulos/ProQuorelProfessor");
    }
    void TearDown() override { ReiniciaAmbienteParaTestes(); }
    testsupport::ScopedSettingsRoot root;
    QTemporaryDir inst;
    QString lib;
};
} // namespace

TEST(HostVersion, Table)
{
    struct { const char* v; const char* b; const char* out; } casos[] = {
        {"2.1.0.7", "123", "2.1.0 (123)"},
        {"2.1", "9", "2 (9)"},
        {"7", "55", "7 (55)"},
        {"", "1", "1.4.0"},
        {"1.2.3", "", "1.2 ()"},
        {".5", "x", "1.4.0"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TextoVersaoHost(c.v, c.b), c.out) << c.v;
}

TEST(SessionFolderName, Table)
{
    struct { const char* nome; const char* out; } casos[] = {
        {"Maria Clara da Silva", "MariaSILVA_41001010001P0_2003"},
        {"Silva", "SILVA_41001010001P0_2003"},
        {"joão souza filho", "joãoSOUZA_41001010001P0_2003"},
        {"Ana D'Ávila", "AnaD'ÁVILA_41001010001P0_2003"},
        {"Ana ../../etc", "Ana.._.._ETC_41001010001P0_2003"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(NomePastaSessao(QString::fromUtf8(c.nome), "41001010001P0", "2003"), QString::fromUtf8(c.out)) << c.nome;
}

TEST(ReadableSize, CutNotRounded)
{
    EXPECT_EQ(TamanhoLegivel(512), "512 bytes");
    EXPECT_EQ(TamanhoLegivel(1024), "1 Kb");
    EXPECT_EQ(TamanhoLegivel(1024 + 1023), "1,99 Kb");
    EXPECT_EQ(TamanhoLegivel(3ull << 20), "3 Mb");
    EXPECT_EQ(TamanhoLegivel((5ull << 30) + (1ull << 29)), "5,5 Gb");
}

TEST_F(Global, EnvironmentComputesKeysAndFoldersOnce)
{
    IniciaAmbiente("Vitrum", lib);
    const TDexAmbiente& a = Ambiente();
    EXPECT_EQ(a.chaveRaizProduto, "\\SOFTWARE\\Vitrum");
    EXPECT_EQ(a.chaveModulo, "\\SOFTWARE\\Vitrum\\ProQuorelProfessor");
    EXPECT_EQ(a.chaveDialogos, "\\SOFTWARE\\Vitrum\\ProQuorelProfessor\\Configuracoes\\Dialogos");
    EXPECT_EQ(a.chaveServidorModulos, "\\SOFTWARE\\Vitrum\\InterVitrum\\ServidorModulos");
    EXPECT_EQ(a.pastaModulo, inst.path() + "/Modulos/ProQuorelProfessor/");
    EXPECT_EQ(a.pastaImagens, a.pastaModulo + "Imagens/");
    EXPECT_EQ(a.pastaBibliotecas, a.pastaModulo + "Bibliotecas/");
    EXPECT_EQ(a.pastaArquivosComuns, a.pastaModulo);   // nothing registered
    EXPECT_FALSE(a.nomeComputador.isEmpty());
    EXPECT_TRUE(a.descricaoMaquina.startsWith("Processador "));
    IniciaAmbiente("Outro", "/tmp/x/libOutro.so");     // later calls do nothing
    EXPECT_EQ(Ambiente().chaveRaizProduto, "\\SOFTWARE\\Vitrum");
}

TEST_F(Global, RegisteredInstallationFoldersAreUsed)
{
    plat::SettingsStore::machine().setValue("\\SOFTWARE\\Vitrum", "DiretorioInstalacao", inst.path() + "/Vitrum");
    plat::SettingsStore::machine().setValue("\\SOFTWARE\\Vitrum\\InterVitrum\\Configuracoes", "DiretorioInstalacao", inst.path() + "/IV");
    IniciaAmbiente("Vitrum", lib);
    EXPECT_EQ(Ambiente().pastaArquivosComuns, inst.path() + "/Vitrum/Arquivos Comuns/");
    EXPECT_EQ(Ambiente().pastaImagensComuns, inst.path() + "/Vitrum/Arquivos Comuns/Imagens/");
    EXPECT_EQ(Ambiente().pastaModulos, inst.path() + "/IV/Modulos/");
}

TEST_F(Global, ConfigurationRunsOncePerProcessAndFillsSlots)
{
    IniciaAmbiente("Vitrum", lib);
    const QString hostKey = "\\SOFTWARE\\Vitrum\\" + NomeProgramaHost();
    plat::SettingsStore::machine().setValue(hostKey + "\\InterVitrum\\Modulos\\ProQuorelProfessor.dll", "Versao", QString("2.5.0"));
    plat::SettingsStore::machine().setValue(hostKey + "\\InterVitrum\\Modulos\\ProQuorelProfessor.dll", "Build", QString("42"));
    IniciaConfiguracao("CV001", "3.2.1.9", "77");
    EXPECT_EQ(DadosSessao[sesIdCV].toString(), "CV001");
    EXPECT_EQ(DadosSessao[sesNomeProfessor].toString(), "CV001");
    EXPECT_EQ(DadosSessao[sesVersaoHost].toString(), "3.2.1 (77)");
    EXPECT_EQ(DadosSessao[sesVersaoModulo].toString(), "2.5.0 (42)");
    EXPECT_EQ(Ambiente().chaveConfigUsuario, hostKey + "\\CV001\\Configuracoes");
    IniciaConfiguracao("CV002", "9", "9");
    EXPECT_EQ(DadosSessao[sesIdCV].toString(), "CV001");
    EXPECT_EQ(Ambiente().chaveUsuario, hostKey + "\\CV001");
}

TEST_F(Global, RegistryReadDefaultsAndSanitisedNames)
{
    IniciaAmbiente("Vitrum", lib);
    EXPECT_EQ(LeRegistro("\\SOFTWARE\\Nada", "Flag", trBoolean).toBool(), true);
    EXPECT_EQ(LeRegistro("\\SOFTWARE\\Nada", "N", trInteger).toLongLong(), 0);
    EXPECT_EQ(LeRegistro("\\SOFTWARE\\Nada", "T", trString).toString(), "");
    EXPECT_THROW(LeRegistro("\\SOFTWARE\\Nada", "???", trString), plat::Exception);
    GravaRegistro("SOFTWARE\\Vitrum\\Teste", QString::fromUtf8("Opção"), QString("x"), trString);
    EXPECT_EQ(plat::SettingsStore::machine().valueNames("\\SOFTWARE\\Vitrum\\Teste"), QStringList{"Op  o"});
    EXPECT_EQ(LeRegistro("\\SOFTWARE\\Vitrum\\Teste", "Op  o", trString).toString(), "x");
    // An empty key reads the product root.
    GravaRegistro("\\SOFTWARE\\Vitrum", "Raiz", 5, trInteger);
    EXPECT_EQ(LeRegistro("", "Raiz", trInteger).toLongLong(), 5);
    GravaRegistro("\\K", "B", false, trBoolean);
    EXPECT_EQ(LeRegistro("\\K", "B", trBoolean).toBool(), false);
}

TEST_F(Global, UnreadableSettingsGiveDefaultsWithASignAndOneMessage)
{
    IniciaAmbiente("Vitrum", lib);
    GravaRegistro("\\SOFTWARE\\Vitrum\\Teste", "Servidor", QString("smtp.exemplo"), trString);
    QString problema = QStringLiteral("?");
    EXPECT_EQ(LeRegistro("\\SOFTWARE\\Vitrum\\Teste", "Servidor", trString, &problema).toString(), "smtp.exemplo");
    EXPECT_TRUE(problema.isEmpty());
    EXPECT_EQ(LeRegistro("\\SOFTWARE\\Vitrum\\Teste", "Ausente", trString, &problema).toString(), "");
    EXPECT_TRUE(problema.isEmpty()) << "a missing value is no failure";

    QStringList avisos;
    const TApresentadorMensagem antes = DefineApresentadorMensagem([&avisos](const TPedidoMensagem& p) {
        avisos << p.texto;
        return TRespostaMensagem{mrOk, false};
    });
    // The settings file is damaged: the stored value is gone, and the caller knows why.
    QFile f(plat::SettingsStore::machine().filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{ isto n\xc3\xa3o \xc3\xa9 json");
    f.close();
    EXPECT_EQ(LeRegistro("\\SOFTWARE\\Vitrum\\Teste", "Servidor", trString, &problema).toString(), "");
    EXPECT_FALSE(problema.isEmpty());
    EXPECT_EQ(LeRegistro("\\SOFTWARE\\Vitrum\\Teste", "Porta", trInteger, &problema).toLongLong(), 0);
    EXPECT_FALSE(problema.isEmpty());
    DefineApresentadorMensagem(antes);
    ASSERT_EQ(avisos.size(), 1) << "told once, not at every read";
    EXPECT_EQ(avisos.first(), TextoConfiguracoesIlegiveis());
}

TEST_F(Global, RegistryWriteErrors)
{
    IniciaAmbiente("Vitrum", lib);
    EXPECT_THROW(GravaRegistro("  ", "V", 1, trInteger), ERegistryKeyNull);
    EXPECT_THROW(GravaRegistro("\\K", "?", 1, trInteger), ERegistryValueNull);
    if (geteuid() != 0) {
        ::chmod(QFile::encodeName(root.path()).constData(), 0555);
        EXPECT_THROW(GravaRegistro("\\K", "V", 1, trInteger), ERegistryErrorOpeningKey);
        ::chmod(QFile::encodeName(root.path()).constData(), 0755);
    }
}

TEST_F(Global, SessionFoldersAreCreatedAndNamed)
{
    IniciaAmbiente("Vitrum", lib);
    DadosSessao[sesIdCV] = "CV001";
    DadosSessao[sesNomeProfessor] = "Maria Clara da Silva";
    DadosSessao[sesCodCursoNorva] = "41001010001P0";
    DadosSessao[sesAnoBase] = "2003";
    IniciaPastasSessao();
    const TDexAmbiente& a = Ambiente();
    EXPECT_EQ(a.pastaTabelas, a.pastaModulo + "Tabelas/");
    EXPECT_EQ(a.pastaSessao, a.pastaTabelas + "MariaSILVA_41001010001P0_2003/");
    EXPECT_TRUE(QDir(a.pastaSessao).exists());
    EXPECT_EQ(a.arquivoCV, a.pastaTabelas + "CV001.bcv");
    EXPECT_EQ(a.arquivoReferencia, a.pastaTabelas + "ProQuorelProfessor.cfg");
    EXPECT_EQ(a.arquivoBackupSessao, a.pastaTabelas + "MariaSILVA_41001010001P0_2003.b1");
    EXPECT_EQ(a.chaveCorreioCurso, "\\SOFTWARE\\Vitrum\\ProQuorelProfessorConfiguracoes\\ProQuorel\\41001010001P0");
}

TEST_F(Global, SessionFolderThatCannotBeCreatedRaisesWithThePath)
{
    IniciaAmbiente("Vitrum", lib);
    testsupport::writeFile(Ambiente().pastaModulo + "Tabelas", "a file where the folder should be");
    try {
        IniciaPastasSessao();
        FAIL() << "expected an error";
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Não foi possível criar ") + Ambiente().pastaModulo + "Tabelas");
    }
}
