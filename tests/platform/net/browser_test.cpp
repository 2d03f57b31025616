#include "platform/net/browser.h"

#include "tests/platform/net/sim_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace net_test;
using test_support::GatewaySimProcess;

namespace {

// The connected lambdas keep a pointer to this object, so it must stay in place while the browser
// can still send events.
struct Recorder {
    QStringList events;
    // -1 means no error event has come. It differs from 0, which an error without an HTTP status
    // reports.
    int errorStatus = -1;

    void attach(net::Browser& browser) {
        QObject::connect(&browser, &net::Browser::progressChange,
                         [this](qint64, qint64) { events.append(QStringLiteral("progress")); });
        QObject::connect(&browser, &net::Browser::navigateComplete,
                         [this](const QString&) { events.append(QStringLiteral("complete")); });
        QObject::connect(&browser, &net::Browser::navigateError, [this](const QString&, int status) {
            events.append(QStringLiteral("error"));
            errorStatus = status;
        });
    }
    // Progress does not count as an end; only a complete or an error event stops the waiting
    // loops.
    bool finished() const {
        return events.contains(QStringLiteral("complete")) || events.contains(QStringLiteral("error"));
    }
};

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Proxy settings inherited from the environment could lead requests away from the local
        // simulator, so they are cleared before any navigation.
        for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"})
            qunsetenv(name);
        ASSERT_TRUE(sim.ready());
        // The browser has to be given the simulator's certificate, or its TLS pages would fail as
        // in the strict case below.
        browser.setCaFile(sim.certPath());
        recorder.attach(browser);
    }

    // The caller's polling loop: let the message loop run, sleep a little.
    void runUntilFinished(int limitMs = 10000) {
        QElapsedTimer clock;
        clock.start();
        while (!recorder.finished() && clock.elapsed() < limitMs) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
    }

    GatewaySimProcess sim{simArguments({QStringLiteral("--proxy-user"), QStringLiteral("pu"),
                                        QStringLiteral("--proxy-password"), QStringLiteral("pp")})};
    net::Browser browser;
    Recorder recorder;
};

TEST_F(BrowserTest, LoadsTheTestPageWithProgressBeforeCompletion) {
    for (bool tls : {false, true}) {
        recorder.events.clear();
        // The connection test writes the secure scheme as "Https://".
        QString url = sim.testPageUrl(tls);
        // Replaces the five letters of "https", so the page must load although the scheme has a
        // capital letter.
        if (tls)
            url.replace(0, 5, QStringLiteral("Https"));
        ASSERT_TRUE(browser.navigate(url));
        EXPECT_TRUE(recorder.events.isEmpty()) << "no event from navigate itself";
        runUntilFinished();
        ASSERT_FALSE(recorder.events.isEmpty());
        EXPECT_EQ(recorder.events.first(), QStringLiteral("progress"));
        EXPECT_EQ(recorder.events.last(), QStringLiteral("complete"));
        EXPECT_FALSE(browser.busy());
        EXPECT_EQ(browser.pageText(), QStringLiteral("1"));
        EXPECT_EQ(browser.httpStatus(), 200);
    }
    // One hit for each scheme shows that no page was asked for twice, and no request carried a
    // body.
    EXPECT_EQ(sim.testPageHits(), 2);
    EXPECT_TRUE(sim.requestBodies().isEmpty());
}

TEST_F(BrowserTest, BusyDrivesTheNavigationWithoutAnEventLoop) {
    ASSERT_TRUE(browser.navigate(sim.testPageUrl(true)));
    QElapsedTimer clock;
    clock.start();
    // processEvents is not called here, so the calls to busy must move the navigation on
    // themselves and also deliver its events.
    while (browser.busy() && clock.elapsed() < 10000)
        QThread::msleep(5);
    EXPECT_EQ(recorder.events.last(), QStringLiteral("complete"));
}

TEST_F(BrowserTest, ReportsTheHttpStatusOfAFailedNavigation) {
    for (const char* status : {"404", "407", "500"}) {
        // Clears the fault of the previous round, so that each status is tested alone.
        ASSERT_TRUE(sim.reset());
        ASSERT_TRUE(sim.fault({{"path", "page"}, {"status", status}}));
        recorder.events.clear();
        ASSERT_TRUE(browser.navigate(sim.testPageUrl(false)));
        runUntilFinished();
        EXPECT_EQ(recorder.events.last(), QStringLiteral("error")) << status;
        EXPECT_EQ(recorder.errorStatus, QString::fromLatin1(status).toInt());
    }
}

