#pragma once
// The host stand-in's side of the plug-in interface: loading module libraries, reading
// their records, running and destroying instances, and answering the module's callback.
#include "platform/InterVitrumABI.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;

// The open CV database, handed to modules as a reference-counted object.
struct HostDatabase {
    VitDatabase vit;        // first member: modules see a VitDatabase*
    int refs = 1;
    sqlite3* db = nullptr;
    QByteArray path;
};

struct HostEntry {
    QString libraryPath;
    QString moduleName;
    QString menuPath;        // as the module gives it ("//&Arquivo//...")
    QString description;
    QByteArray menuIconPng;
    const TISysClassInfo* record = nullptr;
};

struct HostAnswers {
    QString cvIdentifier;
    QString version = QStringLiteral("1.6.2.0");
    QString build = QStringLiteral("120");
    int checkAnswer = -1;            // -1: check the CV rows; else this answer
    std::vector<QStringList> coursesChosen;   // what extended operation 11 told
    std::vector<int> yearsChecked;
    std::vector<int> operations;     // every operation code received
};

// What the window shows of the open CV.
struct HostCvSummary {
    QString identifier;
    QString name;
    int firstYear = 0, lastYear = 0;              // of every dated record of the CV; 0 when none
    int productions = 0;
    std::vector<std::pair<int, int>> productionsPerYear;   // year, count; in year order
};

class HostModules {
public:
    HostModules();
    ~HostModules();

    // Opens the CV database read-write; returns an error text, empty on success. A file that is
    // not a CV database (not SQLite, damaged, without the CV's researcher table or without a
    // CV) is refused with a message that says which, and is never written to. On failure the
    // database open before stays open. The CV is answers.cvIdentifier when set (it must be in
    // the file), else the first researcher of the file.
    QString openDatabase(const QString& path);
    // The open CV's owner, the years its records cover and its productions per year.
    HostCvSummary cvSummary() const;
    HostDatabase* database() const { return m_db; }

    // Loads every module library (lib*.so) found in the folder and its sub-folders.
    // Failures are collected with the path and the loader's message; loading goes on.
    void loadModules(const QString& folder);
    void loadLibrary(const QString& path);
    const std::vector<HostEntry>& entries() const { return m_entries; }
    const QStringList& errors() const { return m_errors; }

    // Finds an entry by its menu path or its last caption (ignoring "&" and case).
    const HostEntry* find(const QString& menu) const;

    // Creates, binds-and-runs and destroys one instance, as the host does for a menu pick.
    // Returns false when the instance could not be created.
    bool run(const HostEntry& e, void* hostWindow);

    HostAnswers answers;

    // Removes the access-key markers of a caption ("E&xportar" -> "Exportar").
    static QString plainCaption(const QString& caption);
    // The levels of a menu path ("//A//B//C" -> A, B, C).
    static QStringList menuLevels(const QString& menuPath);

    // Answers one callback operation (public for tests).
    void answer(VitVariant* result, int32_t op, const VitVariant& arg);

private:
    int checkCvYear(int year);
    std::vector<void*> m_handles;
    std::vector<HostEntry> m_entries;
    QStringList m_errors;
    HostDatabase* m_db = nullptr;
};
