/*
 * Tests of the file helpers: case-insensitive name lookup, wildcard search and delete, atomic
 * replacement through a temporary, batched folder syncs, readable error texts, refusal of FIFOs,
 * devices and folders, bounded reads, and cleanup of leftover temporaries. Syncs are watched
 * through the sync observer: a Syncs object installs one for its lifetime and records every path
 * reported, so a test can count the syncs of a file's temporaries and of its folder. Failures come
 * from a writer callback that throws, or from testsupport::WriteFaultScope, which makes writes to
 * files whose names match fail with the given errno.
 */
#include "platform/FileOps.h"
#include "platform/Exceptions.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <functional>
#include <unistd.h>

using namespace plat;
using testsupport::readFile;
using testsupport::writeFile;

TEST(FileOps, ResolvesNamesIgnoringCaseAndPrefersExactMatch)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("Fl_Outra_Atuacao.cds"), "a");
    // A lower-case query resolves to the one spelling on disk; a name with no match in any case
    // gives an empty string.
    EXPECT_EQ(resolveNoCase(dir.path(), "fl_outra_atuacao.CDS"), "Fl_Outra_Atuacao.cds");
    EXPECT_TRUE(fileExistsNoCase(dir.path(), "FL_OUTRA_ATUACAO.cds"));
    EXPECT_EQ(resolveNoCase(dir.path(), "missing.cds"), "");
    writeFile(dir.filePath("fl_outra_atuacao.cds"), "b");
    // Once both spellings exist, the exact match wins over the case-insensitive one.
    EXPECT_EQ(resolveNoCase(dir.path(), "fl_outra_atuacao.cds"), "fl_outra_atuacao.cds");
    // For a name that does not exist in any case, pathNoCase gives the folder with a slash plus
    // the name as asked, ready for creating the file.
    EXPECT_EQ(pathNoCase(dir.path(), "novo.cds"), withSlash(dir.path()) + "novo.cds");
}

TEST(FileOps, WildcardSearchAndDeleteLeaveFoldersAndOtherFiles)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("a.cds"), "1");
    writeFile(dir.filePath("B.CDS"), "2");
    writeFile(dir.filePath("keep.cfg"), "3");
    writeFile(dir.filePath("Sessao_1/inner.cds"), "4");
    QDir(dir.path()).mkdir("x.cds"); // a folder whose name matches is not a file
    // Matching ignores case (B.CDS matches *.cds), skips the folder x.cds and the file in the
    // subfolder, and the list is compared in order, B.CDS before a.cds.
    EXPECT_EQ(findFiles(dir.path(), "*.cds"), (QStringList{"B.CDS", "a.cds"}));
    // The return value counts the deleted files: only the two top-level regular files match.
    EXPECT_EQ(deleteFiles(dir.path(), "*.cds"), 2);
    EXPECT_TRUE(QFile::exists(dir.filePath("keep.cfg")));
    EXPECT_TRUE(QFile::exists(dir.filePath("Sessao_1/inner.cds")));
    EXPECT_TRUE(QDir(dir.filePath("x.cds")).exists());
}