TEST_F(BrowserTest, ARedirectIsANavigationErrorWithItsStatus) {
    // Redirects are not followed; with or without a body the page is not
    // what was asked for, and the navigation ends at once.
    const std::vector<test_support::GatewaySimProcess::Form> redirects = {
        {{"path", "page"}, {"status", "302"}, {"location", "http://127.0.0.1:9/update/neton.htm"}},
        {{"path", "page"}, {"status", "301"}, {"location", "https://127.0.0.1:9/elsewhere"}},
        {{"path", "page"}, {"status", "302"}},
    };
    for (const auto& fault : redirects) {
        ASSERT_TRUE(sim.reset());
        ASSERT_TRUE(sim.fault(fault));
        recorder.events.clear();
        ASSERT_TRUE(browser.navigate(sim.testPageUrl(true)));
        runUntilFinished();
        ASSERT_FALSE(recorder.events.isEmpty());
        EXPECT_EQ(recorder.events.last(), QStringLiteral("error"));
        EXPECT_FALSE(recorder.events.contains(QStringLiteral("complete")));
        EXPECT_EQ(recorder.errorStatus, std::stoi(fault.at("status")));
    }
}

TEST_F(BrowserTest, AProxyRefusingTheTunnelIsReportedAs407) {
    browser.setProxy(QStringLiteral("127.0.0.1:%1").arg(sim.proxyPort()));
    browser.setProxyUsername(QStringLiteral("pu"));
    browser.setProxyPassword(QStringLiteral("wrong"));
    // The TLS address makes the browser ask the proxy for a tunnel first. The wrong password is
    // refused there, so the 407 comes from the proxy and not from the page.
    ASSERT_TRUE(browser.navigate(sim.testPageUrl(true)));
    runUntilFinished();
    EXPECT_EQ(recorder.events.last(), QStringLiteral("error"));
    EXPECT_EQ(recorder.errorStatus, 407);
}

TEST_F(BrowserTest, AnUntrustedCertificateIsANavigationErrorWithoutStatus) {
    // This browser gets no certificate file, unlike the one in the fixture, so the simulator's
    // certificate cannot be verified.
    net::Browser strict;
    Recorder strictRecorder;
    strictRecorder.attach(strict);
    ASSERT_TRUE(strict.navigate(sim.testPageUrl(true)));
    QElapsedTimer clock;
    clock.start();
    while (!strictRecorder.finished() && clock.elapsed() < 10000)
        strict.pump();
    EXPECT_EQ(strictRecorder.events.last(), QStringLiteral("error"));
    // The connection fails before any HTTP answer, which leaves the status at 0; errorNumber tells
    // that there was a cause.
    EXPECT_EQ(strictRecorder.errorStatus, 0);
    EXPECT_NE(strict.errorNumber(), 0);
}

TEST_F(BrowserTest, StopAbandonsTheNavigationSilently) {
    // The delay of 3000 ms keeps the page unanswered, so the navigation is surely still running
    // when stop is called.
    ASSERT_TRUE(sim.fault({{"path", "page"}, {"delay_ms", "3000"}}));
    ASSERT_TRUE(browser.navigate(sim.testPageUrl(false)));
    EXPECT_TRUE(browser.busy());
    browser.stop();
    EXPECT_FALSE(browser.busy());
    QElapsedTimer clock;
    clock.start();
    // Lets the message loop run for a while after stop, so that an event still queued would show
    // up in the list.
    while (clock.elapsed() < 300) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_TRUE(recorder.events.isEmpty());
}

TEST_F(BrowserTest, ANavigationThatCannotStartIsRefused) {
    EXPECT_FALSE(browser.navigate(QStringLiteral("ftp://127.0.0.1/x")));
    EXPECT_FALSE(browser.navigate(QStringLiteral("not an address")));
    browser.quit();
    // The address is valid, so the refusal comes from quit alone. Like the bad addresses it is
    // told by the return value, without an error event.
    EXPECT_FALSE(browser.navigate(sim.testPageUrl(false)));
    EXPECT_TRUE(recorder.events.isEmpty());
}

TEST_F(BrowserTest, TimeOutEndsANavigationThatNeverAnswers) {
    ASSERT_TRUE(sim.fault({{"path", "page"}, {"delay_ms", "5000"}}));
    browser.setTimeout(300);
    ASSERT_TRUE(browser.navigate(sim.testPageUrl(false)));
    // The time-out of 300 ms falls well inside the 4000 ms wait, and the answer would come only
    // after 5000 ms, so an event seen here must come from the time-out. It has to be the only one,
    // with no progress before it.
    runUntilFinished(4000);
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("error")});
    EXPECT_EQ(recorder.errorStatus, 0);
}

} // namespace
