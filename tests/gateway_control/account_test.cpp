/*
 * Checks the account side of the control, which is its credit, account flags and message deletion,
 * against a simulated gateway process. Each test sets properties or configuration, calls a member
 * by name, then compares the returned value or raised error with the request bodies that the
 * simulator recorded. Those bodies add up until sim_.reset(), so their number shows whether a call
 * went out at all or was answered from values already held.
 */
#include "gateway_control/type_library.h"
#include "platform/net/connected_state.h"
#include "tests/gateway_control/gateway_fixture.h"

using namespace gateway_test;
using namespace orvanta;
using automation::Variant;
using test_support::GatewaySimProcess;

namespace {

class AccountRequests : public GatewayTest {
protected:
    // Returns the error raised by GetCredit, or nothing on success. The value is written only on
    // success, so a caller's starting value of -1 survives a failure.
    std::optional<automation::AutomationError> credit(double* value = nullptr) {
        return raised([&] {
            const double v = call("GetCredit").toDouble();
            if (value)
                *value = v;
        });
    }
    void setInfo(const QString& info) {
        ASSERT_TRUE(
            sim_.control("account-info", {{"user", kUser.toStdString()}, {"info", info.toStdString()}}));
    }
};

TEST_F(AccountRequests, GetCreditSendsTheDigestsAndTheSerialAndReadsTheNumber) {
    double value = -1;
    ASSERT_FALSE(credit(&value));
    EXPECT_EQ(value, 10.0);
    const QStringList bodies = sim_.requestBodies();
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(bodies[0], creditRequest());
    EXPECT_EQ(get("LastRequest").toString(), creditRequest());
    // The password must not appear in the request in plain form.
    EXPECT_FALSE(bodies[0].contains(kPassword));
    EXPECT_EQ(get("ErrCode").toLong(), 0);
}

TEST_F(AccountRequests, CreditDataIsReadAsTheNumberBeforeTheFirstBlank) {
    struct Case {
        const char* reply;
        double value;
        // For the successful rows, the data after "01 " is read up to its first blank, and number
        // parsing stops at the first character that does not fit: "12,50" gives 12, "1e3" gives
        // 1000, and "abc" or an empty part gives 0. Data without any blank, as in "01 12.50",
        // raises error 5, while a reply with no data at all is a command error.
        int error; // 0: returns value
    } cases[] = {
        {"01 12.50 EUR", 12.5, 0},
        {"01 12,50 EUR", 12, 0},
        {"01 1e3 SMS", 1000, 0},
        {"01 abc SMS", 0, 0},
        {"01  SMS", 0, 0},
        {"01 12.50", 0, 5},
        {"01", 0, ORVANTA_ERROR_COMMAND},
        {"01 ", 0, ORVANTA_ERROR_COMMAND},
        {"99", 0, ORVANTA_ERROR_AUTHENTICATION},
        {"97", 0, ORVANTA_ERROR_CREDIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        sim_.reset();
        // A count of 1 applies the prepared reply to the next request only.
        sim_.fault({{"reply", c.reply}, {"count", "1"}});
        double value = -1;
        const auto error = credit(&value);
        if (c.error == 0) {
            ASSERT_FALSE(error) << error->description().toStdString();
            EXPECT_DOUBLE_EQ(value, c.value);
        } else {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->number(), c.error);
            EXPECT_EQ(error->source(), QStringLiteral("Orvanta"));
            EXPECT_EQ(get("ErrCode").toLong(), c.error);
        }
    }
}

// An empty password does not stop GetCredit: one request is still sent and the authentication
// error comes from the reply. The flag properties behave differently and refuse before sending.
TEST_F(AccountRequests, GetCreditLeavesWrongCredentialsToTheGateway) {
    put("Password", Variant::string(QString()));
    const auto error = credit();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), ORVANTA_ERROR_AUTHENTICATION);
    EXPECT_EQ(sim_.requestBodies().size(), 1);
}

// The host program must see the control's own network error and its fixed text, whatever went
// wrong underneath.
TEST_F(AccountRequests, TransportFailuresReachTheHostAsNotConnected) {
    net::ScopedInterfaceProbe offline([] { return false; });
    writeConfig(QStringLiteral("192.0.2.1:9"), sim_.certPath());
    const auto error = credit();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), ORVANTA_ERROR_NETWORK);
    EXPECT_EQ(get("ErrDescription").toString(), QStringLiteral("SMS gateway: unable to connect to server"));
}

