#include "platform/SettingsStore.h"
#include "platform/Exceptions.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QDir>
#include <gtest/gtest.h>

using namespace plat;

TEST(SettingsStore, TypedValuesSurviveAFreshStoreOnTheSameFile)
{
    testsupport::ScopedSettingsRoot root;
    const QString path = root.path() + "/HKEY_LOCAL_MACHINE.json";
    {
        SettingsStore s(path);
        s.setValue("\\SOFTWARE\\Vitrum\\X", "Flag", false);
        s.setValue("\\SOFTWARE\\Vitrum\\X", "Count", 42);
        s.setValue("\\SOFTWARE\\Vitrum\\X", "Ratio", 2.5);
        s.setValue("\\SOFTWARE\\Vitrum\\X", "Nome", QString("José"));
    }
    SettingsStore s(path);
    EXPECT_EQ(s.value("\\software\\vitrum\\x", "flag")->toBool(), false);
    EXPECT_EQ(s.value("\\SOFTWARE\\Vitrum\\X", "COUNT")->toLongLong(), 42);
    EXPECT_DOUBLE_EQ(s.value("\\SOFTWARE\\Vitrum\\X", "Ratio")->toDouble(), 2.5);
    EXPECT_EQ(s.value("\\SOFTWARE\\Vitrum\\X", "Nome")->toString(), "José");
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
    EXPECT_FALSE(s.problem().isEmpty());
    s.setValue("\\K", "V", 1);
    EXPECT_EQ(s.value("\\K", "V")->toLongLong(), 1);
    const QStringList aside = QDir(root.path()).entryList({"r.json.damaged-*"});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(testsupport::readFile(root.path() + "/" + aside[0]), "{ not json");
}

TEST(SettingsStore, SeesWritesOfAnotherStoreOnTheSameFile)
{
    testsupport::ScopedSettingsRoot root;
    const QString path = root.path() + "/r.json";
    SettingsStore a(path), b(path);
    EXPECT_FALSE(b.value("\\K", "V").has_value());
    a.setValue("\\K", "V", QString("x"));
    EXPECT_EQ(b.value("\\K", "V")->toString(), "x");
    b.setValue("\\K", "W", QString("y"));
    EXPECT_EQ(a.value("\\K", "V")->toString(), "x");
    EXPECT_EQ(a.value("\\K", "W")->toString(), "y");
}

TEST(SettingsStore, MachineStoreFollowsTheRootVariable)
{
    testsupport::ScopedSettingsRoot root;
    SettingsStore::machine().setValue("\\K", "V", 7);
    EXPECT_TRUE(QFile::exists(root.path() + "/HKEY_LOCAL_MACHINE.json"));
    {
        testsupport::ScopedSettingsRoot other;
        EXPECT_FALSE(SettingsStore::machine().value("\\K", "V").has_value());
    }
    EXPECT_EQ(SettingsStore::machine().value("\\K", "V")->toLongLong(), 7);
}
