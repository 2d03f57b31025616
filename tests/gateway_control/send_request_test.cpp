#include "gateway_control/host_turns.h"
#include "gateway_control/quor_send_message.h"
#include "gateway_control/quor_send_messages.h"
#include "gateway_control/quor_send_order_id.h"
#include "gateway_control/resources.h"
#include "gateway_control/type_library.h"
#include "platform/automation/connection_point.h"
#include "tests/gateway_control/gateway_fixture.h"

#include <QJsonArray>
#include <QThread>
#include <QTimer>

using namespace gateway_test;
using namespace orvanta;
using automation::Variant;
using test_support::GatewaySimProcess;

namespace {

const QString kSender = QStringLiteral("Studio");
// The accented letter makes the comparison of whole request bodies cover the encoding of text
// beyond ASCII.
const QString kText = QStringLiteral("Ciao à tutti");
const QString kA = QStringLiteral("+393331111111");
const QString kB = QStringLiteral("+393332222222");
const QString kC = QStringLiteral("+393333333333");

QString enc(const QString& s) {
    return GatewaySimProcess::encode(s);
}

// Request bodies are compared as whole strings, so the order of the fields matters here as much as
// their values. User and password go as digests, not as plain text.
QString head() {
    return QStringLiteral("CMD=14&UID=") + enc(GatewaySimProcess::digest(kUser)) + QStringLiteral("&PWD=") +
           enc(GatewaySimProcess::digest(kPassword)) + QStringLiteral("&SERIAL=") + enc(kSerial) +
           QStringLiteral("&SENDDATA=");
}

// Each field is encoded on its own and the tabs between them are added afterwards, unencoded. An
// immediate message has the date 0000-00-00 and the time 00:00.
QString record(const char* group, const QString& sender, const QString& numbers, const QString& text,
               const char* date, const char* time) {
    return QStringList{
        enc(QString::fromLatin1(group)), enc(sender), enc(numbers), enc(text), enc(QString::fromLatin1(date)),
        enc(QString::fromLatin1(time))}
        .join(u'\t');
}

class Send : public GatewayTest {
protected:
    void SetUp() override {
        GatewayTest::SetUp();
        q_ = std::dynamic_pointer_cast<QuorSendMessages>(get("MessagesToSend").toObject());
        ASSERT_TRUE(q_);
        // The sink notes each event before it calls the test's handler, so events_ is already up
        // to date when onEvent_ runs. The handler is called while SendMessage is still at work.
        sink_ = std::make_shared<automation::FunctionSink>([this](automation::DispatchObject&,
                                                                  const QString& name, automation::DispId,
                                                                  automation::Args& args) {
            ASSERT_EQ(name, QStringLiteral("ProgresSend"));
            events_.append(args.value(0).toLong());
            if (onEvent_)
                onEvent_(events_.last());
        });
        q_->connectionPoint()->advise(sink_);
    }
    // Lets go of the fixture's own hold on the queue before the base class takes down the rest.
    void TearDown() override {
        q_.reset();
        GatewayTest::TearDown();
    }
    bool add(const QString& phone, const QString& text = kText, const Variant& when = Variant()) {
        return q_
            ->invoke(QStringLiteral("AddMessage"), automation::InvokeKind::Method,
                     {Variant::string(phone), Variant::string(text), Variant::string(kSender), when})
            .toBool();
    }
    bool send() { return q_->invoke(QStringLiteral("SendMessage"), automation::InvokeKind::Method).toBool(); }
    std::shared_ptr<QuorSendMessage> at(int i) { return q_->messageAt(i); }
    QStringList ids(int i) {
        auto list = at(i)->OrderID();
        // The marker tells a message without an order list from one whose list is empty, which a
        // reply such as "01 0;;" produces.
        return list ? list->ids() : QStringList{QStringLiteral("<none>")};
    }
    // In the lists of plain numbers that tests compare with this, 1 is waiting, 2 in send, 3
    // forwarded and -1 a number refused by the gateway.
    QList<int> statuses() {
        QList<int> out;
        for (int i = 1; i <= q_->Count(); ++i)
            out.append(at(i)->Status());
        return out;
    }

