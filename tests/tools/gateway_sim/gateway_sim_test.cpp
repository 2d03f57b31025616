/*
 * Exercises the simulator's protocol command by command, as a client would see it. Most tests
 * build a request from a command number, digests, serial and parameters, post it to the fixture's
 * simulator and compare the body of the answer, which starts with a two-digit code. Control calls
 * prepare or inspect what the protocol does not expose, such as credit, recorded orders and
 * delivery states. Tests that need other startup options run a second simulator of their own
 * beside the fixture's.
 */
#include "tests/tools/gateway_sim/sim_client.h"

#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

using namespace sim_test;

namespace {

class GatewaySimTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sim.ready()); }

    // Sends one immediate message record per entry of groups; returns the body.
    QString send(const QStringList& records, const QString& extra = {}) {
        // Records are separated by CR LF with none after the last one, since a trailing line end
        // is refused. Parameters in extra follow the data.
        return ask(sim, request(14, serial() + QStringLiteral("&SENDDATA=") +
                                        records.join(QStringLiteral("\r\n")) + extra));
    }
    static QString record(int group, const QString& numbers, const QString& text = QStringLiteral("Ciao"),
                          const QString& date = QStringLiteral("0000-00-00"),
                          const QString& time = QStringLiteral("00:00")) {
        // The order of the six fields is fixed: group, a constant name, numbers, text, date, time.
        // The all-zero date and time used by default mean immediate sending.
        return QStringList{
            e(QString::number(group)), e(QStringLiteral("Pelmar")), e(numbers), e(text), e(date), e(time)}
            .join(QLatin1Char('\t'));
    }
    QString firstOrderId(const QString& reply) {
        // "01 0;<id>;<refused>"
        return reply.mid(3).split(QLatin1Char(';')).value(1).split(QLatin1Char(',')).value(0);
    }

    // Built anew for each test, so each one starts with a credit of 10, the keys PIZZA and SUSHI,
    // and no orders left from another test.
    GatewaySimProcess sim{defaultArguments()};
};

TEST_F(GatewaySimTest, CreditIsAnsweredInTheFixedFrameOverBothSchemes) {
    for (bool tls : {false, true}) {
        const QString whole = page(sim, request(2, serial()), tls);
        EXPECT_EQ(whole, kHead + QStringLiteral("01 10.00 SMS") + kTail);
        // The frame lengths are pinned separately, so that an edit to either constant shows up
        // here.
        EXPECT_EQ(kHead.size(), 16);
        EXPECT_EQ(kTail.size(), 20);
    }
}

TEST_F(GatewaySimTest, ChecksDigestsAndSerial) {
    struct Case {
        QString text;
        const char* reply;
    };
    // A wrong password and an unmatched user both give 99, so the code does not tell which was
    // wrong. A wrong or absent serial, an unknown command and text that is no request at all give
    // 98.
    const Case cases[] = {
        {request(2, serial()), "01 10.00 SMS"},
        {request(2, serial(), kUser, QStringLiteral("sbagliata")), "99"},
        {request(2, serial(), QStringLiteral("Mario")), "99"},
        {request(2, serial(QStringLiteral("ALTRO0123456789ABCDE"))), "98"},
        {request(2, QString()), "98"},
        {QStringLiteral("CMD=2&UID=") + GatewaySimProcess::digest(kUser), "99"}, // digest not encoded
        {request(42, serial()), "98"},
        {QStringLiteral("garbage"), "98"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ask(sim, c.text), QString::fromLatin1(c.reply)) << c.text.toStdString();
}

TEST_F(GatewaySimTest, Latin1AccountsAreDigestedByTheirLowBytes) {
    // The euro sign is U+20AC and does not fit in Latin-1, so it covers a character whose low
    // byte, AC, differs from its full code. The accented letters fit in one byte.
    GatewaySimProcess latin({QStringLiteral("--user"), QStringLiteral("José"), QStringLiteral("--password"),
                             QStringLiteral("più€"), QStringLiteral("--credit"), QStringLiteral("3")});
    ASSERT_TRUE(latin.ready());
    EXPECT_EQ(ask(latin, request(2, serial(), QStringLiteral("José"), QStringLiteral("più€"))),
              QStringLiteral("01 3.00 SMS"));
}

TEST_F(GatewaySimTest, OptionsAfterAUserBelongToThatAccount) {
    // The credit stands before the password for anna and after it for bruno: the order within an
    // account is free, and only the preceding --user decides whose option it is.
    GatewaySimProcess two({QStringLiteral("--user"), QStringLiteral("anna"), QStringLiteral("--credit"),
                           QStringLiteral("4"), QStringLiteral("--password"), QStringLiteral("a1"),
                           QStringLiteral("--user"), QStringLiteral("bruno"), QStringLiteral("--password"),
                           QStringLiteral("b2"), QStringLiteral("--credit"), QStringLiteral("7")});
    ASSERT_TRUE(two.ready());
    EXPECT_EQ(ask(two, request(2, serial(), QStringLiteral("anna"), QStringLiteral("a1"))),
              QStringLiteral("01 4.00 SMS"));
    EXPECT_EQ(ask(two, request(2, serial(), QStringLiteral("bruno"), QStringLiteral("b2"))),
              QStringLiteral("01 7.00 SMS"));
    // Bruno's password is valid only for bruno; with anna's name it is refused.
    EXPECT_EQ(ask(two, request(2, serial(), QStringLiteral("anna"), QStringLiteral("b2"))),
              QStringLiteral("99"));
}

TEST_F(GatewaySimTest, AccountInformationListsFlagsAndKeys) {
    const QString reply = ask(sim, request(7, serial()));
    ASSERT_TRUE(reply.startsWith(QStringLiteral("01 ")));
    const QStringList fields = reply.mid(3).split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 8);
    EXPECT_EQ(fields[1], QStringLiteral("S"));
    EXPECT_EQ(fields[4], QStringLiteral("S"));
    EXPECT_EQ(fields[6], QStringLiteral("S"));
    EXPECT_EQ(fields[7], QStringLiteral("PIZZA,SUSHI"));

    // The last letter is a lower case s on purpose: field 6 then reads N, so only the capital
    // counts as S.
    ASSERT_TRUE(sim.control("flags", {{"flags", "SNs"}}));
    const QStringList changed = ask(sim, request(7, serial())).mid(3).split(QLatin1Char('\t'));
    EXPECT_EQ(changed[4], QStringLiteral("N"));
    EXPECT_EQ(changed[6], QStringLiteral("N"));
}

