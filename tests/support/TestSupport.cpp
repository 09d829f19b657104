#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

QString sourceDir() { return QStringLiteral(DEX_SOURCE_DIR); }
QString binaryDir() { return QStringLiteral(DEX_BINARY_DIR); }
QString installRoot() { return QStringLiteral(DEX_INSTALL_ROOT); }
QString moduleDir() { return QStringLiteral(DEX_MODULE_DIR); }
QString screenshotDir()
{
    QDir().mkpath(QStringLiteral(DEX_SCREENSHOT_DIR));
    return QStringLiteral(DEX_SCREENSHOT_DIR);
}

ScopedSettingsRoot::ScopedSettingsRoot()
{
    m_had = qEnvironmentVariableIsSet("VITRUM_SETTINGS_DIR");
    m_previous = qgetenv("VITRUM_SETTINGS_DIR");
    qputenv("VITRUM_SETTINGS_DIR", QFile::encodeName(m_dir.path()));
}

ScopedSettingsRoot::~ScopedSettingsRoot()
{
    if (m_had) qputenv("VITRUM_SETTINGS_DIR", m_previous);
    else qunsetenv("VITRUM_SETTINGS_DIR");
}

void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = QDir(from).relativeFilePath(src);
        const QString dst = to + QLatin1Char('/') + rel;
        if (it.fileInfo().isDir()) QDir().mkpath(dst);
        else {
            QDir().mkpath(QFileInfo(dst).absolutePath());
            QFile::remove(dst);
            if (!QFile::copy(src, dst))
                ADD_FAILURE() << "copy failed: " << src.toStdString();
        }
    }
}

void copyInstallationTables(const QString& to)
{
    const QString originais = moduleDir() + QStringLiteral("/Tabelas/Originais");
    copyTree(originais, to + QStringLiteral("/Originais"));
    for (const QString& f : QDir(originais).entryList(QDir::Files)) {
        const QString dst = to + QLatin1Char('/') + f;
        QFile::remove(dst);
        QFile::copy(originais + QLatin1Char('/') + f, dst);
        QFile::setPermissions(dst, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

QString freshInstallationTables()
{
    static QTemporaryDir dir;
    static const QString tabelas = [] {
        const QString t = dir.path() + QStringLiteral("/Tabelas");
        copyInstallationTables(t);
        return t + QLatin1Char('/');
    }();
    return tabelas;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

} // namespace testsupport
