/*
 * Exercises the list of orders whose delivery is to be verified without any exchange with a
 * gateway: replies are handed to ReadStatusReply as text. The fixture writes a configuration,
 * creates the control and takes the list from the shared module state, where errors are recorded
 * too. An order starts as to verify, which puts it into QueryData, and a reply moves it to
 * corrected or not corrected, which takes it out again. The tests follow that path through good,
 * partial and broken replies, and through events that let a host interfere halfway.
 */
#include "gateway_control/orvanta_activex.h"
#include "gateway_control/quor_notified_messages.h"
#include "gateway_control/start.h"
#include "platform/automation/connection_point.h"
#include "platform/automation/type_info.h"
#include "tests/support/error_of.h"
#include "tests/support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace orvanta;
using automation::AutomationError;
using automation::InvokeKind;
using automation::Variant;

namespace {

const QString kSerial = QStringLiteral("ABCDEFGHIJ0123456789");

class NotifyList : public ::testing::Test {
protected:
    // The configuration is closed, and so written out, before its path is published, and both
    // variables are set before the control is created. The host address leads to no gateway, since
    // the tests here need no exchange.
    void SetUp() override {
        qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
        QFile f(dir_.file(QStringLiteral("Orvanta.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Gateway]\nHost=127.0.0.1:1\nSerial=" + kSerial.toLatin1() + "\n");
        f.close();
        qputenv("ORVANTA_CONFIG", f.fileName().toLocal8Bit());
        ctl_ = OrvantaActiveX::create();
        // This is the same list a host reaches through the control's MessagesToNotify.
        list_ = Start::state().messagesToNotify;
    }
    // The variable would otherwise name a file in a directory that goes away with the fixture.
    void TearDown() override { qunsetenv("ORVANTA_CONFIG"); }

    // Runs a member as a host does and returns the error number it raised (0 when none).
    std::shared_ptr<QuorNotifiedOrderID> order(const char* id) {
        // Gives null for an order that is not listed, which several tests rely on.
        return list_->order(QString::fromLatin1(id));
    }
    // Both lookups are dereferenced unchecked, so use it just for an order and number known to be
    // listed.
    int32_t state(const char* id, const char* phone) {
        return order(id)->report(QString::fromLatin1(phone))->status();
    }

    test_support::TempDir dir_;
    std::shared_ptr<OrvantaActiveX> ctl_;
    std::shared_ptr<QuorNotifiedMessages> list_;
};

} // namespace

TEST_F(NotifyList, AddingAndRemovingOrdersAndNumbers) {
    EXPECT_EQ(list_->invoke(QStringLiteral("Count"), InvokeKind::PropertyGet).toLong(), 0);
    EXPECT_EQ(
        list_->invoke(QStringLiteral("Item"), InvokeKind::PropertyGet, {Variant::integer(1)}).toObject(),
        nullptr);

    // Identifiers lose their separators; the lookup needs that form.
    EXPECT_TRUE(list_->AddMessage(QStringLiteral("12;34,56:78\t9\r\n")));
    EXPECT_NE(order("123456789"), nullptr);
    EXPECT_EQ(list_
                  ->invoke(QStringLiteral("ItemOrderID"), InvokeKind::PropertyGet,
                           {Variant::string(QStringLiteral("12;34,56:78\t9"))})
                  .toObject(),
              nullptr);
    // Listed without reports: a second addition changes nothing.
    EXPECT_FALSE(list_->AddMessage(QStringLiteral("123456789")));
    EXPECT_FALSE(list_->AddMessage(QStringLiteral("123456789"), QStringLiteral("+393331234567")));
    EXPECT_EQ(order("123456789")->reports().size(), 0);

    // Numbers are brought to one form on entry: 00393331234567 is stored as +393331234567, so
    // adding it again with the plus sign is a duplicate and returns false. 393337654321 is
    // likewise stored with a plus.
    EXPECT_TRUE(list_->AddMessage(QStringLiteral("77"), QStringLiteral("00393331234567")));
    EXPECT_TRUE(order("77")->HasPhoneList());
    EXPECT_NE(order("77")->report(QStringLiteral("+393331234567")), nullptr);
    EXPECT_FALSE(list_->AddMessage(QStringLiteral("77"), QStringLiteral("+393331234567")));
    EXPECT_TRUE(list_->AddMessage(QStringLiteral("77"), QStringLiteral("393337654321")));
    EXPECT_EQ(order("77")->reports().size(), 2);

    // A number names a report; without one the whole order goes.
    EXPECT_FALSE(list_->RemoveMessage(QStringLiteral("77"), QStringLiteral("+390000000")));
    EXPECT_TRUE(list_->RemoveMessage(QStringLiteral("77"), QStringLiteral("00393337654321")));
    EXPECT_EQ(order("77")->reports().size(), 1);
    // With reports and no number: the reports go, the order and its flag stay.
    EXPECT_TRUE(list_->AddMessage(QStringLiteral("77")));
    EXPECT_EQ(order("77")->reports().size(), 0);
    EXPECT_TRUE(order("77")->HasPhoneList());
    // Removal strips separators just as adding does, so 7;7 names order 77.
    EXPECT_TRUE(list_->RemoveMessage(QStringLiteral("7;7")));
    EXPECT_EQ(order("77"), nullptr);
    EXPECT_FALSE(list_->RemoveMessage(QStringLiteral("77")));
    EXPECT_EQ(list_->orders().size(), 1);

    list_->invoke(QStringLiteral("Clear"), InvokeKind::Method);
    EXPECT_EQ(list_->invoke(QStringLiteral("Count"), InvokeKind::PropertyGet).toLong(), 0);
    // After Clear the collection itself no longer exists, yet Count still answers 0 instead of
    // failing.
    EXPECT_FALSE(list_->orders().exists());
}

TEST_F(NotifyList, CapacityIsCheckedAndSettingItEmptiesTheList) {
    ASSERT_TRUE(list_->AddMessage(QStringLiteral("1")));
    // The accepted range is 1 to 3000. 40000 does not fit a 16-bit integer and must still give the
    // queue error rather than an overflow.
    for (int bad : {0, -1, 3001, 40000}) {
        EXPECT_EQ(test_support::errorNumberOf([&] {
                      list_->invoke(QStringLiteral("MaxListToNotify"), InvokeKind::PropertyPut,
                                    {Variant::fromLong(bad)});
                  }),
                  ORVANTA_ERROR_MAXQUEUE)
            << bad;
        EXPECT_EQ(Start::state().errCode, ORVANTA_ERROR_MAXQUEUE);
    }
    // A refused value changes neither the limit nor the orders already listed.
    EXPECT_EQ(list_->maxListToNotify(), 3000);
    EXPECT_EQ(list_->orders().size(), 1);

    // An accepted value clears the last error and empties the list, even though the one order held
    // would fit the new limit.
    list_->invoke(QStringLiteral("MaxListToNotify"), InvokeKind::PropertyPut, {Variant::integer(2)});
    EXPECT_EQ(Start::state().errCode, 0);
    EXPECT_EQ(list_->orders().size(), 0);
    ASSERT_TRUE(list_->AddMessage(QStringLiteral("1")));
    ASSERT_TRUE(list_->AddMessage(QStringLiteral("2")));
    // With AutoNotify off a full list refuses the third order with an error; nothing is dropped to
    // make room.
    EXPECT_EQ(test_support::errorNumberOf([&] { list_->AddMessage(QStringLiteral("3")); }),
              ORVANTA_ERROR_MAXQUEUE);
    EXPECT_EQ(Start::state().errDescription, QStringLiteral("SMS gateway: too many messages in queue"));
    EXPECT_EQ(order("3"), nullptr);
    // Clear keeps the settings.
    list_->SetAutoNotify(true);
    list_->Clear();
    EXPECT_EQ(list_->maxListToNotify(), 2);
    EXPECT_TRUE(list_->autoNotify());
}

TEST_F(NotifyList, QueryDataNamesOnlyOrdersToVerifyAndASingleNumber) {
    ASSERT_TRUE(list_->AddMessage(QStringLiteral("A1")));
    ASSERT_TRUE(list_->AddMessage(QStringLiteral("B2")));
    EXPECT_EQ(list_->QueryData(), QStringLiteral("A1:;B2:;"));

    ASSERT_TRUE(list_->AddMessage(QStringLiteral("C3"), QStringLiteral("+393331234567")));
    ASSERT_TRUE(list_->AddMessage(QStringLiteral("D4"), QStringLiteral("+393331234567")));
    ASSERT_TRUE(list_->AddMessage(QStringLiteral("D4"), QStringLiteral("+393331234568")));
    // Any status other than to verify takes the order out of the query.
    order("A1")->SetStatus(ORVANTA_ORDERID_CORRECTED);
    // C3 has one number, so the query names it. D4 has two and is asked as a whole, with nothing
    // after its colon; A1 is no longer to verify.
    EXPECT_EQ(list_->QueryData(), QStringLiteral("B2:;C3:+393331234567;D4:;"));

    Start::setUserName(QStringLiteral("mario"));
    Start::setPassword(QStringLiteral("segreto"));
    const ModuleState& s = Start::state();
    // QUERYDATA has each character percent-encoded, letters and digits included: B, 2 and the
    // colon become %42, %32 and %3A.
    EXPECT_EQ(QuorNotifiedMessages::StatusRequest(QStringLiteral("B2:")),
              QStringLiteral("CMD=15&UID=") + Start::EncodeParam(s.userNameDigest) + QStringLiteral("&PWD=") +
                  Start::EncodeParam(s.passwordDigest) + QStringLiteral("&QUERYDATA=%42%32%3A&SERIAL=") +
                  Start::EncodeParam(kSerial));
}

TEST_F(NotifyList, NothingToAskReturnsFalseAfterTheFirstEventOnly) {
    QList<int32_t> events;
    // The sink notes the progress value and then overwrites it through the reference, to show that
    // the list does not depend on what a host writes back.
    list_->connectionPoint()->advise(std::make_shared<automation::FunctionSink>(
        [&](automation::DispatchObject&, const QString&, automation::DispId, automation::Args& a) {
            events.append(a[0].deref().toLong());
            *a[0].toRef() = Variant::fromLong(99); // ignored by the list
        }));
    // A stale error number shows that a query with nothing to ask still clears it.
    Start::state().errCode = 5;
    EXPECT_FALSE(list_->GetStatusNotify());
    ASSERT_TRUE(list_->AddMessage(QStringLiteral("1")));
    // An order found not corrected is settled as well and is not asked about again.
    order("1")->SetStatus(ORVANTA_ORDERID_NOTCORRECTED);
    EXPECT_FALSE(list_->invoke(QStringLiteral("GetStatusNotify"), InvokeKind::Method).toBool());
    // One event 0 for each of the two calls; neither gets as far as a request.
    EXPECT_EQ(events, (QList<int32_t>{0, 0}));
    EXPECT_EQ(Start::state().errCode, 0);
}

TEST_F(NotifyList, TheDesktopsSequence) {
    ASSERT_TRUE(list_->AddMessage(QStringLiteral("4100001")));
    // After the result code come the order, a tab and its reports parted by semicolons. Each
    // report holds date, time, number, state and an optional reason: the first has state 3 and no
    // reason, the second state -3 with reason 103. The order was listed without numbers, so both
    // reports are added to it, under the plus form.
    list_->ReadStatusReply(QStringLiteral(
        "01 4100001\t2026-12-18,10:15:30,393331234567,3;2026-12-18,10:15:31,00393337654321,-3,103"));
    auto o = order("4100001");
    EXPECT_EQ(o->status(), ORVANTA_ORDERID_CORRECTED);
    ASSERT_EQ(o->reports().size(), 2);
    EXPECT_EQ(state("4100001", "+393331234567"), ORVANTA_STATE_DELIVERED);
    EXPECT_EQ(state("4100001", "+393337654321"), ORVANTA_STATE_RESPINTO);
    auto first = o->report(QStringLiteral("+393331234567"));
    EXPECT_EQ(first->dateTime(), QDateTime(QDate(2026, 12, 18), QTime(10, 15, 30)));
    EXPECT_EQ(first->reasonCode(), ORVANTA_CODEREASON_INDEFINITE);
    EXPECT_EQ(o->report(QStringLiteral("+393337654321"))->reasonCode(), ORVANTA_CODEREASON_BLOCKOPERATOR);

    // Through the host's chain of members.
    const Variant orderVar = ctl_->invoke(QStringLiteral("MessagesToNotify"), InvokeKind::PropertyGet)
                                 .toObject()
                                 ->invoke(QStringLiteral("ItemOrderID"), InvokeKind::PropertyGet,
                                          {Variant::string(QStringLiteral("4100001"))});
    const Variant report = orderVar.toObject()->invoke(QStringLiteral("ItemPhone"), InvokeKind::PropertyGet,
                                                       {Variant::string(QStringLiteral("+393331234567"))});
    EXPECT_EQ(report.toObject()->invoke(QStringLiteral("Status"), InvokeKind::PropertyGet).toLong(), 3);
    EXPECT_EQ(orderVar.toObject()->invoke(QStringLiteral("Status"), InvokeKind::PropertyGet).toLong(), 1);
    // The lookup by number does not normalise: without its plus sign the stored number is not
    // found, although adding accepts that form.
    EXPECT_EQ(orderVar.toObject()
                  ->invoke(QStringLiteral("ItemPhone"), InvokeKind::PropertyGet,
                           {Variant::string(QStringLiteral("393331234567"))})
                  .toObject(),
              nullptr);
    // Nothing is left to verify.
    EXPECT_EQ(list_->QueryData(), QString());
}

TEST_F(NotifyList, ReportItemsFieldByField) {
    // Each item yields a report, even junk, which gets an empty number. A state that is missing,
    // not a number or too large for 32 bits reads as ORVANTA_STATE_GETWAY. A reason that is
    // missing or unreadable becomes 999, and so does the 1 in this table, while 103 is kept;
    // fields after the reason are ignored.
    struct Case {
        const char* item;
        int32_t status;
        int32_t reason;
        const char* phone;
    } cases[] = {
        {"2026-01-02,03:04:05,+393330000001,0", ORVANTA_STATE_GETWAY, 999, "+393330000001"},
        {"2026-01-02,03:04:05,+393330000002,2", ORVANTA_STATE_OPERATOR, 999, "+393330000002"},
        {"2026-01-02,03:04:05,+393330000003,-2,103", ORVANTA_STATE_ERROPERATOR, 103, "+393330000003"},
        {"2026-01-02,03:04:05,+393330000004,x,y", ORVANTA_STATE_GETWAY, 999, "+393330000004"},
        {"2026-01-02,03:04:05,+393330000005", ORVANTA_STATE_GETWAY, 999, "+393330000005"},
        {"2026-01-02,03:04:05,+393330000006,3,1,extra", ORVANTA_STATE_DELIVERED, 999, "+393330000006"},
        {"2026-01-02,03:04:05,+393330000007,99999999999", ORVANTA_STATE_GETWAY, 999, "+393330000007"},
        {"junk", ORVANTA_STATE_GETWAY, 999, ""},
    };
    for (const Case& c : cases) {
        auto o = QuorNotifiedOrderID::create();
        QuorNotifiedMessages::ApplyReportItem(*o, QString::fromLatin1(c.item));
        ASSERT_EQ(o->reports().size(), 1) << c.item;
        // The report collection counts from 1.
        auto r = o->reports().at(1);
        EXPECT_EQ(r->status(), c.status) << c.item;
        EXPECT_EQ(r->reasonCode(), c.reason) << c.item;
        EXPECT_EQ(r->phoneGsm(), QString::fromLatin1(c.phone)) << c.item;
    }
    auto o = QuorNotifiedOrderID::create();
    QuorNotifiedMessages::ApplyReportItem(*o, QStringLiteral("2026-13-45,99:99:99,+393330000001,3"));
    // An impossible date does not reject the item; the report stays, with the zero date.
    EXPECT_EQ(o->reports().at(1)->dateTime(), automation::zeroDate());
    // A second item for a number already reported is dropped.
    QuorNotifiedMessages::ApplyReportItem(*o, QStringLiteral("2026-01-01,00:00:01,+393330000001,-1"));
    EXPECT_EQ(o->reports().size(), 1);
    // The first report for a number wins: the later -1 does not replace the delivered state.
    EXPECT_EQ(o->reports().at(1)->status(), ORVANTA_STATE_DELIVERED);

    // Zero date and time stand for now.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    auto now = QuorNotifiedOrderID::create();
    QuorNotifiedMessages::ApplyReportItem(*now, QStringLiteral("0000-00-00,00:00:00,+393330000001,3"));
    const QDateTime when = now->reports().at(1)->dateTime();
    // A second of slack on either side keeps a time cut to whole seconds from failing the check.
    EXPECT_GE(when, before);
    EXPECT_LE(when, QDateTime::currentDateTime().addSecs(1));
}

TEST_F(NotifyList, AnOrderWithNumbersKeepsOnlyThoseAndMissingOnesFail) {
    ASSERT_TRUE(list_->AddMessage(QStringLiteral("9"), QStringLiteral("+393330000001")));
    ASSERT_TRUE(list_->AddMessage(QStringLiteral("9"), QStringLiteral("+393330000002")));
    ASSERT_TRUE(list_->AddMessage(QStringLiteral("8")));
    ASSERT_TRUE(list_->AddMessage(QStringLiteral("7")));
    EXPECT_EQ(list_->QueryData(), QStringLiteral("9:;8:;7:;"));
    // Order 9 holds two numbers. The reply names the first and a stranger ending in 9: the first
    // is updated, the stranger dropped, and the second, left without an answer, becomes
    // ORVANTA_STATE_ERRGATEWAY. Order 8 is answered NULL and 7 not at all, so both end as not
    // corrected. Order 555 and the last line name nothing listed and are skipped, even without a
    // tab.
    list_->ReadStatusReply(QStringLiteral("01 9\t2026-01-01,10:00:00,+393330000001,3;"
                                          "2026-01-01,10:00:00,+393330000009,3\r\n"
                                          "8\tNULL\r\n"
                                          "555\t2026-01-01,10:00:00,+393330000001,3\r\n"
                                          "no tab for an unknown order"));
    EXPECT_EQ(order("9")->status(), ORVANTA_ORDERID_CORRECTED);
    EXPECT_EQ(order("9")->reports().size(), 2);
    EXPECT_EQ(state("9", "+393330000001"), ORVANTA_STATE_DELIVERED);
    EXPECT_EQ(state("9", "+393330000002"), ORVANTA_STATE_ERRGATEWAY);
    EXPECT_EQ(order("8")->status(), ORVANTA_ORDERID_NOTCORRECTED);
    EXPECT_EQ(order("7")->status(), ORVANTA_ORDERID_NOTCORRECTED);
    EXPECT_EQ(list_->orders().size(), 3);
}

TEST_F(NotifyList, RepliesWithoutDataOrWithBrokenLines) {
    ASSERT_TRUE(list_->AddMessage(QStringLiteral("1")));
    ASSERT_TRUE(list_->AddMessage(QStringLiteral("2")));
    ASSERT_TRUE(list_->AddMessage(QStringLiteral("3")));
    struct Case {
        const char* reply;
        int error;
    } refused[] = {{"", ORVANTA_ERROR_NETWORK},
                   {"01", ORVANTA_ERROR_COMMAND},
                   {"01 ", ORVANTA_ERROR_COMMAND},
                   {"01 nUlL", ORVANTA_ERROR_COMMAND},
                   {"97", ORVANTA_ERROR_CREDIT}};
    // An empty reply counts as a network failure, a success code without data or with NULL in any
    // letter case as a command error, and 97 as a credit error. In each case the orders stay to
    // verify, so a later query asks about them again.
    for (const Case& c : refused) {
        EXPECT_EQ(test_support::errorNumberOf(
                      [&] { Start::guarded([&] { list_->ReadStatusReply(QString::fromLatin1(c.reply)); }); }),
                  c.error)
            << c.reply;
        EXPECT_EQ(Start::state().errCode, c.error);
        EXPECT_EQ(order("1")->status(), ORVANTA_ORDERID_TOVERIFY);
    }
    // An empty line stops the reading with the index error: what came
    // before keeps its state, the rest is not finished.
    EXPECT_EQ(test_support::errorNumberOf([&] {
                  Start::guarded([&] {
                      list_->ReadStatusReply(
                          QStringLiteral("01 1\t2026-01-01,10:00:00,+393330000001,3\r\n\r\n"
                                         "2\t2026-01-01,10:00:00,+393330000001,3"));
                  });
              }),
              automation::ErrSubscript);
    EXPECT_EQ(Start::state().errCode, automation::ErrSubscript);
    EXPECT_EQ(order("1")->status(), ORVANTA_ORDERID_CORRECTED);
    EXPECT_EQ(order("2")->status(), ORVANTA_ORDERID_TOVERIFY);
    // So does a line without a tabulator that names a listed order.
    EXPECT_EQ(test_support::errorNumberOf([&] { list_->ReadStatusReply(QStringLiteral("01 2")); }),
              automation::ErrSubscript);
    // Order 3 was never named. A complete reading would have marked it not corrected, but one that
    // breaks off leaves it to verify.
    EXPECT_EQ(order("3")->status(), ORVANTA_ORDERID_TOVERIFY);
}

TEST_F(NotifyList, AHugeReplyIsReadWithoutTrouble) {
    ASSERT_TRUE(list_->AddMessage(QStringLiteral("1")));
    QString body = QStringLiteral("01 1\t");
    // The zero-padded counter makes 40000 different numbers, since a repeated one would be
    // dropped. The run of commas after the last semicolon is a single item with empty fields,
    // which adds one report without a number: 40001.
    for (int i = 0; i < 40000; ++i)
        body += QStringLiteral("2026-01-01,10:00:00,+39333%1,3;").arg(i, 7, 10, QLatin1Char('0'));
    body += QString(200000, QLatin1Char(','));
    list_->ReadStatusReply(body);
    EXPECT_EQ(order("1")->reports().size(), 40001);
    // Count does not wrap when an order holds more reports than an Integer.
    const Variant count = order("1")->invoke(QStringLiteral("Count"), InvokeKind::PropertyGet);
    EXPECT_EQ(count.toLong(), 40001);
}

TEST_F(NotifyList, AHostThatEmptiesTheListDuringTheQueryDoesNotBreakIt) {
    ASSERT_TRUE(list_->AddMessage(QStringLiteral("1")));
    ASSERT_TRUE(list_->AddMessage(QStringLiteral("2")));
    // This reference keeps the order alive after Clear, so its status can still be read.
    auto held = order("1");
    list_->connectionPoint()->advise(std::make_shared<automation::FunctionSink>(
        [&](automation::DispatchObject&, const QString&, automation::DispId, automation::Args& a) {
            // The host clears the list after the reply has arrived but before its states are
            // stored. The reading must finish without an error and must not put the orders back.
            if (a[0].deref().toLong() == ORVANTA_PROGRESS_SAVERESPOSE)
                list_->Clear();
        }));
    list_->ReadStatusReply(QStringLiteral("01 1\t2026-01-01,10:00:00,+393330000001,3\r\n2\tNULL"));
    EXPECT_EQ(list_->orders().size(), 0);
    EXPECT_EQ(held->status(), ORVANTA_ORDERID_TOVERIFY); // no longer listed, so not touched
}
