/*
 * Implements the file services: case-insensitive name lookup through directory listings, wildcard
 * search turned into anchored regular expressions, atomic saving and bounded reads of regular
 * files. An atomic save runs writeAndRename, then the writer callback (usually a FileWriter on the
 * temporary), then an fsync unless one was already done, then the rename, then a folder fsync. The
 * folder fsync runs at once or is left to the outermost FolderSyncBatch of the thread. Two
 * thread-local values tie these steps together: t_batch, the innermost open batch, and
 * t_lastSynced, the identity of the file a FileWriter last synced. Process-wide hooks let tests
 * observe the syncs and inject write errors.
 */
#include "platform/FileOps.h"
#include "platform/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace plat {

QString withSlash(const QString& folder)
{
    // An empty folder stays empty rather than becoming "/", so a name joined to it stays relative.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString resolveNoCase(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return {};
    QDir dir(folder);
    // The exact name is tried first with a single existence check. The full listing is read only
    // when that fails, and then the first listed entry that is equal ignoring case wins, e.g.
    // "Notas.TXT" for "notas.txt".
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
    // Falls back to the name as given, so a new file is created with the caller's spelling.
    return withSlash(folder) + (found.isEmpty() ? name : found);
}

bool fileExistsNoCase(const QString& folder, const QString& name)
{
    const QString found = resolveNoCase(folder, name);
    // A folder whose name matches does not count as an existing file.
    return !found.isEmpty() && QFileInfo(withSlash(folder) + found).isFile();
}

static QRegularExpression wildcardRegex(const QString& pattern)
{
    QString rx;
    // Every character except * and ? is escaped, so "a.b*" becomes a\.b.* anchored at both ends.
    // It matches "A.Bcd" but not "aXbcd".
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
    // Only files are listed, hidden ones included, sorted by name. Folders never match, so
    // deleteFiles cannot remove one.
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
        // A failure is collected rather than raised, so one file that cannot be deleted does not
        // stop the rest.
        if (QFile::remove(withSlash(folder) + name)) ++n;
        else if (failed) failed->append(name);
    }
    return n;
}

namespace {

SyncObserver& syncObserver()
{
    // The hooks are function-local statics, so they exist before their first use whatever the
    // order of static initialisation.
    static SyncObserver o;
    return o;
}

void synced(const QString& path)
{
    // An empty std::function tests false, so without an observer nothing is called.
    if (const SyncObserver& o = syncObserver()) o(path);
}

// The innermost open batch of this thread (a plain pointer: nothing to destroy at thread exit).
thread_local FolderSyncBatch* t_batch = nullptr;

// The file a FileWriter last synced on this thread, as it was right after the sync: a
// temporary still like this needs no second fsync before its rename.
struct SyncedFile {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    struct timespec mtime {};
    struct timespec ctime {};
};
thread_local SyncedFile t_lastSynced;

bool sameAsSynced(const struct stat& st)
{
    const SyncedFile& s = t_lastSynced;
    // A size of -1 means nothing was synced: it is the default and the value reset before each
    // atomic write. Device, inode, size and both times must all match, because a write after the
    // sync changes the size or mtime and a metadata change alters the ctime.
    return s.size >= 0 && st.st_dev == s.dev && st.st_ino == s.ino && st.st_size == s.size
        && st.st_mtim.tv_sec == s.mtime.tv_sec && st.st_mtim.tv_nsec == s.mtime.tv_nsec
        && st.st_ctim.tv_sec == s.ctime.tv_sec && st.st_ctim.tv_nsec == s.ctime.tv_nsec;
}

} // namespace

// std::exchange installs the new hook and returns the old one, so a test can put it back.
SyncObserver setSyncObserver(SyncObserver observer) { return std::exchange(syncObserver(), std::move(observer)); }

static void fsyncFolder(const QString& folder)
{
    // An fsync on a folder makes its entries durable, such as a name just renamed into it. A
    // failed open or fsync is ignored and is not reported to the observer.
    int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        const bool ok = ::fsync(fd) == 0;
        ::close(fd);
        if (ok) synced(folder);
    }
}

void noteFolderToSync(const QString& folder)
{
    FolderSyncBatch* b = t_batch;
    if (!b) {
        fsyncFolder(folder);
        return;
    }
    while (b->m_outer) b = b->m_outer;
    // Folders are always recorded in the outermost batch, so nested batches defer every sync to
    // its end. The contains check keeps each folder only once.
    if (!b->m_folders.contains(folder)) b->m_folders << folder;
}

