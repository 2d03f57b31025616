/*
 * Runs status queries, message downloads, autoresponder changes and the filling of the key
 * collection against a simulated gateway. The tests compare whole request bodies, because the
 * order of the parameters differs between commands, and count requests to show when none may be
 * sent. Injected faults replace or drop a reply for a given command and number of times; otherwise
 * the simulator answers from its own orders, messages and keys. Results are then read from the
 * objects, from the recorded events and from the error number in the module state.
 */
#include "gateway_control/quor_notified_messages.h"
#include "gateway_control/quor_reception_keys.h"
#include "gateway_control/type_library.h"
#include "platform/automation/connection_point.h"
#include "tests/gateway_control/gateway_fixture.h"

#include <QJsonArray>

using namespace gateway_test;
using namespace orvanta;
using automation::Variant;
using test_support::GatewaySimProcess;

namespace {

// Expected bodies use the simulator's encoder, so they do not depend on the control's own
// encoding.
QString e(const QString& text) {
    return GatewaySimProcess::encode(text);
}
// The credentials travel as digests of the user name and password, not as their text.
QString credentials() {
    return QStringLiteral("&UID=") + e(GatewaySimProcess::digest(kUser)) + QStringLiteral("&PWD=") +
           e(GatewaySimProcess::digest(kPassword));
}
QString serialParam() {
    return QStringLiteral("&SERIAL=") + e(kSerial);
}

class DeliveryReports : public GatewayTest {
protected:
    // The base set-up comes first, since the list is taken from the state it prepares.
    void SetUp() override {
        GatewayTest::SetUp();
        list_ = state().messagesToNotify;
        list_->connectionPoint()->advise(std::make_shared<automation::FunctionSink>(
            [this](automation::DispatchObject&, const QString&, automation::DispId, automation::Args& a) {
                // The recorded values show how far a query got: 0 before anything is asked, up to
                // 3 when the reply has been read to its end.
                events_.append(a[0].deref().toLong());
            }));
    }
    // An order recorded by the simulator, sent the way the send queue does.
    QString sendOrder(const QString& numbers) {
        const QString record =
            QStringList{
                e(QStringLiteral("0")),    e(QStringLiteral("Pelmar")),     e(numbers),
                e(QStringLiteral("Ciao")), e(QStringLiteral("0000-00-00")), e(QStringLiteral("00:00"))}
                .join(QLatin1Char('\t'));
        // The record has six fields, each encoded by itself and joined by bare tabs; several
        // recipients share one field, parted by commas. It goes straight through the transport, so
        // the notify list and its events are not involved.
        const QString reply = web().getUrl(QStringLiteral("CMD=14") + credentials() + serialParam() +
                                           QStringLiteral("&SENDDATA=") + record);
        // Skips the result code and its space, then takes the second field of the rest as the
        // order identifier. A reply such as "01 x;4100001" gives 4100001; one without that field
        // gives an empty string.
        return reply.mid(3).section(QLatin1Char(';'), 1, 1);
    }
    // With no requests the index is -1, for which value() gives an empty string.
    QString lastBody() { return sim_.requestBodies().value(sim_.requestBodies().size() - 1); }
    int32_t reportState(const QString& id, const char* phone) {
        return list_->order(id)->report(QString::fromLatin1(phone))->status();
    }

    std::shared_ptr<QuorNotifiedMessages> list_;
    QList<int32_t> events_;
};

} // namespace

