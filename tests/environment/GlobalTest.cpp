/*
 * Tests the environment module: version and size text, session folder names, the once-only setup
 * of keys and folders, reads and writes of machine settings through plat::SettingsStore, and where
 * the working folders are placed. The Global fixture resets the global environment before and
 * after each test and supplies a scoped settings root plus a temporary installation holding a
 * module library path. PastasDeTrabalho also points XDG_DATA_HOME at a temporary user folder. The
 * tests call IniciaAmbiente before Ambiente, IniciaConfiguracao or IniciaPastasSessao, and fill
 * DadosSessao before IniciaPastasSessao. retrato snapshots a tree so a test can show that an
 * installation was left untouched.
 */
#include "environment/uDexGlobal.h"
#include "components/utkvDialogs.h"
#include "platform/SettingsStore.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Only the module folder is created here. The library file itself is never written, so every
// expected path comes from the library path alone.
class Global : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The environment keeps its first initialisation for the whole process, so each test must
        // start from a reset or it would see the previous test's folders and keys.
        ReiniciaAmbienteParaTestes();
        lib = inst.path() + "/Modulos/ProQuorelProfessor/libProQuorelProfessor.so";
        QDir().mkpath(inst.path() + "/Modulos/ProQuorelProfessor");
    }
    // Resetting again drops paths into inst, which is destroyed right after this.
    void TearDown() override { ReiniciaAmbienteParaTestes(); }
    // Its path() is the folder the settings store writes into, which RegistryWriteErrors relies on
    // when it makes that folder read-only.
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

// The first word is kept as written and the last word is upper-cased, with no separator between
// them. The course code and year follow, joined by underscores. "Ana ../../etc" shows slashes
// becoming underscores, so the name stays one path component.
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
    // 2047 bytes is 1.999 Kb, and the expected "1,99" shows the value is cut to two decimals with
    // a comma, not rounded to "2".
    EXPECT_EQ(TamanhoLegivel(1024 + 1023), "1,99 Kb");
    EXPECT_EQ(TamanhoLegivel(3ull << 20), "3 Mb");
    // 5.5 Gb is shown as "5,5": trailing zeros after the comma are dropped, and whole values such
    // as 1 Kb show no decimals.
    EXPECT_EQ(TamanhoLegivel((5ull << 30) + (1ull << 29)), "5,5 Gb");
}

// The module name comes from the library file name without its "lib" prefix and ".so" suffix.
// pastaModulo is the library's folder with a trailing slash. The keys are built from the product
// root.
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
    // A second call with another product and library must leave the first result in place.
    IniciaAmbiente("Outro", "/tmp/x/libOutro.so");     // later calls do nothing
    EXPECT_EQ(Ambiente().chaveRaizProduto, "\\SOFTWARE\\Vitrum");
}

// The install directories must be registered before IniciaAmbiente, because folders are computed
// only on its first call. The product's directory yields "Arquivos Comuns", and the InterVitrum
// one yields "Modulos".
TEST_F(Global, RegisteredInstallationFoldersAreUsed)
{
    plat::SettingsStore::machine().setValue("\\SOFTWARE\\Vitrum", "DiretorioInstalacao", inst.path() + "/Vitrum");
    plat::SettingsStore::machine().setValue("\\SOFTWARE\\Vitrum\\InterVitrum\\Configuracoes", "DiretorioInstalacao", inst.path() + "/IV");
    IniciaAmbiente("Vitrum", lib);
    EXPECT_EQ(Ambiente().pastaArquivosComuns, inst.path() + "/Vitrum/Arquivos Comuns/");
    EXPECT_EQ(Ambiente().pastaImagensComuns, inst.path() + "/Vitrum/Arquivos Comuns/Imagens/");
    EXPECT_EQ(Ambiente().pastaModulos, inst.path() + "/IV/Modulos/");
}

// The module version is read from the Versao and Build values under the host program's key. Unlike
// the host version, "2.5.0" keeps all three parts. With no name available, the professor name
// falls back to the CV id.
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
    // A second configuration call is ignored: the id and user keys still refer to CV001.
    IniciaConfiguracao("CV002", "9", "9");
    EXPECT_EQ(DadosSessao[sesIdCV].toString(), "CV001");
    EXPECT_EQ(Ambiente().chaveUsuario, hostKey + "\\CV001");
}

