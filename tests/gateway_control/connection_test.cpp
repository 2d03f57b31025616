#include "gateway_control/resources.h"
#include "gateway_control/type_library.h"
#include "platform/net/connected_state.h"
#include "tests/gateway_control/gateway_fixture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTimer>

using namespace gateway_test;
using namespace orvanta;
using automation::Variant;
using Form = test_support::GatewaySimProcess::Form;

namespace {

class ConnectionTest : public GatewayTest {
protected:
    ConnectionTest()
        : GatewayTest({QStringLiteral("--proxy-user"), QStringLiteral("pu"),
                       QStringLiteral("--proxy-password"), QStringLiteral("pp-secret")}) {}
    // Every call also checks that m_bTestConnection is down again on return, so a path that leaves
    // it set fails whichever test took it.
    long testConnection() {
        const Variant v = call("TestConnection");
        EXPECT_EQ(v.kind(), Variant::Kind::Long);
        EXPECT_FALSE(web().m_bTestConnection);
        return v.toLong();
    }
    int pageHits() { return sim_.testPageHits(); }
};

TEST_F(ConnectionTest, TheDirectRouteReportsWhatTheScriptPageHolds) {
    struct Case {
        Form fault;
        long result;
    } cases[] = {
        {{{"drop", "1"}}, ORVANTA_TEST_GENERIC},
        {{}, ORVANTA_TEST_OK},
        {{{"page", "<html><body>\r\n12\r\n</body></html>"}}, ORVANTA_TEST_OK},
        {{{"reply", "02"}}, ORVANTA_TEST_OK}, // raw: the code is not checked
        {{{"page", "<html><body>abc</body></html>"}}, ORVANTA_TEST_GATEWAY},
        {{{"page", "<html><body>1"}}, ORVANTA_TEST_GENERIC},
        {{{"page", "no body here"}}, ORVANTA_TEST_GENERIC},
        {{{"page", ""}}, ORVANTA_TEST_GENERIC},
        {{{"status", "401"}}, ORVANTA_TEST_PROXY},
        {{{"status", "407"}}, ORVANTA_TEST_PROXY},
        {{{"status", "500"}}, ORVANTA_TEST_GATEWAY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault.empty() ? std::string("plain") : c.fault.begin()->second);
        sim_.reset();
        if (!c.fault.empty()) {
            Form f = c.fault;
            f["count"] = "1";
            sim_.fault(f);
        }
        EXPECT_EQ(testConnection(), c.result);
        // One exchange with an empty request, and never the browser.
        EXPECT_EQ(sim_.requestBodies(), QStringList{QString()});
        EXPECT_EQ(pageHits(), 0);
    }
}

TEST_F(ConnectionTest, TheTransportsFailureStaysInTheErrorState) {
    sim_.fault({{"status", "401"}, {"count", "1"}});
    EXPECT_EQ(testConnection(), ORVANTA_TEST_PROXY);
    EXPECT_EQ(get("ErrCode").toLong(), ORVANTA_ERROR_NETWORK);
    // A later good test reports 1 although the earlier cause was kept by getUrl.
    EXPECT_EQ(testConnection(), ORVANTA_TEST_OK);
    // The good test has also cleared the error code that the failed one left behind.
    EXPECT_EQ(get("ErrCode").toLong(), 0);
}

TEST_F(ConnectionTest, NoConnectionIsTheNetwork) {
    // The probe answers for as long as this object lives, so it has to stay in scope across the
    // call.
    net::ScopedInterfaceProbe offline([] { return false; });
    writeConfig(QStringLiteral("192.0.2.1:9"), sim_.certPath());
    EXPECT_EQ(testConnection(), ORVANTA_TEST_NETWORK);
}

TEST_F(ConnectionTest, AManualProxyThatRefusesUsIsTheProxy) {
    // Over HTTPS the proxy refuses the tunnel; over HTTP it answers the
    // request itself with 407. Either way the cause is the proxy.
    for (bool tls : {true, false}) {
        SCOPED_TRACE(tls ? "https" : "http");
        useTls(tls);
        put("Proxy", Variant::string(QStringLiteral("127.0.0.1")));
        put("ProxyPort", Variant::string(QString::number(sim_.proxyPort())));
        put("ProxyUsername", Variant::string(QStringLiteral("pu")));
        put("ProxyPassword", Variant::string(QStringLiteral("wrong")));
        EXPECT_EQ(testConnection(), ORVANTA_TEST_PROXY);
        put("ProxyPassword", Variant::string(QStringLiteral("pp-secret")));
        EXPECT_EQ(testConnection(), ORVANTA_TEST_OK);
        EXPECT_FALSE(get("ErrDescription").toString().contains(QStringLiteral("secret")));
    }
}

TEST_F(ConnectionTest, AMissingHostIsAResultNotARaise) {
    writeConfig(QString(), sim_.certPath());
    // An error raised here would escape the helper and fail the test; the cause has to be found in
    // ErrCode instead.
    EXPECT_EQ(testConnection(), ORVANTA_TEST_GENERIC);
    EXPECT_EQ(get("ErrCode").toLong(), ORVANTA_ERROR_NETWORK);
}

class BrowserConnectionTest : public ConnectionTest {
protected:
    void SetUp() override {
        // The base set-up turns AutomaticProxy off, so it must run before the line that turns it
        // on.
        ConnectionTest::SetUp();
        put("AutomaticProxy", Variant::boolean(true));
    }
};

TEST_F(BrowserConnectionTest, EachNavigationOutcomeHasItsCode) {
    struct Case {
        Form fault;
        long result;
        int scriptRequests;
    } cases[] = {
        {{{"drop", "1"}}, ORVANTA_TEST_GATEWAY, 0},
        {{}, ORVANTA_TEST_OK, 1},
        {{{"status", "407"}}, ORVANTA_TEST_PROXY, 0},
        {{{"status", "404"}}, ORVANTA_TEST_PROTOCOLSSL, 0},
        {{{"status", "500"}}, ORVANTA_TEST_GATEWAY, 0},
        // Redirects are not followed: they fail as the navigation errors they are.
        {{{"status", "302"}, {"location", "http://127.0.0.1:9/update/neton.htm"}}, ORVANTA_TEST_GATEWAY, 0},
        {{{"status", "302"}}, ORVANTA_TEST_GATEWAY, 0},
    };
    for (bool tls : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((tls ? "https " : "http ") +
                         (c.fault.empty() ? std::string("plain") : c.fault.begin()->second));
            sim_.reset();
            useTls(tls);
            web().m_iPassedWeb = 0;
            if (!c.fault.empty()) {
                Form f = c.fault;
                f["path"] = "page";
                f["count"] = "1";
                sim_.fault(f);
            }
            EXPECT_EQ(testConnection(), c.result);
            EXPECT_EQ(pageHits(), 1);
            EXPECT_EQ(sim_.requestBodies().size(), c.scriptRequests);
            const QJsonArray requests = sim_.requests();
            ASSERT_FALSE(requests.isEmpty());
            EXPECT_EQ(requests[0].toObject()[QStringLiteral("path")].toString(),
                      QStringLiteral("/update/neton.htm"));
            EXPECT_EQ(requests[0].toObject()[QStringLiteral("tls")].toBool(), tls);
            if (c.result != ORVANTA_TEST_OK) {
                EXPECT_EQ(get("ErrCode").toLong(), ORVANTA_ERROR_NETWORK);
                EXPECT_EQ(get("ErrDescription").toString(), errorText(ORVANTA_ERROR_NETWORK) + u'\t');
                EXPECT_EQ(web().m_iPassedWeb, 0);
            }
        }
    }
}