TEST(FileOps, AtomicWriteReplacesContentAndLeavesNoTemporaries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.bin");
    atomicWriteFile(path, "first");
    atomicWriteFile(path, "second");
    EXPECT_EQ(readFile(path), "second");
    // QDir::Hidden is included because temporaries are dot-named, as the isOwnTemporary test
    // shows; a single entry means no temporary outlived either write.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

namespace {

// The syncs an atomic write makes, as the sync observer reports them: temporaries by the
// file they stand for, folders by their path.
struct Syncs {
    // Every path the observer reported, in order, duplicates kept, so counts reveal repeated
    // syncs.
    QStringList caminhos;
    // The observer that was in place before; restored by the destructor so a Syncs ending its
    // scope leaves the previous observer in place.
    SyncObserver anterior;
    Syncs() { anterior = setSyncObserver([this](const QString& p) { caminhos << p; }); }
    ~Syncs() { setSyncObserver(anterior); }
    // Counts reported paths that are temporaries standing for alvo; temporaryTarget gives an empty
    // string for anything else, so folder syncs never count here.
    int deTemporarios(const QString& alvo) const
    {
        int n = 0;
        for (const QString& p : caminhos)
            if (temporaryTarget(p) == alvo) ++n;
        return n;
    }
    // Counts exact matches only, so folders must be given as absolute paths, the form these tests
    // compare them in.
    int de(const QString& caminho) const { return int(caminhos.count(caminho)); }
};

} // namespace

TEST(FileOps, AtomicWriteSyncsTheContentOnceWhateverWroteIt)
{
    // Each fsync waits for the disk: content a FileWriter already synced is not synced twice,
    // but whatever else wrote the temporary (or wrote to it after the FileWriter) is synced.
    struct Caso {
        const char* nome;
        std::function<void(const QString&)> escreve;
        QByteArray esperado;
        int syncs;   // of the temporary: the last one always after its last write
    };
    // The first two writers each leave one sync; content written after the FileWriter finished
    // needs a second one, giving 2; a FileWriter on another file syncs that file, not this
    // temporary, so the QFile content here gets its own single sync.
    const Caso casos[] = {
        {"FileWriter", [](const QString& tmp) { FileWriter f(tmp); f.write("abc"); f.finish(); }, "abc", 1},
        {"QFile", [](const QString& tmp) { writeFile(tmp, "qfile"); }, "qfile", 1},
        {"FileWriter then more", [](const QString& tmp) {
             FileWriter f(tmp);
             f.write("abc");
             f.finish();
             QFile q(tmp);
             ASSERT_TRUE(q.open(QIODevice::Append));
             q.write("def");
         }, "abcdef", 2},
        {"FileWriter then rewritten", [](const QString& tmp) {
             { FileWriter f(tmp); f.write("abc"); f.finish(); }
             writeFile(tmp, "xyz");
         }, "xyz", 2},
        {"another file's FileWriter", [](const QString& tmp) {
             writeFile(tmp, "own");
             FileWriter f(tmp + QStringLiteral(".outro"));
             f.write("x");
             f.finish();
             QFile::remove(tmp + QStringLiteral(".outro"));
         }, "own", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        const QString path = dir.filePath("t.bin");
        Syncs syncs;
        atomicWriteWith(path, c.escreve);
        EXPECT_EQ(readFile(path), c.esperado);
        // On failure the joined list of every synced path is printed to show what was synced
        // instead.
        EXPECT_EQ(syncs.deTemporarios(path), c.syncs) << syncs.caminhos.join(" | ").toStdString();
        // Each atomic write syncs the containing folder exactly once, after the rename, so the new
        // name is durable.
        EXPECT_EQ(syncs.de(QDir(dir.path()).absolutePath()), 1) << syncs.caminhos.join(" | ").toStdString();
    }
}

TEST(FileOps, AFolderSyncBatchSyncsEachFolderOnceAtItsEnd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("a") && QDir(dir.path()).mkpath("b"));
    const QString a = QDir(dir.filePath("a")).absolutePath();
    const QString b = QDir(dir.filePath("b")).absolutePath();
    Syncs syncs;
    {
        // While a batch lives, folder syncs wait for it to end; file contents are still synced at
        // once, as the checks below show.
        FolderSyncBatch lote;
        atomicWriteFile(a + "/1.cds", "um");
        {
            FolderSyncBatch dentro;   // an inner batch leaves it to the outer one
            atomicWriteFile(b + "/2.cds", "dois");
            atomicWriteFile(a + "/3.cds", "tres");
        }
        // Each file is in place at once, its content synced; the folders wait.
        EXPECT_EQ(readFile(a + "/1.cds"), "um");
        EXPECT_EQ(readFile(b + "/2.cds"), "dois");
        EXPECT_EQ(readFile(a + "/3.cds"), "tres");
        // Inside the batch each temporary is still synced once before its rename.
        for (const char* n : {"/1.cds", "/3.cds"}) EXPECT_EQ(syncs.deTemporarios(a + n), 1) << n;
        EXPECT_EQ(syncs.deTemporarios(b + "/2.cds"), 1);
        // Neither folder has been synced yet while the outer batch is open.
        EXPECT_EQ(syncs.de(a), 0);
        EXPECT_EQ(syncs.de(b), 0);
        // A failed write inside the batch keeps the previous file, as outside it.
        EXPECT_THROW(atomicWriteWith(a + "/1.cds", [](const QString&) { throw Exception("falhou"); }), Exception);
        EXPECT_EQ(readFile(a + "/1.cds"), "um");
    }
    // Closing the outer batch syncs each folder once, though a received two writes and a failed
    // one during it.
    EXPECT_EQ(syncs.de(a), 1);
    EXPECT_EQ(syncs.de(b), 1);
    // Without a batch, every write syncs its folder again.
    atomicWriteFile(a + "/4.cds", "quatro");
    // The count goes from 1 to 2: no batch is open now.
    EXPECT_EQ(syncs.de(a), 2);
    // 1.cds, 3.cds and 4.cds, with no temporary left by the failed write.
    EXPECT_EQ(QDir(a).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST(FileOps, FailedWriterKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.bin");
    atomicWriteFile(path, "old content");
    // The writer leaves half-written content in the temporary and then throws; the exception
    // propagates and the target keeps its old bytes.
    EXPECT_THROW(atomicWriteWith(path, [](const QString& tmp) {
        writeFile(tmp, "half");
        throw Exception("disk full");
    }), Exception);
    EXPECT_EQ(readFile(path), "old content");
    // Only t.bin remains: the half-written temporary was removed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(FileOps, UnwritableFolderRaisesAndCreatesNothing)
{
    // Root is not held back by the folder's mode bits, so the write would succeed and the test
    // means nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("ro");
    ::chmod(QFile::encodeName(dir.filePath("ro")).constData(), 0555);
    // The folder is 0555, so creating the temporary inside it fails and must raise; the mode is
    // restored afterwards so the temporary folder can be deleted.
    EXPECT_THROW(atomicWriteFile(dir.filePath("ro/x"), "x"), Exception);
    ::chmod(QFile::encodeName(dir.filePath("ro")).constData(), 0755);
}

// ---- Failures say the system's reason --------------------------------------------------------

TEST(FileOps, ErrorNumbersReadAsTheProfessorReadsThem)
{
    // These errnos get fixed texts; the streamed errno names the failing row.
    const std::pair<int, const char*> casos[] = {
        {ENOSPC, "sem espaço em disco"}, {EDQUOT, "a cota de disco se esgotou"}, {EROFS, "o disco só permite leitura"},
        {EACCES, "permissão negada"},    {EIO, "erro de leitura ou gravação no disco"},
    };
    for (const auto& [err, texto] : casos) EXPECT_EQ(systemErrorText(err), QString::fromUtf8(texto)) << err;
    // Others keep the system's own text.
    EXPECT_EQ(systemErrorText(EXDEV), QString::fromLocal8Bit(std::strerror(EXDEV)));
}

// A full disk while the temporary file is written: the message names the file asked for (not
// the temporary) and the system's reason; the old file and the folder stay as they were.
TEST(FileOps, AFullDiskIsSaidSoAndKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Fl_Info_Gerais.cds");
    atomicWriteFile(path, "old content");
    // The scope's third argument is 0 on one run and 1 on the other; with the two-part write
    // below, the fault can land on either part.
    for (qint64 aPartirDe : {qint64(0), qint64(1)}) {
        SCOPED_TRACE(aPartirDe);
        testsupport::WriteFaultScope discoCheio({"Fl_Info_Gerais"}, ENOSPC, aPartirDe);
        try {
            // Written in two parts, so the second may meet the full disk.
            atomicWriteWith(path, [](const QString& tmp) {
                FileWriter f(tmp);
                f.write("new ", 4);
                f.write("content", 7);
                f.finish();
            });
            FAIL() << "no exception";
        } catch (const Exception& e) {
            // The message names the file asked for, not the temporary, and carries the text
            // systemErrorText gives for ENOSPC.
            EXPECT_EQ(e.message(), QString::fromUtf8("Não foi possível gravar %1: sem espaço em disco").arg(path));
        }
        // failed() lists the target path, once per run.
        EXPECT_EQ(discoCheio.failed(), QStringList{path});
    }
    EXPECT_EQ(readFile(path), "old content");
    // After both failed runs only the original file is there: no temporary survived.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Fl_Info_Gerais.cds"});
    // Writes of other files go on.
    testsupport::WriteFaultScope discoCheio({"Fl_Info_Gerais"}, ENOSPC);
    atomicWriteFile(dir.filePath("outro.cds"), "x");
    EXPECT_EQ(readFile(dir.filePath("outro.cds")), "x");
}

// Every way of replacing a file, whole or streamed, replaces it whole with the usual
// permissions of a new file, leave no temporary behind, and on a full disk keep the old file
// and name the file asked for.
TEST(FileOps, WholeAndStreamedWritesReplaceAtomically)
{
    using Grava = void (*)(const QString&, const QByteArray&);
    // Both ways write the same bytes; the streamed one splits them into the first 3 bytes and the
    // rest.
    const std::pair<const char*, Grava> formas[] = {
        {"atomicWriteFile", &atomicWriteFile},
        {"atomicWriteStreamed",
         [](const QString& p, const QByteArray& b) {
             atomicWriteStreamed(p, [&](FileWriter& f) {
                 f.write(b.left(3));
                 f.write(b.mid(3));
             });
         }},
    };
    // umask can only be read by setting it, so it is set to 0 and put back at once; the mode check
    // below expects 0666 with those bits off, e.g. 0644 under a umask of 022.
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    for (const auto& [nome, grava] : formas) {
        SCOPED_TRACE(nome);
        QTemporaryDir dir;
        const QString path = dir.filePath("Visualizador.htm");
        grava(path, "first");
        {
            Syncs syncs;
            // 100000 bytes, so the streamed way writes 3 bytes and then 99997.
            grava(path, QByteArray(100000, 'x'));
            // On the disk before the rename, and the rename made durable.
            EXPECT_EQ(syncs.deTemporarios(path), 1) << syncs.caminhos.join(" | ").toStdString();
            EXPECT_EQ(syncs.de(QDir(dir.path()).absolutePath()), 1) << syncs.caminhos.join(" | ").toStdString();
        }
        EXPECT_EQ(readFile(path), QByteArray(100000, 'x'));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mascara);
        {
            // The scope makes the next write fail; the 100000-byte content from before must stay.
            testsupport::WriteFaultScope discoCheio({"Visualizador"}, ENOSPC);
            try {
                grava(path, "new content");
                FAIL() << "no exception";
            } catch (const Exception& e) {
                EXPECT_EQ(e.message(), QString::fromUtf8("Não foi possível gravar %1: sem espaço em disco").arg(path));
            }
        }
        EXPECT_EQ(readFile(path), QByteArray(100000, 'x'));
        // Hidden entries are listed too, so a leftover temporary would show here.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Visualizador.htm"});
    }
}

TEST(FileOps, AWriterRefusesWhatIsNoRegularFile)
{
    QTemporaryDir dir;
    // FifoGuard makes a FIFO at the path; waited() tells whether anything blocked on it, and must
    // stay false.
    testsupport::FifoGuard fila(dir.filePath("fila"));
    // The FileWriter constructor throws both for the FIFO and for a folder.
    EXPECT_THROW(FileWriter{fila.path()}, Exception);
    EXPECT_THROW(FileWriter{dir.path()}, Exception);
    EXPECT_FALSE(fila.waited());
}

// ---- Reading what is not what it says -------------------------------------------------------

TEST(FileOps, ReadingRefusesAFifoADeviceOrAFolderWithoutWaiting)
{
    QTemporaryDir dir;
    testsupport::FifoGuard fila(dir.filePath("fila.cds"));
    // A link to /dev/zero: reading it would never reach an end.
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(dir.filePath("zero.json")).constData()), 0);
    QDir(dir.path()).mkdir("pasta.cds");
    const std::pair<QString, const char*> casos[] = {
        {fila.path(), "é uma fila FIFO"},
        {dir.filePath("zero.json"), "é um dispositivo"},
        {dir.filePath("pasta.cds"), "é uma pasta"},
    };
    for (const auto& [caminho, tipo] : casos) {
        try {
            readWholeFile(caminho);
            ADD_FAILURE() << "read " << caminho.toStdString();
        } catch (const Exception& e) {
            // The message names the path and the kind of thing found.
            EXPECT_EQ(e.message(), QString::fromUtf8("Não foi possível ler %1: não é um arquivo comum (%2)").arg(caminho, QString::fromUtf8(tipo)));
        }
        QFile f;
        QString problema;
        // openRegularFile returns false instead of throwing and puts the kind into problem.
        EXPECT_FALSE(openRegularFile(f, caminho, &problema));
        EXPECT_TRUE(problema.contains(QString::fromUtf8(tipo))) << problema.toStdString();
    }
    EXPECT_FALSE(fila.waited());
    // A link to a regular file reads as that file.
    writeFile(dir.filePath("real.cds"), "dados");
    ASSERT_EQ(::symlink("real.cds", QFile::encodeName(dir.filePath("link.cds")).constData()), 0);
    // A link is followed when its target is a regular file.
    EXPECT_EQ(readWholeFile(dir.filePath("link.cds")), "dados");
}

TEST(FileOps, ReadingIsBounded)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("f"), QByteArray(1000, 'x'));
    // The limit is inclusive: 1000 bytes read with a limit of 1000 and fail with 999.
    EXPECT_EQ(readWholeFile(dir.filePath("f"), 1000).size(), 1000);
    EXPECT_THROW(readWholeFile(dir.filePath("f"), 999), Exception);
    writeFile(dir.filePath("grande"), QByteArray(3 << 20, 'y'));
    // 3 << 20 is 3145728 bytes; without an explicit limit this size still reads.
    EXPECT_EQ(readWholeFile(dir.filePath("grande")).size(), 3 << 20);
    // A missing file throws rather than giving empty content.
    EXPECT_THROW(readWholeFile(dir.filePath("ausente")), Exception);
}

