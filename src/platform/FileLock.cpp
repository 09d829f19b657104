/*
 * Implements the flock-based lock. openLockFile opens and checks the lock file, and Lock polls a
 * non-blocking flock until it succeeds or the time runs out. Only on success does Lock keep the
 * descriptor and path in the object, and Convert, Unlock and WriteOwner then work on that
 * descriptor. ReadOwner needs only a path and uses its own short-lived descriptor, so a process
 * that waited in vain can read what the holder wrote.
 */
#include "platform/FileLock.h"

#include "platform/Exceptions.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

int openLockFile(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    // O_NONBLOCK: a FIFO put in the lock's place must not hang the open; O_NOFOLLOW: a link
    // must not send the lock (and the owner text) somewhere else.
    const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0)
        throw Exception(QStringLiteral("Não foi possível abrir o arquivo de reserva %1: %2")
                            .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st {};
    // The open above can succeed on a FIFO, a device or a folder, but only a regular file may hold
    // the lock. The descriptor is closed before raising so it does not leak.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw Exception(QStringLiteral("O arquivo de reserva %1 não é um arquivo comum").arg(path));
    }
    return fd;
}

} // namespace

bool FileLock::Lock(const QString& path, Mode mode, int waitMs)
{
    // A lock already held is released first, so calling Lock twice never keeps two descriptors,
    // and a failed relock leaves the object unlocked.
    Unlock();
    const int fd = openLockFile(path);
    // LOCK_NB makes each try return at once. The waiting is done by the loop below, so the timeout
    // can be kept.
    const int op = (mode == Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    QElapsedTimer relogio;
    relogio.start();
    for (;;) {
        if (::flock(fd, op) == 0) {
            m_fd = fd;
            m_path = path;
            return true;
        }
        // EWOULDBLOCK means another holder has the lock and EINTR means a signal arrived; both are
        // retried. Any other error is a real failure, and errno is saved before close can change
        // it.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            const int e = errno;
            ::close(fd);
            throw Exception(QStringLiteral("Não foi possível reservar %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(e))));
        }
        // With waitMs 0 the first refusal returns false here after one try. Otherwise a try is
        // made about every 50 ms until the elapsed time reaches waitMs.
        if (relogio.elapsed() >= waitMs) {
            ::close(fd);
            return false;
        }
        QThread::msleep(50);
    }
}

bool FileLock::Convert(Mode mode)
{
    // An unlocked object reports false without calling the system.
    if (m_fd < 0) return false;
    return ::flock(m_fd, (mode == Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
}

void FileLock::Unlock()
{
    // Calling Unlock a second time does nothing, because the first call sets m_fd to -1. The
    // destructor relies on this.
    if (m_fd < 0) return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

void FileLock::WriteOwner(const QByteArray& text)
{
    if (m_fd < 0) return;
    // The old text is cut first so a shorter owner text leaves no tail of the previous one. The
    // offset is reset because an earlier write left it past the start.
    if (::ftruncate(m_fd, 0) != 0) return;
    ::lseek(m_fd, 0, SEEK_SET);
    [[maybe_unused]] const ssize_t n = ::write(m_fd, text.constData(), std::size_t(text.size()));
}

QByteArray FileLock::ReadOwner(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return {};
    struct stat st {};
    QByteArray out;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char buf[512];
        // A single read of at most 512 bytes, so only the start of a longer file is returned. The
        // result is empty on any failure, including a missing file.
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) out = QByteArray(buf, int(n));
    }
    ::close(fd);
    return out;
}

} // namespace plat