    std::shared_ptr<QuorSendMessages> q_;
    std::shared_ptr<automation::FunctionSink> sink_;
    QList<int> events_;
    std::function<void(int)> onEvent_;
};

} // namespace

TEST_F(Send, OneImmediateMessageOverEitherScheme) {
    for (bool tls : {true, false}) {
        SCOPED_TRACE(tls ? "https" : "http");
        // Simulator, queue and events all start afresh in each round, so the second scheme is not
        // judged by what the first left behind.
        sim_.reset();
        sim_.setCredit(kUser, 10);
        useTls(tls);
        q_->Clear();
        events_.clear();
        ASSERT_TRUE(add(kA));
        EXPECT_TRUE(send());
        const QStringList bodies = sim_.requestBodies();
        ASSERT_EQ(bodies.size(), 1);
        EXPECT_EQ(bodies[0], head() + record("0", kSender, kA, kText, "0000-00-00", "00:00"));
        // Events 0 and 1 come before the reply is dealt with, 2 and 3 only after a good one. A
        // failed exchange therefore ends at 1.
        EXPECT_EQ(events_, (QList<int>{0, 1, 2, 3}));
        EXPECT_EQ(at(1)->Status(), ORVANTA_MESSAGESEND_FORWARD);
        const QJsonArray orders = sim_.orders();
        ASSERT_FALSE(orders.isEmpty());
        const QJsonObject order = orders.last().toObject();
        EXPECT_EQ(ids(1), QStringList{order[QStringLiteral("id")].toString()});
        EXPECT_EQ(order[QStringLiteral("text")].toString(), kText);
        EXPECT_EQ(order[QStringLiteral("recipients")].toArray().size(), 1);
        EXPECT_EQ(q_->CountMessageForward(), 1);
        EXPECT_EQ(q_->CountMessageToSend(), 0);
        EXPECT_EQ(sim_.credit(kUser), 9);
        EXPECT_EQ(state().errCode, 0);
    }
}

// Messages of one group share a record, with their numbers joined by commas, and records are
// separated by a line break. The code and the test flag follow the data in that order; the request
// of the test above, which sets neither, leaves both out.
TEST_F(Send, GroupsBecomeRecordsWithTheirDates) {
    const Variant deferred = Variant::date(QDateTime(QDate(2005, 3, 14), QTime(9, 30)));
    add(kA);
    add(kB);
    add(kC, QStringLiteral("Altro"), deferred);
    put("ZMRcode", Variant::string(QStringLiteral("ZMR0123456")));
    put("TestMode", Variant::boolean(true));
    EXPECT_TRUE(send());
    const QStringList bodies = sim_.requestBodies();
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(bodies[0].toStdString(),
              (head() + record("0", kSender, kA + u',' + kB, kText, "0000-00-00", "00:00") +
               QStringLiteral("\r\n") +
               record("1", kSender, kC, QStringLiteral("Altro"), "2005-03-14", "09:30") +
               QStringLiteral("&VCODE=") + enc(QStringLiteral("ZMR0123456")) + QStringLiteral("&TEST=1"))
                  .toStdString());
    EXPECT_EQ(statuses(), (QList<int>{3, 3, 3}));
    // The gateway gives one order per record, so the two numbers of group 0 share an identifier
    // and group 1 has its own.
    EXPECT_EQ(ids(1), ids(2));
    EXPECT_NE(ids(1), ids(3));
    EXPECT_EQ(at(3)->DateTimeText(), QStringLiteral("2005-03-14 09:30"));
    EXPECT_EQ(q_->CountMessageForward(), 3);
    EXPECT_EQ(sim_.credit(kUser), 10); // test mode costs nothing
}