TEST_F(GatewaySimTest, SendingRecordsOrdersAndTakesTheCreditDown) {
    // A single SMS holds 160 characters, so 200 need two parts and each recipient costs 2.
    const QString longText(200, QLatin1Char('a')); // two parts
    const QString reply = send({record(0, QStringLiteral("+393331234567,+393331234568")),
                                record(1, QStringLiteral("+393339999999"), longText,
                                       QStringLiteral("2005-03-14"), QStringLiteral("09:30"))});
    ASSERT_TRUE(reply.startsWith(QStringLiteral("01 "))) << reply.toStdString();
    const QStringList records = reply.mid(3).split(QLatin1Char('\t'));
    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(records[0].startsWith(QStringLiteral("0;")));
    // Nothing was refused, so the list after the last semicolon is empty.
    EXPECT_TRUE(records[0].endsWith(QLatin1Char(';')));
    EXPECT_TRUE(records[1].startsWith(QStringLiteral("1;")));
    EXPECT_NE(records[0].split(QLatin1Char(';'))[1], records[1].split(QLatin1Char(';'))[1]);
    // The first record costs two numbers times one part, the second one number times two parts: 10
    // - 2 - 2 = 6.
    EXPECT_DOUBLE_EQ(sim.credit(), 10 - 2 - 2);

    const QJsonArray orders = sim.orders();
    ASSERT_EQ(orders.size(), 2);
    const QJsonObject deferred = orders[1].toObject();
    EXPECT_EQ(deferred.value(QStringLiteral("date")).toString(), QStringLiteral("2005-03-14"));
    EXPECT_EQ(deferred.value(QStringLiteral("time")).toString(), QStringLiteral("09:30"));
    EXPECT_EQ(deferred.value(QStringLiteral("text")).toString(), longText);
}

TEST_F(GatewaySimTest, RefusedNumbersComeBackAndCostNothing) {
    ASSERT_TRUE(sim.setRefused({QStringLiteral("+393331234568")}));
    const QString reply = send({record(0, QStringLiteral("+393331234567,+393331234568,12"))});
    const QStringList fields = reply.mid(3).split(QLatin1Char(';'));
    // Refused numbers are joined by commas, so they stay together in the third field.
    ASSERT_EQ(fields.size(), 3) << reply.toStdString();
    EXPECT_FALSE(fields[1].isEmpty());
    // The number 12 was never set as refused; it is rejected by itself and reported after the
    // other, in the order sent.
    EXPECT_EQ(fields[2], QStringLiteral("+393331234568,12"));
    // Of three numbers only one was accepted, so 10 goes down to 9.
    EXPECT_DOUBLE_EQ(sim.credit(), 9);
}