TEST_F(DeliveryReports, OneQueryGivesEachRecipientsStateAndIsNotRepeated) {
    const QString id = sendOrder(QStringLiteral("+393331234567,+393331234568"));
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(sim_.setOrderState(id, 3, 0, QStringLiteral("+393331234567")));
    ASSERT_TRUE(sim_.setOrderState(id, -2, 103, QStringLiteral("+393331234568")));
    // The simulator holds no order of this number, so the query has one line to settle as not
    // corrected.
    const QString unknown = QStringLiteral("99999");
    ASSERT_TRUE(list_->AddMessage(id));
    ASSERT_TRUE(list_->AddMessage(unknown));
    // Taken after sendOrder, which makes a request of its own.
    const int before = scriptRequests();

    EXPECT_TRUE(list_->invoke(QStringLiteral("GetStatusNotify"), automation::InvokeKind::Method).toBool());
    EXPECT_EQ(scriptRequests(), before + 1);
    // The entries are parted by semicolons, but the one that ends QueryData is not sent.
    EXPECT_EQ(lastBody(), QStringLiteral("CMD=15") + credentials() + QStringLiteral("&QUERYDATA=") +
                              e(id + QStringLiteral(":;") + unknown + QStringLiteral(":")) + serialParam());
    EXPECT_EQ(events_, (QList<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(list_->order(id)->status(), ORVANTA_ORDERID_CORRECTED);
    EXPECT_EQ(reportState(id, "+393331234567"), ORVANTA_STATE_DELIVERED);
    EXPECT_EQ(reportState(id, "+393331234568"), ORVANTA_STATE_ERROPERATOR);
    EXPECT_EQ(list_->order(id)->report(QStringLiteral("+393331234568"))->reasonCode(), 103);
    EXPECT_EQ(list_->order(unknown)->status(), ORVANTA_ORDERID_NOTCORRECTED);

    // Every order is verified now: no second exchange.
    EXPECT_FALSE(list_->GetStatusNotify());
    EXPECT_EQ(scriptRequests(), before + 1);
}

TEST_F(DeliveryReports, AnOrderWithOneNumberIsAskedForThatNumber) {
    const QString id = sendOrder(QStringLiteral("+393331234567,+393331234568"));
    // Added with 00 in front, the number goes out in its plus form in the query below.
    ASSERT_TRUE(list_->AddMessage(id, QStringLiteral("00393331234568")));
    EXPECT_TRUE(list_->GetStatusNotify());
    EXPECT_EQ(lastBody(), QStringLiteral("CMD=15") + credentials() + QStringLiteral("&QUERYDATA=") +
                              e(id + QStringLiteral(":+393331234568")) + serialParam());
    // The order was sent to two recipients, yet only the number listed for it gets a report.
    ASSERT_EQ(list_->order(id)->reports().size(), 1);
    // The simulator's fresh order is "sent" (0), which the list reads as at the gateway.
    EXPECT_EQ(reportState(id, "+393331234568"), ORVANTA_STATE_GETWAY);
}

TEST_F(DeliveryReports, RefusedAndUnreadableRepliesLeaveTheStates) {
    const QString id = sendOrder(QStringLiteral("+393331234567"));
    ASSERT_TRUE(list_->AddMessage(id));
    struct Case {
        const char* reply;
        int error;
    } cases[] = {
        {"97", ORVANTA_ERROR_CREDIT}, {"01 NULL", ORVANTA_ERROR_COMMAND}, {"01", ORVANTA_ERROR_COMMAND}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Each case must start without the events of the one before, as the whole list is
        // compared.
        events_.clear();
        sim_.fault({{"cmd", "15"}, {"count", "1"}, {"reply", c.reply}});
        const auto error = raised([&] { list_->GetStatusNotify(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number(), c.error);
        EXPECT_EQ(error->source(), QStringLiteral("Orvanta"));
        EXPECT_EQ(state().errCode, c.error);
        EXPECT_EQ(list_->order(id)->status(), ORVANTA_ORDERID_TOVERIFY);
        // The reply arrived but was refused before its lines were read, so events 2 and 3 are
        // missing.
        EXPECT_EQ(events_, (QList<int32_t>{0, 1}));
    }
    // A reply with an empty line ends in the index error without event 3.
    events_.clear();
    const std::string broken = "01 " + id.toStdString() + "\t2026-01-01,10:00:00,+393331234567,3\r\n\r\nx\ty";
    // The first line is sound and settles the order; the empty line after it then raises the
    // error, so the order stays corrected although the call fails.
    sim_.fault({{"cmd", "15"}, {"count", "1"}, {"reply", broken}});
    const auto error = raised([&] { list_->GetStatusNotify(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), automation::ErrSubscript);
    EXPECT_EQ(list_->order(id)->status(), ORVANTA_ORDERID_CORRECTED);
    EXPECT_EQ(events_, (QList<int32_t>{0, 1, 2}));

    // No reply at all, however often asked.
    const QString other = sendOrder(QStringLiteral("+393331234568"));
    // The first order is corrected by now. Without a fresh one there would be nothing to ask, and
    // the call would return false instead of failing.
    ASSERT_TRUE(list_->AddMessage(other));
    // A single drop would not do, since the control repeats a lost status query and the next try
    // would be answered.
    sim_.fault({{"cmd", "15"}, {"count", "-1"}, {"drop", "1"}});
    const auto dropped = raised([&] { list_->GetStatusNotify(); });
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->number(), ORVANTA_ERROR_NETWORK);
    EXPECT_EQ(list_->order(other)->status(), ORVANTA_ORDERID_TOVERIFY);
}

TEST_F(DeliveryReports, AHugeReplyOverTheWire) {
    const QString id = sendOrder(QStringLiteral("+393331234567"));
    ASSERT_TRUE(list_->AddMessage(id));
    std::string reply = "01 " + id.toStdString() + "\t";
    // Starting at 1000000 keeps seven digits and makes every number different; repeats would be
    // dropped and the count below would fall short.
    for (int i = 0; i < 30000; ++i)
        reply += "2026-01-01,10:00:00,+39333" + std::to_string(1000000 + i) + ",3;";
    reply += std::string(500000, ';');
    sim_.fault({{"cmd", "15"}, {"count", "1"}, {"reply", reply}});
    EXPECT_TRUE(list_->GetStatusNotify());
    EXPECT_EQ(list_->order(id)->reports().size(), 30001); // the empty items add one report without a number
}

TEST_F(DeliveryReports, AFullListWithAutoNotifyAsksAndStartsAfresh) {
    const QString first = sendOrder(QStringLiteral("+393331234567"));
    const QString second = sendOrder(QStringLiteral("+393331234568"));
    // The limit has to be set before the first order is added, because setting it empties the
    // list.
    list_->SetMaxListToNotify(1);
    list_->SetAutoNotify(true);
    ASSERT_TRUE(list_->AddMessage(first));
    const int before = scriptRequests();
    // The list is full with one order, so adding asks the gateway first, then empties the list and
    // adds the new order: one request, one order left.
    EXPECT_TRUE(list_->AddMessage(second));
    EXPECT_EQ(scriptRequests(), before + 1);
    EXPECT_EQ(list_->orders().size(), 1);
    EXPECT_NE(list_->order(second), nullptr);

    // Nothing left to ask: the query gives false and nothing is added.
    ASSERT_TRUE(list_->GetStatusNotify());
    EXPECT_FALSE(list_->AddMessage(first));
    EXPECT_EQ(list_->order(first), nullptr);
    EXPECT_EQ(list_->orders().size(), 1);
}

namespace {

class ReceptionKey : public GatewayTest {
protected:
    // The simulator is started with the one key that the tests post to and read from.
    ReceptionKey() : GatewayTest({QStringLiteral("--key"), QStringLiteral("PIZZA")}) {}
    void SetUp() override {
        GatewayTest::SetUp();
        // The key is created on its own here, without filling the account's collection.
        key_ = QuorReceptionKey::create();
        key_->SetKeyReceived(QStringLiteral("PIZZA"));
    }
    // A request count taken before a call serves as the index of the first body sent after it.
    QStringList bodiesSince(int from) { return sim_.requestBodies().mid(from); }
    static QString keyParam(const QString& key = QStringLiteral("PIZZA")) {
        return QStringLiteral("&KEY=") + e(key);
    }
    // Goes through invoke, as a host does, and returns the raised error, or nothing when the
    // download succeeds.
    std::optional<automation::AutomationError> download() {
        return raised(
            [&] { key_->invoke(QStringLiteral("GetIncomingMessages"), automation::InvokeKind::Method); });
    }

    std::shared_ptr<QuorReceptionKey> key_;
};

} // namespace

TEST_F(ReceptionKey, APostedMessageIsDownloadedOnce) {
    ASSERT_TRUE(sim_.postMessage(QStringLiteral("PIZZA"), QStringLiteral("+393331112222"),
                                 QStringLiteral("Una margherita")));
    ASSERT_TRUE(
        sim_.postMessage(QStringLiteral("PIZZA"), QStringLiteral("+393331113333"), QStringLiteral("Due")));
    // There is no collection at all before the first download, as opposed to an empty one.
    EXPECT_EQ(key_->receivedMessages(), nullptr);
    const int from = scriptRequests();
    EXPECT_TRUE(key_->GetIncomingMessages());
    // One call makes four exchanges: the download, its confirmation, and then the autoresponder
    // text and the count of waiting messages, which are the two requests of Update. Note that
    // CMD=16 puts the key before the serial while the others that carry a key put it after.
    EXPECT_EQ(bodiesSince(from),
              (QStringList{QStringLiteral("CMD=4") + credentials() + serialParam() + keyParam(),
                           QStringLiteral("CMD=5") + credentials() + serialParam(),
                           QStringLiteral("CMD=16") + credentials() + keyParam() + serialParam(),
                           QStringLiteral("CMD=6") + credentials() + serialParam() + keyParam()}));
    auto messages = key_->receivedMessages();
    ASSERT_NE(messages, nullptr);
    ASSERT_EQ(messages->size(), 2);
    EXPECT_EQ(messages->at(1)->phoneGsm(), QStringLiteral("+393331112222"));
    EXPECT_EQ(messages->at(1)->text(), QStringLiteral("Una margherita"));
    // The message is stamped by the simulator when posted, so a few seconds of difference are
    // allowed.
    EXPECT_LE(qAbs(messages->at(1)->dateTime().secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(messages->at(2)->text(), QStringLiteral("Due"));
    // The count is asked after the confirmation, so the two messages just taken no longer appear
    // in it.
    EXPECT_EQ(key_->messageFromRecive(), 0);
    // No text was set for this key, and the gateway's NULL is kept as it came.
    EXPECT_EQ(key_->textAutoResponder(), QStringLiteral("NULL"));

    // Confirmed: the next download finds nothing, keeps the last one and still confirms.
    const int again = scriptRequests();
    EXPECT_TRUE(key_->GetIncomingMessages());
    EXPECT_EQ(bodiesSince(again).value(1), QStringLiteral("CMD=5") + credentials() + serialParam());
    EXPECT_EQ(key_->receivedMessages(), messages);
    EXPECT_EQ(messages->size(), 2);

    ASSERT_TRUE(
        sim_.postMessage(QStringLiteral("PIZZA"), QStringLiteral("+393331114444"), QStringLiteral("Tre")));
    // Update only counts the waiting message; it is not downloaded until the next call.
    ASSERT_TRUE(key_->Update());
    EXPECT_EQ(key_->messageFromRecive(), 1);
    EXPECT_TRUE(key_->GetIncomingMessages());
    // A download that brings messages replaces the earlier collection instead of adding to it.
    ASSERT_EQ(key_->receivedMessages()->size(), 1);
    EXPECT_EQ(key_->receivedMessages()->at(1)->text(), QStringLiteral("Tre"));
    const QJsonObject pizza = sim_.keys()[0].toObject();
    EXPECT_EQ(pizza.value(QStringLiteral("waiting")).toInt(), 0);
    EXPECT_EQ(pizza.value(QStringLiteral("held")).toInt(), 0);
}

TEST_F(ReceptionKey, DownloadRepliesTheKeyCannotUse) {
    const QString record = QStringLiteral("2026-12-01\t08:30:00\t+393330000001\tciao");
    // A good download first, so that each failure shows it is released.
    auto prime = [&] {
        // After the result code come the number of records and the records themselves, each with
        // date, time, number and text parted by tabs.
        sim_.fault({{"cmd", "4"}, {"count", "1"}, {"reply", ("01 1 " + record).toStdString()}});
        ASSERT_TRUE(key_->GetIncomingMessages());
        ASSERT_NE(key_->receivedMessages(), nullptr);
    };
    // A result code alone, or a count followed by nothing but a space, is a command error. A count
    // without that space, or one that is not a number such as "due", is a type mismatch, and 93 is
    // the gateway's own refusal.
    struct Case {
        const char* reply;
        int error;
    } cases[] = {{"01", ORVANTA_ERROR_COMMAND},
                 {"01 2 ", ORVANTA_ERROR_COMMAND},
                 {"01 2", automation::ErrTypeMismatch},
                 {"01 due x", automation::ErrTypeMismatch},
                 {"93", ORVANTA_ERROR_AUTORESPONDER}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        prime();
        sim_.fault({{"cmd", "4"}, {"count", "1"}, {"reply", c.reply}});
        const auto error = download();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number(), c.error);
        EXPECT_EQ(state().errCode, c.error);
        // A failed download drops the earlier messages, whereas a download that finds nothing new
        // keeps them.
        EXPECT_EQ(key_->receivedMessages(), nullptr);
    }

    // A refused confirmation discards the download without an error.
    sim_.fault({{"cmd", "4"}, {"count", "1"}, {"reply", ("01 1 " + record).toStdString()}});
    // Both faults are set before the one call: the download succeeds and then its confirmation is
    // refused. The call still returns true, so only the null collection tells that nothing was
    // kept.
    sim_.fault({{"cmd", "5"}, {"count", "1"}, {"reply", "89"}});
    EXPECT_TRUE(key_->GetIncomingMessages());
    EXPECT_EQ(key_->receivedMessages(), nullptr);

    // Records with missing or unreadable fields still become messages.
    const std::string odd = "01 3 x\ty\t+39333\x1f\x1f" + record.toStdString() + "\textra";
    // Records are parted by the character 1F. The first has an unreadable date and time and no
    // text, the second is empty, and the third carries a surplus field, which is ignored. All
    // three become messages, so the positions below match the records.
    sim_.fault({{"cmd", "4"}, {"count", "1"}, {"reply", odd}});
    EXPECT_TRUE(key_->GetIncomingMessages());
    auto messages = key_->receivedMessages();
    ASSERT_EQ(messages->size(), 3);
    EXPECT_EQ(messages->at(1)->phoneGsm(), QStringLiteral("+39333"));
    EXPECT_EQ(messages->at(1)->text(), QString());
    EXPECT_EQ(messages->at(1)->dateTime(), automation::zeroDate());
    EXPECT_EQ(messages->at(2)->phoneGsm(), QString());
    EXPECT_EQ(messages->at(3)->text(), QStringLiteral("ciao"));
    EXPECT_EQ(messages->at(3)->dateTime(), QDateTime(QDate(2026, 12, 1), QTime(8, 30)));
}

TEST_F(ReceptionKey, AKeyWithoutTextIsRefusedBeforeAnyDownload) {
    auto empty = QuorReceptionKey::create();
    const int from = scriptRequests();
    const auto error = raised([&] { empty->GetIncomingMessages(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), ORVANTA_EVENT_KEYRECIVE_REQUEST);
    EXPECT_EQ(state().errDescription, QStringLiteral("SMS gateway: Request KeyRecive"));
    // No request goes out: the missing key text is found before the first exchange.
    EXPECT_EQ(scriptRequests(), from);
    EXPECT_EQ(empty->receivedMessages(), nullptr);
    // Update asks for the autoresponder first and refuses at the count.
    const auto update = raised([&] { empty->Update(); });
    ASSERT_TRUE(update);
    EXPECT_EQ(update->number(), ORVANTA_ERROR_AUTORESPONDER); // the gateway knows no empty key
}

TEST_F(ReceptionKey, TheAutoresponderIsSetReadAndRefused) {
    put("TestMode", Variant::boolean(true));
    const int from = scriptRequests();
    EXPECT_TRUE(key_->SetAutoResponder(QStringLiteral("Grazie, a presto")));
    // CMD=17 carries no test marker even though TestMode is on.
    EXPECT_EQ(bodiesSince(from), QStringList{QStringLiteral("CMD=17") + credentials() + keyParam() +
                                             QStringLiteral("&AUTORESPONDER=") +
                                             e(QStringLiteral("Grazie, a presto")) + serialParam()});
    EXPECT_EQ(
        key_->invoke(QStringLiteral("TextAutoResponder"), automation::InvokeKind::PropertyGet).toString(),
        QStringLiteral("Grazie, a presto"));
    // The property returns the text kept from the accepted change; reading it makes no request.
    EXPECT_EQ(scriptRequests(), from + 1);

    // The gateway refuses a text equal to the one already set, and the key keeps what it had.
    const auto refused = raised([&] { key_->SetAutoResponder(QStringLiteral("Grazie, a presto")); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->number(), ORVANTA_ERROR_AUTORESPONDER);
    EXPECT_EQ(key_->textAutoResponder(), QStringLiteral("Grazie, a presto"));

    // This changes the text behind the key's back; the key learns of it through Update.
    ASSERT_TRUE(sim_.control("autoresponder", {{"key", "PIZZA"}, {"text", "Chiuso per ferie"}}));
    EXPECT_TRUE(key_->Update());
    EXPECT_EQ(key_->textAutoResponder(), QStringLiteral("Chiuso per ferie"));

    // The download carries the test marker while TestMode is on.
    const int download = scriptRequests();
    EXPECT_TRUE(key_->GetIncomingMessages());
    EXPECT_EQ(bodiesSince(download).value(0), QStringLiteral("CMD=4") + credentials() + serialParam() +
                                                  keyParam() + QStringLiteral("&TEST=1"));
}

namespace {

class FillKeys : public GatewayTest {
protected:
    // Two keys are needed to check their order and that each one is refreshed separately.
    FillKeys()
        : GatewayTest({QStringLiteral("--key"), QStringLiteral("PIZZA"), QStringLiteral("--key"),
                       QStringLiteral("SUSHI")}) {}
    // Replaces the account record the simulator returns. It has tab-separated fields, the eighth
    // being the key list, and must be set before the call that fetches it.
    void setInfo(const QString& info) {
        ASSERT_TRUE(
            sim_.control("account-info", {{"user", kUser.toStdString()}, {"info", info.toStdString()}}));
    }
    // Read anew from the state at each use, because filling and creating a control change which
    // collection is there.
    std::shared_ptr<QuorReceptionKeys> keys() { return state().receptionKeys; }
    // Takes the host's path through the control. The collection must already exist, as the result
    // of the first get is dereferenced; an unknown key gives null.
    std::shared_ptr<automation::DispatchObject> keyNamed(const char* text) {
        return get("ReceptionKeys")
            .toObject()
            ->invoke(QStringLiteral("ItemReceptionKey"), automation::InvokeKind::PropertyGet,
                     {Variant::string(QString::fromLatin1(text))})
            .toObject();
    }
};

} // namespace

TEST_F(FillKeys, TheAccountsKeysComeRefreshed) {
    ASSERT_TRUE(
        sim_.postMessage(QStringLiteral("SUSHI"), QStringLiteral("+393331112222"), QStringLiteral("x")));
    ASSERT_TRUE(sim_.control("autoresponder", {{"key", "PIZZA"}, {"text", "Aperti dalle 19"}}));
    EXPECT_EQ(get("ReceptionKeys").toObject(), nullptr);
    // Besides listing the keys this refreshes each one, so the text and the count set above are
    // there without a separate Update.
    EXPECT_TRUE(call("FillReceptionKeys").toBool());
    ASSERT_NE(keys(), nullptr);
    EXPECT_EQ(get("ReceptionKeys")
                  .toObject()
                  ->invoke(QStringLiteral("Count"), automation::InvokeKind::PropertyGet)
                  .toLong(),
              2);
    auto pizza = keyNamed("PIZZA");
    ASSERT_NE(pizza, nullptr);
    EXPECT_EQ(
        pizza->invoke(QStringLiteral("TextAutoResponder"), automation::InvokeKind::PropertyGet).toString(),
        QStringLiteral("Aperti dalle 19"));
    auto sushi = keys()->keys().at(2);
    EXPECT_EQ(sushi->keyReceived(), QStringLiteral("SUSHI"));
    EXPECT_EQ(sushi->messageFromRecive(), 1);
    // Keys are matched with regard to letter case.
    EXPECT_EQ(keyNamed("pizza"), nullptr);
    // An index past the end gives null, not an error.
    EXPECT_EQ(get("ReceptionKeys")
                  .toObject()
                  ->invoke(QStringLiteral("Item"), automation::InvokeKind::PropertyGet, {Variant::integer(3)})
                  .toObject(),
              nullptr);
}

TEST_F(FillKeys, TheKeyListIsCutRepeatsDroppedAndFailingKeysKept) {
    // The trailing comma is cut from the stored list text, which keeps the repeated PIZZA, while
    // the collection holds it once. GHOST is unknown to the simulator: its refresh fails, but the
    // key itself stays, giving two keys in all.
    setInfo(QStringLiteral("mario\tS\t0\t0\tS\t0\tS\tPIZZA,GHOST,PIZZA,"));
    EXPECT_TRUE(call("FillReceptionKeys").toBool());
    ASSERT_EQ(keys()->keys().size(), 2);
    EXPECT_EQ(state().receptionKeyList, QStringLiteral("PIZZA,GHOST,PIZZA"));
    auto ghost = keys()->key(QStringLiteral("GHOST"));
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->textAutoResponder(), QString()); // the gateway refused it; ignored
    EXPECT_EQ(keys()->keys().at(1)->keyReceived(), QStringLiteral("PIZZA"));
}

TEST_F(FillKeys, NoKeysGiveAnEmptyCollection) {
    setInfo(QStringLiteral("mario\tS\t0\t0\tS\t0\tS\tNULL"));
    EXPECT_TRUE(call("FillReceptionKeys").toBool());
    // NULL in the key field leaves a collection with no keys, which a host can tell from the null
    // seen before any filling.
    ASSERT_NE(get("ReceptionKeys").toObject(), nullptr);
    EXPECT_EQ(keys()->keys().size(), 0);
}

TEST_F(FillKeys, CredentialsAndAccountFailuresLeaveTheCollection) {
    ASSERT_TRUE(call("FillReceptionKeys").toBool());
    const auto before = keys();
    // An empty password is refused before any request, and the collection filled earlier remains
    // the very same object.
    put("Password", Variant::string(QString()));
    const int from = scriptRequests();
    const auto missing = raised([&] { call("FillReceptionKeys"); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->number(), ORVANTA_ERROR_AUTHENTICATION);
    EXPECT_EQ(scriptRequests(), from);
    EXPECT_EQ(keys(), before);

    // A new instance forgets the account information: the fetch fails now.
    ctl_ = OrvantaActiveX::create();
    // The new instance needs its settings and credentials again; otherwise the call would stop at
    // the missing credentials and never reach the fetch.
    put("AutomaticProxy", Variant::boolean(false));
    put("UserName", Variant::string(kUser));
    put("Password", Variant::string(kPassword));
    // CMD=7 is the request that fetches the account information, and 99 is read as an
    // authentication error.
    sim_.fault({{"cmd", "7"}, {"count", "1"}, {"reply", "99"}});
    const auto refused = raised([&] { call("FillReceptionKeys"); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->number(), ORVANTA_ERROR_AUTHENTICATION);
    // The new instance started without a collection, and a failed filling does not create one.
    EXPECT_EQ(get("ReceptionKeys").toObject(), nullptr);
}

// The reply cap is reckoned from the widest order line a full query can
// bring: a send group of 3,000 recipients with every field at its widest.
// Here such a line goes through the real reply, and a full list of them must
// still leave the cap a quarter to spare.
TEST_F(DeliveryReports, TheWidestOrderLineIsReadAndAFullListOfThemFitsTheReplyCap) {
    const QString id = QStringLiteral("41000012345678901234"); // 20 characters
    EXPECT_TRUE(list_->AddMessage(id));
    QStringList items;
    // Twelve digits after +39 give numbers of 15 characters, all different. Each item is 42
    // characters, so the line has 20 + 1 + 3000 * 42 + 2999 = 129020.
    for (int i = 0; i < 3000; ++i)
        items.append(QStringLiteral("2026-12-31,23:59:59,+39%1,-3,999").arg(100000000000 + i));
    const QString line = id + u'\t' + items.join(u';');
    ASSERT_TRUE(sim_.fault({{"reply", ("01 " + line).toStdString()}, {"count", "1"}}));
    EXPECT_TRUE(list_->GetStatusNotify());
    // All 3000 items arrive as reports, so nothing was cut or taken for a repeat; the last number
    // is then checked by itself.
    EXPECT_EQ(list_->order(id)->reports().size(), 3000);
    EXPECT_EQ(reportState(id, "+39100000002999"), ORVANTA_STATE_RESPINTO);

    // Lines are parted by CR LF.
    const qsizetype fullList = 16 + 3 + QuorNotifiedMessages::kMaxListToNotify * (line.size() + 2) + 20;
    // The factor 5 / 4 asks for a cap at least a quarter above the full list. Widening a field or
    // raising the list limit makes this fail until the cap follows.
    EXPECT_GE(frmWebBrowser::kMaxReplyBytes, fullList * 5 / 4) << fullList;
}
