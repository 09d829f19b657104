/*
 * Resolves the running program's module, sample CV and data folders in either install layout, and
 * decides whether a folder may be written. installPaths passes the executable's folder from
 * pastaPrograma to installPathsFor. sampleCv relies on folderWritable and userDataFolder to return
 * either the installed sample or a private copy. moduleDataFolder and isSystemInstall share
 * gemeoShare's mapping from lib/<package>/ to share/<package>/.
 */
#include "platform/InstallLayout.h"
#include "platform/FileOps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

QString pastaPrograma()
{
    // The /proc/self/exe link names the real executable; Qt's path is only tried when it is
    // unreadable and an application object exists.
    QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (exe.isEmpty() && QCoreApplication::instance()) exe = QCoreApplication::applicationFilePath();
    return QFileInfo(exe).absolutePath();
}

} // namespace

InstallPaths installPathsFor(const QString& binFolder)
{
    // cleanPath folds the "..", so /usr/bin gives /usr.
    const QString raiz = QDir::cleanPath(binFolder + QStringLiteral("/.."));
    if (QFileInfo(raiz + QStringLiteral("/Modulos")).isDir())
        return {raiz + QStringLiteral("/Modulos"), raiz + QStringLiteral("/Curriculos")};
    const QString pacote = QString::fromLatin1(kPackageFolder);
    return {raiz + QStringLiteral("/lib/") + pacote + QStringLiteral("/Modulos"),
            raiz + QStringLiteral("/share/") + pacote + QStringLiteral("/Curriculos"), true};
}

QString sampleCv(const InstallPaths& paths)
{
    const QString instalado = paths.cvs + QStringLiteral("/exemplo.db");
    // A writable self-contained sample is used in place, with no copy.
    if (!paths.system && folderWritable(paths.cvs)) return instalado;
    const QString copia = userDataFolder() + QStringLiteral("Curriculos/exemplo.db");
    if (QFileInfo::exists(copia)) return copia;
    // Empty when there is no installed sample to copy or the copy's folder cannot be made.
    if (!QFileInfo(instalado).isFile() || !QDir().mkpath(QFileInfo(copia).absolutePath())) return {};
    try {
        // Whole or not at all: a program started meanwhile never opens half a database.
        atomicWriteFile(copia, readWholeFile(instalado));
    } catch (...) {
        return {};
    }
    // The module writes into the copy, so its owner gets read and write whatever bits the source
    // had.
    QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
    return copia;
}

InstallPaths installPaths() { return installPathsFor(pastaPrograma()); }

namespace {

// The share/ twin of a folder below lib/<package>/, or empty.
QString gemeoShare(const QString& moduleFolder)
{
    const QString pasta = QDir::cleanPath(QFileInfo(moduleFolder).absoluteFilePath());
    const QString marca = QStringLiteral("/lib/") + QString::fromLatin1(kPackageFolder) + QLatin1Char('/');
    const qsizetype i = pasta.lastIndexOf(marca);
    if (i < 0) return {};
    // The 5 skips "/lib/" and keeps "<package>/...", so /usr/lib/proquorel/Modulos/X maps to
    // /usr/share/proquorel/Modulos/X.
    return pasta.left(i) + QStringLiteral("/share/") + pasta.mid(i + 5);
}

} // namespace

bool isSystemInstall(const QString& moduleFolder)
{
    const QString gemeo = gemeoShare(moduleFolder);
    return !gemeo.isEmpty() && QFileInfo(gemeo).isDir();
}

QString moduleDataFolder(const QString& moduleFolder)
{
    return withSlash(isSystemInstall(moduleFolder) ? gemeoShare(moduleFolder) : QDir::cleanPath(moduleFolder));
}

QString userDataFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // The base directory specification: a relative path is invalid and is ignored.
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
    return withSlash(QDir::cleanPath(base) + QLatin1Char('/') + QString::fromLatin1(kPackageFolder));
}

bool folderWritable(const QString& folder)
{
    QString alvo = QDir::cleanPath(folder);
    // Climbs to the nearest existing ancestor; at the root the parent equals the path, so a tree
    // with no existing ancestor is not writable.
    while (!QFileInfo::exists(alvo)) {
        const QString pai = QFileInfo(alvo).absolutePath();
        if (pai == alvo) return false;
        alvo = pai;
    }
    struct stat st {};
    const QByteArray c = QFile::encodeName(alvo);
    if (::stat(c.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // Checked before access(), which reports success for root even when no write bit is set.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    // Search permission is needed as well to create entries inside the folder.
    return ::access(c.constData(), W_OK | X_OK) == 0;
}

} // namespace plat
