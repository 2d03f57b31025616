// A property bag whose protected passwords were sealed under another user's
// key: the settings stay empty, the log says which, and the first request
// that needs one fails naming it instead of going out with an empty value.

#include "gateway_control/resources.h"
#include "gateway_control/type_library.h"
#include "platform/automation/property_bag.h"
#include "platform/crypt/protected_text.h"
#include "tests/gateway_control/gateway_fixture.h"

#include <QMutex>

using namespace gateway_test;
using automation::MemoryPropertyBag;
using automation::Variant;

namespace {

// The lines of category "pelmar.gateway" while the object lives.
class GatewayLog {
public:
    GatewayLog() {
        current_ = this;
        previous_ = qInstallMessageHandler(&GatewayLog::handle);
    }
    ~GatewayLog() {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    QStringList lines() {
        QMutexLocker lock(&mutex_);
        return lines_;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (current_ && qstrcmp(context.category, "pelmar.gateway") == 0) {
            QMutexLocker lock(&current_->mutex_);
            current_->lines_.append(message);
        }
        if (current_ && current_->previous_)
            current_->previous_(type, context, message);
    }
    static inline GatewayLog* current_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    QMutex mutex_;
    QStringList lines_;
};

const QString kProxySecret = QStringLiteral("pp-secret");

class StoredSecrets : public GatewayTest {
protected:
    StoredSecrets()
        : GatewayTest({QStringLiteral("--proxy-user"), QStringLiteral("pu"),
                       QStringLiteral("--proxy-password"), kProxySecret}) {}

    void SetUp() override {
        qputenv("XDG_CONFIG_HOME", dir_.file(QStringLiteral("owner")).toLocal8Bit());
        GatewayTest::SetUp();
    }

    // A bag saved by the owner with a manual proxy, the passwords sealed under
    // the owner's key; readable or not as asked.
    MemoryPropertyBag ownersBag(bool passwordReadable, bool proxyPasswordReadable) {
        put("Proxy", Variant::string(QStringLiteral("127.0.0.1")));
        put("ProxyPort", Variant::string(QString::number(sim_.proxyPort())));
        put("ProxyUsername", Variant::string(QStringLiteral("pu")));
        put("ProxyPassword", Variant::string(kProxySecret));
        MemoryPropertyBag bag;
        ctl_->writeProperties(bag);
        // Plain values are what earlier versions stored: they always read.
        if (passwordReadable)
            bag.set(QStringLiteral("Password"), Variant::string(kPassword));
        if (proxyPasswordReadable)
            bag.set(QStringLiteral("ProxyPassword"), Variant::string(kProxySecret));
        return bag;
    }
    // The same bag loaded by another user, into a new instance.
    void loadAsAnotherUser(MemoryPropertyBag& bag) {
        qputenv("XDG_CONFIG_HOME", dir_.file(QStringLiteral("other")).toLocal8Bit());
        ctl_ = orvanta::OrvantaActiveX::create();
        ctl_->readProperties(bag);
    }
};

TEST_F(StoredSecrets, TheLogNamesEachUnreadableSettingOnceAndNeverItsValue) {
    MemoryPropertyBag bag = ownersBag(false, false);
    const QString sealed = bag.read(QStringLiteral("Password"), Variant()).toString();
    ASSERT_TRUE(secrets::isProtected(sealed));
    GatewayLog log;
    loadAsAnotherUser(bag);
    EXPECT_EQ(get("Password").toString(), QString());
    EXPECT_EQ(get("ProxyPassword").toString(), QString());
    ASSERT_EQ(log.lines().size(), 1) << log.lines().join(u'\n').toStdString();
    const QString line = log.lines().first();
    EXPECT_TRUE(line.contains(QStringLiteral("Password and ProxyPassword"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("this user's key"))) << line.toStdString();
    for (const QString& secret : {kPassword, kProxySecret, sealed})
        EXPECT_FALSE(line.contains(secret)) << line.toStdString();

    // A bag that reads whole says nothing.
    MemoryPropertyBag good = ownersBag(true, true);
    GatewayLog quiet;
    ctl_->readProperties(good);
    EXPECT_TRUE(quiet.lines().isEmpty());
}

TEST_F(StoredSecrets, TheFirstRequestNamesTheMissingPasswordAndSendsNothing) {
    MemoryPropertyBag bag = ownersBag(false, true);
    loadAsAnotherUser(bag);
    put("AutomaticProxy", Variant::boolean(false));
    put("Proxy", Variant::string(QString()));
    // Members that refuse an empty password before any request say why too,
    // and leave the cause for the first request.
    const auto flag = raised([&] { get("NotifyUser"); });
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->number(), orvanta::ORVANTA_ERROR_AUTHENTICATION);
    EXPECT_TRUE(flag->description().contains(QStringLiteral("stored Password cannot be read")))
        << flag->description().toStdString();

    const auto first = raised([&] { call("GetCredit"); });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->number(), orvanta::ORVANTA_ERROR_AUTHENTICATION);
    EXPECT_TRUE(first->description().startsWith(orvanta::errorText(orvanta::ORVANTA_ERROR_AUTHENTICATION)));
    EXPECT_TRUE(first->description().contains(QStringLiteral("stored Password cannot be read with this "
                                                             "user's key")))
        << first->description().toStdString();
    EXPECT_EQ(get("ErrCode").toLong(), orvanta::ORVANTA_ERROR_AUTHENTICATION);
    EXPECT_EQ(scriptRequests(), 0);

    // Only the first: later requests go out as the settings stand, and the
    // gateway answers for itself.
    EXPECT_TRUE(raised([&] { call("GetCredit"); }));
    EXPECT_EQ(scriptRequests(), 1);

    // Setting the password again forgets the cause at once.
    loadAsAnotherUser(bag);
    put("AutomaticProxy", Variant::boolean(false));
    put("Proxy", Variant::string(QString()));
    put("Password", Variant::string(kPassword));
    EXPECT_EQ(call("GetCredit").toDouble(), 10.0);
}

TEST_F(StoredSecrets, AnUnreadableProxyPasswordCountsOnlyWhereTheProxyIsUsed) {
    MemoryPropertyBag bag = ownersBag(true, false);
    loadAsAnotherUser(bag);
    put("AutomaticProxy", Variant::boolean(false));
    const auto error = raised([&] { call("GetCredit"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), orvanta::ORVANTA_ERROR_NETWORK);
    EXPECT_TRUE(error->description().contains(QStringLiteral("stored ProxyPassword cannot be read")))
        << error->description().toStdString();
    EXPECT_EQ(web().m_iErrTestConnection, orvanta::ORVANTA_TEST_PROXY);
    EXPECT_EQ(sim_.requests().size(), 0);

    // Without the manual proxy the value is not needed and nothing is said.
    loadAsAnotherUser(bag);
    put("AutomaticProxy", Variant::boolean(false));
    put("Proxy", Variant::string(QString()));
    EXPECT_EQ(call("GetCredit").toDouble(), 10.0);
}

} // namespace
