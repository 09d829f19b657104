#include "platform/FileOps.h"
#include "platform/Exceptions.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace plat;
using testsupport::readFile;
using testsupport::writeFile;

TEST(FileOps, ResolvesNamesIgnoringCaseAndPrefersExactMatch)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("Fl_Outra_Atuacao.cds"), "a");
    EXPECT_EQ(resolveNoCase(dir.path(), "fl_outra_atuacao.CDS"), "Fl_Outra_Atuacao.cds");
    EXPECT_TRUE(fileExistsNoCase(dir.path(), "FL_OUTRA_ATUACAO.cds"));
    EXPECT_EQ(resolveNoCase(dir.path(), "missing.cds"), "");
    writeFile(dir.filePath("fl_outra_atuacao.cds"), "b");
    EXPECT_EQ(resolveNoCase(dir.path(), "fl_outra_atuacao.cds"), "fl_outra_atuacao.cds");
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
    EXPECT_EQ(findFiles(dir.path(), "*.cds"), (QStringList{"B.CDS", "a.cds"}));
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
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(FileOps, FailedWriterKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.bin");
    atomicWriteFile(path, "old content");
    EXPECT_THROW(atomicWriteWith(path, [](const QString& tmp) {
        writeFile(tmp, "half");
        throw Exception("disk full");
    }), Exception);
    EXPECT_EQ(readFile(path), "old content");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(FileOps, UnwritableFolderRaisesAndCreatesNothing)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("ro");
    ::chmod(QFile::encodeName(dir.filePath("ro")).constData(), 0555);
    EXPECT_THROW(atomicWriteFile(dir.filePath("ro/x"), "x"), Exception);
    ::chmod(QFile::encodeName(dir.filePath("ro")).constData(), 0755);
}
