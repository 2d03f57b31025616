/*
 * Checks how ReadSetting turns a registry value into a Variant, and what it returns and hands back
 * when it cannot. The fixture writes a small registry into a temporary folder and points
 * REGISTRY_FILE at it; ReadSetting takes no registry object, so that variable links the two. The
 * tests go from good values through missing and malformed ones to an unknown hive and a damaged
 * file. The return value carries the system code, while the last argument receives the value read
 * or one drawn from the default.
 */
#include "gateway_control/read_setting.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using automation::Variant;
using namespace orvanta::Start;

namespace {

class ReadSettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be set before the first write, or the values would not land in this test's own
        // file.
        qputenv("REGISTRY_FILE", dir_.file("registry.ini").toLocal8Bit());
        registry::Registry reg;
        const QString key = HKEY_LOCAL_MACHINE + QStringLiteral("\\Software\\Orvanta");
        reg.setValue(key, "InstallPath", "/opt/orvanta/help");
        reg.setValue(key, "Empty", "");
        reg.setValue(key, "Flag", "1");
        reg.setValue(key, "Off", "0");
        reg.setValue(key, "Count", "0x7FFFFFFF");
        reg.setValue(key, "Negative", "-5");
        // Accepted as kind D but refused as kind B, so B takes a narrower range of numbers.
        reg.setValue(key, "Big", "70000");
        reg.setValue(key, "Word", "abc");
    }
    // The variable belongs to the whole process; left in place, it would point later tests at this
    // fixture's folder.
    void TearDown() override { qunsetenv("REGISTRY_FILE"); }
    test_support::TempDir dir_;
};

} // namespace

TEST_F(ReadSettingTest, ReadsEachKindWithoutRegardToCase) {
    struct Case {
        const char* name;
        const char* kind;
        Variant expected;
    };
    const Case cases[] = {
        {"InstallPath", "S", Variant::string("/opt/orvanta/help")},
        {"InstallPath", "s", Variant::string("/opt/orvanta/help")},
        {"Empty", "S", Variant::string("")},
        {"Flag", "B", Variant::boolean(true)},
        {"Flag", "b", Variant::boolean(true)},
        {"Off", "B", Variant::boolean(false)},
        {"Count", "D", Variant::fromLong(0x7FFFFFFF)},
        {"Negative", "d", Variant::fromLong(-5)},
        {"Big", "D", Variant::fromLong(70000)},
    };
    for (const Case& c : cases) {
        Variant result;
        EXPECT_EQ(ReadSetting(HKEY_LOCAL_MACHINE, kOrvantaKey, c.name, c.kind, Variant::string("x"), result),
                  0)
            << c.name << " " << c.kind;
        // The default is a string, so falling back to it would show here as the wrong kind for B
        // and D.
        EXPECT_EQ(result.kind(), c.expected.kind()) << c.name << " " << c.kind;
        EXPECT_EQ(result.toString(), c.expected.toString()) << c.name << " " << c.kind;
    }
}

TEST_F(ReadSettingTest, FailuresReturnTheSystemCodeAndLeaveTheDefault) {
    struct Case {
        const char* key;
        const char* name;
        const char* kind;
        long code;
    };
    const Case cases[] = {
        {"Software\\Orvanta", "Missing", "S", ERROR_FILE_NOT_FOUND},
        {"Software\\Orvanta", "Missing", "D", ERROR_FILE_NOT_FOUND},
        {"Software\\Nobody", "InstallPath", "S", ERROR_FILE_NOT_FOUND},
        {"Software\\Orvanta", "Word", "D", ERROR_INVALID_DATA},
        {"Software\\Orvanta", "Big", "B", ERROR_INVALID_DATA},
        {"Software\\Orvanta", "Word", "B", ERROR_INVALID_DATA},
    };
    for (const Case& c : cases) {
        Variant result;
        EXPECT_EQ(ReadSetting(HKEY_LOCAL_MACHINE, c.key, c.name, c.kind, Variant::string("def"), result),
                  c.code)
            << c.key << " " << c.name;
        EXPECT_EQ(result.toString(), "def") << c.key << " " << c.name;
    }
}

TEST_F(ReadSettingTest, AnEmptyDefaultBecomesTheNumberZero) {
    for (const Variant& empty : {Variant(), Variant::string("")}) {
        Variant result;
        // 2 is ERROR_FILE_NOT_FOUND: an empty default changes the value handed back, not the code.
        EXPECT_EQ(ReadSetting(HKEY_LOCAL_MACHINE, kOrvantaKey, "Missing", "S", empty, result), 2);
        EXPECT_EQ(result.kind(), Variant::Kind::Integer);
        EXPECT_EQ(result.toString(), "0");
    }
}

TEST_F(ReadSettingTest, AnOtherKindReadsNothingAndSucceeds) {
    Variant result;
    // InstallPath exists, so "def" shows that the stored value is ignored for kind X; the code
    // alone does not tell this from a successful read.
    EXPECT_EQ(
        ReadSetting(HKEY_LOCAL_MACHINE, kOrvantaKey, "InstallPath", "X", Variant::string("def"), result), 0);
    EXPECT_EQ(result.toString(), "def");
}

TEST_F(ReadSettingTest, AKeyOutsideTheHivesOrADamagedFileIsAnErrorNotACrash) {
    Variant result;
    EXPECT_EQ(ReadSetting("HKEY_NOWHERE", kOrvantaKey, "InstallPath", "S", Variant::string("def"), result),
              ERROR_FILE_NOT_FOUND);
    // The registry file the fixture filled, damaged in place; then a folder
    // where the file should be. Neither is read as a registry.
    QFile f(dir_.file("registry.ini"));
    // Append keeps the good InstallPath entry, so the test shows that damage after it makes the
    // whole file refused.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
    f.write("[broken\n\x01\x02 = \"\n");
    f.close();
    for (const QString& file : {dir_.file("registry.ini"), dir_.file("folder")}) {
        QDir().mkpath(dir_.file("folder"));
        qputenv("REGISTRY_FILE", file.toLocal8Bit());
        // Cleared so that "def" left by the call before cannot pass for this call's result.
        result = Variant();
        EXPECT_EQ(
            ReadSetting(HKEY_LOCAL_MACHINE, kOrvantaKey, "InstallPath", "S", Variant::string("def"), result),
            ERROR_BADDB)
            << qPrintable(file);
        EXPECT_EQ(result.toString(), "def") << qPrintable(file);
    }
}
