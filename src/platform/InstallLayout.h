#pragma once
// Where an installation keeps things, in either of its two layouts:
//
//   self-contained (the build tree's build/vitrum, a copied folder):
//     <root>/bin/                         host and tools
//     <root>/Modulos/<Module>/            library, Bibliotecas/ and the data (Tabelas/, ...)
//     <root>/Curriculos/exemplo.db
//   system package (Debian, prefix /usr):
//     <prefix>/bin/                       host and tools
//     <prefix>/lib/proquorel/Modulos/<Module>/      library and Bibliotecas/
//     <prefix>/share/proquorel/Modulos/<Module>/    the data (Tabelas/, Imagens/, Help/, ...)
//     <prefix>/share/proquorel/Curriculos/exemplo.db
//
// A system installation is never written into: the working folders (tables, sessions,
// backups) live under the user's data folder. A self-contained one is used in place while it
// can be written.
#include <QString>

namespace plat {

// The package's folder name under lib/ and share/, and under the user's data folder.
inline constexpr const char* kPackageFolder = "proquorel";

struct InstallPaths {
    QString modules;   // the modules folder (Modulos), no trailing slash
    QString cvs;       // the sample CVs folder (Curriculos), no trailing slash
    bool system = false;
};

// The installation of a program in `binFolder` (its bin/ folder): the self-contained layout
// when <binFolder>/../Modulos exists, else the system layout.
InstallPaths installPathsFor(const QString& binFolder);
// The same for the running program.
InstallPaths installPaths();

// The folder holding a module's data: its share/ twin when the module folder lies under a
// lib/<package>/ folder and the twin exists, else the module folder itself. With a slash.
QString moduleDataFolder(const QString& moduleFolder);
// True when a module's data folder is a system installation's (a share/ twin).
bool isSystemInstall(const QString& moduleFolder);

// $XDG_DATA_HOME (when absolute), else ~/.local/share; + the package folder. With a slash.
QString userDataFolder();

// The sample CV a program of the installation opens by default. The module writes into the CV
// it works on, so a system installation's sample (or one that cannot be written) is first
// copied, once, to the user's data folder (Curriculos/exemplo.db there) and the copy is given.
// Empty when the copy cannot be made.
QString sampleCv(const InstallPaths& paths);

// Whether this process may write into `folder` (or create it, when missing, in its parent).
// A folder whose permission bits let nobody write counts as read-only even for root: it was
// made read-only on purpose.
bool folderWritable(const QString& folder);

} // namespace plat
