#include "platform/registry/registry.h"
#include "tests/support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

using registry::Registry;
using registry::RegistryError;

TEST(Registry, KeepsKeysAndValuesInTheFile) {
    test_support::TempDir dir;
    const QString file = dir.file(QStringLiteral("reg.ini"));
    const QString key = QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{87186E14-7FA9-4266-B5E8-B41699EBC9A4}");
    {
        Registry reg(file);
        reg.setValue(key + QStringLiteral("\\InprocServer32"), QString(),
                     QStringLiteral("/opt/lib/libOrvanta.so"));
        reg.setValue(key, QStringLiteral("Name with = and ;"), QStringLiteral("x"));
    }
    Registry reg(file);
    EXPECT_EQ(reg.value(key + QStringLiteral("\\InprocServer32")), QStringLiteral("/opt/lib/libOrvanta.so"));
    EXPECT_EQ(reg.value(key, QStringLiteral("Name with = and ;")), QStringLiteral("x"));
    EXPECT_FALSE(reg.value(key));
    EXPECT_TRUE(reg.keyExists(key));
    EXPECT_EQ(reg.subKeys(key), QStringList{QStringLiteral("InprocServer32")});
    reg.deleteKey(key);
    EXPECT_FALSE(reg.keyExists(key));
    EXPECT_FALSE(reg.value(key + QStringLiteral("\\InprocServer32")));
    reg.deleteKey(key); // a missing key is no error
}

TEST(Registry, RefusesKeysOutsideTheHives) {
    test_support::TempDir dir;
    Registry reg(dir.file(QStringLiteral("reg.ini")));
    for (const char* k : {"", "CLSID\\x", "HKEY_CLASSES_ROOT\\\\x", "HKEY_CLASSES_ROOT\\a/b"})
        EXPECT_THROW(reg.setValue(QString::fromLatin1(k), QString(), QStringLiteral("v")), RegistryError)
            << k;
    EXPECT_THROW(reg.deleteKey(QStringLiteral("HKEY_CLASSES_ROOT")), RegistryError);
}

TEST(Registry, DefaultFileFollowsTheEnvironment) {
    qputenv("REGISTRY_FILE", "/tmp/some/registry.ini");
    EXPECT_EQ(registry::defaultFile(), QStringLiteral("/tmp/some/registry.ini"));
    qunsetenv("REGISTRY_FILE");
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg");
    EXPECT_EQ(registry::defaultFile(), QStringLiteral("/tmp/cfg/pelmar-suite/registry.ini"));
}

TEST(Registry, HostileFilesGiveAClearErrorNeverACrash) {
    test_support::TempDir dir;
    try {
        Registry reg(dir.path());
        ADD_FAILURE() << "a folder was opened as a registry file";
    } catch (const RegistryError& e) {
        EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
    }
    // Each file is either refused with its reason or read as holding nothing.
    struct Case {
        const char* what;
        QByteArray content;
        const char* refusal; // nullptr: opened, and the value reads as absent
    };
    const Case cases[] = {
        {"zero bytes", QByteArray(3000, '\0'), nullptr},
        {"a value that is no text", "[HKEY_CLASSES_ROOT]\nCLSID\\x\\v.=@Variant(\\0\\0\\0\\x7f\\xff)\n",
         nullptr},
        {"broken sections", "[[[[\n]]]]=\n=\n%%%%\n", "damaged"},
        {"an unclosed section", "[broken\n\x01\x02 = \"\n", "damaged"},
        {"a huge file", QByteArray(17 * 1024 * 1024, 'a'), "too large"},
    };
    for (const Case& c : cases) {
        const QString file = dir.file(QStringLiteral("bad.ini"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        try {
            Registry reg(file);
            EXPECT_EQ(c.refusal, nullptr) << c.what << ": opened, not refused";
            EXPECT_FALSE(reg.value(QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\x"))) << c.what;
        } catch (const RegistryError& e) {
            ASSERT_NE(c.refusal, nullptr) << c.what << ": refused: " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << c.what << ": " << e.what();
        }
    }
}
