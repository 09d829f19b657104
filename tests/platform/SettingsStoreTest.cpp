/*
 * Tests of SettingsStore, which keeps typed values under backslash-separated keys in a JSON file:
 * key and value names match ignoring case, values last across new stores on the same file, and
 * each store sees what another wrote. Bad content, such as broken JSON, a FIFO, a link to a device
 * or an oversized file, reads as defaults with problem() set, and the next write moves it aside
 * under a .damaged- name before writing a fresh file. ScopedSettingsRoot gives each test its own
 * folder, and SettingsStore::machine() follows it.
 */
#include "platform/SettingsStore.h"
#include "platform/Exceptions.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QDir>
#include <gtest/gtest.h>
#include <QFileInfo>
#include <memory>
#include <unistd.h>

using namespace plat;

TEST(SettingsStore, TypedValuesSurviveAFreshStoreOnTheSameFile)
{
    testsupport::ScopedSettingsRoot root;
    const QString path = root.path() + "/HKEY_LOCAL_MACHINE.json";
    {
        // The first store goes out of scope before the second opens the same file, so the reads
        // below come from disk.
        SettingsStore s(path);
        s.setValue("\\SOFTWARE\\Vitrum\\X", "Flag", false);
        s.setValue("\\SOFTWARE\\Vitrum\\X", "Count", 42);
        s.setValue("\\SOFTWARE\\Vitrum\\X", "Ratio", 2.5);
        s.setValue("\\SOFTWARE\\Vitrum\\X", "Nome", QString("José"));
    }
    SettingsStore s(path);
    // Key path and value name are looked up ignoring case; the bool, the integer, the double and
    // the accented text all come back as written.
    EXPECT_EQ(s.value("\\software\\vitrum\\x", "flag")->toBool(), false);
    EXPECT_EQ(s.value("\\SOFTWARE\\Vitrum\\X", "COUNT")->toLongLong(), 42);
    EXPECT_DOUBLE_EQ(s.value("\\SOFTWARE\\Vitrum\\X", "Ratio")->toDouble(), 2.5);
    EXPECT_EQ(s.value("\\SOFTWARE\\Vitrum\\X", "Nome")->toString(), "José");
    // A missing value or a missing key gives an empty optional, not an exception.
    EXPECT_FALSE(s.value("\\SOFTWARE\\Vitrum\\X", "Missing").has_value());
    EXPECT_FALSE(s.value("\\SOFTWARE\\Other", "Nome").has_value());
    EXPECT_TRUE(s.keyExists("\\SOFTWARE\\VITRUM\\X"));
}

TEST(SettingsStore, ValueNameKeepsItsFirstSpellingWhenRewrittenInOtherCase)
{
    testsupport::ScopedSettingsRoot root;
    SettingsStore s(root.path() + "/r.json");
    s.setValue("\\K", "Versao", QString("1"));
    s.setValue("\\k", "VERSAO", QString("2"));
    // The value name keeps its first spelling, Versao, though the value is replaced by "2".
    EXPECT_EQ(s.valueNames("\\K"), QStringList{"Versao"});
    EXPECT_EQ(s.value("\\K", "versao")->toString(), "2");
}

TEST(SettingsStore, CorruptFileGivesDefaultsAndIsKeptAsideOnWrite)
{
    testsupport::ScopedSettingsRoot root;
    const QString path = root.path() + "/r.json";
    testsupport::writeFile(path, "{ not json");
    SettingsStore s(path);
    EXPECT_FALSE(s.value("\\K", "V").has_value());
    // The broken file reads as no values, and problem() says why.
    EXPECT_FALSE(s.problem().isEmpty());
    // The first write moves the broken file aside and writes a fresh one.
    s.setValue("\\K", "V", 1);
    EXPECT_EQ(s.value("\\K", "V")->toLongLong(), 1);
    const QStringList aside = QDir(root.path()).entryList({"r.json.damaged-*"});
    ASSERT_EQ(aside.size(), 1);
    // Exactly one .damaged- copy exists, and it holds the original bytes.
    EXPECT_EQ(testsupport::readFile(root.path() + "/" + aside[0]), "{ not json");
}