// ---- Temporaries of interrupted writes -----------------------------------------------------

TEST(FileOps, OwnTemporariesAreKnownByTheirName)
{
    // Accepted: a leading dot, the target name, ".tmp-" and six letters or digits; the rejects
    // lack the dot, have five or seven characters, contain an underscore, or have no target name.
    EXPECT_TRUE(isOwnTemporary(".Fl_A.cds.tmp-Ab3dE9"));
    EXPECT_TRUE(isOwnTemporary(".MariaSILVA_31004016002P7_2003.b1.tmp-000000"));
    for (const char* outro : {"Fl_A.cds.tmp-Ab3dE9", ".Fl_A.cds.tmp-Ab3dE", ".Fl_A.cds.tmp-Ab3dE9x", ".Fl_A.cds.tmp-Ab_dE9",
                              ".tmp-Ab3dE9", ".Fl_A.cds", "Fl_A.cds"})
        EXPECT_FALSE(isOwnTemporary(outro)) << outro;
    // The target keeps the folder and drops the dot and the suffix; a name that is no temporary
    // gives an empty string.
    EXPECT_EQ(temporaryTarget("/t/Tabelas/.Fl_A.cds.tmp-Ab3dE9"), "/t/Tabelas/Fl_A.cds");
    EXPECT_EQ(temporaryTarget("/t/Tabelas/Fl_A.cds"), "");
}

