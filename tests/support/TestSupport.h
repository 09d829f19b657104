#pragma once
// Shared helpers of the test suites: temporary folders, a private settings root,
// a private copy of the ready installation, screenshots.
#include <QString>
#include <QTemporaryDir>
#include <QByteArray>
#include <QStringList>
#include <memory>

namespace testsupport {

QString sourceDir();        // repository root
QString binaryDir();        // build tree
QString installRoot();      // build/vitrum (ready installation)
QString moduleDir();        // build/vitrum/Modulos/ProQuorelProfessor
QString screenshotDir();    // build/screenshots

// Points the settings store at a fresh temporary root for the life of the object.
class ScopedSettingsRoot {
public:
    ScopedSettingsRoot();
    ~ScopedSettingsRoot();
    QString path() const { return m_dir.path(); }
private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_had = false;
};

// Copies a folder tree (files and sub-folders).
void copyTree(const QString& from, const QString& to);

// A fresh installation tables folder at `to`: the shipped files and their pristine copy
// (Originais/), taken from the build's pristine copy so that whatever runs of the build's
// installation left in its tables folder never reaches a test.
void copyInstallationTables(const QString& to);
// Such a fresh tables folder made once for this test process (removed when it ends), with a
// trailing slash: for tests that only read the shipped tables.
QString freshInstallationTables();

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// A FIFO at `path` for the life of the object. Whatever still waits to open or read it after
// `seconds` is let go (the guard opens the writing end and closes it: the reader sees an
// empty file) and `waited()` says so: a test fails instead of hanging.
class FifoGuard {
public:
    explicit FifoGuard(const QString& path, int seconds = 5);
    ~FifoGuard();
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;
    bool waited() const;
    const QString& path() const { return m_path; }
private:
    struct State;
    QString m_path;
    std::unique_ptr<State> m_state;
};

// Makes every write of the file layer (plat::FileWriter) whose file name contains one of
// `names` fail with `err` (ENOSPC: a full disk), from `fromOffset` bytes of that file on; with
// `sticky`, once one has failed every later write fails too (a disk that stays full). Undone
// when the object goes.
class WriteFaultScope {
public:
    explicit WriteFaultScope(QStringList names, int err, qint64 fromOffset = 0, bool sticky = false);
    ~WriteFaultScope();
    WriteFaultScope(const WriteFaultScope&) = delete;
    WriteFaultScope& operator=(const WriteFaultScope&) = delete;
    // The files whose writes failed, in order (each once).
    QStringList failed() const;
private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace testsupport

// Readable failure messages for Qt values.
#include <QVariant>
#include <ostream>
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']'; }
inline void PrintTo(const QVariant& v, std::ostream* os) { *os << v.typeName() << ':' << v.toString().toStdString(); }
