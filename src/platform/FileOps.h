#pragma once
// File-system services the Windows original took for granted: names that match without
// regard to letter case, wildcard search, and saving that never leaves a half-written file.
//
// Files read here are never trusted to be what their names say: a FIFO, a device or a folder
// in a file's place is refused at once (the open never waits for a writer) and what is read
// is bounded. Every failure to write says the system's reason ("sem espaço em disco").
#include <QString>
#include <QStringList>
#include <QByteArray>
#include <functional>

class QFile;

namespace plat {

class FileWriter;

// Folder paths in this system end with '/', as the original's ended with a backslash.
QString withSlash(const QString& folder);

// The existing entry of `folder` whose name equals `name` ignoring letter case
// (an exact match wins); empty when there is none.
QString resolveNoCase(const QString& folder, const QString& name);

// Full path for `name` in `folder`: the existing entry ignoring case, else folder + name.
// Saving through this path replaces a file that differs only in case instead of twinning it.
QString pathNoCase(const QString& folder, const QString& name);

bool fileExistsNoCase(const QString& folder, const QString& name);

// Regular files of `folder` whose names match the wildcard pattern (* and ?), ignoring case.
QStringList findFiles(const QString& folder, const QString& pattern);

// Deletes the matching regular files of `folder`; sub-folders are left alone.
// Returns the number deleted; the names that could not be deleted go to `failed`.
int deleteFiles(const QString& folder, const QString& pattern, QStringList* failed = nullptr);

// ---- Writing ---------------------------------------------------------------------------------

// Writes through a temporary file in the same folder (".NAME.tmp-XXXXXX"), fsync, rename over
// the target, fsync of the folder (at the end of a FolderSyncBatch when one is open). A
// temporary that a FileWriter finished (synced) and nothing changed since is not synced again.
// On failure the previous file is intact and an exception is raised.
void atomicWriteFile(const QString& path, const QByteArray& bytes);
// Same, with the content produced by a writer that receives the temporary file's path.
void atomicWriteWith(const QString& path, const std::function<void(const QString& tempPath)>& writer);
// Same, with the content written piece by piece by `write` into the temporary file (a large
// file need not be made whole in memory first); `write` must not close the writer.
void atomicWriteStreamed(const QString& path, const std::function<void(FileWriter& file)>& write);

// While one lives on its thread, the atomic writes of that thread leave the sync of their
// folders (which makes the renames durable) to the end of the outermost batch: each folder is
// synced once there instead of after every file. Every file's content is still on the disk
// before its rename, so a crash meanwhile leaves each file whole, old or new; what may be lost
// is only which of them were replaced. For saves of many files in a row (a whole session).
class FolderSyncBatch {
public:
    FolderSyncBatch();
    ~FolderSyncBatch();
    FolderSyncBatch(const FolderSyncBatch&) = delete;
    FolderSyncBatch& operator=(const FolderSyncBatch&) = delete;
private:
    FolderSyncBatch* m_outer;
    QStringList m_folders;
    friend void noteFolderToSync(const QString& folder);
};

// Test seam: called with the path of every file or folder the writes above sync to the disk,
// after the sync. Returns the previous observer; an empty one observes nothing.
using SyncObserver = std::function<void(const QString& path)>;
SyncObserver setSyncObserver(SyncObserver observer);

// The reason of a system error number as the professor reads it: ours for the failures a
// professor meets and can act on ("sem espaço em disco"), else the system's own text.
QString systemErrorText(int err);

// A new file written from its start, for the writers of our files. Writes go on after a
// partial write until everything is written or the system refuses, so a failure always
// carries the system's reason. Failures raise plat::Exception
// "Não foi possível gravar <file>: <reason>", naming the target of an atomic write rather than
// its temporary file.
class FileWriter {
public:
    // Creates the file (replacing its content); raises when it cannot. Messages name
    // `shownAs` when given (a scratch file that becomes another).
    explicit FileWriter(const QString& path, const QString& shownAs = QString());
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    void write(const char* data, qint64 size);
    void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }
    // Flushes to the disk (fsync) and closes; raises when the disk refuses.
    void finish();
    // Closes without waiting for the disk; raises when the system reports a failure.
    void close();
    qint64 written() const { return m_written; }
    // The file a message names: the target of an atomic write, else the file itself.
    const QString& shownName() const { return m_shown; }

private:
    [[noreturn]] void fail(int err);
    int m_fd = -1;
    QString m_path, m_shown;
    qint64 m_written = 0;
};

// Test seam of every FileWriter: before each write, a non-zero error number returned here
// makes the write fail as the system would have failed it (ENOSPC: a full disk). `file` is
// the file the message would name (an atomic write's target), `offset` the bytes already
// written. Returns the previous hook; an empty one lets every write through.
using WriteFault = std::function<int(const QString& file, qint64 offset)>;
WriteFault setWriteFault(WriteFault fault);

// ---- Temporaries of our own naming ------------------------------------------------------------

// Whether a file name is one of our temporaries: ".NAME.tmp-XXXXXX" (atomic writes; the
// scratch folders of archive expansions).
bool isOwnTemporary(const QString& fileName);
// The file an own temporary stands for (folder + NAME); empty for any other name.
QString temporaryTarget(const QString& path);
// Removes the own temporaries of `folder` that interrupted runs left behind: files, and
// folders with what they hold (links are removed, never followed); with `onlyFor`, only
// those of that file name. Only for a folder (or file) nobody else is writing at the time.
// Returns how many were removed.
int removeStaleTemporaries(const QString& folder, const QString& onlyFor = QString());

// ---- Reading ---------------------------------------------------------------------------------

// The most readWholeFile reads unless told otherwise.
inline constexpr qint64 kMaxReadBytes = qint64(1) << 30;

// Opens `path` for reading only when it is a regular file (a link is followed to what it
// names): a FIFO, a device, a socket or a folder in its place is refused without waiting for
// a writer. False with the reason ("não é um arquivo comum (é uma fila FIFO)", "arquivo ou
// pasta inexistente") in `problem`.
bool openRegularFile(QFile& file, const QString& path, QString* problem);

// The whole file; raises when it cannot be read, is no regular file or holds more than
// `maxBytes`.
QByteArray readWholeFile(const QString& path, qint64 maxBytes = kMaxReadBytes);

} // namespace plat
