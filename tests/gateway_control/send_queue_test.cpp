/*
 * Drives the send queue through named calls, the way an automation client would, and checks how
 * messages are counted, grouped, marked as duplicates, withdrawn and cleared. The fixture makes a
 * new queue for each test; a test fills it, then reads the outcome from the queue's counters and
 * from the status and group number of the message objects. Messages are numbered from 1 and groups
 * from 0. A refused call shows as a raised error number, and some tests also read it back from
 * Start::state(), which lives outside the queue.
 */
#include "gateway_control/quor_send_message.h"
#include "gateway_control/quor_send_messages.h"
#include "gateway_control/start.h"
#include "platform/automation/automation_error.h"
#include "platform/automation/enumerator.h"
#include "tests/support/error_of.h"

#include <QHash>

#include <gtest/gtest.h>

#include <algorithm>

using namespace orvanta;
using automation::AutomationError;
using automation::InvokeKind;
using automation::Variant;

namespace {

const QString kText = QStringLiteral("Riunione alle 10");
const QString kSender = QStringLiteral("Studio");
// The three numbers differ, so adding them in turn makes no duplicate; a test that wants one adds
// the same constant twice.
const QString kA = QStringLiteral("+393331111111");
const QString kB = QStringLiteral("+393332222222");
const QString kC = QStringLiteral("+393333333333");

// The named calls go through invoke(), so argument conversion and raised errors are tested along
// with the queue. at() goes round that path and returns the message object itself, for checks on
// its status and group.
class Queue : public ::testing::Test {
protected:
    Variant call(const char* name, automation::Args args = {}) {
        return q_->invoke(QString::fromLatin1(name), InvokeKind::Method, args);
    }
    Variant get(const char* name, automation::Args args = {}) {
        return q_->invoke(QString::fromLatin1(name), InvokeKind::PropertyGet, args);
    }
    void put(const char* name, const Variant& v) {
        q_->invoke(QString::fromLatin1(name), InvokeKind::PropertyPut, {v});
    }
    // An empty when means that no date was given, which the group key records as NOW. A refusal
    // that raises an error passes straight through to the test, so false here is the queue's own
    // answer.
    bool add(const QString& phone, const QString& text = kText, const QString& sender = kSender,
             const Variant& when = Variant()) {
        return call("AddMessage",
                    {Variant::string(phone), Variant::string(text), Variant::string(sender), when})
            .toBool();
    }
    std::shared_ptr<QuorSendMessage> at(int i) { return q_->messageAt(i); }
    int counter(const char* name) { return get(name).toLong(); }
    static Variant list(std::initializer_list<Variant> items) {
        return Variant::collection(std::make_shared<QList<Variant>>(items));
    }

    std::shared_ptr<QuorSendMessages> q_ = QuorSendMessages::create();
};

using test_support::errorNumberOf;

} // namespace

TEST_F(Queue, EmptyQueueCountsAndEnumeratesNothing) {
    EXPECT_EQ(get("Count").toLong(), 0);
    // The kind is checked beside the value because toLong() says nothing about how the number was
    // held.
    EXPECT_EQ(get("Count").kind(), Variant::Kind::Integer);
    EXPECT_EQ(get("Item", {Variant::integer(1)}).toObject(), nullptr);
    auto e = std::dynamic_pointer_cast<automation::Enumerator>(get("NewEnum").toObject());
    Variant v;
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->next(v));
    EXPECT_EQ(get("MaxListToSend").toLong(), 3000);
    EXPECT_FALSE(get("AutoSend").toBool());
}

TEST_F(Queue, ItemAndEnumerationFollowTheOrderAdded) {
    ASSERT_TRUE(add(kA));
    ASSERT_TRUE(add(kB));
    // Item must return the very object the queue holds. A position past the end, or a key that is
    // no number, gives a null object instead of an error.
    EXPECT_EQ(get("Item", {Variant::integer(2)}).toObject(), at(2));
    EXPECT_EQ(at(2)->PhoneGsm(), kB);
    EXPECT_EQ(get("Item", {Variant::integer(3)}).toObject(), nullptr);
    EXPECT_EQ(get("Item", {Variant::string(QStringLiteral("zz"))}).toObject(), nullptr);
    auto e = std::dynamic_pointer_cast<automation::Enumerator>(get("NewEnum").toObject());
    Variant v;
    QStringList phones;
    while (e->next(v))
        phones.append(std::dynamic_pointer_cast<QuorSendMessage>(v.toObject())->PhoneGsm());
    EXPECT_EQ(phones, (QStringList{kA, kB}));
}

