#include "gateway_control/resources.h"
#include "gateway_control/type_library.h"
#include "platform/net/connected_state.h"
#include "tests/gateway_control/gateway_fixture.h"

#include <QElapsedTimer>
#include <QJsonArray>

using namespace gateway_test;
using automation::Variant;
using orvanta::ORVANTA_ERROR_NETWORK;

namespace {

// The frame around a normal reply. The head is 16 characters long and the tail 20, and the tests
// on cutting the frame depend on these two lengths.
const QString kHead = QStringLiteral("<html><body>\r\n\r\n");
const QString kTail = QStringLiteral("\r\n\r\n</body></html>\r\n");

class Transport : public GatewayTest {};

TEST_F(Transport, ReturnsTheBodyOfOneExchangeOverEitherScheme) {
    for (bool tls : {true, false}) {
        SCOPED_TRACE(tls ? "https" : "http");
        sim_.reset();
        useTls(tls);
        const QString request = creditRequest();
        EXPECT_EQ(web().getUrl(request), QStringLiteral("01 10.00 SMS"));
        EXPECT_EQ(state().lastRequest, request);
        EXPECT_EQ(state().lastRespose.text(), kHead + QStringLiteral("01 10.00 SMS") + kTail);
        const QJsonArray requests = sim_.requests();
        ASSERT_EQ(requests.size(), 1);
        const QJsonObject r = requests[0].toObject();
        EXPECT_EQ(r[QStringLiteral("method")].toString(), QStringLiteral("POST"));
        EXPECT_EQ(r[QStringLiteral("path")].toString(), QStringLiteral("/cgi/raravaz_av_azur.php"));
        EXPECT_EQ(r[QStringLiteral("body")].toString(), request);
        EXPECT_EQ(r[QStringLiteral("tls")].toBool(), tls);
        EXPECT_EQ(state().errCode, 0);
    }
}

// The first two characters decide. The rows mark the edges: 00 and 01 are accepted but 02 is not,
// 88 is accepted but 87 is not, and 99 is accepted. An accepted code may still be an error code;
// giving it a meaning is left to the caller. Other replies are asked for three times and then
// raise the network error.
TEST_F(Transport, AcceptsTheGatewaysOwnCodesAndRetriesAnythingElse) {
    struct Case {
        const char* reply;
        int exchanges;
        bool raises;
    } cases[] = {{"01 5", 1, false}, {"00", 1, false},  {"95 sent", 1, false}, {"88", 1, false},
                 {"99", 1, false},   {"02 x", 3, true}, {"87", 3, true},       {"x1", 3, true},
                 {"", 3, true},      {"1", 3, true},    {"-1", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        sim_.reset();
        // A count of 5 outlasts the three attempts, so no attempt falls through to a normal reply.
        sim_.fault({{"reply", c.reply}, {"count", "5"}});
        QString body;
        const auto error = raised([&] { body = web().getUrl(creditRequest()); });
        EXPECT_EQ(scriptRequests(), c.exchanges);
        if (c.raises) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->number(), ORVANTA_ERROR_NETWORK);
            EXPECT_EQ(error->source(), QStringLiteral("Orvanta"));
            EXPECT_EQ(state().errCode, ORVANTA_ERROR_NETWORK);
            EXPECT_EQ(state().errDescription, orvanta::errorText(ORVANTA_ERROR_NETWORK));
        } else {
            EXPECT_FALSE(error);
            EXPECT_EQ(body, QString::fromLatin1(c.reply));
        }
    }
}

TEST_F(Transport, ADoubtfulReplyIsAskedForAgainAndTheSecondAnswerCounts) {
    // The fault covers one exchange, so the second attempt gets the normal credit answer.
    sim_.fault({{"reply", "garbage"}, {"count", "1"}});
    EXPECT_EQ(web().getUrl(creditRequest()), QStringLiteral("01 10.00 SMS"));
    EXPECT_EQ(scriptRequests(), 2);
}

