#include "platform/FileOps.h"
#include "platform/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

QString withSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString resolveNoCase(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return {};
    QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(name)))
        return name;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return {};
}

QString pathNoCase(const QString& folder, const QString& name)
{
    const QString found = resolveNoCase(folder, name);
    return withSlash(folder) + (found.isEmpty() ? name : found);
}

bool fileExistsNoCase(const QString& folder, const QString& name)
{
    const QString found = resolveNoCase(folder, name);
    return !found.isEmpty() && QFileInfo(withSlash(folder) + found).isFile();
}

static QRegularExpression wildcardRegex(const QString& pattern)
{
    QString rx;
    for (QChar c : pattern) {
        if (c == QLatin1Char('*')) rx += QLatin1String(".*");
        else if (c == QLatin1Char('?')) rx += QLatin1Char('.');
        else rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx), QRegularExpression::CaseInsensitiveOption);
}

QStringList findFiles(const QString& folder, const QString& pattern)
{
    const QRegularExpression rx = wildcardRegex(pattern);
    QStringList out;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& e : entries)
        if (rx.match(e).hasMatch())
            out << e;
    return out;
}

int deleteFiles(const QString& folder, const QString& pattern, QStringList* failed)
{
    int n = 0;
    for (const QString& name : findFiles(folder, pattern)) {
        if (QFile::remove(withSlash(folder) + name)) ++n;
        else if (failed) failed->append(name);
    }
    return n;
}

static void fsyncFolder(const QString& folder)
{
    int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

static QString errnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

void atomicWriteWith(const QString& path, const std::function<void(const QString&)>& writer)
{
    QFileInfo info(path);
    const QString folder = info.absolutePath();
    QByteArray tmpl = QFile::encodeName(folder + QLatin1String("/.") + info.fileName() + QLatin1String(".tmp-XXXXXX"));
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        throw Exception(QStringLiteral("Não foi possível gravar %1: %2").arg(path, errnoText(errno)));
    ::close(fd);
    const QString tmp = QFile::decodeName(tmpl);
    try {
        writer(tmp);
        fd = ::open(tmpl.constData(), O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0) {
            int err = errno;
            if (fd >= 0) ::close(fd);
            throw Exception(QStringLiteral("Não foi possível gravar %1: %2").arg(path, errnoText(err)));
        }
        ::close(fd);
        // Keep the usual permissions of a new file rather than mkstemp's 0600.
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(tmpl.constData(), 0666 & ~mask);
        if (::rename(tmpl.constData(), QFile::encodeName(path).constData()) != 0)
            throw Exception(QStringLiteral("Não foi possível gravar %1: %2").arg(path, errnoText(errno)));
    } catch (...) {
        ::unlink(tmpl.constData());
        throw;
    }
    fsyncFolder(folder);
}

void atomicWriteFile(const QString& path, const QByteArray& bytes)
{
    atomicWriteWith(path, [&](const QString& tmp) {
        QFile f(tmp);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Exception(QStringLiteral("Não foi possível gravar %1: %2").arg(path, f.errorString()));
        if (f.write(bytes) != bytes.size() || !f.flush())
            throw Exception(QStringLiteral("Não foi possível gravar %1: %2").arg(path, f.errorString()));
        f.close();
        if (f.error() != QFileDevice::NoError)
            throw Exception(QStringLiteral("Não foi possível gravar %1: %2").arg(path, f.errorString()));
    });
}

QByteArray readWholeFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler %1: %2").arg(path, f.errorString()));
    return f.readAll();
}

} // namespace plat