// The key is sender, text and date, without the phone number. The first two messages share it and
// form group 0; another sender opens group 1, another date group 2 and another text group 3. The
// second use of kA is therefore no duplicate, and all five wait to be sent.
TEST_F(Queue, GroupsShareSenderTextAndDate) {
    const Variant later = Variant::date(QDateTime(QDate(2030, 1, 2), QTime(8, 0)));
    add(kA);
    add(kB);
    add(kC, kText, QStringLiteral("Altro"));
    add(kC, kText, kSender, later);
    add(kA, QStringLiteral("Altro testo"));
    EXPECT_EQ(at(1)->GroupNumber(), 0);
    EXPECT_EQ(at(2)->GroupNumber(), 0);
    EXPECT_EQ(at(3)->GroupNumber(), 1);
    EXPECT_EQ(at(4)->GroupNumber(), 2);
    EXPECT_EQ(at(5)->GroupNumber(), 3);
    EXPECT_EQ(at(2)->GroupKey(), kSender + kText + QStringLiteral("NOW"));
    EXPECT_EQ(at(2)->ListIndex(), 2);
    EXPECT_EQ(counter("CountMessageToSend"), 5);
    EXPECT_EQ(counter("CountMessageError"), 0);
}

TEST_F(Queue, DuplicatesAndWithdrawal) {
    add(kA);
    add(kA);
    // Both messages have the same number and key, so the second joins group 0 but is held back as
    // a duplicate.
    EXPECT_EQ(at(1)->Status(), ORVANTA_MESSAGESEND_TOSEND);
    EXPECT_EQ(at(2)->Status(), ORVANTA_MESSAGESEND_ERRDOUBLE);
    EXPECT_EQ(at(2)->GroupNumber(), 0);
    EXPECT_EQ(counter("CountMessageError"), 1);
    EXPECT_TRUE(call("RemoveMessage", {Variant::object(at(1))}).toBool());
    EXPECT_EQ(at(1)->Status(), ORVANTA_MESSAGESEND_CANCELLED);
    EXPECT_EQ(at(2)->Status(), ORVANTA_MESSAGESEND_TOSEND);
    EXPECT_EQ(counter("CountMessageToSend"), 1);
    // The total stays at 1 although its cause has changed: the woken duplicate no longer counts as
    // an error, but the cancelled message now does. Count stays at 2 because a withdrawn message
    // keeps its place.
    EXPECT_EQ(counter("CountMessageError"), 1);
    EXPECT_EQ(get("Count").toLong(), 2);
    // A cancelled message makes no later message a duplicate.
    call("RemoveMessage", {Variant::object(at(2))});
    add(kA);
    EXPECT_EQ(at(3)->Status(), ORVANTA_MESSAGESEND_TOSEND);
    // Nothing to withdraw.
    EXPECT_FALSE(call("RemoveMessage", {Variant::object(nullptr)}).toBool());
    // An argument that holds no message gives false, while a missing argument raises an error.
    EXPECT_FALSE(call("RemoveMessage", {Variant::string(QStringLiteral("x"))}).toBool());
    EXPECT_EQ(errorNumberOf([&] { call("RemoveMessage"); }), automation::ErrArgNotOptional);
}