// Each exchange of a send request is a new message at the gateway: once the
// request may have arrived, no reply or a doubtful one is final, the call
// returns the failure's empty body (the caller raises 28379) and says the
// outcome is unknown. Every other request is still asked three times.
TEST_F(Transport, ASendWhoseReplyIsLostIsMadeOnceAndOtherRequestsAreRetried) {
    // Drops the first six characters of the credit request and puts the send command in their
    // place. The remaining fields are the same, so the different treatment comes from the command
    // and the added SENDDATA field.
    const QString send = QStringLiteral("CMD=14&") + creditRequest().mid(6) + QStringLiteral("&SENDDATA=");
    const test_support::GatewaySimProcess::Form faults[] = {
        {{"drop", "after"}, {"count", "5"}},
        {{"drop", "1"}, {"count", "5"}},
        {{"reply", "garbage"}, {"count", "5"}},
        {{"reply", ""}, {"count", "5"}},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.begin()->second);
        sim_.reset();
        sim_.fault(fault);
        // A value getUrl would not return: an empty body afterwards proves that the call assigned
        // its result.
        QString body = QStringLiteral("stale");
        const auto error = raised([&] { body = web().getUrl(send); });
        EXPECT_FALSE(error);
        EXPECT_EQ(body, QString());
        EXPECT_EQ(scriptRequests(), 1);
        // The call returns normally here, so this flag and the error code are what tell a lost
        // reply apart from a send that certainly failed.
        EXPECT_TRUE(state().sendOutcomeUnknown);
        EXPECT_EQ(state().errCode, ORVANTA_ERROR_NETWORK);

        // The same fault again, now with a request that may be repeated: three exchanges and a
        // raised error. The flag the send left true is false afterwards, so it describes the
        // latest request.
        sim_.reset();
        sim_.fault(fault);
        const auto creditError = raised([&] { web().getUrl(creditRequest()); });
        ASSERT_TRUE(creditError);
        EXPECT_EQ(creditError->number(), ORVANTA_ERROR_NETWORK);
        EXPECT_EQ(scriptRequests(), 3);
        EXPECT_FALSE(state().sendOutcomeUnknown);
    }
}

// A send keeps to the connection of the requests before it; when the
// server drops that connection under the send, the send is not made again.
TEST_F(Transport, ASendOverAKeptConnectionIsMadeOnceAndACertainFailureIsNoUnknownOutcome) {
    const QString send = QStringLiteral("CMD=14&") + creditRequest().mid(6) + QStringLiteral("&SENDDATA=");
    // Two good replies, one for the credit request and one for the first send. The drop queued
    // further down then hits the second send.
    sim_.fault({{"reply", "01 x"}, {"count", "2"}});
    EXPECT_EQ(web().getUrl(creditRequest()), QStringLiteral("01 x"));
    EXPECT_EQ(web().getUrl(send), QStringLiteral("01 x"));
    EXPECT_FALSE(state().sendOutcomeUnknown);
    sim_.fault({{"drop", "1"}, {"count", "5"}});
    EXPECT_EQ(web().getUrl(send), QString());
    EXPECT_TRUE(state().sendOutcomeUnknown);
    const QJsonArray requests = sim_.requests();
    // The dropped send is in the list as well, so it did reach the server. The client port is the
    // same for the three requests, which shows that they shared one connection.
    ASSERT_EQ(requests.size(), 3);
    for (int i : {1, 2})
        EXPECT_EQ(requests[i].toObject()[QStringLiteral("remote_port")].toInt(),
                  requests[0].toObject()[QStringLiteral("remote_port")].toInt());

    // Refused before anything was sent: the messages may go again.
    sim_.reset();
    // Without a certificate to trust, the TLS connection is refused before the request goes out.
    // Nothing can have arrived, so the error is raised and the outcome does not count as unknown.
    writeConfig(sim_.host(true), QString());
    const auto error = raised([&] { web().getUrl(send); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), ORVANTA_ERROR_NETWORK);
    EXPECT_EQ(scriptRequests(), 0);
    EXPECT_FALSE(state().sendOutcomeUnknown);
}

