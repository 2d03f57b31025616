/*
 * Drives the control through its dispatch interface and checks defaults, error state, persistence
 * and odd input, then the type library, the configuration file and the start-up clean-up. The
 * settings live in a state shared by the controls of one thread, not in the instance. Creating a
 * second control therefore resets what the first one reports, and values loaded through one can be
 * read through the other. The configuration tests name their file in ORVANTA_CONFIG before the
 * first read.
 */
#include "gateway_control/cmd5.h"
#include "gateway_control/orvanta_activex.h"
#include "gateway_control/orvanta_config.h"
#include "gateway_control/quor_send_messages.h"
#include "gateway_control/start.h"
#include "gateway_control/type_library.h"
#include "platform/automation/property_bag.h"
#include "platform/automation/type_info.h"
#include "platform/crypt/protected_text.h"
#include "tests/support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <thread>

using namespace orvanta;
using automation::AutomationError;
using automation::InvokeKind;
using automation::MemoryPropertyBag;
using automation::Variant;

namespace {

// Gives each test a new control, and with it a thread state back at its defaults. Errors raised by
// get and put are passed on to the test.
class Control : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the control exists, so that a lookup through this variable during creation
        // already lands in the test's own folder.
        qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
        ctl_ = OrvantaActiveX::create();
    }
    Variant get(const char* name) { return ctl_->invoke(QString::fromLatin1(name), InvokeKind::PropertyGet); }
    void put(const char* name, const Variant& v) {
        ctl_->invoke(QString::fromLatin1(name), InvokeKind::PropertyPut, {v});
    }

    // Declared before the control, so it is destroyed after it and the folder outlives its user.
    test_support::TempDir dir_;
    std::shared_ptr<OrvantaActiveX> ctl_;
};

} // namespace

TEST_F(Control, StartsWithTheDefaults) {
    EXPECT_EQ(get("UserName").toString(), QString());
    EXPECT_FALSE(get("TestMode").toBool());
    EXPECT_TRUE(get("EncryptSSL").toBool());
    EXPECT_TRUE(get("AutomaticProxy").toBool());
    EXPECT_EQ(get("ErrCode").kind(), Variant::Kind::Integer);
    EXPECT_EQ(get("ErrCode").toLong(), 0);
    EXPECT_EQ(get("Version").toString(), QStringLiteral("1.2.0"));
    EXPECT_EQ(get("MessagesToSend").toObject()->className(), QStringLiteral("QuorSendMessages"));
    EXPECT_EQ(get("MessagesToNotify").toObject()->className(), QStringLiteral("QuorNotifiedMessages"));
    EXPECT_EQ(get("ReceptionKeys").toObject(), nullptr);
    EXPECT_EQ(ctl_->widthTwips(), 550);
    // A requested height of 10 does not take effect: the control still reports 450.
    ctl_->resize(1000, 10);
    EXPECT_EQ(ctl_->heightTwips(), 450);
}

