#include "platform/net/http_client.h"

#include "tests/platform/net/sim_fixture.h"
#include "tests/support/cutting_relay.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include <atomic>
#include <curl/curl.h>
#include <functional>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace net_test;
using test_support::GatewaySimProcess;

namespace {

const QString kFrameHead = QStringLiteral("<html><body>\r\n\r\n");
const QString kFrameTail = QStringLiteral("\r\n\r\n</body></html>\r\n");

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests speak only to loopback; a proxy from the caller's environment
        // must not get in between.
        for (const char* name :
             {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
            qunsetenv(name);
        ASSERT_TRUE(sim.ready());
    }

    net::HttpClient client(bool tls) {
        net::HttpClient c;
        c.setFlags(0);
        if (tls) {
            c.setSecureProtocols(63);
            c.setCaFile(sim.certPath());
        }
        c.setUrl(sim.scriptUrl(tls));
        c.prepare();
        c.setTimeout(20000);
        return c;
    }

    GatewaySimProcess sim{simArguments({QStringLiteral("--proxy-user"), QStringLiteral("pu"),
                                        QStringLiteral("--proxy-password"), QStringLiteral("pp")})};
};

TEST_F(HttpClientTest, ExchangesTheRequestOverHttpAndHttps) {
    for (bool tls : {false, true}) {
        net::HttpClient c = client(tls);
        QString reply;
        EXPECT_TRUE(c.exchange(creditRequest(), reply)) << c.errorText().toStdString();
        EXPECT_EQ(reply, kFrameHead + QStringLiteral("01 10.00 SMS") + kFrameTail);
        EXPECT_EQ(c.statusText(), QStringLiteral("OK"));
        EXPECT_EQ(c.errorNumber(), 0);
    }
    const QJsonArray requests = sim.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].toObject().value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
    EXPECT_EQ(requests[1].toObject().value(QStringLiteral("body")).toString(), creditRequest());
    EXPECT_TRUE(requests[1].toObject().value(QStringLiteral("tls")).toBool());
}

TEST_F(HttpClientTest, StatusTextFollowsTheServersStatus) {
    struct Case {
        const char* status;
        QString text;
    };
    const Case cases[] = {{"401", QStringLiteral("Unauthorized")},
                          {"404", QStringLiteral("Not Found")},
                          {"407", QStringLiteral("Proxy Authentication Required")},
                          {"500", QStringLiteral("Internal Server Error")}};
    for (const Case& c : cases) {
        ASSERT_TRUE(sim.reset());
        ASSERT_TRUE(sim.fault({{"status", c.status}}));
        net::HttpClient http = client(true);
        QString reply;
        EXPECT_TRUE(http.exchange(creditRequest(), reply));
        EXPECT_EQ(http.statusText(), c.text) << c.status;
        EXPECT_EQ(http.httpStatus(), QString::fromLatin1(c.status).toInt());
        EXPECT_EQ(http.errorNumber(), 0) << "an HTTP status is not a transport error";
        EXPECT_FALSE(reply.isEmpty());
    }
}