TEST(SettingsStore, SeesWritesOfAnotherStoreOnTheSameFile)
{
    testsupport::ScopedSettingsRoot root;
    const QString path = root.path() + "/r.json";
    SettingsStore a(path), b(path);
    EXPECT_FALSE(b.value("\\K", "V").has_value());
    a.setValue("\\K", "V", QString("x"));
    // b sees a's write without being reopened.
    EXPECT_EQ(b.value("\\K", "V")->toString(), "x");
    b.setValue("\\K", "W", QString("y"));
    // b's write of W did not lose a's V: each write merges with what is on disk.
    EXPECT_EQ(a.value("\\K", "V")->toString(), "x");
    EXPECT_EQ(a.value("\\K", "W")->toString(), "y");
}

TEST(SettingsStore, MachineStoreFollowsTheRootVariable)
{
    testsupport::ScopedSettingsRoot root;
    // The machine store writes HKEY_LOCAL_MACHINE.json under the current root.
    SettingsStore::machine().setValue("\\K", "V", 7);
    EXPECT_TRUE(QFile::exists(root.path() + "/HKEY_LOCAL_MACHINE.json"));
    {
        testsupport::ScopedSettingsRoot other;
        // A nested root points the machine store at a fresh, empty folder; when it ends, the value
        // 7 is back.
        EXPECT_FALSE(SettingsStore::machine().value("\\K", "V").has_value());
    }
    EXPECT_EQ(SettingsStore::machine().value("\\K", "V")->toLongLong(), 7);
}

// What is in the settings file's place may be anything: a FIFO must not hang the run, a link
// to a device must not be read without end; both read as defaults, said so, and the next
// write sets the thing aside and writes a fresh file.
TEST(SettingsStore, AFifoOrADeviceInPlaceOfTheFileGivesDefaultsAtOnce)
{
    for (bool fifo : {true, false}) {
        SCOPED_TRACE(fifo);
        testsupport::ScopedSettingsRoot root;
        const QString path = root.path() + "/HKEY_LOCAL_MACHINE.json";
        // The FIFO guard exists only in the FIFO run; in the other run a link to /dev/zero takes
        // the file's place.
        std::unique_ptr<testsupport::FifoGuard> fila;
        if (fifo) {
            fila = std::make_unique<testsupport::FifoGuard>(path);
        } else {
            ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(path).constData()), 0);
        }
        SettingsStore s(path);
        EXPECT_FALSE(s.value("\\K", "V").has_value());
        EXPECT_TRUE(s.problem().contains(QString::fromUtf8("não é um arquivo comum"))) << s.problem().toStdString();
        s.setValue("\\K", "V", 3);
        // A fresh store reads the 3 back from the new file.
        EXPECT_EQ(SettingsStore(path).value("\\K", "V")->toLongLong(), 3);
        // The new file is a regular file, not the link.
        EXPECT_TRUE(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
        // QDir::System is given so the set-aside FIFO or link is listed too.
        EXPECT_EQ(QDir(root.path()).entryList({"HKEY_LOCAL_MACHINE.json.damaged-*"}, QDir::System | QDir::Files).size(), 1);
        if (fila) {
            EXPECT_FALSE(fila->waited());
        }
    }
}

TEST(SettingsStore, AFileFarBeyondAnySettingsIsNotRead)
{
    testsupport::ScopedSettingsRoot root;
    const QString path = root.path() + "/r.json";
    // Valid JSON followed by 17 << 20 = 17825792 spaces; the store refuses to read it, and
    // problem() mentions the limit.
    testsupport::writeFile(path, "{\"format\":\"vitrum-settings\",\"keys\":{}}" + QByteArray(17 << 20, ' '));
    SettingsStore s(path);
    EXPECT_FALSE(s.value("\\K", "V").has_value());
    EXPECT_TRUE(s.problem().contains("limite")) << s.problem().toStdString();
}

TEST(SettingsStore, AWriteRemovesTheTemporariesOfInterruptedWritesOfItsFile)
{
    testsupport::ScopedSettingsRoot root;
    const QString path = root.path() + "/r.json";
    testsupport::writeFile(root.path() + "/.r.json.tmp-Ab12Cd", "{ half");
    testsupport::writeFile(root.path() + "/.outro.json.tmp-Ab12Cd", "another file's");
    // The write removes its own file's leftover temporary and leaves the other file's.
    SettingsStore(path).setValue("\\K", "V", 1);
    EXPECT_FALSE(QFile::exists(root.path() + "/.r.json.tmp-Ab12Cd"));
    EXPECT_TRUE(QFile::exists(root.path() + "/.outro.json.tmp-Ab12Cd"));
}