TEST_F(Control, CredentialsKeepTheirDigests) {
    put("UserName", Variant::string(QStringLiteral("Mario")));
    put("Password", Variant::string(QStringLiteral("pàss€")));
    // The digest is refreshed by the property put itself. The password has characters outside
    // ASCII, so the put and CMD5 must turn text into bytes in the same way.
    EXPECT_EQ(Start::state().userNameDigest, CMD5().MD5(QStringLiteral("Mario")));
    EXPECT_EQ(Start::state().passwordDigest, CMD5().MD5(QStringLiteral("pàss€")));
    put("UserName", Variant::string(QString()));
    EXPECT_EQ(get("UserName").toString(), QString());
    // Clearing the name stores the digest of an empty text, not an empty digest.
    EXPECT_EQ(Start::state().userNameDigest, QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    // UserName is the default member.
    EXPECT_EQ(ctl_->invoke(0, InvokeKind::PropertyGet).toString(), QString());
}

// A code is accepted with exactly ten characters and no space among them. The one with a space at
// each end has twelve and is refused rather than trimmed, while a tab counts as an ordinary
// character, so a tab and nine others pass. Blanks alone count as no code and give no error.
TEST_F(Control, ZMRcodeIsValidatedWithoutRaising) {
    struct Case {
        const char* in;
        const char* stored;
        int err;
    } cases[] = {{"ABCDE12345", "ABCDE12345", 0},
                 {" ABCDE12345 ", "", 28384},
                 {"ABCDE1234", "", 28384},
                 {"   ", "", 0},
                 {"", "", 0},
                 {"ABCDE 2345", "", 28384},
                 {"\tABCDE1234", "\tABCDE1234", 0}};
    for (const Case& c : cases) {
        // This value has ten characters and is itself accepted. It makes visible that a refused
        // code empties the property instead of leaving the earlier one in place.
        put("ZMRcode", Variant::string(QStringLiteral("previous00")));
        EXPECT_NO_THROW(put("ZMRcode", Variant::string(QString::fromLatin1(c.in)))) << c.in;
        EXPECT_EQ(get("ErrCode").toLong(), c.err) << c.in;
        EXPECT_EQ(get("ZMRcode").toString(), QString::fromLatin1(c.stored)) << c.in;
    }
    put("ZMRcode", Variant::string(QStringLiteral("short")));
    EXPECT_EQ(get("ErrDescription").toString(), QStringLiteral("SMS gateway: wrong ZMR Code"));
}

// Reading ErrCode or MessagesToSend leaves the error as it is, while reading Version clears both
// code and description. A test that wants to see an error must read it before touching a clearing
// member.
TEST_F(Control, ErrCodeStaysUntilAClearingMemberRuns) {
    put("ZMRcode", Variant::string(QStringLiteral("bad")));
    EXPECT_EQ(get("ErrCode").toLong(), 28384);
    EXPECT_EQ(get("ErrCode").toLong(), 28384);
    get("MessagesToSend");
    EXPECT_EQ(get("ErrCode").toLong(), 28384);
    get("Version");
    EXPECT_EQ(get("ErrCode").toLong(), 0);
    EXPECT_EQ(get("ErrDescription").toString(), QString());
}

TEST_F(Control, SecondInstanceResetsTheThreadsState) {
    put("UserName", Variant::string(QStringLiteral("mario")));
    put("TestMode", Variant::boolean(true));
    // Holding the old queue keeps its memory in use. Were it freed, the new queue could be given
    // the same address and the comparison below would fail by chance.
    auto firstQueue = get("MessagesToSend").toObject();
    auto second = OrvantaActiveX::create();
    EXPECT_EQ(get("UserName").toString(), QString());
    EXPECT_FALSE(get("TestMode").toBool());
    auto queue = get("MessagesToSend").toObject();
    EXPECT_NE(queue, firstQueue);
    // Both controls hand out the same queue object, since it belongs to the thread's state.
    EXPECT_EQ(queue, second->invoke(QStringLiteral("MessagesToSend"), InvokeKind::PropertyGet).toObject());
}

TEST_F(Control, DestroyingOneInstanceLeavesTheOtherWithoutCollections) {
    put("UserName", Variant::string(QStringLiteral("mario")));
    auto second = OrvantaActiveX::create();
    // Written through the first control after the second one reset the state, so this is the value
    // that must outlast the second.
    put("UserName", Variant::string(QStringLiteral("luigi")));
    // A weak reference does not keep the queue alive, so it can tell whether anything else still
    // does.
    std::weak_ptr<automation::DispatchObject> queue = get("MessagesToSend").toObject();
    // Destroying either control drops the collections of the whole thread, so the surviving one
    // then returns null for both.
    second.reset();
    EXPECT_EQ(get("MessagesToSend").toObject(), nullptr);
    EXPECT_EQ(get("MessagesToNotify").toObject(), nullptr);
    EXPECT_TRUE(queue.expired());                                   // freed with its last reference
    EXPECT_EQ(get("UserName").toString(), QStringLiteral("luigi")); // settings stay
}

TEST_F(Control, EachThreadHasItsOwnState) {
    put("UserName", Variant::string(QStringLiteral("main")));
    // The worker only stores what it saw. The values are compared after the join, which guarantees
    // that its writes are finished and visible here.
    QString seenThere, setThere;
    std::thread t([&] {
        auto other = OrvantaActiveX::create();
        other->invoke(QStringLiteral("UserName"), InvokeKind::PropertyPut,
                      {Variant::string(QStringLiteral("worker"))});
        setThere = other->invoke(QStringLiteral("UserName"), InvokeKind::PropertyGet).toString();
        auto another = OrvantaActiveX::create(); // resets the worker thread only
        seenThere = other->invoke(QStringLiteral("UserName"), InvokeKind::PropertyGet).toString();
    });
    t.join();
    EXPECT_EQ(setThere, QStringLiteral("worker"));
    EXPECT_EQ(seenThere, QString());
    EXPECT_EQ(get("UserName").toString(), QStringLiteral("main"));
    EXPECT_NE(get("MessagesToSend").toObject(), nullptr);
}

TEST_F(Control, WritesTheTenSettingsInOrderWithProtectedPasswords) {
    put("UserName", Variant::string(QStringLiteral("mario")));
    put("Password", Variant::string(QStringLiteral("segreto")));
    put("ProxyPassword", Variant::string(QStringLiteral("proxy!")));
    put("EncryptSSL", Variant::boolean(false));
    MemoryPropertyBag bag;
    ctl_->writeProperties(bag);
    // The key names and their order are the stored format. A value is found again by its exact
    // key, so respelling one would lose that setting from bags already saved.
    EXPECT_EQ(bag.writeOrder(),
              (QStringList{"UserName", "Password", "ZMRCode", "TestMode", "encryptSSL", "UseAutomayicProxy",
                           "Proxy", "ProxyPort", "PRoxyUsername", "ProxyPassword"}));
    const QString stored = bag.read(QStringLiteral("Password"), Variant()).toString();
    EXPECT_TRUE(secrets::isProtected(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("segreto")));
    // The default passed here is the opposite of the expected value, so a missing key would fail
    // the check too.
    EXPECT_FALSE(bag.read(QStringLiteral("encryptSSL"), Variant::boolean(true)).toBool());

    // Creating this control resets the thread's state, so whatever the first control reports below
    // can only have come from the bag.
    auto again = OrvantaActiveX::create();
    again->readProperties(bag);
    EXPECT_EQ(get("Password").toString(), QStringLiteral("segreto"));
    EXPECT_EQ(get("ProxyPassword").toString(), QStringLiteral("proxy!"));
    // The digest is not among the ten keys; loading has to compute it again from the recovered
    // password.
    EXPECT_EQ(Start::state().passwordDigest, CMD5().MD5(QStringLiteral("segreto")));
    EXPECT_FALSE(get("EncryptSSL").toBool());
}

TEST_F(Control, PasswordsOfAnyCharactersSurviveASaveAndALoad) {
    // These are halves of surrogate pairs without their partners. An ordinary conversion to UTF-8
    // would replace them, so saving has to preserve the raw 16-bit units for the password to come
    // back equal.
    const QString password = QStringLiteral("pa") + QChar(0xD800) + QStringLiteral("ss") + QChar(0xDFFF);
    const QString proxyPassword = QString(QChar(0xDC00));
    put("Password", Variant::string(password));
    put("ProxyPassword", Variant::string(proxyPassword));
    // Copied before the second control is created, because that resets the state it is read from.
    const QString digest = Start::state().passwordDigest;
    MemoryPropertyBag bag;
    ctl_->writeProperties(bag);
    auto again = OrvantaActiveX::create();
    again->readProperties(bag);
    EXPECT_EQ(get("Password").toString(), password);
    EXPECT_EQ(get("ProxyPassword").toString(), proxyPassword);
    EXPECT_EQ(Start::state().passwordDigest, digest);
}

// The bag holds three of the ten keys, and the missing ones come out as their defaults: EncryptSSL
// and AutomaticProxy stay true.
TEST_F(Control, ReadsLegacyBagsAndMissingKeys) {
    MemoryPropertyBag bag;
    bag.set(QStringLiteral("UserName"), Variant::string(QStringLiteral("mario")));
    // Text without the marker of a protected value is taken as the password itself, and its digest
    // is computed on loading.
    bag.set(QStringLiteral("Password"), Variant::string(QStringLiteral("in chiaro")));
    // A put of this three-character code would be refused with 28384; loading does not apply that
    // rule.
    bag.set(QStringLiteral("ZMRCode"), Variant::string(QStringLiteral(" x ")));
    ctl_->readProperties(bag);
    EXPECT_TRUE(get("EncryptSSL").toBool());
    EXPECT_TRUE(get("AutomaticProxy").toBool());
    EXPECT_EQ(get("Password").toString(), QStringLiteral("in chiaro"));
    EXPECT_EQ(Start::state().passwordDigest, CMD5().MD5(QStringLiteral("in chiaro")));
    EXPECT_EQ(get("ZMRcode").toString(), QStringLiteral(" x ")); // taken as stored
}

// A value that cannot be used leaves its own property at the default and does not stop the others
// from loading.
TEST_F(Control, HostileBagValuesAreSkippedOneByOne) {
    MemoryPropertyBag bag;
    bag.set(QStringLiteral("TestMode"), Variant::string(QStringLiteral("forse")));
    bag.set(QStringLiteral("encryptSSL"), Variant::object(nullptr));
    // The marker announces a protected value, but what follows cannot be recovered. The result is
    // an empty password, not the raw text from the bag.
    bag.set(QStringLiteral("Password"),
            Variant::string(QLatin1String(secrets::kMarker) + QStringLiteral("AAAA")));
    // The length is kept in full, so the text must not pass through anything that stops at the
    // first null character.
    bag.set(QStringLiteral("Proxy"), Variant::string(QString(100000, u'\0')));
    bag.set(QStringLiteral("UserName"), Variant::null());
    EXPECT_NO_THROW(ctl_->readProperties(bag));
    EXPECT_FALSE(get("TestMode").toBool());
    EXPECT_TRUE(get("EncryptSSL").toBool());
    EXPECT_EQ(get("Password").toString(), QString());
    EXPECT_EQ(get("Proxy").toString().size(), 100000);
}

TEST_F(Control, AnyValueToAnyPropertyNeverCrashes) {
    // The fixed seed makes every run use the same strings, so a failure can be repeated.
    std::mt19937 rng(7);
    const Variant values[] = {Variant(),
                              Variant::null(),
                              Variant::string(QString(70000, QChar(0xD800))),
                              Variant::string(QStringLiteral("😀\0\r\n\"")),
                              Variant::fromDouble(1e300),
                              Variant::fromLong(-1),
                              Variant::boolean(true),
                              Variant::object(ctl_),
                              Variant::date(QDateTime(QDate(1, 1, 1), QTime(0, 0)))};
    for (const auto& m : ctl_->typeInfo().members) {
        for (const Variant& v : values) {
            try {
                // Each member gets two arguments, whatever number it takes, so a wrong count is
                // tried along with wrong types. An AutomationError with a number other than 0 is
                // an acceptable answer; another kind of exception would escape and fail the test.
                ctl_->invoke(m.dispid, m.kind, {v, v});
            } catch (const AutomationError& e) {
                EXPECT_NE(e.number(), 0);
            }
        }
    }
    for (int i = 0; i < 200; ++i) {
        QString s;
        // Lengths run from 0 to 39, and the units cover the whole 16-bit range, including null and
        // unpaired surrogates.
        const int n = int(rng() % 40);
        for (int k = 0; k < n; ++k)
            s.append(QChar(char16_t(rng() % 0x10000)));
        for (const char* p : {"UserName", "Password", "ZMRcode", "Proxy", "TestMode", "EncryptSSL"}) {
            try {
                put(p, Variant::string(s));
            } catch (const AutomationError&) {
            }
        }
        // Encoding gives three characters for every 16-bit unit, with no exception for letters or
        // digits: a string of 5 becomes 15, an empty one stays empty.
        EXPECT_EQ(Start::EncodeParam(s).size(), 3 * s.size());
        EXPECT_EQ(CMD5().MD5(s).size(), 32);
    }
}

TEST_F(Control, QueueRaisesItsProgressEventToSinks) {
    // The property returns the general dispatch type. The cast reaches the class that has the
    // connection point and the raising method.
    auto queue = std::dynamic_pointer_cast<QuorSendMessages>(get("MessagesToSend").toObject());
    ASSERT_TRUE(queue);
    QStringList seen;
    queue->connectionPoint()->advise(std::make_shared<automation::FunctionSink>(
        [&](automation::DispatchObject&, const QString& name, automation::DispId, automation::Args& args) {
            // Each event is recorded as its name and first argument, which gives "ProgresSend 1"
            // for the request stage.
            seen << name + u' ' + args[0].toString();
        }));
    queue->raiseProgresSend(ORVANTA_PROGRESS_REQUEST);
    // Checked directly after raising, so the sinks must have been called before raiseProgresSend
    // returned.
    EXPECT_EQ(seen, QStringList{QStringLiteral("ProgresSend 1")});
    EXPECT_EQ(queue->invoke(0x68030005, InvokeKind::PropertyGet).toLong(), 0);
}

// Hosts built against the type library hold these identifiers and numbers, not the names, so
// changing one would break them even though this code still compiled.
TEST(TypeLibrary, IdentitiesAndDispatchNumbers) {
    const auto& server = serverDescription();
    EXPECT_EQ(server.libId.toString(), QStringLiteral("{21215424-0E9A-48BF-9D7F-93427FC5A9F4}"));
    EXPECT_EQ(server.classes.size(), 13);
    EXPECT_EQ(server.classes.last().progId, QStringLiteral("Orvanta.OrvantaActiveX"));
    auto queue = QuorSendMessages::create();
    // The lookup needs the kind as well as the number, because the get and the put of a property
    // share one number.
    const auto* send = queue->typeInfo().find(0x6003000F, InvokeKind::Method);
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->name, QStringLiteral("SendMessage"));
    EXPECT_EQ(queue->typeInfo().iid.toString(), QStringLiteral("{31348657-70D1-4B6C-B7FC-EC84BB44385F}"));
    EXPECT_EQ(enumerations().size(), 7);
    EXPECT_EQ(enumerations()[3].constants.first().value, 999); // library order, not sorted
}