// Batches nest as a stack per thread: each one remembers the batch it covers and becomes the
// current one.
FolderSyncBatch::FolderSyncBatch() : m_outer(t_batch) { t_batch = this; }

FolderSyncBatch::~FolderSyncBatch()
{
    // Restores the stack and then syncs each collected folder. Only the outermost batch ever
    // collects folders, so inner batches sync nothing here.
    t_batch = m_outer;
    for (const QString& f : std::as_const(m_folders)) fsyncFolder(f);
}

QString systemErrorText(int err)
{
    // Errors a user can act on get their own wording. Every other error falls back to strerror in
    // the local encoding.
    switch (err) {
    case ENOSPC: return QStringLiteral("sem espaço em disco");
    case EDQUOT: return QStringLiteral("a cota de disco se esgotou");
    case EROFS: return QStringLiteral("o disco só permite leitura");
    case EACCES:
    case EPERM: return QStringLiteral("permissão negada");
    case EFBIG: return QStringLiteral("arquivo grande demais");
    case EIO: return QStringLiteral("erro de leitura ou gravação no disco");
    case ENOENT: return QStringLiteral("arquivo ou pasta inexistente");
    case ENOTDIR: return QStringLiteral("uma parte do caminho não é uma pasta");
    case EISDIR: return QStringLiteral("é uma pasta");
    case ENAMETOOLONG: return QStringLiteral("nome longo demais");
    case EMFILE:
    case ENFILE: return QStringLiteral("arquivos abertos demais");
    default: return QString::fromLocal8Bit(std::strerror(err));
    }
}

// ---- Writing ---------------------------------------------------------------------------------

namespace {

WriteFault& writeFault()
{
    static WriteFault f;
    return f;
}

QString writeFailure(const QString& shown, int err)
{
    return QStringLiteral("Não foi possível gravar %1: %2").arg(shown, systemErrorText(err));
}

} // namespace

WriteFault setWriteFault(WriteFault fault) { return std::exchange(writeFault(), std::move(fault)); }

FileWriter::FileWriter(const QString& path, const QString& shownAs) : m_path(path)
{
    // When path is itself an own temporary, messages name the file it will become:
    // ".a.txt.tmp-Ab12Cd" in /x is shown as /x/a.txt.
    const QString target = temporaryTarget(path);
    m_shown = !shownAs.isEmpty() ? shownAs : target.isEmpty() ? path : target;
    // O_NONBLOCK keeps a FIFO in the path's place from hanging the open. The flag is cleared below
    // once the file is known to be regular, so the writes block as usual.
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (m_fd < 0) fail(errno);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) fail(errno);
    if (!S_ISREG(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        throw Exception(QStringLiteral("Não foi possível gravar %1: não é um arquivo comum").arg(m_shown));
    }
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
}

FileWriter::~FileWriter()
{
    if (m_fd >= 0) ::close(m_fd);
}

void FileWriter::fail(int err)
{
    // Closes the descriptor before throwing and marks the object closed, so later calls raise
    // EBADF instead of using a stale descriptor.
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    throw Exception(writeFailure(m_shown, err));
}

void FileWriter::write(const char* data, qint64 size)
{
    if (m_fd < 0) throw Exception(writeFailure(m_shown, EBADF));
    while (size > 0) {
        // The test hook runs before every chunk and receives the bytes written so far, so a test
        // can fail a write at a chosen offset.
        if (const WriteFault& fault = writeFault()) {
            if (const int err = fault(m_shown, m_written)) fail(err);
        }
        // Each call writes at most 1 GiB (1 << 30 bytes). A short write is not an error: the loop
        // goes on from where the write stopped.
        const ssize_t n = ::write(m_fd, data, size_t(std::min<qint64>(size, qint64(1) << 30)));
        if (n < 0) {
            // A signal interrupted the call before anything was written, so it is simply retried.
            if (errno == EINTR) continue;
            fail(errno);
        }
        // A write that took nothing and gave no reason: the disk is full (POSIX).
        if (n == 0) fail(ENOSPC);
        data += n;
        size -= n;
        m_written += n;
    }
}

