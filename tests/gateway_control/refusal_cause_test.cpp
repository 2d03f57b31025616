// A connection the transport refuses leaves libcurl's reason in the
// transport's log category, on the direct route and in the browser test,
// while the control's own results stay as they are.

#include "gateway_control/type_library.h"
#include "tests/gateway_control/gateway_fixture.h"

#include <QMutex>

#include <memory>

using namespace gateway_test;
using automation::Variant;
using test_support::GatewaySimProcess;

namespace {

// What the "pelmar.net" category said while the object lived.
class NetLog {
public:
    NetLog() {
        current_ = this;
        previous_ = qInstallMessageHandler(&NetLog::handle);
    }
    ~NetLog() {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    QString text() {
        QMutexLocker lock(&mutex_);
        return lines_.join(u'\n');
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (current_ && qstrcmp(context.category, "pelmar.net") == 0) {
            QMutexLocker lock(&current_->mutex_);
            current_->lines_.append(message);
        }
        if (current_ && current_->previous_)
            current_->previous_(type, context, message);
    }
    static inline NetLog* current_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    QMutex mutex_;
    QStringList lines_;
};

class RefusalCause : public GatewayTest {};

TEST_F(RefusalCause, EachRefusalNamesItsCause) {
    GatewaySimProcess wrongName(
        {QStringLiteral("--user"), kUser, QStringLiteral("--cert-name"), QStringLiteral("gateway.example")});
    GatewaySimProcess expired(
        {QStringLiteral("--user"), kUser, QStringLiteral("--cert-days"), QStringLiteral("-1")});
    ASSERT_TRUE(wrongName.ready() && expired.ready());
    struct Case {
        const char* what;
        QString host;
        QString caFile;
        const char* cause; // a piece of libcurl's text
    } cases[] = {
        // The simulator's certificate is its own issuer: trusted only as the CA file.
        {"not trusted", sim_.host(true), wrongName.certPath(), "certificate"},
        {"for another name", wrongName.host(true), wrongName.certPath(), "subject name"},
        {"expired", expired.host(true), expired.certPath(), "expired"},
        {"connection refused", QStringLiteral("127.0.0.1:1"), sim_.certPath(), "onnect"},
    };
    for (bool browser : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (browser ? " (browser test)" : " (direct)"));
            put("AutomaticProxy", Variant::boolean(browser));
            web().m_iPassedWeb = 0;
            writeConfig(c.host, c.caFile);
            NetLog log;
            // The control's results stay: the direct route's failed exchange
            // is an empty raw page with no cause recorded, the browser's a
            // navigation error.
            if (browser) {
                EXPECT_EQ(call("TestConnection").toLong(), orvanta::ORVANTA_TEST_GATEWAY);
                EXPECT_EQ(get("ErrCode").toLong(), orvanta::ORVANTA_ERROR_NETWORK);
            } else {
                EXPECT_EQ(call("TestConnection").toLong(), orvanta::ORVANTA_TEST_GENERIC);
            }
            const QString text = log.text();
            EXPECT_TRUE(text.contains(QString::fromLatin1(c.cause), Qt::CaseInsensitive))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("libcurl error"))) << text.toStdString();
            EXPECT_FALSE(text.contains(kPassword)) << text.toStdString();
        }
    }
    EXPECT_EQ(scriptRequests(), 0);
}

} // namespace