TEST_F(Transport, CutsTheFrameOnlyWhereThereIsOne) {
    struct Case {
        std::string page; // the bytes on the wire, Windows-1252
        QString text;     // the page as the control reads it
        QString body;
    } cases[] = {
        // 30 characters: the tail cut would reach into the head, so it is skipped.
        {"ABCDEFGHIJKLMNOP01abcdefghijkl", QStringLiteral("ABCDEFGHIJKLMNOP01abcdefghijkl"),
         QStringLiteral("01abcdefghijkl")},
        {"ABCDEFGHIJKLMNOP01zzzzzzzzzzzzzzzzTAIL", QStringLiteral("ABCDEFGHIJKLMNOP01zzzzzzzzzzzzzzzzTAIL"),
         QStringLiteral("01")},
        {"<html><body>\r\n\r\n01 \xE8\x80\r\n\r\n</body></html>\r\n",
         kHead + QStringLiteral("01 \x00e8\x20ac") + kTail, QStringLiteral("01 \x00e8\x20ac")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        sim_.reset();
        sim_.fault({{"page", c.page}, {"count", "1"}});
        EXPECT_EQ(web().getUrl(creditRequest()), c.body);
        EXPECT_EQ(state().lastRespose.text(), c.text);
    }
}

TEST_F(Transport, AFailedExchangeEndsTheCallWithTheBodyAlreadyReceived) {
    // A doubtful first reply, then a server error: no further retry, and the
    // first body is what the caller checks.
    sim_.fault({{"reply", "02 busy"}, {"count", "1"}});
    // Faults are used in the order they are queued: the doubtful reply answers the first exchange
    // and the status 500 the retry.
    sim_.fault({{"status", "500"}, {"count", "1"}});
    EXPECT_EQ(web().getUrl(creditRequest()), QStringLiteral("02 busy"));
    EXPECT_EQ(scriptRequests(), 2);
    EXPECT_EQ(web().m_iErrTestConnection, orvanta::ORVANTA_TEST_GATEWAY);
    // The error state is set although a body was returned, so a filled body alone does not mean
    // that the last exchange worked.
    EXPECT_EQ(state().errCode, ORVANTA_ERROR_NETWORK);

    // A failure on the first exchange returns nothing at all.
    sim_.reset();
    // getUrl does not reset the cause, so it is set back by hand; otherwise the check below would
    // pass on the value left by the first half.
    web().m_iErrTestConnection = 0;
    sim_.fault({{"status", "404"}, {"count", "1"}});
    EXPECT_EQ(web().getUrl(creditRequest()), QString());
    // An HTTP error status ends the call at once, unlike a doubtful reply, which is asked for
    // again.
    EXPECT_EQ(scriptRequests(), 1);
    EXPECT_EQ(web().m_iErrTestConnection, orvanta::ORVANTA_TEST_GATEWAY);
}

TEST_F(Transport, UnauthorizedIsTheProxyCauseAndAnEarlierCauseStays) {
    // A 401 status is put down to the proxy even though the simulated gateway itself sends it.
    sim_.fault({{"status", "401"}, {"count", "1"}});
    EXPECT_EQ(web().getUrl(creditRequest()), QString());
    EXPECT_EQ(web().m_iErrTestConnection, orvanta::ORVANTA_TEST_PROXY);
    // getUrl never resets the cause: a later gateway failure leaves -3.
    sim_.fault({{"status", "500"}, {"count", "1"}});
    EXPECT_EQ(web().getUrl(creditRequest()), QString());
    EXPECT_EQ(web().m_iErrTestConnection, orvanta::ORVANTA_TEST_PROXY);
}

TEST_F(Transport, AReplyAnnouncedOverTheCapFailsTheExchangeUnread) {
    // The gateway answered, with more than any reply may hold: one exchange,
    // no attempt more (it would bring the same page), and nothing of it read.
    const std::string oversize = std::to_string(orvanta::frmWebBrowser::kMaxReplyBytes + 1);
    sim_.fault({{"size", oversize}});
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(web().getUrl(creditRequest()), QString());
    EXPECT_EQ(scriptRequests(), 1);
    EXPECT_EQ(state().errCode, ORVANTA_ERROR_NETWORK);
    EXPECT_EQ(web().m_iErrTestConnection, orvanta::ORVANTA_TEST_GATEWAY);
    EXPECT_FALSE(state().sendOutcomeUnknown);
    // Reading 512 MiB, three times, took seconds.
    EXPECT_LT(clock.elapsed(), 3000);

    // A send it answered had reached the gateway.
    sim_.reset();
    sim_.fault({{"size", oversize}});
    EXPECT_EQ(web().getUrl(QStringLiteral("CMD=14&UID=x")), QString());
    EXPECT_EQ(scriptRequests(), 1);
    EXPECT_TRUE(state().sendOutcomeUnknown);

    // The connection test reports the gateway.
    sim_.reset();
    sim_.fault({{"size", oversize}});
    EXPECT_EQ(call("TestConnection").toLong(), orvanta::ORVANTA_TEST_GATEWAY);
}

TEST_F(Transport, ALargeReplyComesBackWholeAndLastResposeKeepsItsFrame) {
    constexpr qsizetype kSize = 8 * 1024 * 1024;
    sim_.fault({{"size", std::to_string(kSize)}, {"count", "1"}});
    const QString body = web().getUrl(creditRequest());
    EXPECT_EQ(body.size(), kSize - kHead.size() - kTail.size());
    EXPECT_TRUE(body.startsWith(QStringLiteral("01 xxx")));
    EXPECT_TRUE(body.endsWith(QStringLiteral("xxx")));
    EXPECT_EQ(state().lastRespose.text(), kHead + body + kTail);
    EXPECT_EQ(get("LastRespose").toString(), kHead + body + kTail);
}

// With m_bTestConnection set, the frame is not cut and the reply code is not judged. An empty page
// is therefore a valid result and is not asked for again, although the fault would cover three
// exchanges.
TEST_F(Transport, RawModeReturnsThePageAsItCame) {
    web().m_bTestConnection = true;
    EXPECT_EQ(web().getUrl(QString()), kHead + QStringLiteral("1") + kTail);
    sim_.reset();
    sim_.fault({{"page", ""}, {"count", "3"}});
    EXPECT_EQ(web().getUrl(QString()), QString());
    EXPECT_EQ(scriptRequests(), 1);
    web().m_bTestConnection = false;
}

TEST_F(Transport, NoConnectionMeansNoTraffic) {
    // Makes the connection check report that there is no network until this object goes out of
    // scope, so it has to live to the end of the test.
    net::ScopedInterfaceProbe offline([] { return false; });
    writeConfig(QStringLiteral("192.0.2.1:9"), sim_.certPath());
    EXPECT_EQ(web().getUrl(creditRequest()), QString());
    EXPECT_EQ(web().m_iErrTestConnection, orvanta::ORVANTA_TEST_NETWORK);
    EXPECT_EQ(state().errCode, ORVANTA_ERROR_NETWORK);
    // The connection is checked before the request is recorded, so lastRequest stays empty.
    EXPECT_EQ(state().lastRequest, QString());
}

// Unlike a missing network, which returns an empty body, a missing host raises an error, and its
// description names the settings file.
TEST_F(Transport, AMissingGatewayHostIsNamedInTheError) {
    writeConfig(QString(), sim_.certPath());
    const auto error = raised([&] { web().getUrl(creditRequest()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), ORVANTA_ERROR_NETWORK);
    EXPECT_TRUE(error->description().contains(QStringLiteral("Orvanta.ini")));
}

TEST_F(Transport, AnUntrustedCertificateIsRefusedBeforeAnythingIsSent) {
    // A second simulator's certificate is valid, but not this server's.
    test_support::GatewaySimProcess other({QStringLiteral("--user"), kUser});
    ASSERT_TRUE(other.ready());
    for (const QString& ca : {QString(), other.certPath()}) {
        sim_.reset();
        writeConfig(sim_.host(true), ca);
        const auto error = raised([&] { web().getUrl(creditRequest()); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number(), ORVANTA_ERROR_NETWORK);
        EXPECT_EQ(scriptRequests(), 0);
        EXPECT_EQ(state().lastRespose.text(), QString());
    }
}

TEST_F(Transport, ASlowServerIsBoundedByTheTimeOuts) {
    orvanta::TransportTiming t = fastTiming();
    t.firstTimeoutMs = 200;
    t.retryTimeoutMs = 400;
    t.retryPauseMs = 100;
    web().setTiming(t);
    // The delay is far longer than either time-out, so the three attempts must each be broken off
    // by the client.
    sim_.fault({{"delay_ms", "3000"}, {"count", "3"}});
    QElapsedTimer clock;
    // The clock starts after the set-up, so it measures the call and not the talk with the
    // simulator.
    clock.start();
    const auto error = raised([&] { web().getUrl(creditRequest()); });
    const qint64 elapsed = clock.elapsed();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), ORVANTA_ERROR_NETWORK);
    EXPECT_EQ(scriptRequests(), 3);
    // 200 + 400 + 400 ms of exchanges and two pauses of 100 ms.
    EXPECT_GE(elapsed, 1100);
    // The expected sum is 1200 ms, and the lower limit allows 100 ms for timer inaccuracy. The
    // upper limit is below one server delay of 3000 ms, so a call that waited for even a single
    // reply would fail here.
    EXPECT_LT(elapsed, 2900);
}

TEST_F(Transport, WhateverThePeerSendsTheCallEndsCleanly) {
    // 3,145,728 characters, to see that a page far larger than a normal reply is handled.
    std::string huge(3 * 1024 * 1024, '9');
    std::string binary;
    // Puts the byte values 0 to 255 into the page twice, zero bytes and control characters
    // included.
    for (int i = 0; i < 512; ++i)
        binary.push_back(static_cast<char>(i & 0xFF));
    const test_support::GatewaySimProcess::Form faults[] = {
        {{"drop", "1"}, {"count", "3"}},         {{"truncate", "10"}, {"count", "3"}},
        {{"truncate", "30"}, {"count", "3"}},    {{"page", huge}, {"count", "3"}},
        {{"page", binary}, {"count", "3"}},      {{"page", "01"}, {"count", "3"}},
        {{"reply", "01\t\t\t"}, {"count", "3"}},
    };
    for (const auto& fault : faults) {
        sim_.reset();
        sim_.fault(fault);
        QString body;
        const auto error = raised([&] { body = web().getUrl(creditRequest()); });
        // Both endings are allowed, because some of these pages still look like a valid code once
        // the frame is cut. What is fixed is the error number, if one is raised, and the limit of
        // three exchanges.
        if (error) {
            EXPECT_EQ(error->number(), ORVANTA_ERROR_NETWORK);
        }
        EXPECT_LE(scriptRequests(), 3);
    }
}

// Starts the simulator with a proxy that asks for this user and password.
class ManualProxy : public GatewayTest {
protected:
    ManualProxy()
        : GatewayTest({QStringLiteral("--proxy-user"), QStringLiteral("pu"),
                       QStringLiteral("--proxy-password"), QStringLiteral("pp-secret")}) {}
    // The settings go through the control's properties, as a host would set them, so they take
    // effect for the getUrl calls made afterwards. The port is passed as text.
    void useProxy(const QString& user, const QString& password) {
        put("Proxy", Variant::string(QStringLiteral("127.0.0.1")));
        put("ProxyPort", Variant::string(QString::number(sim_.proxyPort())));
        put("ProxyUsername", Variant::string(user));
        put("ProxyPassword", Variant::string(password));
    }
};

TEST_F(ManualProxy, CarriesTheExchangeWithBasicAuthentication) {
    // Without a listening proxy the settings below would point to port 0, so the test stops here.
    ASSERT_GT(sim_.proxyPort(), 0);
    useProxy(QStringLiteral("pu"), QStringLiteral("pp-secret"));
    for (bool tls : {true, false}) {
        SCOPED_TRACE(tls ? "https" : "http");
        sim_.reset();
        useTls(tls);
        EXPECT_EQ(web().getUrl(creditRequest()), QStringLiteral("01 10.00 SMS"));
        EXPECT_EQ(scriptRequests(), 1);
    }
}

TEST_F(ManualProxy, AProxyThatRefusesTheTunnelIsReportedAsTheProxyWithoutItsPassword) {
    useProxy(QStringLiteral("pu"), QStringLiteral("wrong-secret"));
    const auto error = raised([&] { web().getUrl(creditRequest()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), ORVANTA_ERROR_NETWORK);
    EXPECT_EQ(scriptRequests(), 0);
    EXPECT_EQ(web().m_iErrTestConnection, orvanta::ORVANTA_TEST_PROXY);
    for (const QString& text :
         {error->description(), state().errDescription, state().lastRequest, state().lastRespose.text()})
        EXPECT_FALSE(text.contains(QStringLiteral("secret"))) << text.toStdString();
}

TEST_F(ManualProxy, AProxyWithoutPortIsNotTheDirectRoute) {
    // "host:" leaves the port to the proxy default, where nobody listens: the
    // request must not slip past the proxy to the gateway.
    put("Proxy", Variant::string(QStringLiteral("127.0.0.1")));
    put("ProxyPort", Variant::string(QString()));
    EXPECT_TRUE(raised([&] { web().getUrl(creditRequest()); }));
    EXPECT_EQ(scriptRequests(), 0);
}

} // namespace

namespace {

class BrowserRoute : public GatewayTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because put works on the control that the fixture
        // holds.
        GatewayTest::SetUp();
        put("AutomaticProxy", Variant::boolean(true));
    }
};