// Missing values give type defaults: true for booleans, 0 for integers and an empty string for
// strings. Note that the boolean default is true, not false.
TEST_F(Global, RegistryReadDefaultsAndSanitisedNames)
{
    IniciaAmbiente("Vitrum", lib);
    EXPECT_EQ(LeRegistro("\\SOFTWARE\\Nada", "Flag", trBoolean).toBool(), true);
    EXPECT_EQ(LeRegistro("\\SOFTWARE\\Nada", "N", trInteger).toLongLong(), 0);
    EXPECT_EQ(LeRegistro("\\SOFTWARE\\Nada", "T", trString).toString(), "");
    EXPECT_THROW(LeRegistro("\\SOFTWARE\\Nada", "???", trString), plat::Exception);
    // A key without its leading backslash is accepted. Each of the two accented letters in the
    // value name is stored as a space, and the name must be read back in that form.
    GravaRegistro("SOFTWARE\\Vitrum\\Teste", QString::fromUtf8("Opção"), QString("x"), trString);
    EXPECT_EQ(plat::SettingsStore::machine().valueNames("\\SOFTWARE\\Vitrum\\Teste"), QStringList{"Op  o"});
    EXPECT_EQ(LeRegistro("\\SOFTWARE\\Vitrum\\Teste", "Op  o", trString).toString(), "x");
    // An empty key reads the product root.
    GravaRegistro("\\SOFTWARE\\Vitrum", "Raiz", 5, trInteger);
    // An empty key reads the product root key that IniciaAmbiente computed.
    EXPECT_EQ(LeRegistro("", "Raiz", trInteger).toLongLong(), 5);
    GravaRegistro("\\K", "B", false, trBoolean);
    EXPECT_EQ(LeRegistro("\\K", "B", trBoolean).toBool(), false);
}

// The optional out-parameter reports read problems without throwing. It is cleared on success, and
// also when the value is simply missing.
TEST_F(Global, UnreadableSettingsGiveDefaultsWithASignAndOneMessage)
{
    IniciaAmbiente("Vitrum", lib);
    GravaRegistro("\\SOFTWARE\\Vitrum\\Teste", "Servidor", QString("smtp.exemplo"), trString);
    // Presetting a non-empty text shows that a successful read actively clears the parameter.
    QString problema = QStringLiteral("?");
    EXPECT_EQ(LeRegistro("\\SOFTWARE\\Vitrum\\Teste", "Servidor", trString, &problema).toString(), "smtp.exemplo");
    EXPECT_TRUE(problema.isEmpty());
    EXPECT_EQ(LeRegistro("\\SOFTWARE\\Vitrum\\Teste", "Ausente", trString, &problema).toString(), "");
    EXPECT_TRUE(problema.isEmpty()) << "a missing value is no failure";

    QStringList avisos;
    // Every message request is captured instead of shown, and answered with mrOk. The previous
    // presenter is kept so it can be restored.
    const TApresentadorMensagem antes = DefineApresentadorMensagem([&avisos](const TPedidoMensagem& p) {
        avisos << p.texto;
        return TRespostaMensagem{mrOk, false};
    });
    // The settings file is damaged: the stored value is gone, and the caller knows why.
    QFile f(plat::SettingsStore::machine().filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The settings file is replaced with text that is not valid JSON, so every later read fails.
    f.write("{ isto n\xc3\xa3o \xc3\xa9 json");
    f.close();
    EXPECT_EQ(LeRegistro("\\SOFTWARE\\Vitrum\\Teste", "Servidor", trString, &problema).toString(), "");
    EXPECT_FALSE(problema.isEmpty());
    EXPECT_EQ(LeRegistro("\\SOFTWARE\\Vitrum\\Teste", "Porta", trInteger, &problema).toLongLong(), 0);
    EXPECT_FALSE(problema.isEmpty());
    // The presenter is restored before the assertions, so it is put back even when ASSERT_EQ
    // aborts the test.
    DefineApresentadorMensagem(antes);
    ASSERT_EQ(avisos.size(), 1) << "told once, not at every read";
    EXPECT_EQ(avisos.first(), TextoConfiguracoesIlegiveis());
}

// A blank key and a "?" value name each raise their own exception type. A settings folder that
// cannot be written raises ERegistryErrorOpeningKey.
TEST_F(Global, RegistryWriteErrors)
{
    IniciaAmbiente("Vitrum", lib);
    EXPECT_THROW(GravaRegistro("  ", "V", 1, trInteger), ERegistryKeyNull);
    EXPECT_THROW(GravaRegistro("\\K", "?", 1, trInteger), ERegistryValueNull);
    // This is skipped when running as root, because root ignores permission bits and the write
    // would succeed. Permissions are restored afterwards so the temporary folder can be removed.
    if (geteuid() != 0) {
        ::chmod(QFile::encodeName(root.path()).constData(), 0555);
        EXPECT_THROW(GravaRegistro("\\K", "V", 1, trInteger), ERegistryErrorOpeningKey);
        ::chmod(QFile::encodeName(root.path()).constData(), 0755);
    }
}

// The session folder is created under the module's Tabelas folder, using the NomePastaSessao
// format. The CV file, the reference file and the .b1 backup sit beside it.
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
    // A plain file occupying the Tabelas path makes folder creation fail. The message must name
    // that path without a trailing slash.
    testsupport::writeFile(Ambiente().pastaModulo + "Tabelas", "a file where the folder should be");
    try {
        IniciaPastasSessao();
        FAIL() << "expected an error";
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Não foi possível criar ") + Ambiente().pastaModulo + "Tabelas");
    }
}