TEST_F(Send, CreditGoesDownByThePartsSent) {
    add(kA, QString(300, u'x')); // two 156-letter pieces: 2 parts
    add(kB, QString(300, u'x'));
    ASSERT_EQ(at(1)->NumSMS(), 2);
    // 158 characters: two parts for the control, and the gateway charges as many.
    add(kC, QString(100, u'a') + u' ' + QString(57, u'b'));
    ASSERT_EQ(at(3)->NumSMS(), 2);
    EXPECT_TRUE(send());
    // Each of the three messages has two parts, and a record with two numbers is charged for both:
    // 10 - 3 * 2 = 4.
    EXPECT_EQ(sim_.credit(kUser), 4);
}

// A refused number does not fail the send. The call returns true, the refused message gets an
// error status and no order, and only the accepted one is charged.
TEST_F(Send, RefusedNumbersAreMarked) {
    ASSERT_TRUE(sim_.setRefused({kB}));
    add(kA);
    add(kB);
    EXPECT_TRUE(send());
    EXPECT_EQ(statuses(), (QList<int>{ORVANTA_MESSAGESEND_FORWARD, ORVANTA_MESSAGESEND_ERRGATEWAY}));
    EXPECT_EQ(at(2)->OrderID(), nullptr);
    EXPECT_EQ(q_->CountMessageError(), 1);
    EXPECT_EQ(q_->CountMessageForward(), 1);
    EXPECT_EQ(sim_.credit(kUser), 9);
}

TEST_F(Send, AnImmediateMessageKeepsItsTimeOfSending) {
    add(kA);
    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_TRUE(send());
    // Sending replaces NOW with a real time, so the message later tells when it went out.
    EXPECT_NE(at(1)->DateTimeText(), QStringLiteral("NOW"));
    const QDateTime sent =
        at(1)->invoke(QStringLiteral("DateTime"), automation::InvokeKind::PropertyGet).toDate();
    EXPECT_EQ(sent.time().second(), 0);
    // The kept time has no seconds, so it can differ from the clock by most of a minute, as
    // 10:00:00 does from 10:00:59. The bound allows for that and a little delay.
    EXPECT_LE(std::abs(sent.secsTo(before)), 61);
    // The same text a message given that time to send at gets.
    const auto given = QuorSendMessage::create();
    given->SetDateTime(sent);
    EXPECT_EQ(at(1)->DateTimeText(), given->DateTimeText());
    EXPECT_EQ(at(1)->invoke(QStringLiteral("DateTime"), automation::InvokeKind::PropertyGet).toDate(), sent);
}

// An empty queue returns false at once, without an event. A queue holding only a withdrawn message
// gets as far as event 0, and neither case makes a request.
TEST_F(Send, NothingWaitingSendsNothing) {
    EXPECT_FALSE(send());
    EXPECT_TRUE(events_.isEmpty());
    add(kA);
    q_->RemoveMessage(at(1));
    EXPECT_FALSE(send());
    EXPECT_EQ(events_, QList<int>{0});
    EXPECT_EQ(scriptRequests(), 0);
}