// With AutomaticProxy on, a test page is fetched before the first request. The test has to start
// with no pass on record, or the first call would skip that page and miss the fault.
TEST_F(BrowserRoute, TheBrowserTestRunsUntilItHasPassedOnce) {
    // The path field aims the fault at the test page, so the script that answers credit requests
    // is not affected.
    sim_.fault({{"path", "page"}, {"status", "500"}, {"count", "1"}});
    EXPECT_EQ(web().getUrl(creditRequest()), QString());
    EXPECT_EQ(web().m_iErrTestConnection, orvanta::ORVANTA_TEST_GATEWAY);
    EXPECT_EQ(state().errCode, ORVANTA_ERROR_NETWORK);
    EXPECT_EQ(scriptRequests(), 0);
    // A failed test is repeated at the next request; a passed one is kept.
    EXPECT_EQ(web().getUrl(creditRequest()), QStringLiteral("01 10.00 SMS"));
    EXPECT_EQ(web().getUrl(creditRequest()), QStringLiteral("01 10.00 SMS"));
    // Two hits for three calls: the first failed, the second passed, and the third call relied on
    // that pass. The script was reached twice, because the first call stopped at the failed test.
    EXPECT_EQ(sim_.testPageHits(), 2);
    EXPECT_EQ(scriptRequests(), 2);
    EXPECT_EQ(web().m_iPassedWeb, 1);
    // A new instance of the control does not forget it either.
    ctl_ = orvanta::OrvantaActiveX::create();
    // The new control answers 1 without fetching the page, as the unchanged hit count shows. The
    // pass is therefore kept outside the single control object, and code that needs a fresh test
    // cannot get one by creating another control.
    EXPECT_EQ(web().TestConnectionWebB(), 1);
    EXPECT_EQ(sim_.testPageHits(), 2);
}

} // namespace
