#pragma once
// File-system services the Windows original took for granted: names that match without
// regard to letter case, wildcard search, and saving that never leaves a half-written file.
#include <QString>
#include <QStringList>
#include <QByteArray>
#include <functional>

namespace plat {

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

// Writes through a temporary file in the same folder, fsync, rename over the target,
// fsync of the folder. On failure the previous file is intact and an exception is raised.
void atomicWriteFile(const QString& path, const QByteArray& bytes);
// Same, with the content produced by a writer that receives the temporary file's path.
void atomicWriteWith(const QString& path, const std::function<void(const QString& tempPath)>& writer);

QByteArray readWholeFile(const QString& path); // raises when unreadable

} // namespace plat