TEST_F(GatewaySimTest, InsufficientCreditAndTestModeAndApplicationCode) {
    ASSERT_TRUE(sim.setCredit(kUser, 1));
    // Two numbers cost 2 against a credit of 1. The whole send is refused and no order is kept,
    // rather than serving the one number that could be paid.
    EXPECT_EQ(send({record(0, QStringLiteral("+393331234567,+393331234568"))}), QStringLiteral("97"));
    EXPECT_TRUE(sim.orders().isEmpty());
    // In test mode the same send is accepted although the credit would not cover it, and the
    // credit stays at 1.
    EXPECT_TRUE(send({record(0, QStringLiteral("+393331234567,+393331234568"))}, QStringLiteral("&TEST=1"))
                    .startsWith(QStringLiteral("01 ")));
    EXPECT_DOUBLE_EQ(sim.credit(), 1);

    GatewaySimProcess coded(QStringList{QStringLiteral("--user"), kUser, QStringLiteral("--password"),
                                        kPassword, QStringLiteral("--vcode"), QStringLiteral("ZMR1")});
    ASSERT_TRUE(coded.ready());
    const QString head =
        request(14, serial() + QStringLiteral("&SENDDATA=") + record(0, QStringLiteral("+393331234567")));
    // Once started with --vcode, the simulator answers 94 to a send carrying another code and
    // accepts the matching one.
    EXPECT_EQ(ask(coded, head + QStringLiteral("&VCODE=") + e(QStringLiteral("ALTRO"))),
              QStringLiteral("94"));
    EXPECT_TRUE(ask(coded, head + QStringLiteral("&VCODE=") + e(QStringLiteral("ZMR1")))
                    .startsWith(QStringLiteral("01 ")));
}

TEST_F(GatewaySimTest, MalformedSendDataIsRefused) {
    const QString good = record(0, QStringLiteral("+393331234567"));
    // Each entry spoils one aspect of the sending data, and all must give the same 89. The fourth
    // keeps tab fields 0 to 4 and so loses the time.
    const QStringList bad = {
        QString(),                                                           // no records
        good + QStringLiteral("\r\n") + good,                                // group twice
        record(3001, QStringLiteral("+393331234567")),                       // group out of range
        good.section(QLatin1Char('\t'), 0, 4),                               // five fields
        QStringLiteral("0\tPelmar\t+393331234567\tCiao\t0000-00-00\t00:00"), // not encoded
        record(0, QStringLiteral("+393331234567"), QString()),               // no text
        record(0, QStringLiteral("+393331234567"), QStringLiteral("x"), QStringLiteral("2005-13-40")),
        record(0, QStringLiteral("+393331234567"), QStringLiteral("x"), QStringLiteral("2005-03-14"),
               QStringLiteral("25:00")),
        good + QStringLiteral("\r\n"), // a line end after the last record
    };
    for (const QString& data : bad)
        EXPECT_EQ(send({data}), QStringLiteral("89")) << data.toStdString();
    // None of the refused sends may have been charged.
    EXPECT_DOUBLE_EQ(sim.credit(), 10);
}