TEST(Config, MissingSerialIsAClearError) {
    test_support::TempDir dir;
    const QString file = dir.file(QStringLiteral("Orvanta.ini"));
    qputenv("ORVANTA_CONFIG", file.toLocal8Bit());
    try {
        // No file exists at this point. The error must name both the missing setting and the path
        // where it was looked for.
        requireSerial();
        FAIL();
    } catch (const AutomationError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("serial")));
        EXPECT_TRUE(e.description().contains(file));
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Gateway]\nHost=127.0.0.1:8443\nSerial=ABCDEFGHIJ0123456789\n[Service]\nSupportMail=help@"
            "example.org\n");
    f.close();
    // The same call that failed before the file existed succeeds now, so the earlier failure must
    // not have been remembered.
    EXPECT_EQ(requireSerial(), QStringLiteral("ABCDEFGHIJ0123456789"));
    const auto c = OrvantaConfig::load();
    EXPECT_EQ(c.gatewayHost, QStringLiteral("127.0.0.1:8443"));
    EXPECT_EQ(c.supportMail, QStringLiteral("help@example.org"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Gateway]\nSerial=abc\n");
    f.close();
    // A serial of three characters is refused in the same way as a missing one.
    EXPECT_THROW(requireSerial(), AutomationError);
}

// The settings are kept between requests; every way the file can change
// must count from the very next read. (Each version differs in size from
// the one before: QSettings itself rereads a file only when its size or
// modification time moved.)
TEST(Config, EveryChangeOfTheFileCountsFromTheNextRead) {
    test_support::TempDir dir;
    const QString file = dir.file(QStringLiteral("Orvanta.ini"));
    const QString target = dir.file(QStringLiteral("elsewhere/real.ini"));
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("elsewhere"))));
    // Writes into the existing file, so the path goes on naming the same file with new contents.
    auto write = [](const QString& path, const char* host) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("[Gateway]\nHost=") + host + "\n");
    };
    // QSaveFile writes a temporary file and renames it over the path on commit, so the path then
    // names a different file. A check tied to the old file would miss this.
    auto replace = [](const QString& path, const char* host) {
        QSaveFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[Gateway]\nHost=") + host + "\n");
        ASSERT_TRUE(f.commit());
    };
    qputenv("ORVANTA_CONFIG", file.toLocal8Bit());
    EXPECT_EQ(OrvantaConfig::load().gatewayHost, QString()) << "no file yet";
    // The steps run in order and each starts from the file the previous one left. The host grows
    // by a letter from step to step, which gives every version its own size.
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* host;
    } steps[] = {
        {"made", [&] { write(file, "a"); }, "a"},
        {"rewritten in place", [&] { write(file, "bb"); }, "bb"},
        {"replaced by a rename", [&] { replace(file, "ccc"); }, "ccc"},
        {"removed", [&] { QFile::remove(file); }, ""},
        {"a link to another folder's file",
         [&] {
             // The target is written first so that the link is valid from the start. The link can
             // be made because the step before removed the file of that name. In the next two
             // steps only the target changes, while the link itself stays untouched.
             write(target, "dddd");
             QFile::link(target, file);
         },
         "dddd"},
        {"that file rewritten", [&] { write(target, "eeeee"); }, "eeeee"},
        {"that file replaced", [&] { replace(target, "ffffff"); }, "ffffff"},
        {"another file named",
         [&] {
             write(dir.file(QStringLiteral("other.ini")), "d1");
             qputenv("ORVANTA_CONFIG", dir.file(QStringLiteral("other.ini")).toLocal8Bit());
         },
         "d1"},
    };
    for (const Step& step : steps) {
        // Nothing tells the configuration about the change; the next load has to notice it
        // unaided.
        step.change();
        EXPECT_EQ(OrvantaConfig::load().gatewayHost, QString::fromLatin1(step.host)) << step.what;
        // Read twice: the kept copy is the changed one.
        EXPECT_EQ(OrvantaConfig::load().gatewayHost, QString::fromLatin1(step.host)) << step.what;
    }
}

TEST(StartMain, DeletesALeftoverLogBesideTheLibraryOnANewThread) {
    // The log lies in the library's own folder, not in a temporary one, so the test has to create
    // it there.
    const QString log = libraryFolder() + QStringLiteral("/OrvantaLog.txt");
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old log");
    f.close();
    // The new thread has not created a control yet, whatever earlier tests did on this one. The
    // control is dropped at once, and the join makes sure the deletion is over before the check.
    std::thread([] { OrvantaActiveX::create(); }).join();
    EXPECT_FALSE(QFile::exists(log));
}
