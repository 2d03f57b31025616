/*
 * Drives the built control library from outside, as a host program would: a separate regsvr
 * process writes the registration, and the tests then read it back through registry::Registry or
 * let automation::createObject follow it to the shared library. Both processes meet in one
 * registry file inside a temporary directory, which the fixture names through the environment. The
 * order matters: environment first, then regsvr, then creation by name or class identifier. The
 * last test gives createObject missing and damaged registrations and expects error 429.
 */
#include "platform/automation/create_object.h"
#include "platform/automation/inproc_server.h"
#include "platform/automation/property_bag.h"
#include "platform/automation/property_page.h"
#include "platform/automation/type_info.h"
#include "platform/registry/registry.h"
#include "tests/support/build_paths.h"
#include "tests/support/error_of.h"
#include "tests/support/temp_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using automation::AutomationError;
using automation::InvokeKind;
using automation::Variant;

namespace {

using test_support::bin;
using test_support::buildDir;

// GoogleTest builds a new fixture object for each test, so dir_ and the registry file in it are
// not shared. A test that needs the control registered has to run regsvr itself.
class Server : public ::testing::Test {
protected:
    // The child process started by regsvr() inherits these variables, which is how the writer and
    // the reader of the registration come to use the same file. They must be in place before the
    // first regsvr or createObject call.
    void SetUp() override {
        qputenv("REGISTRY_FILE", dir_.file(QStringLiteral("registry.ini")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
    }
    // Blocks until the tool has ended, so the registration can be read as soon as this returns.
    // The result is the exit code, or a negative number when the process cannot start or crashes.
    int regsvr(const QStringList& args) { return QProcess::execute(bin(QStringLiteral("regsvr")), args); }
    test_support::TempDir dir_;
};

using test_support::errorNumberOf;

} // namespace

TEST_F(Server, RegsvrWritesTheClassProgIdAndTypeLibrary) {
    ASSERT_EQ(regsvr({bin(QStringLiteral("libOrvanta.so"))}), 0);
    registry::Registry reg;
    const QString clsid = QStringLiteral("{87186E14-7FA9-4266-B5E8-B41699EBC9A4}");
    EXPECT_EQ(reg.value(QStringLiteral("HKEY_CLASSES_ROOT\\Orvanta.OrvantaActiveX\\CLSID")), clsid);
    const auto path =
        reg.value(QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\") + clsid + QStringLiteral("\\InprocServer32"));
    // Fatal on failure because the next line dereferences the value.
    ASSERT_TRUE(path);
    EXPECT_TRUE(QFile::exists(*path));
    EXPECT_TRUE(
        reg.keyExists(QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\") + clsid + QStringLiteral("\\Control")));
    EXPECT_TRUE(reg.keyExists(
        QStringLiteral("HKEY_CLASSES_ROOT\\TypeLib\\{21215424-0E9A-48BF-9D7F-93427FC5A9F4}\\3.0")));
    EXPECT_EQ(
        reg.value(QStringLiteral("HKEY_CLASSES_ROOT\\Interface\\{31348657-70D1-4B6C-B7FC-EC84BB44385F}")),
        QStringLiteral("_QuorSendMessages"));

    ASSERT_EQ(regsvr({QStringLiteral("-u"), bin(QStringLiteral("libOrvanta.so"))}), 0);
    // A second Registry object is opened after the unregistration, so the checks do not depend on
    // anything reg read earlier.
    registry::Registry after;
    EXPECT_FALSE(after.keyExists(QStringLiteral("HKEY_CLASSES_ROOT\\Orvanta.OrvantaActiveX")));
    EXPECT_FALSE(after.keyExists(QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\") + clsid));
}

TEST_F(Server, RegistrationRecordsTheHelpFolderBesideTheLibrary) {
    const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Orvanta");
    ASSERT_EQ(regsvr({bin(QStringLiteral("libOrvanta.so"))}), 0);
    const auto folder = registry::Registry().value(key, QStringLiteral("InstallPath"));
    ASSERT_TRUE(folder);
    // Both sides are made canonical so that symbolic links or ".." in a path do not matter.
    // canonicalFilePath gives an empty string for a path that does not exist, so two missing
    // folders would compare equal; the check for Orvanta.html below rules that out.
    EXPECT_EQ(QFileInfo(*folder).canonicalFilePath(),
              QFileInfo(bin(QStringLiteral("help"))).canonicalFilePath());
    EXPECT_TRUE(QFile::exists(*folder + QStringLiteral("/Orvanta.html")));
    ASSERT_EQ(regsvr({QStringLiteral("-u"), bin(QStringLiteral("libOrvanta.so"))}), 0);
    EXPECT_FALSE(registry::Registry().keyExists(key));
}

TEST_F(Server, ThePropertyPagesAreMadeByTheirClassThroughDlopen) {
    ASSERT_EQ(regsvr({bin(QStringLiteral("libOrvanta.so"))}), 0);
    auto control = automation::createObject(QStringLiteral("Orvanta.OrvantaActiveX"));
    // The cast gives a second view of the object that control owns, so control has to stay alive
    // while named is used.
    auto* named = dynamic_cast<automation::SpecifyPropertyPages*>(control.get());
    ASSERT_NE(named, nullptr);
    const QList<automation::Guid> pages = named->propertyPages();
    ASSERT_EQ(pages.size(), 2);
    QStringList captions;
    for (const automation::Guid& clsid : pages) {
        // The identifiers go back through createObject as text, so the pages are found by their
        // own registered classes and not through the control. page points into object and is valid
        // for this pass of the loop.
        auto object = automation::createObject(clsid.toString());
        auto* page = dynamic_cast<automation::PropertyPage*>(object.get());
        ASSERT_NE(page, nullptr) << object->className().toStdString();
        captions.append(page->pageCaption());
    }
    // The comparison includes the order: the page captioned Orvanta has to come first.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Orvanta"), QStringLiteral("Strumenti")}));
}

// Covers a call without arguments, a path with no file behind it, and a library that exists but is
// not an automation server. Success is exit code 0, so a refusal is checked as a code other than
// 0.
TEST_F(Server, RegsvrRefusesWhatIsNoServer) {
    EXPECT_NE(regsvr({}), 0);
    EXPECT_NE(regsvr({dir_.file(QStringLiteral("missing.so"))}), 0);
    EXPECT_NE(regsvr({bin(QStringLiteral("libautomation.so"))}), 0);
}

TEST_F(Server, CreatesTheControlByProgIdAndByClassThroughDlopen) {
    ASSERT_EQ(regsvr({bin(QStringLiteral("libOrvanta.so"))}), 0);
    auto ctl = automation::createObject(QStringLiteral("Orvanta.OrvantaActiveX"));
    ASSERT_TRUE(ctl);
    EXPECT_EQ(ctl->className(), QStringLiteral("OrvantaActiveX"));
    EXPECT_TRUE(dynamic_cast<automation::ControlObject*>(ctl.get()));
    EXPECT_EQ(ctl->invoke(0x68030012, InvokeKind::PropertyGet).toString(), QStringLiteral("1.2.0"));
    // Number 0 is the default member in COM automation. Here it stands for the user name, as the
    // read by name on the next line shows; that read also spells the name in lower case, so the
    // lookup must ignore case.
    ctl->invoke(0, InvokeKind::PropertyPut, {Variant::string(QStringLiteral("mario"))});
    EXPECT_EQ(ctl->invoke(QStringLiteral("username"), InvokeKind::PropertyGet).toString(),
              QStringLiteral("mario"));

    // A host that binds to _QuorSendMessages by its identity reaches SendMessage by number.
    auto queue = ctl->invoke(0x68030003, InvokeKind::PropertyGet).toObject();
    EXPECT_EQ(queue->typeInfo().iid.toString(), QStringLiteral("{31348657-70D1-4B6C-B7FC-EC84BB44385F}"));
    // A bound caller uses the number without looking up the name, so 0x6003000F must keep its
    // meaning when members are added or moved.
    EXPECT_EQ(queue->typeInfo().find(0x6003000F, InvokeKind::Method)->name, QStringLiteral("SendMessage"));

    // The identifier is in lower case here, while the registration test reads it in upper case, so
    // the class lookup has to ignore case.
    auto byClass = automation::createObject(QStringLiteral("{87186e14-7fa9-4266-b5e8-b41699ebc9a4}"));
    EXPECT_EQ(ctl->invoke(QStringLiteral("UserName"), InvokeKind::PropertyGet).toString(), QString());
    // Persisting through a host's INI bag.
    auto* control = dynamic_cast<automation::ControlObject*>(byClass.get());
    byClass->invoke(QStringLiteral("Password"), InvokeKind::PropertyPut,
                    {Variant::string(QStringLiteral("pw"))});
    // The password travels from byClass into the bag, from there to the SMS section of form.ini,
    // back into a second bag, and into a third object. Writing and reading must therefore agree on
    // section, property name and text form.
    automation::MemoryPropertyBag bag;
    control->writeProperties(bag);
    bag.saveIni(dir_.file(QStringLiteral("form.ini")), QStringLiteral("SMS"));
    auto loaded =
        automation::MemoryPropertyBag::loadIni(dir_.file(QStringLiteral("form.ini")), QStringLiteral("SMS"));
    auto third = automation::createObject(QStringLiteral("Orvanta.OrvantaActiveX"));
    dynamic_cast<automation::ControlObject*>(third.get())->readProperties(loaded);
    EXPECT_EQ(third->invoke(QStringLiteral("Password"), InvokeKind::PropertyGet).toString(),
              QStringLiteral("pw"));
}

// Breaks the chain from name to library at one stage after another. Whatever the stage, the caller
// must see the one number 429 and not an error particular to that stage.
TEST_F(Server, UnknownOrBrokenRegistrationsRaise429) {
    EXPECT_EQ(errorNumberOf([] { automation::createObject(QStringLiteral("Orvanta.OrvantaActiveX")); }), 429);
    EXPECT_EQ(errorNumberOf([] { automation::createObject(QStringLiteral("")); }), 429);
    // The backslash separates registry keys, so this name would point to a nested key if it were
    // pasted into a path unchecked.
    EXPECT_EQ(errorNumberOf([] { automation::createObject(QStringLiteral("a\\b")); }), 429);
    registry::Registry reg;
    reg.setValue(QStringLiteral("HKEY_CLASSES_ROOT\\Fake.Thing\\CLSID"), QString(),
                 QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    // The registration is complete here, but the library it names is not an automation server.
    reg.setValue(
        QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32"),
        QString(), bin(QStringLiteral("libautomation.so")));
    EXPECT_EQ(errorNumberOf([] { automation::createObject(QStringLiteral("Fake.Thing")); }), 429);
    // The same value now names a text file, so the load itself fails. The Fake.Thing entry is
    // kept, and the lookup still gets as far as the library path.
    reg.setValue(
        QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32"),
        QString(), dir_.file(QStringLiteral("registry.ini")));
    EXPECT_EQ(errorNumberOf([] { automation::createObject(QStringLiteral("Fake.Thing")); }), 429);
    QFile f(dir_.file(QStringLiteral("registry.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Replaces the registry file with 20,971,520 opening brackets: a section header that is never
    // closed, in a file of 20 MB. Creation must still end in 429.
    f.write(QByteArray(20 * 1024 * 1024, '['));
    f.close();
    EXPECT_EQ(errorNumberOf([] { automation::createObject(QStringLiteral("Fake.Thing")); }), 429);
}