void FileWriter::finish()
{
    if (m_fd < 0) throw Exception(writeFailure(m_shown, EBADF));
    // EINVAL means the descriptor does not support synchronisation, and that is not treated as a
    // failure.
    if (::fsync(m_fd) != 0 && errno != EINVAL) fail(errno);
    struct stat st {};
    if (::fstat(m_fd, &st) == 0) {
        // Records the file's identity right after the sync so that writeAndRename can skip a
        // second fsync. The observer is told of the sync only when this record is made.
        t_lastSynced = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
        synced(m_path);
    }
    // m_fd is cleared before close, so the destructor never closes the descriptor again, even when
    // close reports an error. An EINTR from close is not reported as a failure.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) throw Exception(writeFailure(m_shown, errno));
}

void FileWriter::close()
{
    if (m_fd < 0) throw Exception(writeFailure(m_shown, EBADF));
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) throw Exception(writeFailure(m_shown, errno));
}

static void writeAndRename(const QString& path, const std::function<void(const QString&)>& writer, bool sync)
{
    QFileInfo info(path);
    const QString folder = info.absolutePath();
    // The temporary sits in the target's folder, so the rename stays within one file system, and
    // its leading dot hides it. mkstemp replaces the six X's and creates the file, which is closed
    // at once because the writer reopens it by path.
    QByteArray tmpl = QFile::encodeName(folder + QLatin1String("/.") + info.fileName() + QLatin1String(".tmp-XXXXXX"));
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        throw Exception(writeFailure(path, errno));
    ::close(fd);
    const QString tmp = QFile::decodeName(tmpl);
    try {
        // Clears the last-sync record so that a record left by an earlier write on this thread
        // cannot match.
        t_lastSynced = SyncedFile();
        writer(tmp);
        if (sync) {
            fd = ::open(tmpl.constData(), O_RDONLY | O_CLOEXEC);
            struct stat st {};
            // Each fsync waits for the disk: a temporary its FileWriter already synced, unchanged
            // since, is not synced twice.
            const bool alreadySynced = fd >= 0 && ::fstat(fd, &st) == 0 && sameAsSynced(st);
            // A failed open, or a needed fsync that fails, aborts the save with errno. The catch
            // below then removes the temporary.
            if (fd < 0 || (!alreadySynced && ::fsync(fd) != 0)) {
                int err = errno;
                if (fd >= 0) ::close(fd);
                throw Exception(writeFailure(path, err));
            }
            ::close(fd);
            if (!alreadySynced) synced(tmp);
        }
        // Keep the usual permissions of a new file rather than mkstemp's 0600.
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(tmpl.constData(), 0666 & ~mask);
        // rename replaces the target in one step, so readers see either the old file or the new
        // one, never a mix of both.
        if (::rename(tmpl.constData(), QFile::encodeName(path).constData()) != 0)
            throw Exception(writeFailure(path, errno));
    } catch (...) {
        ::unlink(tmpl.constData());
        // Any failure, including one raised by the writer, removes the temporary and rethrows the
        // same exception. The previous file at path is left as it was.
        throw;
    }
    // Runs only after a successful rename. The folder sync makes the new name durable, either at
    // once or at the end of the thread's outermost batch.
    if (sync) noteFolderToSync(folder);
}

void atomicWriteWith(const QString& path, const std::function<void(const QString&)>& writer)
{
    writeAndRename(path, writer, true);
}

void atomicWriteFile(const QString& path, const QByteArray& bytes)
{
    atomicWriteWith(path, [&](const QString& tmp) {
        // No shownAs is needed here, because the temporary's name alone makes messages name path.
        // The callback runs before atomicWriteWith returns, so the captured bytes are still alive.
        FileWriter f(tmp);
        f.write(bytes);
        f.finish();
    });
}

void atomicWriteStreamed(const QString& path, const std::function<void(FileWriter&)>& write)
{
    atomicWriteWith(path, [&](const QString& tmp) {
        FileWriter f(tmp);
        // finish runs after the callback, which is why the callback must not close the writer: a
        // closed writer makes finish raise EBADF.
        write(f);
        f.finish();
    });
}

// ---- Temporaries of our own naming ------------------------------------------------------------

static const QRegularExpression& ownTemporary()
{
    // mkstemp and mkdtemp put six letters or digits in place of the X's.
    static const QRegularExpression rx(QStringLiteral("^\\.(.+)\\.tmp-[A-Za-z0-9]{6}$"));
    // The ".+" group captures the target name, which temporaryTarget uses to rebuild the path.
    return rx;
}

bool isOwnTemporary(const QString& fileName) { return ownTemporary().match(fileName).hasMatch(); }

