/*
 * Checks end to end how injected faults change the simulator's answers. The fixture starts a new
 * simulator process for each test; a test arms a fault through the control calls, then sends
 * ordinary requests and compares the result with the normal credit answer, 01 10.00 SMS. A fault
 * without a count stays in force until a reset, so the order of arming and asking matters.
 */
#include "tests/tools/gateway_sim/sim_client.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace sim_test;

namespace {

class GatewaySimFaultTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sim.ready()); }
    QString credit() { return ask(sim, request(2, serial())); }

    GatewaySimProcess sim{defaultArguments()};
};

TEST_F(GatewaySimFaultTest, ForcedCodesAndBodiesReplaceTheAnswer) {
    struct Case {
        GatewaySimProcess::Form fault;
        QString body;
    };
    const Case cases[] = {
        {{{"code", "97"}}, QStringLiteral("97")},
        {{{"code", "00"}, {"message", "Servizio sospeso"}}, QStringLiteral("00 <pre>Servizio sospeso</pre>")},
        {{{"reply", "01"}}, QStringLiteral("01")},
        {{{"reply", "02 strano"}}, QStringLiteral("02 strano")},
    };
    for (const Case& c : cases) {
        // Without this reset the fault of the previous case would still be armed, as none of these
        // has a count.
        ASSERT_TRUE(sim.reset());
        ASSERT_TRUE(sim.fault(c.fault));
        EXPECT_EQ(credit(), c.body);
        EXPECT_EQ(credit(), c.body) << "a fault without count stays";
    }
}

TEST_F(GatewaySimFaultTest, CountAndCommandLimitAFault) {
    ASSERT_TRUE(sim.fault({{"code", "96"}, {"count", "2"}}));
    EXPECT_EQ(credit(), QStringLiteral("96"));
    EXPECT_EQ(credit(), QStringLiteral("96"));
    // The count of 2 was used up by the two answers above, so the normal answer returns.
    EXPECT_EQ(credit(), QStringLiteral("01 10.00 SMS"));

    ASSERT_TRUE(sim.fault({{"code", "89"}, {"cmd", "5"}}));
    EXPECT_EQ(credit(), QStringLiteral("01 10.00 SMS"));
    EXPECT_EQ(ask(sim, request(5, serial())), QStringLiteral("89"));
}

TEST_F(GatewaySimFaultTest, AWholePageCanBeMalformed) {
    ASSERT_TRUE(sim.fault({{"page", "01 short"}}));
    EXPECT_EQ(page(sim, request(2, serial())), QStringLiteral("01 short"));
}

TEST_F(GatewaySimFaultTest, StatusDropTruncateAndDelayReachTheClient) {
    {
        ASSERT_TRUE(sim.fault({{"status", "407"}, {"count", "1"}}));
        net::HttpClient used;
        page(sim, request(2, serial()), false, &used);
        EXPECT_EQ(used.httpStatus(), 407);
    }
    {
        ASSERT_TRUE(sim.fault({{"drop", "1"}, {"count", "1"}}));
        net::HttpClient used;
        // A dropped connection leaves status 0 and a nonzero error number, which tells it apart
        // from an HTTP error such as the 407 above.
        EXPECT_TRUE(page(sim, request(2, serial()), true, &used).isEmpty());
        EXPECT_EQ(used.httpStatus(), 0);
        EXPECT_NE(used.errorNumber(), 0);
    }
    {
        ASSERT_TRUE(sim.fault({{"truncate", "10"}, {"count", "1"}}));
        net::HttpClient used;
        // A body cut short yields an empty page, not the part that arrived.
        EXPECT_TRUE(page(sim, request(2, serial()), false, &used).isEmpty());
        EXPECT_NE(used.errorNumber(), 0);
    }
    {
        ASSERT_TRUE(sim.fault({{"delay_ms", "400"}, {"count", "1"}}));
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(credit(), QStringLiteral("01 10.00 SMS"));
        // Only a lower bound is checked, because a busy machine may take longer.
        EXPECT_GE(clock.elapsed(), 400);
    }
    // Each fault above had a count of 1, so none is left over.
    EXPECT_EQ(credit(), QStringLiteral("01 10.00 SMS"));
}

TEST_F(GatewaySimFaultTest, RequestsAreRecordedByteForByteAndResetClearsThem) {
    const QString sent = request(2, serial());
    credit();
    ASSERT_TRUE(sim.fault({{"code", "99"}}));
    credit();
    const QStringList bodies = sim.requestBodies();
    // The request answered by the forced 99 is recorded too.
    EXPECT_EQ(bodies, (QStringList{sent, sent}));
    ASSERT_TRUE(sim.reset());
    EXPECT_TRUE(sim.requests().isEmpty());
    EXPECT_EQ(credit(), QStringLiteral("01 10.00 SMS")) << "reset clears the faults";
}

TEST_F(GatewaySimFaultTest, UnknownControlsAreRefused) {
    EXPECT_FALSE(sim.fault({{"path", "elsewhere"}}));
    EXPECT_FALSE(sim.setOrderState(QStringLiteral("nessuno"), 3));
    EXPECT_FALSE(sim.postMessage(QStringLiteral("NESSUNA"), QStringLiteral("+39333"), QStringLiteral("x")));
}

} // namespace
