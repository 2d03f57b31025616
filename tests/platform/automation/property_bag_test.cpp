/*
 * Checks the in-memory property bag by itself and through an INI file. Values are written together
 * with their default, saved under a section name and read back from a new bag loaded from the same
 * section. Loading must end in a usable bag or in an AutomationError, whatever bytes the file
 * holds.
 */
#include "platform/automation/automation_error.h"
#include "platform/automation/property_bag.h"
#include "tests/support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

using automation::MemoryPropertyBag;
using automation::Variant;

TEST(PropertyBag, MissingKeysGiveTheirDefaultAndDefaultsAreLeftOut) {
    MemoryPropertyBag bag;
    EXPECT_TRUE(bag.read(QStringLiteral("encryptSSL"), Variant::boolean(true)).toBool());
    // The value equals its default, so the bag does not keep it, yet writeOrder still lists the
    // name: it records the write calls, not the stored keys.
    bag.write(QStringLiteral("TestMode"), Variant::boolean(false), Variant::boolean(false));
    bag.write(QStringLiteral("UserName"), Variant::string(QStringLiteral("mario")), Variant::string({}));
    EXPECT_FALSE(bag.contains(QStringLiteral("TestMode")));
    EXPECT_EQ(bag.read(QStringLiteral("UserName"), Variant()).toString(), QStringLiteral("mario"));
    EXPECT_EQ(bag.writeOrder(), (QStringList{QStringLiteral("TestMode"), QStringLiteral("UserName")}));
}

TEST(PropertyBag, RoundTripsThroughAnIniFile) {
    test_support::TempDir dir;
    MemoryPropertyBag bag;
    // Equals sign, semicolon, brackets, line break and quotes can all have a meaning in INI
    // syntax, so the value survives only if saving escapes it and loading undoes that.
    bag.write(QStringLiteral("Password"), Variant::string(QStringLiteral("a=b;[c]\n\"d\"")),
              Variant::string({}));
    bag.write(QStringLiteral("TestMode"), Variant::boolean(true), Variant::boolean(false));
    bag.saveIni(dir.file(QStringLiteral("bag.ini")), QStringLiteral("Orvanta"));
    auto back = MemoryPropertyBag::loadIni(dir.file(QStringLiteral("bag.ini")), QStringLiteral("Orvanta"));
    EXPECT_EQ(back.read(QStringLiteral("Password"), Variant()).toString(), QStringLiteral("a=b;[c]\n\"d\""));
    EXPECT_TRUE(back.read(QStringLiteral("TestMode"), Variant()).toBool());
}

TEST(PropertyBag, HostileFilesGiveAClearErrorOrNothing) {
    test_support::TempDir dir;
    // A file that does not exist counts as an empty bag, whereas a path that exists but is a
    // folder is an error.
    EXPECT_TRUE(MemoryPropertyBag::loadIni(dir.file(QStringLiteral("none.ini")), QStringLiteral("X"))
                    .keys()
                    .isEmpty());
    EXPECT_THROW(MemoryPropertyBag::loadIni(dir.path(), QStringLiteral("X")), automation::AutomationError);
    // The length is given because the literal contains a zero byte, where QByteArray would
    // otherwise stop.
    const QByteArray junk[] = {QByteArray("\xff\xfe\x00\x01[[[=\n=\n", 12),
                               QByteArray("[X]\nk=@Variant(\\0\\0\\0\\x7f)\n"), QByteArray(100000, '['),
                               QByteArray("[X]\n") + QByteArray(70000, 'k') + "=v\n"};
    for (const QByteArray& content : junk) {
        QFile f(dir.file(QStringLiteral("bad.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        // Either outcome passes: reading each key as text, or an error that carries a description.
        // Another exception type would fail the test.
        try {
            auto bag = MemoryPropertyBag::loadIni(f.fileName(), QStringLiteral("X"));
            for (const QString& k : bag.keys())
                bag.read(k, Variant()).toString();
        } catch (const automation::AutomationError& e) {
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
}