// Many groups filled in turns, with duplicates and withdrawals between the
// additions, against the rule written plainly: a message joins the first
// group of its sender, text and date, and is a duplicate while its group
// holds its number not withdrawn; withdrawing a message to send wakes the
// first duplicate of its number in its group.
TEST_F(Queue, GroupsAndDuplicatesFollowTheRuleAcrossManyGroups) {
    // Indexes start at 0 here and at 1 in the queue, hence the + 1 in the calls to at().
    struct Model {
        QString text, phone;
        int group, status;
    };
    QList<Model> model;
    QHash<QString, int> groupOf;
    const QString phones[] = {kA, kB, kC, QStringLiteral("+393334444444")};
    // The text repeats every 5 steps and the number every 4, so each pair returns after 20 steps.
    // Step 8 withdraws the message of step 0, so step 20 is no duplicate; step 21 repeats step 1,
    // which still stands, and is one.
    for (int i = 0; i < 240; ++i) {
        if (i % 9 == 8) {
            const int victim = (i * 5) % model.size();
            call("RemoveMessage", {Variant::object(at(victim + 1))});
            Model& m = model[victim];
            // The old status has to be read before it is overwritten: only withdrawing a message
            // that waited to be sent wakes a duplicate. Withdrawing a duplicate, or the same
            // message again, wakes none.
            const int noted = m.status;
            m.status = ORVANTA_MESSAGESEND_CANCELLED;
            const auto members =
                std::count_if(model.begin(), model.end(), [&](const Model& o) { return o.group == m.group; });
            if (members > 1 && noted == ORVANTA_MESSAGESEND_TOSEND)
                for (Model& o : model)
                    if (o.group == m.group && o.phone == m.phone &&
                        o.status == ORVANTA_MESSAGESEND_ERRDOUBLE) {
                        o.status = ORVANTA_MESSAGESEND_TOSEND;
                        // One duplicate is enough. Waking more would leave the same number waiting
                        // twice in one group.
                        break;
                    }
            continue;
        }
        const QString text = QStringLiteral("Testo %1").arg((i * 7) % 5);
        const QString phone = phones[(i * 3) % 4];
        ASSERT_TRUE(add(phone, text));
        // A new text takes the next free number, so groups are numbered in the order they first
        // appear: Testo 0 is group 0 and Testo 2, added second, is group 1.
        const int group = groupOf.contains(text) ? groupOf[text] : int(groupOf.size());
        groupOf.insert(text, group);
        const bool duplicate = std::any_of(model.begin(), model.end(), [&](const Model& o) {
            return o.group == group && o.phone == phone && o.status != ORVANTA_MESSAGESEND_CANCELLED;
        });
        model.append(
            {text, phone, group, duplicate ? ORVANTA_MESSAGESEND_ERRDOUBLE : ORVANTA_MESSAGESEND_TOSEND});
    }
    // Stops the test if the sizes differ, so that the loop below reads no position the queue
    // lacks.
    ASSERT_EQ(get("Count").toLong(), model.size());
    for (int i = 0; i < model.size(); ++i) {
        EXPECT_EQ(at(i + 1)->GroupNumber(), model[i].group) << i;
        EXPECT_EQ(at(i + 1)->Status(), model[i].status) << i;
    }
}

TEST_F(Queue, WithdrawingAMessageOfAnEarlierFillingLeavesTheQueueAlone) {
    add(kA);
    // The old message had position 1 and group 0, just like the first message of the new filling.
    // Finding it by those numbers instead of by identity would wake the new duplicate by mistake.
    auto old = at(1);
    call("Clear");
    add(kA);
    add(kA);
    ASSERT_EQ(at(2)->Status(), ORVANTA_MESSAGESEND_ERRDOUBLE);
    EXPECT_TRUE(call("RemoveMessage", {Variant::object(old)}).toBool());
    EXPECT_EQ(old->Status(), ORVANTA_MESSAGESEND_CANCELLED);
    EXPECT_EQ(at(1)->Status(), ORVANTA_MESSAGESEND_TOSEND);
    EXPECT_EQ(at(2)->Status(), ORVANTA_MESSAGESEND_ERRDOUBLE);
}