TEST_F(HttpClientTest, TransportFailuresLeaveNoStatusAndAnEmptyReply) {
    struct Case {
        GatewaySimProcess::Form fault;
        const char* what;
    };
    const Case cases[] = {{{{"drop", "1"}}, "dropped connection"},
                          {{{"truncate", "20"}}, "truncated body"},
                          {{{"delay_ms", "5000"}}, "slow server"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(sim.reset());
        ASSERT_TRUE(sim.fault(c.fault));
        for (bool tls : {false, true}) {
            net::HttpClient http = client(tls);
            http.setTimeout(500);
            QString reply = QStringLiteral("stale");
            QElapsedTimer clock;
            clock.start();
            EXPECT_FALSE(http.exchange(creditRequest(), reply)) << c.what;
            EXPECT_LT(clock.elapsed(), 4000) << c.what;
            EXPECT_TRUE(reply.isEmpty()) << c.what;
            EXPECT_TRUE(http.statusText().isEmpty()) << c.what;
            EXPECT_NE(http.errorNumber(), 0) << c.what;
        }
    }
}

TEST_F(HttpClientTest, AReplyOverTheCapFailsWithoutAStatus) {
    for (const qsizetype cap : {qsizetype(10), qsizetype(10000)}) {
        net::HttpClient http = client(false);
        http.setMaxReplyBytes(cap);
        QString reply;
        const bool fits = cap > 1000;
        EXPECT_EQ(http.exchange(creditRequest(), reply), fits) << cap;
        EXPECT_EQ(reply.isEmpty(), !fits) << cap;
        EXPECT_EQ(http.statusText().isEmpty(), !fits) << cap;
        if (!fits) {
            EXPECT_NE(http.errorNumber(), 0);
            EXPECT_TRUE(http.errorText().contains(QStringLiteral("larger than 10 bytes")))
                << http.errorText().toStdString();
        }
    }
}

TEST_F(HttpClientTest, AnAnnouncedLengthOverTheCapIsRefusedBeforeTheBody) {
    constexpr qsizetype kCap = 1024 * 1024;
    struct Case {
        qsizetype size;
        bool fits;
    } cases[] = {{kCap, true}, {kCap + 1, false}, {qsizetype(8) * 1024 * 1024 * 1024, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(sim.reset());
        ASSERT_TRUE(sim.fault({{"size", std::to_string(c.size)}}));
        net::HttpClient http = client(false);
        http.setMaxReplyBytes(kCap);
        QString reply;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(http.exchange(creditRequest(), reply), c.fits) << c.size;
        EXPECT_EQ(http.replyTooLarge(), !c.fits) << c.size;
        if (c.fits) {
            // Decoded whole as it came, frame and all.
            EXPECT_EQ(reply.size(), c.size);
            EXPECT_TRUE(reply.startsWith(kFrameHead + QStringLiteral("01 xxx")));
            EXPECT_TRUE(reply.endsWith(QStringLiteral("xxx") + kFrameTail));
        } else {
            EXPECT_TRUE(reply.isEmpty());
            EXPECT_TRUE(http.statusText().isEmpty());
            EXPECT_TRUE(http.errorText().contains(QStringLiteral("larger than 1048576 bytes")))
                << http.errorText().toStdString();
            // 8 GiB would take far longer than this to come over loopback.
            EXPECT_LT(clock.elapsed(), 3000) << c.size;
        }
    }
}

TEST_F(HttpClientTest, TimeOutBoundsTheWholeExchange) {
    ASSERT_TRUE(sim.fault({{"delay_ms", "10000"}}));
    net::HttpClient http = client(false);
    http.setTimeout(300);
    QString reply;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(http.exchange(creditRequest(), reply));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(http.errorNumber(), CURLE_OPERATION_TIMEDOUT);
}

TEST_F(HttpClientTest, CarriesAHugeBody) {
    QByteArray page(8 * 1024 * 1024, 'x');
    page.prepend("01 ");
    ASSERT_TRUE(sim.fault({{"page", page.toStdString()}}));
    net::HttpClient http = client(true);
    QString reply;
    ASSERT_TRUE(http.exchange(creditRequest(), reply));
    EXPECT_EQ(reply.size(), page.size());
    EXPECT_TRUE(reply.startsWith(QStringLiteral("01 xxx")));
}

TEST_F(HttpClientTest, RefusesAPeerItDoesNotTrustAndSendsNothing) {
    net::HttpClient http = client(true);
    http.setCaFile(QString());
    QString reply;
    EXPECT_FALSE(http.exchange(creditRequest(), reply));
    EXPECT_EQ(http.errorNumber(), CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_TRUE(http.statusText().isEmpty());
    EXPECT_TRUE(sim.requests().isEmpty());
}

TEST_F(HttpClientTest, RefusesHttpsWhileSecureProtocolsAreOff) {
    net::HttpClient http = client(true);
    http.setSecureProtocols(0);
    QString reply;
    EXPECT_FALSE(http.exchange(creditRequest(), reply));
    EXPECT_NE(http.errorNumber(), 0);
    EXPECT_TRUE(sim.requests().isEmpty());
}

TEST_F(HttpClientTest, NewInstancesOnOneThreadReuseTheConnection) {
    for (int i = 0; i < 3; ++i) {
        net::HttpClient http = client(true);
        QString reply;
        ASSERT_TRUE(http.exchange(creditRequest(), reply));
        EXPECT_EQ(http.reusedConnection(), i > 0) << i;
    }
    const QJsonArray requests = sim.requests();
    ASSERT_EQ(requests.size(), 3);
    const int port = requests[0].toObject().value(QStringLiteral("remote_port")).toInt();
    EXPECT_EQ(requests[1].toObject().value(QStringLiteral("remote_port")).toInt(), port);
    EXPECT_EQ(requests[2].toObject().value(QStringLiteral("remote_port")).toInt(), port);
}

TEST_F(HttpClientTest, ClosedPortFailsAtOnce) {
    net::HttpClient http = client(false);
    http.setUrl(QStringLiteral("http://127.0.0.1:1/cgi/raravaz_av_azur.php"));
    QString reply;
    EXPECT_FALSE(http.exchange(creditRequest(), reply));
    EXPECT_EQ(http.errorNumber(), CURLE_COULDNT_CONNECT);
}

TEST_F(HttpClientTest, RequestMayHaveArrivedIsFalseOnlyWhenNothingWasSent) {
    struct Case {
        const char* what;
        GatewaySimProcess::Form fault;
        std::function<void(net::HttpClient&)> setUp;
        bool arrived;
    };
    const Case cases[] = {
        {"answered", {}, {}, true},
        {"dropped after the request", {{"drop", "1"}}, {}, true},
        {"reply lost after the request", {{"drop", "after"}}, {}, true},
        {"closed port",
         {},
         [](net::HttpClient& c) { c.setUrl(QStringLiteral("http://127.0.0.1:1/cgi/raravaz_av_azur.php")); },
         false},
        {"untrusted peer", {}, [](net::HttpClient& c) { c.setCaFile(QString()); }, false},
        {"secure protocols off", {}, [](net::HttpClient& c) { c.setSecureProtocols(0); }, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(sim.reset());
        if (!c.fault.empty()) {
            ASSERT_TRUE(sim.fault(c.fault));
        }
        net::HttpClient http = client(true);
        if (c.setUp)
            c.setUp(http);
        QString reply;
        http.exchange(creditRequest(), reply);
        EXPECT_EQ(http.requestMayHaveArrived(), c.arrived) << c.what;
        if (!c.arrived) {
            EXPECT_TRUE(sim.requests().isEmpty()) << c.what;
        }
        // prepare forgets it with the rest of the outcome.
        http.prepare();
        EXPECT_FALSE(http.requestMayHaveArrived()) << c.what;
    }
}

// A kept connection the server drops under a request: libcurl would send
// the request again by itself on a new connection; the exchange fails
// instead, with the request counted as arrived, whether or not it must
// arrive at most once.
TEST_F(HttpClientTest, ARequestIsNeverResentByTheTransport) {
    for (bool once : {false, true}) {
        ASSERT_TRUE(sim.reset());
        net::HttpClient first = client(false);
        QString reply;
        ASSERT_TRUE(first.exchange(creditRequest(), reply));
        net::HttpClient kept = client(false);
        kept.setAtMostOnce(once);
        ASSERT_TRUE(kept.exchange(creditRequest(), reply));
        EXPECT_TRUE(kept.reusedConnection()) << once;
        ASSERT_TRUE(sim.fault({{"drop", "1"}, {"count", "1"}}));
        net::HttpClient http = client(false);
        http.setAtMostOnce(once);
        EXPECT_FALSE(http.exchange(creditRequest(), reply));
        EXPECT_TRUE(http.requestMayHaveArrived());
        EXPECT_EQ(http.statusText(), QString());
        EXPECT_NE(http.errorNumber(), 0);
        const QJsonArray requests = sim.requests();
        ASSERT_EQ(requests.size(), 3) << "the request went out once";
        const int port = requests[0].toObject().value(QStringLiteral("remote_port")).toInt();
        EXPECT_EQ(requests[2].toObject().value(QStringLiteral("remote_port")).toInt(), port);
        // The next exchange opens a new connection and goes through.
        ASSERT_TRUE(http.exchange(creditRequest(), reply)) << once;
        EXPECT_EQ(sim.requests().size(), 4);
    }
}

// A gateway that restarts under a request: its kept connection dies after
// the request went out on it (held back by the relay, or arrived and
// unanswered), and its port then refuses, resets or ignores the new
// connection libcurl makes to send it again. Whatever that reconnect meets,
// the request may have arrived, and it never reached the server twice.
TEST_F(HttpClientTest, ARequestWrittenOnADeadKeptConnectionMayHaveArrivedWhateverTheReconnectMeets) {
    using Then = test_support::CuttingRelay::NewConnections;
    const std::pair<Then, const char*> reconnects[] = {
        {Then::Refuse, "refused"}, {Then::Reset, "reset"}, {Then::Hold, "timed out"}};
    for (bool tls : {false, true}) {
        // On the heap: a relay a case leaves behind at the same stack address would
        // look, to ThreadSanitizer, like the next case's relay (its mutex is never destroyed).
        const auto owned =
            std::make_unique<test_support::CuttingRelay>(tls ? sim.httpsPort() : sim.httpPort());
        test_support::CuttingRelay& relay = *owned;
        ASSERT_TRUE(relay.ready());
        const QString url = QStringLiteral("%1://%2/cgi/raravaz_av_azur.php")
                                .arg(tls ? QStringLiteral("https") : QStringLiteral("http"), relay.host());
        for (bool arrives : {false, true}) {
            for (const auto& [then, reconnect] : reconnects) {
                const std::string what = std::string(tls ? "https, " : "http, ") +
                                         (arrives ? "arrived unanswered, " : "held back, ") + reconnect;
                ASSERT_TRUE(sim.reset());
                relay.treatNewConnections(Then::Relay);
                net::HttpClient first = client(tls);
                first.setUrl(url);
                QString reply;
                ASSERT_TRUE(first.exchange(creditRequest(), reply)) << what;

                std::thread cutter;
                if (arrives) {
                    ASSERT_TRUE(sim.fault({{"delay_ms", "3000"}, {"count", "1"}}));
                    cutter = std::thread([&] {
                        QElapsedTimer clock;
                        clock.start();
                        while (sim.requests().size() < 2 && clock.elapsed() < 5000)
                            std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        relay.cut(then);
                    });
                } else {
                    relay.cutOnNextRequest(then);
                }
                net::HttpClient kept = client(tls);
                kept.setUrl(url);
                kept.setTimeout(1000);
                EXPECT_FALSE(kept.exchange(creditRequest(), reply)) << what;
                if (cutter.joinable())
                    cutter.join();
                EXPECT_TRUE(kept.requestMayHaveArrived()) << what << ": libcurl error " << kept.errorNumber();
                EXPECT_TRUE(kept.statusText().isEmpty()) << what;
                EXPECT_EQ(sim.requests().size(), arrives ? 2 : 1) << what;
            }
        }
    }
}

// Nothing has left while no connection took the request: the port refuses,
// or the TLS handshake is reset or never finished. A plain connection that
// is accepted and never read did take the request's bytes (one accepted and
// reset may or may not have, as the reset races the write).
TEST_F(HttpClientTest, ARequestNoConnectionTookHasNotLeft) {
    using Then = test_support::CuttingRelay::NewConnections;
    const struct {
        bool tls;
        Then then;
        bool arrived;
        const char* what;
    } cases[] = {
        {false, Then::Refuse, false, "http, refused"}, {true, Then::Refuse, false, "https, refused"},
        {true, Then::Reset, false, "https, reset"},    {true, Then::Hold, false, "https, no handshake"},
        {false, Then::Hold, true, "http, never read"},
    };
    for (const auto& c : cases) {
        // On the heap: a relay a case leaves behind at the same stack address would
        // look, to ThreadSanitizer, like the next case's relay (its mutex is never destroyed).
        const auto owned =
            std::make_unique<test_support::CuttingRelay>(c.tls ? sim.httpsPort() : sim.httpPort());
        test_support::CuttingRelay& relay = *owned;
        ASSERT_TRUE(relay.ready());
        relay.treatNewConnections(c.then);
        net::HttpClient http = client(c.tls);
        http.setUrl(QStringLiteral("%1://%2/cgi/raravaz_av_azur.php")
                        .arg(c.tls ? QStringLiteral("https") : QStringLiteral("http"), relay.host()));
        http.setTimeout(1000);
        QString reply;
        EXPECT_FALSE(http.exchange(creditRequest(), reply)) << c.what;
        EXPECT_EQ(http.requestMayHaveArrived(), c.arrived)
            << c.what << ": libcurl error " << http.errorNumber();
    }
    EXPECT_TRUE(sim.requests().isEmpty());
}

TEST_F(HttpClientTest, ManualProxyWithTheRightCredentials) {
    // An authentication round is answered, so an at-most-once request may
    // be sent again for it.
    for (bool tls : {false, true}) {
        for (bool once : {false, true}) {
            net::HttpClient http = client(tls);
            http.setAtMostOnce(once);
            http.setProxy(QStringLiteral("127.0.0.1:%1").arg(sim.proxyPort()));
            http.setProxyUsername(QStringLiteral("pu"));
            http.setProxyPassword(QStringLiteral("pp"));
            QString reply;
            EXPECT_TRUE(http.exchange(creditRequest(), reply))
                << tls << once << http.errorText().toStdString();
            EXPECT_EQ(http.statusText(), QStringLiteral("OK"));
            EXPECT_FALSE(http.proxyRefused());
            EXPECT_TRUE(reply.contains(QStringLiteral("01 10.00 SMS")));
        }
    }
    EXPECT_EQ(sim.requests().size(), 4);
}

TEST_F(HttpClientTest, ManualProxyRefusesWrongCredentials) {
    // Plain HTTP: the proxy's 407 is the status that comes back.
    net::HttpClient http = client(false);
    http.setProxy(QStringLiteral("127.0.0.1:%1").arg(sim.proxyPort()));
    http.setProxyUsername(QStringLiteral("pu"));
    http.setProxyPassword(QStringLiteral("wrong"));
    QString reply;
    EXPECT_TRUE(http.exchange(creditRequest(), reply));
    EXPECT_EQ(http.httpStatus(), 407);
    EXPECT_EQ(http.statusText(), QStringLiteral("Proxy Authentication Required"));
    EXPECT_TRUE(http.proxyRefused());

    // HTTPS: the tunnel is refused, so no status of the server comes back.
    net::HttpClient secure = client(true);
    secure.setProxy(QStringLiteral("127.0.0.1:%1").arg(sim.proxyPort()));
    QString secureReply;
    EXPECT_FALSE(secure.exchange(creditRequest(), secureReply));
    EXPECT_TRUE(secure.statusText().isEmpty());
    EXPECT_NE(secure.errorNumber(), 0);
    EXPECT_TRUE(secure.proxyRefused());
    EXPECT_FALSE(secure.errorText().contains(QStringLiteral("wrong")));
    // Only the proxy heard from us: the request itself never left.
    EXPECT_FALSE(secure.requestMayHaveArrived());
    EXPECT_TRUE(sim.requests().isEmpty());
}

TEST_F(HttpClientTest, AutomaticProxyFollowsTheEnvironment) {
    qputenv("https_proxy", QStringLiteral("http://pu:bad@127.0.0.1:%1").arg(sim.proxyPort()).toLatin1());
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
    {
        net::HttpClient http = client(true);
        QString reply;
        EXPECT_FALSE(http.exchange(creditRequest(), reply)) << "the refusing proxy was not used";
    }
    qputenv("https_proxy", QStringLiteral("http://pu:pp@127.0.0.1:%1").arg(sim.proxyPort()).toLatin1());
    {
        net::HttpClient http = client(true);
        QString reply;
        EXPECT_TRUE(http.exchange(creditRequest(), reply)) << http.errorText().toStdString();
    }
    qputenv("no_proxy", "127.0.0.1");
    qputenv("https_proxy", QStringLiteral("http://pu:bad@127.0.0.1:%1").arg(sim.proxyPort()).toLatin1());
    {
        net::HttpClient http = client(true);
        QString reply;
        EXPECT_TRUE(http.exchange(creditRequest(), reply)) << "no_proxy was not honoured";
    }
    qunsetenv("https_proxy");
    qunsetenv("no_proxy");
}

} // namespace

namespace {

TEST_F(HttpClientTest, EachThreadKeepsItsOwnConnection) {
    std::atomic<int> succeeded{0};
    std::atomic<int> reused{0};
    auto worker = [&] {
        for (int i = 0; i < 3; ++i) {
            net::HttpClient http = client(true);
            QString reply;
            if (http.exchange(creditRequest(), reply) && reply.contains(QStringLiteral("01 10.00 SMS")))
                ++succeeded;
            if (http.reusedConnection())
                ++reused;
        }
    };
    std::thread first(worker), second(worker);
    first.join();
    second.join();
    EXPECT_EQ(succeeded, 6);
    EXPECT_EQ(reused, 4);
}

} // namespace