// The serial is part of the request, so an empty one is refused before sending, with a description
// that names the configuration file to look in.
TEST_F(AccountRequests, AMissingSerialIsNamedAndNothingIsSent) {
    writeConfig(sim_.host(true), sim_.certPath(), QString());
    const auto error = credit();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), ORVANTA_ERROR_GENERIC);
    EXPECT_TRUE(error->description().contains(QStringLiteral("Orvanta.ini")));
    EXPECT_TRUE(sim_.requestBodies().isEmpty());
}

TEST_F(AccountRequests, TheFlagsComeFromOneFetchPerInstance) {
    // The account reply is separated by tabs. Here the S in the second field goes with
    // NotifyServer 1, the N in the fifth with NotifyUser 0, the lower-case s in the seventh with
    // ForeignCountry 0, and the last field is the keyword list.
    setInfo(QStringLiteral("mario\tS\t0\t0\tN\t0\ts\tPIZZA,PASTA"));
    EXPECT_EQ(get("NotifyServer").kind(), Variant::Kind::Integer);
    EXPECT_EQ(get("NotifyServer").toLong(), 1);
    EXPECT_EQ(get("NotifyUser").toLong(), 0);
    EXPECT_EQ(get("ForeignCountry").toLong(), 0);
    EXPECT_EQ(state().receptionKeyList, QStringLiteral("PIZZA,PASTA"));
    // Three properties were read but only one request went out: the first read fetches the flags
    // for all of them.
    ASSERT_EQ(sim_.requestBodies().size(), 1);
    const QString request = sim_.requestBodies()[0];
    EXPECT_TRUE(request.startsWith(QStringLiteral("CMD=7&UID=")));
    EXPECT_TRUE(request.endsWith(QStringLiteral("&SERIAL=") + GatewaySimProcess::encode(kSerial)));

    // Changed credentials do not fetch again; a new instance does.
    put("UserName", Variant::string(QStringLiteral("luigi")));
    EXPECT_EQ(get("NotifyUser").toLong(), 0);
    EXPECT_EQ(sim_.requestBodies().size(), 1);
    // Properties belong to the instance, so the new one needs its proxy setting and credentials
    // again before it can fetch.
    ctl_ = OrvantaActiveX::create();
    put("AutomaticProxy", Variant::boolean(false));
    put("UserName", Variant::string(kUser));
    put("Password", Variant::string(kPassword));
    setInfo(QStringLiteral("mario\tN\t0\t0\tS\t0\tS\t"));
    EXPECT_EQ(get("NotifyUser").toLong(), 1);
    EXPECT_EQ(get("NotifyServer").toLong(), 0);
    EXPECT_EQ(get("ForeignCountry").toLong(), 1);
    EXPECT_EQ(state().receptionKeyList, QString());
    // The simulator was not reset in between, so 2 means one fetch for each instance.
    EXPECT_EQ(sim_.requestBodies().size(), 2);
}