TEST_F(GatewaySimTest, DeliveryStatesMoveOnATestsWord) {
    const QString id = firstOrderId(send({record(0, QStringLiteral("+393331234567,+393331234568"))}));
    auto query = [&](const QString& data) {
        // The query data is an order id, a colon and optionally a number; without a number all
        // recipients are reported. Several orders are separated by semicolons.
        return ask(sim, request(15, QStringLiteral("&QUERYDATA=") + e(data) + serial()));
    };
    auto states = [&](const QString& reply) {
        QStringList out;
        // The first section drops the code and order id before the tab. Each item reads date,
        // time, number, state and possibly an error code, so everything from the fourth comma
        // field on is kept: a failed item gives "-2,103", a delivered one just "3".
        for (const QString& item : reply.section(QLatin1Char('\t'), 1).split(QLatin1Char(';')))
            out.append(item.section(QLatin1Char(','), 3));
        return out;
    };
    const QString first = query(id + QStringLiteral(":"));
    ASSERT_TRUE(first.startsWith(QStringLiteral("01 ") + id + QLatin1Char('\t'))) << first.toStdString();
    EXPECT_EQ(states(first), (QStringList{QStringLiteral("0"), QStringLiteral("0")}));

    // Both recipients start at 0, so two steps bring them to 2.
    ASSERT_TRUE(sim.advanceOrders(2));
    EXPECT_EQ(states(query(id + QStringLiteral(":"))),
              (QStringList{QStringLiteral("2"), QStringLiteral("2")}));

    // Naming a number changes that recipient only, which lets one order hold two different states.
    ASSERT_TRUE(sim.setOrderState(id, 3, 0, QStringLiteral("+393331234567")));
    ASSERT_TRUE(sim.setOrderState(id, -2, 103, QStringLiteral("+393331234568")));
    EXPECT_EQ(states(query(id + QStringLiteral(":"))),
              (QStringList{QStringLiteral("3"), QStringLiteral("-2,103")}));
    EXPECT_EQ(states(query(id + QStringLiteral(":+393331234568"))), QStringList{QStringLiteral("-2,103")});

    const QString mixed = query(id + QStringLiteral(":;99999:"));
    const QStringList lines = mixed.mid(3).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2);
    // An unknown order gets its own NULL line and does not spoil the answer for the order asked
    // with it.
    EXPECT_EQ(lines[1], QStringLiteral("99999\tNULL"));
    const QStringList item =
        lines[0].section(QLatin1Char('\t'), 1).split(QLatin1Char(';'))[0].split(QLatin1Char(','));
    // The first recipient has state 3 without an error code, hence four fields and not five.
    ASSERT_EQ(item.size(), 4);
    EXPECT_EQ(item[0].size(), 10); // yyyy-mm-dd
    EXPECT_EQ(item[1].size(), 8);  // HH:mm:ss
    EXPECT_EQ(item[2], QStringLiteral("+393331234567"));
}

TEST_F(GatewaySimTest, DeliveryStatesMoveWithTime) {
    GatewaySimProcess timed(defaultArguments() << QStringLiteral("--state-step-ms") << QStringLiteral("100"));
    ASSERT_TRUE(timed.ready());
    const QString reply = ask(timed, request(14, serial() + QStringLiteral("&SENDDATA=") +
                                                     record(0, QStringLiteral("+393331234567"))));
    const QString id = firstOrderId(reply);
    // At 100 ms a step, 450 ms is time for four steps, yet the expected state is 3: it has to stop
    // there and not run on. The half step extra gives some slack.
    QThread::msleep(450);
    EXPECT_TRUE(
        ask(timed, request(15, QStringLiteral("&QUERYDATA=") + e(id + QStringLiteral(":")) + serial()))
            .endsWith(QStringLiteral(",+393331234567,3")));
}

TEST_F(GatewaySimTest, DeletionRefundsUntilTheMessageReachedTheOperator) {
    const QString id = firstOrderId(send({record(0, QStringLiteral("+393331234567,+393331234568"))}));
    auto del = [&](const QString& order, const QString& dest) {
        return ask(sim, request(9, QStringLiteral("&ORDERID=") + e(order) + QStringLiteral("&DEST=") +
                                       e(dest) + serial()));
    };
    EXPECT_TRUE(del(id, QStringLiteral("+393331234567")).startsWith(QStringLiteral("01 ")));
    // Sending to two numbers took the credit from 10 to 8, and deleting one of them gives 1 back.
    EXPECT_DOUBLE_EQ(sim.credit(), 9);
    // No number is named here, so the state applies to the order as a whole.
    ASSERT_TRUE(sim.setOrderState(id, 3));
    // An order that exists but is too far along gives 95, while an id that does not exist gives 89
    // below.
    EXPECT_EQ(del(id, QStringLiteral("+")), QStringLiteral("95"));
    EXPECT_EQ(del(QStringLiteral("123"), QStringLiteral("+")), QStringLiteral("89"));
}

TEST_F(GatewaySimTest, APostedMessageIsDownloadedOnce) {
    ASSERT_TRUE(sim.postMessage(QStringLiteral("PIZZA"), QStringLiteral("+393331112222"),
                                QStringLiteral("Una margherita")));
    ASSERT_TRUE(
        sim.postMessage(QStringLiteral("PIZZA"), QStringLiteral("+393331113333"), QStringLiteral("Due")));
    const QString key = QStringLiteral("&KEY=") + e(QStringLiteral("PIZZA"));
    // Asking for the count takes nothing away: both messages are still there for the download that
    // follows.
    EXPECT_EQ(ask(sim, request(6, serial() + key)), QStringLiteral("01 2 SMS"));

    const QString download = ask(sim, request(4, serial() + key));
    ASSERT_TRUE(download.startsWith(QStringLiteral("01 2 "))) << download.toStdString();
    // The prefix "01 2 " is five characters long, which holds only while the count has one digit.
    // Records are separated by character 31, so their fields can use tabs.
    const QStringList records = download.mid(5).split(QChar(31));
    ASSERT_EQ(records.size(), 2);
    const QStringList fields = records[0].split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[2], QStringLiteral("+393331112222"));
    EXPECT_EQ(fields[3], QStringLiteral("Una margherita"));

    // This confirms the download. It names no key, only the account and serial.
    EXPECT_EQ(ask(sim, request(5, serial())), QStringLiteral("01 OK"));
    // The space after the count stays even when no records follow.
    EXPECT_EQ(ask(sim, request(4, serial() + key)), QStringLiteral("01 0 "));
    EXPECT_EQ(ask(sim, request(6, serial() + key)), QStringLiteral("01 0 SMS"));
}

