#pragma once
// Shared helpers of the test suites: temporary folders, a private settings root,
// a private copy of the ready installation, screenshots.
#include <QString>
#include <QTemporaryDir>
#include <QByteArray>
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

} // namespace testsupport

// Readable failure messages for Qt values.
#include <QVariant>
#include <ostream>
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']'; }
inline void PrintTo(const QVariant& v, std::ostream* os) { *os << v.typeName() << ':' << v.toString().toStdString(); }
