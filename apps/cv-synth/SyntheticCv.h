#pragma once
// Builds CV databases for tests and benchmarks: the sample CV (schema + sample script, the
// same texts the build turns into Curriculos/exemplo.db) and a large synthetic CV, which
// is the sample grown by many productions of the sample professor in the base year, each
// with about four co-authors, its detail row, keywords and areas, plus projects, training
// and other activities in proportion.
#include <QString>
#include <QtGlobal>

struct sqlite3;

namespace synthcv {

// The sample's session values.
inline constexpr const char* kSampleCvId = "7730512946813827";
inline constexpr const char* kSampleYear = "2003";
inline constexpr int kSampleSeqAtividade = 2;
inline constexpr const char* kSampleCodInst = "000000008841";
inline constexpr const char* kSampleCodCurso = "31004016";
inline constexpr const char* kSampleCodCursoNorva = "31004016002P7";
inline constexpr int kSampleSeqFuncaoAtiv = 4;

struct Options {
    int productions = 10000;              // productions added to the sample professor
    int coauthorsPerProduction = 4;       // average; each production gets this +-1
    QString year = QString::fromLatin1(kSampleYear);
    quint32 seed = 20030u;                // same seed, same database
    int professor = 0;                    // 0: the sample professor; n > 0: professor n (below)
    // When set, a tables folder where the professor's session backup is also written (below).
    QString tablesFolder;
};

// The identifier and name of synthetic professor n > 0: a CV of its own (identifier, name and
// so session) for batches of many CVs; everything else is the sample's.
QString professorId(int n);
QString professorName(int n);

struct Summary {
    int productions = 0;
    int coauthors = 0;          // co-author rows created
    int authorships = 0;        // authorship rows created
    int keywords = 0;
    int projects = 0;
    int trainings = 0;
    int functions = 0;          // activity functions created
    qint64 elapsedMs = 0;
    QString sessionBackup;      // the backup written, when a tables folder was given
    int editions = 0;           // proceedings edition rows in it
};

QString schemaSql();       // data/cv/schema.sql
QString sampleSql();       // data/cv/sample_cv.sql

// Runs the schema and the sample script on an empty database. Raises jetsql::JetSqlError.
void createSample(sqlite3* db);

// Adds the synthetic part to a database that holds the sample, in one transaction with
// prepared statements. Raises jetsql::JetSqlError (the transaction is rolled back).
Summary addSyntheticProductions(sqlite3* db, const Options& options);

// Makes the database's sample professor into synthetic professor n (identifier in every
// table, name). Raises jetsql::JetSqlError.
void renameProfessor(sqlite3* db, int n);

// The answers the wizard's proceedings edition dialog would have stored for every paper in
// event proceedings (kind 12...) of professor `cvId` in `db`: an edition and the proceedings
// title, taken from the paper's own proceedings or event. They live in the session, not in
// the CV, so without them the error check stops the export of such papers. Written as the
// session backup the session start restores: `tablesFolder` + the session folder name for
// the sample's programme and `year` + ".b1" (an existing backup is replaced). Returns its
// path and sets `editions` to the number of rows. Raises jetsql::JetSqlError or
// EtkvCompress.
QString writeSessionBackup(sqlite3* db, const QString& cvId, const QString& year, const QString& tablesFolder,
                           int* editions = nullptr);

// Writes a new database file at `path` (an existing file is replaced): sample plus the
// synthetic part, as professor `options.professor`; with `options.tablesFolder`, the
// professor's session backup too (writeSessionBackup).
Summary createSyntheticCv(const QString& path, const Options& options);

} // namespace synthcv