TEST_F(Queue, RejectedInputIsQueuedAndCounted) {
    add(kA, kText, QStringLiteral("X"));
    add(QStringLiteral("123"));
    // The day is the zero day of automation dates, so this value holds a time of day and no real
    // date, and the message is marked as a date error.
    add(kB, kText, kSender, Variant::date(QDateTime(QDate(1899, 12, 30), QTime(9, 30))));
    EXPECT_EQ(at(1)->Status(), ORVANTA_MESSAGESEND_ERRSENDER);
    EXPECT_EQ(at(2)->Status(), ORVANTA_MESSAGESEND_ERRPHONEGSM);
    EXPECT_EQ(at(3)->Status(), ORVANTA_MESSAGESEND_ERRDATETIME);
    EXPECT_EQ(counter("CountMessageError"), 3);
    EXPECT_EQ(counter("CountMessageToSend"), 0);
    EXPECT_EQ(get("Count").toLong(), 3);
    // A rejected message still joins the group of its key, and is no duplicate.
    add(QStringLiteral("123"));
    EXPECT_EQ(at(4)->GroupNumber(), at(2)->GroupNumber());
    // The phone error wins over the duplicate status, even though the same bad number is already
    // in the group.
    EXPECT_EQ(at(4)->Status(), ORVANTA_MESSAGESEND_ERRPHONEGSM);
}

TEST_F(Queue, GroupMessageJoinsOneGroup) {
    EXPECT_TRUE(
        call("AddGroupMessage", {list({Variant::string(kA), Variant::string(kB), Variant::string(kA)}),
                                 Variant::string(kText), Variant::string(kSender)})
            .toBool());
    EXPECT_EQ(at(1)->Status(), ORVANTA_MESSAGESEND_TOSEND);
    EXPECT_EQ(at(2)->Status(), ORVANTA_MESSAGESEND_TOSEND);
    EXPECT_EQ(at(3)->Status(), ORVANTA_MESSAGESEND_ERRDOUBLE);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(at(i)->GroupNumber(), 0);
    EXPECT_EQ(counter("CountMessageToSend"), 2);
    EXPECT_EQ(counter("CountMessageError"), 1);
    // Elements of any kind that reads as text; a bad one is counted as an error.
    call("AddGroupMessage",
         {list({Variant::fromDouble(393334444444.0), Variant::string(QStringLiteral("1"))}),
          Variant::string(QStringLiteral("Altro")), Variant::string(kSender)});
    // A number given as a double is read as whole digits and gets its leading plus sign.
    EXPECT_EQ(at(4)->PhoneGsm(), QStringLiteral("+393334444444"));
    EXPECT_EQ(at(5)->Status(), ORVANTA_MESSAGESEND_ERRPHONEGSM);
    EXPECT_EQ(at(5)->GroupNumber(), 1);
    // One error is the repeated kA of the first call, the other the too short number of the
    // second.
    EXPECT_EQ(counter("CountMessageError"), 2);
}

// An empty list raises 9 and a plain string in place of a list raises 13. Both are refused before
// anything is queued.
TEST_F(Queue, GroupMessageArgumentErrors) {
    EXPECT_EQ(errorNumberOf([&] {
                  call("AddGroupMessage", {list({}), Variant::string(kText), Variant::string(kSender)});
              }),
              9);
    EXPECT_EQ(
        errorNumberOf([&] {
            call("AddGroupMessage", {Variant::string(kA), Variant::string(kText), Variant::string(kSender)});
        }),
        13);
    EXPECT_EQ(Start::state().errCode, 13);
    EXPECT_EQ(get("Count").toLong(), 0);
}

TEST_F(Queue, FullQueueRefusesWithoutAutoSend) {
    put("MaxListToSend", Variant::integer(2));
    add(kA, kText, QStringLiteral("X")); // rejected, still counts against the capacity
    add(kB);
    call("RemoveMessage", {Variant::object(at(2))});
    // The two places are held by a rejected and a withdrawn message. Nothing waits to be sent, yet
    // the queue is full, because capacity goes by Count and not by status.
    EXPECT_EQ(errorNumberOf([&] { add(kC); }), ORVANTA_ERROR_MAXQUEUE);
    EXPECT_EQ(Start::state().errCode, ORVANTA_ERROR_MAXQUEUE);
    EXPECT_EQ(Start::state().errDescription, QStringLiteral("SMS gateway: too many messages in queue"));
    EXPECT_EQ(get("Count").toLong(), 2);
    // An addition that succeeds clears the error state.
    call("Clear");
    // Clear resets the error state by itself; no addition comes between.
    EXPECT_EQ(Start::state().errCode, 0);
}