TEST_F(GatewaySimTest, AnUnconfirmedDownloadIsNotOfferedAgainButStaysHeld) {
    ASSERT_TRUE(
        sim.postMessage(QStringLiteral("SUSHI"), QStringLiteral("+393331112222"), QStringLiteral("x")));
    const QString key = QStringLiteral("&KEY=") + e(QStringLiteral("SUSHI"));
    EXPECT_TRUE(ask(sim, request(4, serial() + key)).startsWith(QStringLiteral("01 1 ")));
    ASSERT_TRUE(
        sim.postMessage(QStringLiteral("SUSHI"), QStringLiteral("+393331112222"), QStringLiteral("y")));
    // No confirmation was sent for x, yet the second download ends with y, the message posted
    // since.
    EXPECT_TRUE(ask(sim, request(4, serial() + key)).endsWith(QStringLiteral("\ty")));
    // Keys come in the order they were set up, PIZZA then SUSHI, so index 1 is SUSHI. Both
    // messages count as held because neither download was confirmed.
    const QJsonObject sushi = sim.keys()[1].toObject();
    EXPECT_EQ(sushi.value(QStringLiteral("held")).toInt(), 2);
}

TEST_F(GatewaySimTest, AutoresponderIsReadAndSetAndRefusedWith93) {
    const QString key = QStringLiteral("&KEY=") + e(QStringLiteral("PIZZA"));
    // A key without an autoresponder reads as NULL, not as an empty text.
    EXPECT_EQ(ask(sim, request(16, key + serial())), QStringLiteral("01 NULL"));
    auto set = [&](const QString& k, const QString& text) {
        return ask(sim, request(17, QStringLiteral("&KEY=") + e(k) + QStringLiteral("&AUTORESPONDER=") +
                                        e(text) + serial()));
    };
    EXPECT_EQ(set(QStringLiteral("PIZZA"), QStringLiteral("Grazie, a presto")), QStringLiteral("01 OK"));
    EXPECT_EQ(ask(sim, request(16, key + serial())), QStringLiteral("01 Grazie, a presto"));
    // Setting the text already in force is refused, so a client repeating a successful call gets
    // 93 and not OK.
    EXPECT_EQ(set(QStringLiteral("PIZZA"), QStringLiteral("Grazie, a presto")), QStringLiteral("93"));
    EXPECT_EQ(set(QStringLiteral("PIZZA"), QString()), QStringLiteral("93"));
    // One character more than the 160 of a single SMS.
    EXPECT_EQ(set(QStringLiteral("PIZZA"), QString(161, QLatin1Char('a'))), QStringLiteral("93"));
    EXPECT_EQ(set(QStringLiteral("NESSUNA"), QStringLiteral("x")), QStringLiteral("93"));
    // Key names are case sensitive, and the count command refuses an unknown one with the same 93.
    EXPECT_EQ(ask(sim, request(6, serial() + QStringLiteral("&KEY=") + e(QStringLiteral("pizza")))),
              QStringLiteral("93"));
}

TEST_F(GatewaySimTest, AnEmptyRequestGetsANumericPage) {
    const QString whole = page(sim, QString());
    const qsizetype open = whole.indexOf(QStringLiteral("<body>"));
    const qsizetype close = whole.indexOf(QStringLiteral("</body>"));
    ASSERT_GE(open, 0);
    ASSERT_GT(close, open);
    // The offset of 6 is the length of the opening body tag. Line ends around the content are
    // removed, so only the bare 1 is compared, without the usual two-digit code.
    EXPECT_EQ(whole.mid(open + 6, close - open - 6).remove(QStringLiteral("\r\n")), QStringLiteral("1"));
    // The empty request is recorded as well, which the raw JSON shows as an empty body.
    EXPECT_TRUE(sim.query("requests").contains("\"body\":\"\""));
}

} // namespace
