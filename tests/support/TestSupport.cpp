/*
 * Implements the shared test helpers: build-tree paths fixed at compile time, a private settings
 * root set through an environment variable, tree copying and whole-file reads and writes, a FIFO
 * whose blocked openers are released by a watcher thread, and a write-fault hook placed in the
 * file layer. ScopedSettingsRoot, FifoGuard and WriteFaultScope each change process-wide state
 * when built and put it back when destroyed, so their lifetimes must sit inside one test. The
 * watcher thread and the fault hook capture a raw pointer to the heap State, which lives exactly
 * as long as its owner.
 */
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/FileOps.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

// The DEX_* macros are string literals given by the build; nothing checks that these folders
// exist, except screenshotDir, which creates its folder on every call.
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
    // m_had tells a variable set to an empty value apart from one not set at all, so the
    // destructor can restore the empty value instead of removing it.
    m_had = qEnvironmentVariableIsSet("VITRUM_SETTINGS_DIR");
    m_previous = qgetenv("VITRUM_SETTINGS_DIR");
    // The QTemporaryDir member is built before this body runs, so its path is already valid here.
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
    // Hidden entries are included so dot files are copied too, and Subdirectories walks the whole
    // tree.
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = QDir(from).relativeFilePath(src);
        const QString dst = to + QLatin1Char('/') + rel;
        if (it.fileInfo().isDir()) QDir().mkpath(dst);
        else {
            // Each file's parent is created on the spot, so the copy works whatever order the
            // iterator lists folders and their contents in.
            QDir().mkpath(QFileInfo(dst).absolutePath());
            // QFile::copy refuses to overwrite an existing file, so any earlier copy is removed
            // first.
            QFile::remove(dst);
            if (!QFile::copy(src, dst))
                ADD_FAILURE() << "copy failed: " << src.toStdString();
        }
    }
}

void copyInstallationTables(const QString& to)
{
    const QString originais = moduleDir() + QStringLiteral("/Tabelas/Originais");
    // The whole pristine tree goes to to/Originais; the loop below then also places its top-level
    // files, not its subfolders, directly in `to` as the working tables.
    copyTree(originais, to + QStringLiteral("/Originais"));
    for (const QString& f : QDir(originais).entryList(QDir::Files)) {
        const QString dst = to + QLatin1Char('/') + f;
        QFile::remove(dst);
        QFile::copy(originais + QLatin1Char('/') + f, dst);
        // Owner write is set on the working tables so tests can change them; the copies under
        // Originais keep whatever mode copyTree gave them.
        QFile::setPermissions(dst, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

QString freshInstallationTables()
{
    // Function-local statics: the folder is filled on the first call only, every later call
    // returns the same path, and QTemporaryDir deletes it when statics are destroyed at exit.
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
    // A missing or unreadable file gives an empty array, the same result as an empty file.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // If the file cannot be opened nothing is written and the caller is not told.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

// Shared by the guard and its watcher thread: done is read and written only under m, while waited
// is atomic because waited() reads it without the lock.
struct FifoGuard::State {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::atomic<bool> waited{false};
    std::thread watcher;
};

FifoGuard::FifoGuard(const QString& path, int seconds) : m_path(path), m_state(std::make_unique<State>())
{
    const QByteArray p = QFile::encodeName(path);
    // A failed mkfifo (for example when the path already exists) marks the test failed, but the
    // watcher still starts.
    if (::mkfifo(p.constData(), 0644) != 0) ADD_FAILURE() << "cannot make a FIFO at " << path.toStdString();
    State* st = m_state.get();
    st->watcher = std::thread([st, p, seconds] {
        std::unique_lock<std::mutex> lock(st->m);
        // The first wait lasts up to `seconds`; if the destructor sets done before then, the
        // thread returns without ever touching the FIFO.
        if (st->cv.wait_for(lock, std::chrono::seconds(seconds), [st] { return st->done; })) return;
        // Anyone blocked opening the FIFO for reading goes on once a writer opens it.
        while (!st->done) {
            // With O_NONBLOCK, opening for writing fails at once when no reader is waiting instead
            // of blocking, so the loop polls every 50 ms; a successful open means a reader was
            // stuck, and it is recorded in waited.
            const int fd = ::open(p.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                st->waited = true;
                ::close(fd);
            }
            // Waiting releases the mutex, which lets the destructor take it and set done between
            // polls.
            st->cv.wait_for(lock, std::chrono::milliseconds(50), [st] { return st->done; });
        }
    });
}

FifoGuard::~FifoGuard()
{
    {
        // done is set under the lock so the watcher cannot miss it between testing the predicate
        // and starting to wait.
        std::lock_guard<std::mutex> lock(m_state->m);
        m_state->done = true;
    }
    m_state->cv.notify_all();
    // The thread is joined before the FIFO is unlinked, so it has stopped opening that path when
    // the path goes.
    m_state->watcher.join();
    ::unlink(QFile::encodeName(m_path).constData());
}

bool FifoGuard::waited() const { return m_state->waited; }

struct WriteFaultScope::State {
    QStringList names;
    int err = 0;
    qint64 fromOffset = 0;
    bool sticky = false;
    bool full = false;
    QStringList failed;
    plat::WriteFault previous;
};

WriteFaultScope::WriteFaultScope(QStringList names, int err, qint64 fromOffset, bool sticky)
    : m_state(std::make_unique<State>())
{
    State* st = m_state.get();
    st->names = std::move(names);
    st->err = err;
    st->fromOffset = fromOffset;
    st->sticky = sticky;
    // The hook gets each write's full path and offset and returns 0 for no fault. Example: names
    // {"Treinamento"}, fromOffset 100: a write to .../En_Treinamento.cds at offset 50 gets 0, one
    // at offset 100 gets err; with sticky, once full is set every later write to any file at any
    // offset gets err.
    st->previous = plat::setWriteFault([st](const QString& file, qint64 offset) {
        const QString name = QFileInfo(file).fileName();
        bool hit = st->full;
        for (const QString& n : st->names)
            if (name.contains(n, Qt::CaseInsensitive) && offset >= st->fromOffset) hit = true;
        if (!hit) return 0;
        if (st->sticky) st->full = true;
        // failed holds full paths, in order of first failure, each once.
        if (!st->failed.contains(file)) st->failed << file;
        return st->err;
    });
}

// The hook that was in place before is put back, so nested scopes unwind in reverse order.
WriteFaultScope::~WriteFaultScope() { plat::setWriteFault(std::move(m_state->previous)); }

QStringList WriteFaultScope::failed() const { return m_state->failed; }

} // namespace testsupport