TEST_F(Send, GatewayCodesPutTheMessagesBackForTheNextSend) {
    struct Case {
        GatewaySimProcess::Form fault;
        int error;
    } cases[] = {
        {{{"code", "99"}, {"count", "1"}}, ORVANTA_ERROR_AUTHENTICATION},
        {{{"code", "97"}, {"count", "1"}}, ORVANTA_ERROR_CREDIT},
        // A server error is no refusal: it leaves them in sending (below).
        {{{"status", "401"}, {"count", "1"}}, ORVANTA_ERROR_NETWORK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        sim_.reset();
        q_->Clear();
        events_.clear();
        add(kA);
        add(kB);
        sim_.fault(c.fault);
        const auto error = raised([&] { send(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number(), c.error);
        EXPECT_EQ(error->source(), QStringLiteral("Orvanta"));
        EXPECT_EQ(state().errCode, c.error);
        EXPECT_EQ(statuses(), (QList<int>{1, 1}));
        EXPECT_EQ(events_, (QList<int>{0, 1}));
        EXPECT_TRUE(send());
        EXPECT_EQ(statuses(), (QList<int>{3, 3}));
    }
    // The real thing: more parts than credit.
    sim_.reset();
    sim_.setCredit(kUser, 1);
    q_->Clear();
    add(kA);
    add(kB);
    const auto error = raised([&] { send(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), ORVANTA_ERROR_CREDIT);
    EXPECT_EQ(statuses(), (QList<int>{1, 1}));
}

// A reply is "01 " and then records separated by tabs, each with a group, its order identifiers
// and its refused numbers, split by semicolons. Both messages are in group 0, so a record for
// another group changes nothing and leaves them in send, though the call succeeds.
TEST_F(Send, BadRepliesNeverCrash) {
    // Records are applied one by one. In "01 0;77;\t1" the first forwards both messages before the
    // second, too short, raises 9, and what was applied stays. In "01 0;5;\t0;6;" the second
    // record for group 0 is ignored, so the identifier remains 5.
    struct Case {
        const char* reply;
        // A group that is no number reads as 0, so "abc;55;" answers group 0.
        int error; // 0: the send succeeds
        QList<int> statuses;
        // Repeated identifiers are kept once, in the order they came: 77,78,77 gives 77 and 78.
        // Refused numbers are compared whole, so one that merely begins with kA does not refuse
        // kA.
        QStringList idsOfFirst;
    } cases[] = {
        {"01", 9, {2, 2}, {}},
        {"01 12", ORVANTA_ERROR_COMMAND, {2, 2}, {}},
        {"01 ", 9, {2, 2}, {}},
        {"01 0;77", 9, {2, 2}, {}},
        {"01 0;77;\t1", 9, {3, 3}, {"77"}},
        {"01 0;77;", 0, {3, 3}, {"77"}},
        {"01 0;77,78,77;", 0, {3, 3}, {"77", "78"}},
        {"01 0;;", 0, {3, 3}, {}},
        {"01 abc;55;", 0, {3, 3}, {"55"}},
        {"01 0;5;\t0;6;", 0, {3, 3}, {"5"}},
        {"01 0;5;+39999999999,+393331111111", 0, {-1, 3}, {}},
        {"01 0;5;+3933311111110", 0, {3, 3}, {"5"}},
        {"01 9999;1;", 0, {2, 2}, {}},
        {"01 -1;1;", 0, {2, 2}, {}},
        {"01 3000;1;\t7;1;\t1.5;1;", 0, {2, 2}, {}},
        {"01 0;5;;;;\textra", 9, {3, 3}, {"5"}},
        {"01 0;9; ignored pieces", 0, {3, 3}, {"9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        sim_.reset();
        q_->Clear();
        add(kA);
        add(kB);
        sim_.fault({{"reply", c.reply}, {"count", "1"}, {"cmd", "14"}});
        bool result = false;
        const auto error = raised([&] { result = send(); });
        if (c.error) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->number(), c.error);
            EXPECT_EQ(state().errCode, c.error);
            if (c.error == ORVANTA_ERROR_COMMAND) {
                EXPECT_EQ(state().errDescription, LoadResString(1017));
            }
        } else {
            EXPECT_FALSE(error);
            EXPECT_TRUE(result);
            // Messages left in send do not count as waiting, so this holds even where the reply
            // named no group of the queue.
            EXPECT_EQ(q_->CountMessageToSend(), 0);
        }
        EXPECT_EQ(statuses(), c.statuses);
        if (c.statuses[0] == ORVANTA_MESSAGESEND_FORWARD) {
            EXPECT_EQ(ids(1), c.idsOfFirst);
        }
    }
}

// Recovery takes two calls. The first finds nothing waiting, puts the message back from in send to
// waiting and returns false without a request; the second sends it.
TEST_F(Send, MessagesLeftInSendComeBackWhenNothingElseWaits) {
    add(kA);
    sim_.fault({{"reply", "01 12"}, {"count", "1"}});
    EXPECT_TRUE(raised([&] { send(); }));
    EXPECT_EQ(at(1)->Status(), ORVANTA_MESSAGESEND_INSEND);
    events_.clear();
    EXPECT_FALSE(send());
    EXPECT_EQ(events_, QList<int>{0});
    EXPECT_EQ(at(1)->Status(), ORVANTA_MESSAGESEND_TOSEND);
    EXPECT_TRUE(send());
    EXPECT_EQ(at(1)->Status(), ORVANTA_MESSAGESEND_FORWARD);
}

// The gateway may have carried out a send whose reply is lost or doubtful:
// it is not asked again, and its messages stay in sending rather than going
// back to be sent twice.
TEST_F(Send, AnUnreadableReplyLeavesTheMessagesInSendAfterOneExchange) {
    const GatewaySimProcess::Form faults[] = {
        {{"reply", "garbage"}, {"count", "3"}},
        {{"drop", "after"}, {"count", "3"}},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.begin()->second);
        sim_.reset();
        q_->Clear();
        events_.clear();
        add(kA);
        add(kB);
        sim_.fault(fault);
        const auto error = raised([&] { send(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number(), ORVANTA_ERROR_NETWORK);
        // The fault would last for three requests, so a repeated attempt would meet it too and
        // show up in this count.
        EXPECT_EQ(scriptRequests(), 1);
        EXPECT_EQ(statuses(), (QList<int>{2, 2}));
        EXPECT_EQ(events_, (QList<int>{0, 1}));
    }
}

// A server error may come after the gateway carried the send out (a proxy's
// 502 or 504 after it passed the request on, a gateway failing while it
// answers), so its messages stay in sending; a refusal puts them back.
TEST_F(Send, AServerErrorLeavesTheMessagesInSendAndARefusalPutsThemBack) {
    const struct {
        const char* status;
        int after;
    } cases[] = {{"500", ORVANTA_MESSAGESEND_INSEND}, {"502", ORVANTA_MESSAGESEND_INSEND},
                 {"503", ORVANTA_MESSAGESEND_INSEND}, {"401", ORVANTA_MESSAGESEND_TOSEND},
                 {"404", ORVANTA_MESSAGESEND_TOSEND}, {"407", ORVANTA_MESSAGESEND_TOSEND}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        sim_.reset();
        q_->Clear();
        add(kA);
        sim_.fault({{"status", c.status}, {"count", "3"}});
        const auto error = raised([&] { send(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number(), ORVANTA_ERROR_NETWORK);
        EXPECT_EQ(scriptRequests(), 1);
        EXPECT_EQ(at(1)->Status(), c.after);
    }
}

// With an empty page the status alone tells a refusal from a server error:
// a refusal is asked again like any doubtful reply, and puts the messages
// back; a server error is not asked again.
TEST_F(Send, AnErrorStatusWithAnEmptyPageIsARefusalOnlyWhenItIsA4xx) {
    const struct {
        const char* status;
        int requests;
        int after;
    } cases[] = {{"503", 1, ORVANTA_MESSAGESEND_INSEND},
                 {"404", 3, ORVANTA_MESSAGESEND_TOSEND},
                 {"407", 3, ORVANTA_MESSAGESEND_TOSEND}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        sim_.reset();
        q_->Clear();
        add(kA);
        sim_.fault({{"status", c.status}, {"page", ""}, {"count", "3"}});
        const auto error = raised([&] { send(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number(), ORVANTA_ERROR_NETWORK);
        EXPECT_EQ(scriptRequests(), c.requests);
        EXPECT_EQ(at(1)->Status(), c.after);
    }
}

// Refused before a byte was sent: the gateway has nothing, so the messages
// go back to be sent.
TEST_F(Send, AFailureBeforeTheRequestLeftPutsTheMessagesBack) {
    add(kA);
    writeConfig(sim_.host(true), QString());
    const auto error = raised([&] { send(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), ORVANTA_ERROR_NETWORK);
    // No request reached the gateway, which is what separates this network error from the lost
    // reply above: here the messages can wait again without the risk of being sent twice.
    EXPECT_EQ(scriptRequests(), 0);
    EXPECT_EQ(at(1)->Status(), ORVANTA_MESSAGESEND_TOSEND);
}

TEST_F(Send, AHandlerCannotChangeTheQueueDuringASend) {
    add(kA);
    add(kB);
    QStringList refused;
    onEvent_ = [&](int) {
        auto attempt = [&](const char* what, const std::function<void()>& f) {
            // The error is caught inside the handler, so a refused call does not disturb the send
            // that is running around it.
            const auto e = raised(f);
            if (e && e->number() == ORVANTA_ERROR_GENERIC && e->source() == QStringLiteral("Orvanta"))
                refused.append(QString::fromLatin1(what));
        };
        using K = automation::InvokeKind;
        attempt("add", [&] { add(kC); });
        attempt("group", [&] {
            q_->invoke(
                QStringLiteral("AddGroupMessage"), K::Method,
                {Variant::collection(std::make_shared<QList<Variant>>(QList<Variant>{Variant::string(kC)})),
                 Variant::string(kText), Variant::string(kSender)});
        });
        attempt("remove",
                [&] { q_->invoke(QStringLiteral("RemoveMessage"), K::Method, {Variant::object(at(1))}); });
        attempt("clear", [&] { q_->invoke(QStringLiteral("Clear"), K::Method); });
        attempt("send", [&] { send(); });
        attempt("max",
                [&] { q_->invoke(QStringLiteral("MaxListToSend"), K::PropertyPut, {Variant::integer(5)}); });
        attempt("auto",
                [&] { q_->invoke(QStringLiteral("AutoSend"), K::PropertyPut, {Variant::boolean(true)}); });
        // Reading is fine.
        EXPECT_EQ(q_->invoke(QStringLiteral("Count"), K::PropertyGet).toLong(), 2);
        EXPECT_TRUE(q_->invoke(QStringLiteral("Item"), K::PropertyGet, {Variant::integer(1)}).toObject());
    };
    EXPECT_TRUE(send());
    // Seven calls are tried at each of the four events, and every one of the 28 must be refused
    // with the generic error. One call let through would change the queue while its messages are
    // being sent.
    EXPECT_EQ(refused.size(), 4 * 7);
    EXPECT_EQ(statuses(), (QList<int>{3, 3}));
    EXPECT_EQ(q_->Count(), 2);
    // The refusals inside the handler leave no error behind once the send itself has succeeded.
    EXPECT_EQ(state().errCode, 0);
    EXPECT_EQ(scriptRequests(), 1);
    // The handler refers to local variables of this test, so it is taken off before they go.
    onEvent_ = nullptr;
    EXPECT_TRUE(add(kC)); // open again afterwards
}

TEST_F(Send, TheHostsMessageLoopRunsBeforeTheFirstEvent) {
    add(kA);
    bool ranBeforeEvent = false, timerFired = false;
    // A timer of zero length fires only when the event loop runs, so finding it fired at event 0
    // shows that the loop had a turn before that.
    QTimer::singleShot(0, [&] { timerFired = true; });
    onEvent_ = [&](int p) {
        if (p == 0)
            ranBeforeEvent = timerFired;
    };
    EXPECT_TRUE(send());
    EXPECT_TRUE(ranBeforeEvent);
}

// The events come in their order, each after the host's loop has run: a
// timer the host sets in one event's handler has fired by the next event.
TEST_F(Send, EveryEventFollowsATurnOfTheHostsLoop) {
    sim_.setCredit(kUser, 1000);
    for (int i = 0; i < 30; ++i)
        add(QStringLiteral("+39333%1").arg(1000000 + i), QStringLiteral("Testo %1").arg(i % 3));
    QList<int> firedBefore;
    int fired = 0;
    onEvent_ = [&](int) {
        firedBefore.append(fired);
        QTimer::singleShot(0, [&] { ++fired; });
    };
    EXPECT_TRUE(send());
    EXPECT_EQ(events_, (QList<int>{0, 1, 2, 3}));
    // Each handler starts one timer. Event 0 sees none fired, event 1 sees the timer of event 0,
    // and so on, so the count before each event equals the event's number.
    EXPECT_EQ(firedBefore, (QList<int>{0, 1, 2, 3}));
}

// Between the events the loop runs once a slice is over, not at every message.
TEST(HostTurns, TurnsOnlyOnceTheSliceIsOver) {
    int fired = 0;
    // A slice of 60000 cannot run out during the test, so due() leaves the timer waiting, while
    // now() runs the loop whatever time has passed.
    HostTurns slow(60000);
    QTimer::singleShot(0, [&] { ++fired; });
    slow.due();
    EXPECT_EQ(fired, 0);
    slow.now();
    EXPECT_EQ(fired, 1);

    HostTurns fast(5);
    QTimer::singleShot(0, [&] { ++fired; });
    // The sleep is longer than the slice of 5, so the next due() has to run the loop.
    QThread::msleep(10);
    fast.due();
    EXPECT_EQ(fired, 2);
    QTimer::singleShot(0, [&] { ++fired; });
    fast.due(); // the slice began again at the last turn
    EXPECT_EQ(fired, 2);
}

TEST_F(Send, AutoSendSendsAFullQueueAndStartsAfresh) {
    q_->invoke(QStringLiteral("AutoSend"), automation::InvokeKind::PropertyPut, {Variant::boolean(true)});
    // Setting the capacity empties the queue, so it comes before the additions.
    q_->invoke(QStringLiteral("MaxListToSend"), automation::InvokeKind::PropertyPut, {Variant::integer(2)});
    add(kA);
    add(kB);
    // The queue drops its messages once they are sent, so this hold is the only way to see
    // afterwards what became of the first one.
    auto first = at(1);
    EXPECT_TRUE(add(kC));
    EXPECT_EQ(first->Status(), ORVANTA_MESSAGESEND_FORWARD);
    // The third addition finds two of two places taken, sends them, clears the queue and only then
    // adds kC, which is why it stands alone in group 0.
    EXPECT_EQ(q_->Count(), 1);
    EXPECT_EQ(at(1)->PhoneGsm(), kC);
    EXPECT_EQ(at(1)->GroupNumber(), 0);
    EXPECT_EQ(q_->CountMessageForward(), 0); // Clear after the send
    EXPECT_EQ(events_, (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(sim_.credit(kUser), 8);
    // AddGroupMessage across the same boundary: the rest of the numbers make group 0 anew.
    q_->Clear();
    add(kA);
    const auto list =
        std::make_shared<QList<Variant>>(QList<Variant>{Variant::string(kB), Variant::string(kC)});
    EXPECT_TRUE(q_->invoke(QStringLiteral("AddGroupMessage"), automation::InvokeKind::Method,
                           {Variant::collection(list), Variant::string(QStringLiteral("Gruppo")),
                            Variant::string(kSender)})
                    .toBool());
    // kA and kB fill the queue, and kC sets off the send. kB was in group 1, because its text
    // differs from that of kA, but after the clearing kC opens group 0.
    EXPECT_EQ(q_->Count(), 1);
    EXPECT_EQ(at(1)->PhoneGsm(), kC);
    EXPECT_EQ(at(1)->GroupNumber(), 0);
    EXPECT_TRUE(send());
    EXPECT_EQ(at(1)->Status(), ORVANTA_MESSAGESEND_FORWARD);
}

TEST_F(Send, AControlEndingDuringASendLeavesNothingDangling) {
    add(kA);
    add(kB);
    onEvent_ = [&](int p) {
        // By this event the reply has come. The queue is emptied under the running send, which
        // must still finish, raise event 3 and return true; q_ keeps the queue object itself
        // alive.
        if (p == 2)
            ctl_.reset(); // the last control on the thread ends and empties the queue
    };
    EXPECT_TRUE(send());
    EXPECT_EQ(q_->Count(), 0);
    EXPECT_EQ(events_, (QList<int>{0, 1, 2, 3}));
}

TEST_F(Send, ALargeQueueGoesInOneRequest) {
    // Every message costs one part, so the credit must cover at least 3000 or the gateway would
    // refuse the whole request.
    sim_.setCredit(kUser, 100000);
    q_->invoke(QStringLiteral("MaxListToSend"), automation::InvokeKind::PropertyPut,
               {Variant::integer(3000)});
    // The 30 groups of 100 fill the queue to its upper limit. The running number is padded to
    // seven digits, so group 2 with i at 5 gives +393330000205 and no number occurs twice.
    for (int group = 0; group < 30; ++group) {
        QList<Variant> phones;
        for (int i = 0; i < 100; ++i)
            phones.append(
                Variant::string(QStringLiteral("+39333%1").arg(group * 100 + i, 7, 10, QLatin1Char('0'))));
        // This date is zero in automation terms, with no time of day either, and is accepted here.
        ASSERT_TRUE(q_->AddGroupMessage(phones, QStringLiteral("Avviso %1").arg(group), kSender,
                                        QDateTime(QDate(1899, 12, 30), QTime(0, 0))));
    }
    ASSERT_EQ(q_->Count(), 3000);
    EXPECT_TRUE(send());
    EXPECT_EQ(scriptRequests(), 1);
    EXPECT_GT(sim_.requestBodies().value(0).size(), 100000);
    EXPECT_EQ(q_->CountMessageForward(), 3000);
    EXPECT_EQ(at(3000)->Status(), ORVANTA_MESSAGESEND_FORWARD);
    EXPECT_EQ(sim_.credit(kUser), 100000 - 3000);
}

// A reply far larger than any gateway writes: many identifiers and endless
// records for one group. Handed over without the network, as the peer's
// content is what matters here.
TEST_F(Send, AFloodOfRecordsAndIdentifiersIsAppliedOnce) {
    add(kA);
    add(kB);
    // The identifiers run from 5000000 to 5009999 twice over, so 20000 entries hold 10000
    // different ones. The list must drop the repeats and keep the order, which puts 5009999 at
    // index 9999.
    QStringList ids;
    for (int i = 0; i < 20000; ++i)
        ids.append(QString::number(5000000 + i % 10000));
    QString reply = QStringLiteral("01 0;") + ids.join(u',') + u';';
    for (int i = 0; i < 50000; ++i)
        reply += QStringLiteral("\t0;9;") + kA;
    // The transport refers to the local reply and is set for the class, not for one queue, so it
    // is taken back right after the send. raised() catches an error, so that step is reached even
    // if the send fails.
    QuorSendMessages::setDefaultTransport([&](const QString&) { return reply; });
    const auto error = raised([&] { send(); });
    QuorSendMessages::setDefaultTransport(nullptr);
    EXPECT_FALSE(error);
    // The 50000 later records all refuse kA, but group 0 was answered by the first record, so none
    // of them may turn kA from forwarded to refused.
    EXPECT_EQ(statuses(), (QList<int>{3, 3}));
    EXPECT_EQ(at(1)->OrderID()->ids().size(), 10000);
    EXPECT_EQ(at(2)->OrderID()->ids().value(9999), QStringLiteral("5009999"));
}
