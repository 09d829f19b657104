// The two layouts of an installation, the user's data folder and what counts as writable.
#include "platform/InstallLayout.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Sets an environment variable for the life of the object.
class Variavel {
public:
    // With definir false the variable is unset for the object's life; whether it was set at all is
    // recorded, because unset and set to empty differ.
    Variavel(const char* nome, const QByteArray& valor, bool definir = true) : m_nome(nome)
    {
        m_tinha = qEnvironmentVariableIsSet(nome);
        m_antes = qgetenv(nome);
        if (definir) qputenv(nome, valor);
        else qunsetenv(nome);
    }
    ~Variavel()
    {
        // Puts back the earlier value, or unsets the variable if it had none.
        if (m_tinha) qputenv(m_nome, m_antes);
        else qunsetenv(m_nome);
    }
private:
    const char* m_nome;
    QByteArray m_antes;
    bool m_tinha = false;
};

} // namespace

TEST(InstallLayout, TheProgramsInstallationIsSelfContainedOrTheSystemOne)
{
    QTemporaryDir d;
    QDir().mkpath(d.path() + "/vitrum/bin");
    QDir().mkpath(d.path() + "/vitrum/Modulos");
    QDir().mkpath(d.path() + "/usr/bin");
    // A bin folder with a Modulos sibling is taken as self-contained: modules and Curriculos sit
    // next to bin, and Curriculos need not exist yet.
    const plat::InstallPaths proprio = plat::installPathsFor(d.path() + "/vitrum/bin");
    EXPECT_EQ(proprio.modules, d.path() + "/vitrum/Modulos");
    EXPECT_EQ(proprio.cvs, d.path() + "/vitrum/Curriculos");
    // Under usr/bin, with no Modulos sibling, the paths go to lib/proquorel and share/proquorel
    // under the same prefix.
    const plat::InstallPaths sistema = plat::installPathsFor(d.path() + "/usr/bin");
    EXPECT_EQ(sistema.modules, d.path() + "/usr/lib/proquorel/Modulos");
    EXPECT_EQ(sistema.cvs, d.path() + "/usr/share/proquorel/Curriculos");
}

TEST(InstallLayout, AModulesDataIsItsShareTwinOnlyInASystemInstallation)
{
    QTemporaryDir d;
    const QString lib = d.path() + "/usr/lib/proquorel/Modulos/M";
    const QString share = d.path() + "/usr/share/proquorel/Modulos/M";
    QDir().mkpath(lib);
    // Only the lib folder exists, so this is not a system installation, and the data folder is the
    // module folder itself with a trailing slash.
    EXPECT_FALSE(plat::isSystemInstall(lib));
    EXPECT_EQ(plat::moduleDataFolder(lib), lib + "/");   // no twin: the folder itself
    QDir().mkpath(share);
    EXPECT_TRUE(plat::isSystemInstall(lib));
    // With the share twin present, the lib path, with or without its trailing slash, maps to the
    // twin.
    EXPECT_EQ(plat::moduleDataFolder(lib + "/"), share + "/");
    // A lib/ folder of another package is no system installation of this one.
    QDir().mkpath(d.path() + "/usr/lib/outro/Modulos/M");
    QDir().mkpath(d.path() + "/usr/share/outro/Modulos/M");
    // The package folder name must be proquorel; another package's lib and share pair does not
    // count.
    EXPECT_FALSE(plat::isSystemInstall(d.path() + "/usr/lib/outro/Modulos/M"));
}

TEST(InstallLayout, TheUsersDataFolderFollowsXdgDataHome)
{
    QTemporaryDir casa;
    // HOME points to a temporary folder so the fallback path is known.
    Variavel home("HOME", QFile::encodeName(casa.path()));
    {
        Variavel xdg("XDG_DATA_HOME", "/dados/ana");
        // An absolute XDG_DATA_HOME is used as is, with proquorel/ appended.
        EXPECT_EQ(plat::userDataFolder(), "/dados/ana/proquorel/");
    }
    {
        Variavel xdg("XDG_DATA_HOME", "relativo/dados");   // invalid: ignored
        EXPECT_EQ(plat::userDataFolder(), casa.path() + "/.local/share/proquorel/");
    }
    {
        Variavel xdg("XDG_DATA_HOME", {}, false);
        // Unset: the same fallback under HOME as for an invalid value.
        EXPECT_EQ(plat::userDataFolder(), casa.path() + "/.local/share/proquorel/");
    }
}

TEST(InstallLayout, AFolderNobodyMayWriteIntoIsReadOnlyEvenForRoot)
{
    QTemporaryDir d;
    const QString pasta = d.path() + "/inst";
    QDir().mkpath(pasta + "/Tabelas");
    EXPECT_TRUE(plat::folderWritable(pasta + "/Tabelas"));
    // A folder that does not exist counts as writable when it can be created under a writable
    // parent.
    EXPECT_TRUE(plat::folderWritable(pasta + "/Nova/Sub"));   // created in a writable parent
    ::chmod(QFile::encodeName(pasta + "/Tabelas").constData(), 0555);
    // The folder exists but is 0555, so it is not writable.
    EXPECT_FALSE(plat::folderWritable(pasta + "/Tabelas"));
    ::chmod(QFile::encodeName(pasta).constData(), 0555);
    // The parent is 0555, so Nova cannot be created there; both modes are then put back so the
    // temporary folder can be deleted.
    EXPECT_FALSE(plat::folderWritable(pasta + "/Nova"));
    ::chmod(QFile::encodeName(pasta).constData(), 0755);
    ::chmod(QFile::encodeName(pasta + "/Tabelas").constData(), 0755);
    // A file where the folder should be.
    testsupport::writeFile(pasta + "/Arquivo", "x");
    // A regular file in the folder's place is not a writable folder.
    EXPECT_FALSE(plat::folderWritable(pasta + "/Arquivo"));
}