TEST_F(BrowserConnectionTest, APageThatNeverComesEndsTheWaitAsATimeOut) {
    TransportTiming t = fastTiming();
    // The wait is counted in passes, not in time. With the fixture's 2 ms it would last at least
    // 2400 ms, with 1 ms at least 1200.
    t.pollIntervalMs = 1;
    web().setTiming(t);
    sim_.fault({{"path", "page"}, {"delay_ms", "8000"}, {"count", "1"}});
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(testConnection(), ORVANTA_TEST_TIMER);
    // 1200 passes of at least 1 ms each, and far less than the page's delay.
    EXPECT_GE(clock.elapsed(), 1200);
    EXPECT_LT(clock.elapsed(), 7000);
    EXPECT_TRUE(sim_.requestBodies().isEmpty());
}

TEST_F(BrowserConnectionTest, ARedirectedTestPageFailsTheRequestAtOnce) {
    // A redirect without a body brings no progress: it used to wait out the
    // whole 1200 passes of the browser test.
    TransportTiming t = fastTiming();
    t.pollIntervalMs = 5;
    web().setTiming(t);
    sim_.fault({{"path", "page"}, {"status", "302"}, {"location", "http://127.0.0.1:9/update/neton.htm"}});
    QElapsedTimer clock;
    clock.start();
    const auto error = raised([&] { call("GetCredit"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), ORVANTA_ERROR_NETWORK);
    EXPECT_LT(clock.elapsed(), 1200 * t.pollIntervalMs / 2);
    EXPECT_EQ(web().m_iErrTestConnection, ORVANTA_TEST_GATEWAY);
    EXPECT_EQ(sim_.requestBodies().size(), 0);
}

TEST_F(BrowserConnectionTest, ANavigationThatCannotStartIsTheExplorer) {
    // The port is above 65535, the highest there is, so the navigation fails before anything is
    // sent.
    writeConfig(QStringLiteral("127.0.0.1:99999"), sim_.certPath());
    EXPECT_EQ(testConnection(), ORVANTA_TEST_EXPLORER);
    EXPECT_EQ(get("ErrCode").toLong(), ORVANTA_ERROR_EXPLORER);
    EXPECT_EQ(get("ErrDescription").toString(), errorText(ORVANTA_ERROR_EXPLORER) + u'\t');
    // A request builder's host sees 28379 from the reply check.
    const auto error = raised([&] { call("GetCredit"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), ORVANTA_ERROR_NETWORK);
}

TEST_F(BrowserConnectionTest, TheHostMayCallTheControlWhileTheTestWaits) {
    // The host's loop runs during the wait; a request made from there fails
    // cleanly instead of pulling the browser from under the running test.
    std::optional<int> inner;
    // The timer can fire only when an event loop runs, and here that happens inside the wait of
    // TestConnection. The error is caught within the callback because exceptions must not pass
    // through Qt's event loop.
    QTimer::singleShot(0, [&] {
        try {
            call("GetCredit");
            inner = 0;
        } catch (const automation::AutomationError& e) {
            inner = e.number();
        }
    });
    EXPECT_EQ(testConnection(), ORVANTA_TEST_OK);
    // An empty value would mean that the timer never fired during the wait, and 0 that the inner
    // request succeeded.
    ASSERT_TRUE(inner);
    EXPECT_EQ(*inner, ORVANTA_ERROR_NETWORK);
    // Once passed, a request goes straight through.
    EXPECT_EQ(call("GetCredit").toDouble(), 10.0);
    EXPECT_EQ(pageHits(), 1);
}

} // namespace