TEST(FileOps, StaleTemporariesGoAndNothingElse)
{
    QTemporaryDir dir, fora;
    const QString d = withSlash(dir.path());
    writeFile(d + ".Fl_A.cds.tmp-Ab3dE9", "meio arquivo");
    // This temporary is a folder with a file inside, left by an interrupted expansion.
    writeFile(d + ".ProQuorelProfessor.cfg.tmp-xYz123/En_Pais.cds", "expansao interrompida");
    writeFile(fora.filePath("alheio.cds"), "de outra pasta");
    // A link named like a temporary, pointing to a folder outside.
    ASSERT_EQ(::symlink(QFile::encodeName(fora.path()).constData(), QFile::encodeName(d + ".Sessao.b1.tmp-L1nk00").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(fora.path()).constData(),
                        QFile::encodeName(d + ".ProQuorelProfessor.cfg.tmp-xYz123/dentro").constData()), 0);
    // Names close to the pattern that must survive: five-digit suffix, plain hidden file, the
    // target itself, and the suffix without the leading dot.
    const QStringList ficam = {".Fl_A.cds.tmp-12345", ".oculto", "Fl_A.cds", "Fl_A.cds.tmp-Ab3dE9"};
    for (const QString& n : ficam) writeFile(d + n, "fica");

    // Three go: the file temporary, the folder temporary with its contents, and the link
    // temporary, which is removed as a link without following it.
    EXPECT_EQ(removeStaleTemporaries(dir.path()), 3);
    QStringList restam = QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QStringList esperados = ficam;
    restam.sort();
    esperados.sort();
    EXPECT_EQ(restam, esperados);
    // Links were removed, what they named was not touched.
    EXPECT_EQ(readFile(fora.filePath("alheio.cds")), "de outra pasta");

    // Only those of one file.
    writeFile(d + ".a.json.tmp-aaaaaa", "1");
    writeFile(d + ".b.json.tmp-bbbbbb", "2");
    // Given a target name, only that file's temporaries go: 1 removed, the other kept.
    EXPECT_EQ(removeStaleTemporaries(dir.path(), "a.json"), 1);
    EXPECT_TRUE(QFile::exists(d + ".b.json.tmp-bbbbbb"));
}