QString temporaryTarget(const QString& path)
{
    // Without a slash, lastIndexOf gives -1, so the whole path is the name and the folder prefix
    // is empty. ".b.tmp-Ab12Cd" gives "b", and "/d/.b.tmp-Ab12Cd" gives "/d/b".
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QRegularExpressionMatch m = ownTemporary().match(path.mid(slash + 1));
    if (!m.hasMatch()) return {};
    return path.left(slash + 1) + m.captured(1);
}

int removeStaleTemporaries(const QString& folder, const QString& onlyFor)
{
    // An empty folder is refused outright instead of letting QDir treat it as the current
    // directory.
    if (folder.isEmpty()) return 0;
    int removed = 0;
    const QString dir = withSlash(folder);
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : entries) {
        if (!isOwnTemporary(name)) continue;
        // onlyFor is compared with the bare target name, because temporaryTarget of a name without
        // a slash returns no folder part.
        if (!onlyFor.isEmpty() && temporaryTarget(name) != onlyFor) continue;
        const QByteArray p = QFile::encodeName(dir + name);
        struct stat st {};
        // lstat rather than stat: a link named like a temporary is seen as a link and unlinked,
        // never its target.
        if (::lstat(p.constData(), &st) != 0) continue;
        bool ok;
        if (S_ISDIR(st.st_mode)) ok = QDir(dir + name).removeRecursively();   // removes links, never follows them
        else ok = ::unlink(p.constData()) == 0;
        if (ok) ++removed;
    }
    return removed;
}

// ---- Reading ---------------------------------------------------------------------------------

static QString kindOf(mode_t mode)
{
    if (S_ISFIFO(mode)) return QStringLiteral("é uma fila FIFO");
    if (S_ISCHR(mode)) return QStringLiteral("é um dispositivo");
    if (S_ISBLK(mode)) return QStringLiteral("é um dispositivo de blocos");
    if (S_ISSOCK(mode)) return QStringLiteral("é um soquete");
    if (S_ISDIR(mode)) return QStringLiteral("é uma pasta");
    return QStringLiteral("tipo desconhecido");
}

bool openRegularFile(QFile& file, const QString& path, QString* problem)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (problem) *problem = systemErrorText(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        if (problem) *problem = systemErrorText(err);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (problem) *problem = QStringLiteral("não é um arquivo comum (%1)").arg(kindOf(st.st_mode));
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The fcntl above restores blocking reads once the file is known to be regular. QFile then
    // takes the descriptor and closes it itself (AutoCloseHandle); only when this open fails is
    // the descriptor closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (problem) *problem = file.errorString();
        return false;
    }
    return true;
}

QByteArray readWholeFile(const QString& path, qint64 maxBytes)
{
    QFile f;
    QString problem;
    if (!openRegularFile(f, path, &problem))
        throw Exception(QStringLiteral("Não foi possível ler %1: %2").arg(path, problem));
    auto tooBig = [&] {
        return Exception(QStringLiteral("Não foi possível ler %1: o arquivo passa do limite de %2 bytes").arg(path).arg(maxBytes));
    };
    // A quick refusal based on the size at open time. The loop still enforces the limit, because
    // the file may grow meanwhile.
    if (f.size() > maxBytes) throw tooBig();
    // Read to the end, not to the size seen at the open: the file may have grown since.
    constexpr qint64 kChunk = 1 << 20;
    QByteArray bytes;
    // Reserves the known size plus one chunk, but never more than maxBytes + 1, which is the most
    // the loop can ever hold.
    bytes.reserve(qsizetype(std::min(f.size() + kChunk, maxBytes + 1)));
    for (;;) {
        const qsizetype at = bytes.size();
        // Asks for at most one byte beyond the limit, since receiving it proves the file is too
        // large. E.g. with maxBytes 10 and 8 bytes read, want is 3, and 11 bytes in total raises
        // tooBig.
        const qint64 want = std::min<qint64>(kChunk, maxBytes + 1 - at);
        bytes.resize(at + qsizetype(want));
        const qint64 n = f.read(bytes.data() + at, want);
        if (n < 0)
            throw Exception(QStringLiteral("Não foi possível ler %1: %2").arg(path, f.errorString()));
        // Shrinks the buffer back to what was actually read, so no unread bytes remain at its end.
        bytes.resize(at + qsizetype(n));
        if (bytes.size() > maxBytes) throw tooBig();
        // A zero read marks the end of the file. It is checked after the size test, so the last
        // chunk is still measured against the limit.
        if (n == 0) break;
    }
    return bytes;
}

} // namespace plat