// With AutoSend on, a full queue tries to send to make room. Here nothing can be sent, so the
// addition returns false without raising an error and the queue keeps its one message until Clear.
TEST_F(Queue, FullQueueOfRejectedMessagesWithAutoSendReturnsFalse) {
    put("MaxListToSend", Variant::integer(1));
    put("AutoSend", Variant::boolean(true));
    add(QStringLiteral("1"));
    EXPECT_FALSE(add(kA));
    EXPECT_FALSE(add(kB));
    EXPECT_EQ(get("Count").toLong(), 1);
    call("Clear");
    EXPECT_TRUE(add(kA));
}

TEST_F(Queue, CapacityBoundsAndReset) {
    add(kA);
    add(kA);
    put("MaxListToSend", Variant::integer(10));
    // Setting the capacity also empties the queue and its counters, so it has to be set before
    // messages are added.
    EXPECT_EQ(get("Count").toLong(), 0);
    EXPECT_EQ(counter("CountMessageError"), 0);
    EXPECT_EQ(counter("CountMessageToSend"), 0);
    EXPECT_EQ(get("MaxListToSend").toLong(), 10);
    add(kA);
    // The limits are 1 and 3000. A refused value must leave both the old capacity and the queued
    // message in place, unlike an accepted one.
    for (int bad : {0, 3001, -1}) {
        EXPECT_EQ(errorNumberOf([&] { put("MaxListToSend", Variant::fromLong(bad)); }),
                  ORVANTA_ERROR_MAXQUEUE)
            << bad;
        EXPECT_EQ(get("MaxListToSend").toLong(), 10);
        EXPECT_EQ(get("Count").toLong(), 1);
    }
    // A value this large raises 6 and not the queue's own error, as 3001 does.
    EXPECT_EQ(errorNumberOf([&] { put("MaxListToSend", Variant::fromLong(100000)); }), 6);
    put("MaxListToSend", Variant::integer(3000));
    EXPECT_EQ(get("MaxListToSend").toLong(), 3000);
    // AutoSend ignores what it cannot read.
    put("AutoSend", Variant::boolean(true));
    put("AutoSend", Variant::object(nullptr));
    EXPECT_TRUE(get("AutoSend").toBool());
}

// Only the contents go: the capacity and AutoSend stay, while positions and group numbers start
// again from 1 and 0.
TEST_F(Queue, ClearKeepsSettings) {
    put("MaxListToSend", Variant::integer(5));
    put("AutoSend", Variant::boolean(true));
    add(kA);
    call("Clear");
    EXPECT_EQ(get("Count").toLong(), 0);
    EXPECT_EQ(get("MaxListToSend").toLong(), 5);
    EXPECT_TRUE(get("AutoSend").toBool());
    add(kB);
    EXPECT_EQ(at(1)->GroupNumber(), 0);
    EXPECT_EQ(at(1)->ListIndex(), 1);
}

TEST_F(Queue, BadArgumentsNeverCrash) {
    EXPECT_EQ(
        errorNumberOf([&] {
            call("AddMessage", {Variant::object(nullptr), Variant::string(kText), Variant::string(kSender)});
        }),
        13);
    EXPECT_EQ(errorNumberOf([&] {
                  call("AddMessage", {Variant::string(kA), Variant::string(kText), Variant::string(kSender),
                                      Variant::string(QStringLiteral("domani"))});
              }),
              13);
    EXPECT_EQ(get("Count").toLong(), 0);
    // A lone high surrogate is half of a character, so this is long text with no valid character
    // in it. The message is still queued, and its text ends up empty.
    const QString huge(100000, QChar(0xD800));
    EXPECT_TRUE(add(huge, huge, huge));
    EXPECT_EQ(at(1)->Text(), QString());
}