// ---- Where the working folders live ----------------------------------------------------------------------

namespace {

// Every entry of a tree with its size, permissions and modification time.
QString retrato(const QString& raiz)
{
    // The size, the permissions and the modification time are all recorded, so even touching a
    // file changes the snapshot.
    QStringList l;
    QDirIterator it(raiz, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo& f = it.fileInfo();
        l << QStringLiteral("%1 %2 %3 %4").arg(f.filePath()).arg(f.size()).arg(int(f.permissions()))
                 .arg(f.lastModified().toMSecsSinceEpoch());
    }
    // The list is sorted because iteration order is not guaranteed, and two snapshots must compare
    // equal however the tree is walked.
    l.sort();
    return l.join('\n');
}

// The module's data as an installation ships it: tables with their pristine copies and the
// sample's session backup, pictures, configuration.
void dadosDoModulo(const QString& pasta)
{
    QDir().mkpath(pasta + "/Tabelas/Originais");
    QDir().mkpath(pasta + "/Imagens");
    QDir().mkpath(pasta + "/Configuracoes");
    testsupport::writeFile(pasta + "/Tabelas/Fl_MensagensErros.cds", "catalogo");
    testsupport::writeFile(pasta + "/Tabelas/Originais/Fl_MensagensErros.cds", "catalogo");
    testsupport::writeFile(pasta + "/Tabelas/Originais/PaisesVitrumNorva.cds", "paises");
    testsupport::writeFile(pasta + "/Tabelas/Exemplo_2003.b1", "respostas");
    // An empty lock file is included so the seeding tests can show that locks are not copied.
    testsupport::writeFile(pasta + "/Tabelas/Exemplo_2003.trava", "");
    testsupport::writeFile(pasta + "/Configuracoes/Dicas.cfg", "[VisibilidadeDicas]\r\n");
    // The pristine tables are made read-only, so test 322 can check that their seeded copies come
    // out writable.
    for (const char* f : {"/Tabelas/Originais/Fl_MensagensErros.cds", "/Tabelas/Originais/PaisesVitrumNorva.cds"})
        QFile::setPermissions(pasta + f, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

// Fills the four session values that name the session folder. It must run after IniciaAmbiente and
// before IniciaPastasSessao.
void sessaoExemplo()
{
    DadosSessao[sesIdCV] = "CV001";
    DadosSessao[sesNomeProfessor] = "Maria Clara da Silva";
    DadosSessao[sesCodCursoNorva] = "41001010001P0";
    DadosSessao[sesAnoBase] = "2003";
}

// Every folder of a tree, and the tree itself, made read-only (or writable again).
void somenteLeitura(const QString& raiz, bool sim)
{
    QDirIterator it(raiz, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    // The root is added by hand because the iterator lists only what lies beneath it. Mode 0555
    // removes write access for everyone, including the owner; 0755 restores it.
    QStringList pastas{raiz};
    while (it.hasNext()) pastas << it.next();
    for (const QString& p : pastas) ::chmod(QFile::encodeName(p).constData(), sim ? 0555 : 0755);
}

// The user's data folder is redirected into usuario, so the tests expect writable data under
// usuario/proquorel/<module>/.
class PastasDeTrabalho : public Global {
protected:
    void SetUp() override
    {
        Global::SetUp();
        m_xdg = qgetenv("XDG_DATA_HOME");
        // Whether the variable was set is recorded separately, so TearDown can tell an unset
        // variable from an empty one and restore it exactly.
        m_tinhaXdg = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(usuario.path()));
    }
    void TearDown() override
    {
        if (m_tinhaXdg) qputenv("XDG_DATA_HOME", m_xdg);
        else qunsetenv("XDG_DATA_HOME");
        Global::TearDown();
    }
    QTemporaryDir usuario;
    QByteArray m_xdg;
    bool m_tinhaXdg = false;
};

} // namespace

// When the module folder holds the data and is writable, the data, write, configuration and table
// folders all stay inside it.
TEST_F(Global, AWritableSelfContainedInstallationIsUsedInPlace)
{
    dadosDoModulo(inst.path() + "/Modulos/ProQuorelProfessor");
    IniciaAmbiente("Vitrum", lib);
    sessaoExemplo();
    IniciaPastasSessao();
    const TDexAmbiente& a = Ambiente();
    EXPECT_EQ(a.pastaDadosInstalacao, a.pastaModulo);
    EXPECT_EQ(a.pastaGravacao, a.pastaModulo);
    EXPECT_EQ(a.pastaConfiguracoes, a.pastaModulo + "Configuracoes/");
    EXPECT_EQ(a.pastaOriginais, a.pastaModulo + "Tabelas/Originais/");
    EXPECT_EQ(a.pastaTabelas, a.pastaModulo + "Tabelas/");
}

// The library lives under lib/proquorel and its data under share/proquorel of the same prefix.
// Read-only data is taken from share, while writable folders move to the user's data folder.
TEST_F(PastasDeTrabalho, ASystemInstallationIsNeverWrittenInto)
{
    // /usr/lib/proquorel/... holds the library, /usr/share/proquorel/... the data.
    const QString prefixo = inst.path() + "/usr";
    const QString modulo = prefixo + "/lib/proquorel/Modulos/ProQuorelProfessor";
    const QString dados = prefixo + "/share/proquorel/Modulos/ProQuorelProfessor";
    QDir().mkpath(modulo + "/Bibliotecas");
    dadosDoModulo(dados);
    const QString antes = retrato(inst.path());
    IniciaAmbiente("Vitrum", modulo + "/libProQuorelProfessor.so");
    sessaoExemplo();
    IniciaPastasSessao();
    const TDexAmbiente& a = Ambiente();
    const QString proprio = usuario.path() + "/proquorel/ProQuorelProfessor/";
    EXPECT_EQ(a.pastaModulo, modulo + "/");
    EXPECT_EQ(a.pastaBibliotecas, modulo + "/Bibliotecas/");
    EXPECT_EQ(a.pastaDadosInstalacao, dados + "/");
    EXPECT_EQ(a.pastaImagens, dados + "/Imagens/");
    EXPECT_EQ(a.pastaHelp, dados + "/Help/");
    EXPECT_EQ(a.pastaArquivosComuns, dados + "/");
    EXPECT_EQ(a.pastaOriginais, dados + "/Tabelas/Originais/");
    EXPECT_EQ(a.pastaGravacao, proprio);
    EXPECT_EQ(a.pastaConfiguracoes, proprio + "Configuracoes/");
    // The configuration file is copied into the user's folder byte for byte.
    EXPECT_EQ(testsupport::readFile(proprio + "Configuracoes/Dicas.cfg"), QByteArray("[VisibilidadeDicas]\r\n"));
    EXPECT_EQ(a.pastaTabelas, proprio + "Tabelas/");
    EXPECT_EQ(a.pastaSessao, proprio + "Tabelas/MariaSILVA_41001010001P0_2003/");
    EXPECT_EQ(a.arquivoBackupSessao, proprio + "Tabelas/MariaSILVA_41001010001P0_2003.b1");
    EXPECT_TRUE(QDir(a.pastaSessao).exists());
    // Seeded: the installation's files and its pristine tables, writable, without its locks.
    EXPECT_EQ(QDir(a.pastaTabelas).entryList(QDir::Files, QDir::Name),
              (QStringList{"Exemplo_2003.b1", "Fl_MensagensErros.cds", "PaisesVitrumNorva.cds"}));
    EXPECT_EQ(testsupport::readFile(a.pastaTabelas + "PaisesVitrumNorva.cds"), QByteArray("paises"));
    EXPECT_TRUE(QFileInfo(a.pastaTabelas + "PaisesVitrumNorva.cds").isWritable());
    // An unchanged snapshot shows that nothing in the installation was created, changed or
    // touched.
    EXPECT_EQ(retrato(inst.path()), antes);

    // The next run takes the user's folders as they are.
    testsupport::writeFile(a.pastaTabelas + "Exemplo_2003.b1", "respostas novas");
    QFile::remove(a.pastaTabelas + "Fl_MensagensErros.cds");
    // Without this reset, IniciaAmbiente would keep the first run's state instead of computing the
    // folders again.
    ReiniciaAmbienteParaTestes();
    IniciaAmbiente("Vitrum", modulo + "/libProQuorelProfessor.so");
    sessaoExemplo();
    IniciaPastasSessao();
    EXPECT_EQ(testsupport::readFile(Ambiente().pastaTabelas + "Exemplo_2003.b1"), QByteArray("respostas novas"));
    EXPECT_FALSE(QFile::exists(Ambiente().pastaTabelas + "Fl_MensagensErros.cds"));
    EXPECT_EQ(retrato(inst.path()), antes);
}

// A self-contained module that cannot be written behaves like a system installation. Tables are
// written in the user's folder, while the pristine copies are still read from the module.
TEST_F(PastasDeTrabalho, ASelfContainedInstallationNobodyMayWriteIntoWorksFromTheUsersFolder)
{
    const QString modulo = inst.path() + "/Modulos/ProQuorelProfessor";
    dadosDoModulo(modulo);
    somenteLeitura(inst.path(), true);
    const QString antes = retrato(inst.path());
    IniciaAmbiente("Vitrum", lib);
    sessaoExemplo();
    IniciaPastasSessao();
    const QString proprio = usuario.path() + "/proquorel/ProQuorelProfessor/";
    EXPECT_EQ(Ambiente().pastaDadosInstalacao, modulo + "/");
    EXPECT_EQ(Ambiente().pastaTabelas, proprio + "Tabelas/");
    EXPECT_EQ(Ambiente().pastaOriginais, modulo + "/Tabelas/Originais/");
    EXPECT_TRUE(QFile::exists(proprio + "Tabelas/Exemplo_2003.b1"));
    EXPECT_EQ(retrato(inst.path()), antes);
    // Write access is restored so QTemporaryDir can delete the tree. The EXPECT checks above do
    // not stop the test, so this line still runs when one of them fails.
    somenteLeitura(inst.path(), false);
}

// A plain file at usuario/proquorel blocks the user's folders. The error must name the Tabelas
// path inside the user's folder.
TEST_F(PastasDeTrabalho, AUserFolderThatCannotBeMadeIsReportedWithItsPath)
{
    const QString prefixo = inst.path() + "/usr";
    const QString modulo = prefixo + "/lib/proquorel/Modulos/ProQuorelProfessor";
    dadosDoModulo(prefixo + "/share/proquorel/Modulos/ProQuorelProfessor");
    QDir().mkpath(modulo);
    // A file where the user's data folder should be.
    testsupport::writeFile(usuario.path() + "/proquorel", "x");
    IniciaAmbiente("Vitrum", modulo + "/libProQuorelProfessor.so");
    sessaoExemplo();
    try {
        IniciaPastasSessao();
        FAIL() << "expected an error";
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Não foi possível criar ") + usuario.path() + "/proquorel/ProQuorelProfessor/Tabelas");
    }
}
