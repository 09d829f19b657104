#pragma once
// An advisory lock on a file (flock), held while the object holds it. The system drops it
// when the process ends, however it ends, so a crashed run never leaves a stale lock behind.
// Locks conflict between processes and between two objects of one process alike.
#include <QByteArray>
#include <QString>

namespace plat {

class FileLock {
public:
    enum Mode { Shared, Exclusive };

    FileLock() = default;
    ~FileLock() { Unlock(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens the file (creating it; a link or anything but a regular file is refused) and
    // locks it, retrying until `waitMs` have passed (0: one try). False when another holder
    // kept it; raises plat::Exception naming the file when it cannot be opened.
    bool Lock(const QString& path, Mode mode, int waitMs);
    // Changes the mode of a held lock without waiting. A refused change to Exclusive may
    // leave the lock released (the system drops the old lock first): callers that must stay
    // in keep other changers out with a second lock and take Shared again.
    bool Convert(Mode mode);
    void Unlock();
    bool Locked() const { return m_fd >= 0; }
    const QString& Path() const { return m_path; }

    // What the holder of an exclusive lock wrote about itself (process, program, time), for
    // the message of one that waited in vain.
    void WriteOwner(const QByteArray& text);
    static QByteArray ReadOwner(const QString& path);

private:
    int m_fd = -1;
    QString m_path;
};

} // namespace plat