// Each flag is read with an empty password and then with an empty user name, putting the good
// value back in between. All six attempts must fail locally, which the empty request list at the
// end confirms.
TEST_F(AccountRequests, TheFlagsNeedBothCredentialsBeforeAnyRequest) {
    for (const char* member : {"NotifyServer", "NotifyUser", "ForeignCountry"}) {
        SCOPED_TRACE(member);
        put("Password", Variant::string(QString()));
        auto error = raised([&] { get(member); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number(), ORVANTA_ERROR_AUTHENTICATION);
        EXPECT_EQ(error->description(), QStringLiteral("SMS gateway: username/password error"));
        put("Password", Variant::string(kPassword));
        put("UserName", Variant::string(QString()));
        error = raised([&] { get(member); });
        ASSERT_TRUE(error);
        EXPECT_EQ(get("ErrCode").toLong(), ORVANTA_ERROR_AUTHENTICATION);
        put("UserName", Variant::string(kUser));
    }
    EXPECT_TRUE(sim_.requestBodies().isEmpty());
}

// A failed fetch must not count as the instance's one fetch. The bare "01" is used up by the first
// read, so the second read sends a new request and succeeds.
TEST_F(AccountRequests, AFailedFetchStoresNothing) {
    sim_.fault({{"reply", "01"}, {"count", "1"}});
    auto error = raised([&] { get("NotifyUser"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), ORVANTA_ERROR_COMMAND);
    EXPECT_EQ(get("NotifyUser").toLong(), 1); // the simulator's default flags
    EXPECT_EQ(sim_.requestBodies().size(), 2);
}

TEST_F(AccountRequests, AShortAccountBodyFailsAtTheMissingFieldAndIsAskedForAgain) {
    // Only five fields arrive. The second and fifth are both N and leave their flags false, while
    // foreignCountryFlag is true although no seventh field came.
    setInfo(QStringLiteral("mario\tN\t0\t0\tN"));
    auto error = raised([&] { get("NotifyServer"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), 9);
    EXPECT_EQ(error->source(), QStringLiteral("Orvanta"));
    EXPECT_EQ(get("ErrCode").toLong(), 9);
    // Fields before the missing one were read.
    EXPECT_FALSE(state().notifyServerFlag);
    EXPECT_FALSE(state().notifyUserFlag);
    EXPECT_TRUE(state().foreignCountryFlag);
    // The partial read did not mark the flags as fetched, so a complete reply is asked for and
    // used, making two requests.
    setInfo(QStringLiteral("mario\tS\t0\t0\tS\t0\tS\tK"));
    EXPECT_EQ(get("NotifyServer").toLong(), 1);
    EXPECT_EQ(sim_.requestBodies().size(), 2);
}

// Separators are stripped from the order, so "123;456" is sent as 123456. The number is trimmed
// and its leading 00 becomes a plus, giving +393331234567. A number that is left out and an empty
// one are sent alike, as a lone plus, encoded %2B. Digits are percent-encoded too: %39 is the
// character 9.
TEST_F(AccountRequests, DelMessageSendsTheCleanedOrderAndNumber) {
    struct Case {
        Variant order;
        std::optional<Variant> phone;
        QString orderParam, destParam;
    } cases[] = {
        {Variant::string(QStringLiteral("123;456")), std::nullopt, GatewaySimProcess::encode("123456"),
         QStringLiteral("%2B")},
        {Variant::string(QStringLiteral("12:3\t4")), Variant::string(QString()),
         GatewaySimProcess::encode("1234"), QStringLiteral("%2B")},
        {Variant::string(QStringLiteral("9")), Variant::string(QStringLiteral(" 00393331234567 ")),
         QStringLiteral("%39"), GatewaySimProcess::encode("+393331234567")},
    };
    for (const Case& c : cases) {
        sim_.reset();
        sim_.fault({{"reply", "01 CANCELLATO"}, {"count", "1"}});
        automation::Args args{c.order};
        if (c.phone)
            args.append(*c.phone);
        // The result is the reply's data without the leading "01 ".
        EXPECT_EQ(call("DelMessage", args).toString(), QStringLiteral("CANCELLATO"));
        const QStringList bodies = sim_.requestBodies();
        ASSERT_EQ(bodies.size(), 1);
        EXPECT_TRUE(bodies[0].startsWith(QStringLiteral("CMD=9&UID=")));
        EXPECT_TRUE(bodies[0].contains(QStringLiteral("&ORDERID=") + c.orderParam + QStringLiteral("&DEST=") +
                                       c.destParam + QStringLiteral("&SERIAL=")))
            << bodies[0].toStdString();
    }
    // The simulator's own answers: no such order, and no data at all.
    sim_.reset();
    // No reply is prepared here, so the simulator answers by itself; it knows no order 77, which
    // gives a different error from the bare "01" that follows.
    auto error = raised([&] { call("DelMessage", {Variant::string(QStringLiteral("77"))}); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), ORVANTA_ERROR_WRONG);
    sim_.fault({{"reply", "01"}, {"count", "1"}});
    error = raised([&] { call("DelMessage", {Variant::string(QStringLiteral("77"))}); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), ORVANTA_ERROR_COMMAND);
}

} // namespace
