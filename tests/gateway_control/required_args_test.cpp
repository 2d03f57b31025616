// A member called without an argument its type library marks as required
// raises "argument not optional" (449) before it does anything.

#include "gateway_control/quor_notified_messages.h"
#include "gateway_control/quor_notified_order_id.h"
#include "gateway_control/quor_received_messages.h"
#include "gateway_control/quor_reception_key.h"
#include "gateway_control/quor_reception_keys.h"
#include "gateway_control/quor_send_messages.h"
#include "gateway_control/quor_send_order_id.h"
#include "platform/automation/type_info.h"
#include "tests/gateway_control/gateway_fixture.h"

#include <map>
#include <set>

using namespace gateway_test;
using automation::InvokeKind;
using automation::Variant;

namespace {

class RequiredArguments : public GatewayTest {};

// Driven by the type information: a member that declares required arguments is called with too few
// and must raise the error, with no request sent and no list entry added. Comparing with a fixed
// table in both directions catches a wrong count, a new member absent from the table and a listed
// member that lost its requirement.
TEST_F(RequiredArguments, EveryMemberRefusesAMissingRequiredArgumentAndSendsNothing) {
    const std::shared_ptr<automation::DispatchObject> objects[] = {
        ctl_,
        orvanta::Start::state().messagesToSend,
        orvanta::QuorSendOrderID::create(),
        orvanta::Start::state().messagesToNotify,
        orvanta::QuorNotifiedOrderID::create(),
        orvanta::QuorReceptionKeys::create(),
        orvanta::QuorReceptionKey::create(),
        orvanta::QuorReceivedMessages::create(),
    };
    // class.member -> how many leading arguments it cannot do without.
    const std::map<QString, int> expected = {
        {QStringLiteral("OrvantaActiveX.DelMessage"), 1},
        {QStringLiteral("QuorSendMessages.Item"), 1},
        {QStringLiteral("QuorSendMessages.RemoveMessage"), 1},
        {QStringLiteral("QuorSendMessages.AddGroupMessage"), 3},
        {QStringLiteral("QuorSendMessages.AddMessage"), 3},
        {QStringLiteral("QuorSendOrderID.Item"), 1},
        {QStringLiteral("QuorNotifiedMessages.ItemOrderID"), 1},
        {QStringLiteral("QuorNotifiedMessages.Item"), 1},
        {QStringLiteral("QuorNotifiedMessages.AddMessage"), 1},
        {QStringLiteral("QuorNotifiedMessages.RemoveMessage"), 1},
        {QStringLiteral("QuorNotifiedOrderID.ItemPhone"), 1},
        {QStringLiteral("QuorNotifiedOrderID.Item"), 1},
        {QStringLiteral("QuorReceptionKeys.ItemReceptionKey"), 1},
        {QStringLiteral("QuorReceptionKeys.Item"), 1},
        {QStringLiteral("QuorReceptionKey.SetAutoResponder"), 1},
        {QStringLiteral("QuorReceivedMessages.Item"), 1},
    };

    std::set<QString> seen;
    for (const auto& object : objects) {
        const automation::TypeInfo& info = object->typeInfo();
        for (const automation::MemberInfo& m : info.members) {
            // Skipped members are not invoked at all, so the loop never sets off a call that has
            // all it needs and would really run.
            if (m.requiredArgs == 0)
                continue;
            const QString name = info.className + u'.' + m.name;
            SCOPED_TRACE(name.toStdString());
            seen.insert(name);
            // An unlisted member gives 0 here, which cannot equal its nonzero count, so it fails
            // under its own name instead of making at() throw.
            EXPECT_EQ(m.requiredArgs, expected.count(name) ? expected.at(name) : 0);
            // Each required argument left out in turn: absent at the end, or
            // Empty (an omitted argument) before the ones given.
            for (int given = 0; given < m.requiredArgs; ++given) {
                // For a member that needs 3, given = 1 first passes {"1"} and then {"1", Empty,
                // "1"}. The second list is long enough, so counting arguments is not sufficient:
                // the value in each required place has to be looked at.
                automation::Args args(given, Variant::string(QStringLiteral("1")));
                // Taking the kind from the type information lets property reads and methods share
                // this loop.
                const auto absent = raised([&] { object->invoke(m.dispid, m.kind, args); });
                // Has to stop the test, because the next lines read through the result.
                ASSERT_TRUE(absent);
                EXPECT_EQ(absent->number(), automation::ErrArgNotOptional);
                EXPECT_EQ(absent->source(), QStringLiteral("Orvanta"));
                args.append(Variant());
                args.append(Variant::string(QStringLiteral("1")));
                const auto empty = raised([&] { object->invoke(m.dispid, m.kind, args); });
                ASSERT_TRUE(empty);
                EXPECT_EQ(empty->number(), automation::ErrArgNotOptional);
            }
        }
    }
    std::set<QString> all;
    for (const auto& [name, count] : expected)
        all.insert(name);
    // A listed member whose count fell to 0 is skipped by the loop above; this comparison is what
    // notices it.
    EXPECT_EQ(seen, all);
    EXPECT_EQ(scriptRequests(), 0);
    // AddMessage and AddGroupMessage were tried with all but their last required argument too, and
    // even those attempts must leave the queue empty.
    EXPECT_EQ(
        get("MessagesToSend").toObject()->invoke(QStringLiteral("Count"), InvokeKind::PropertyGet).toLong(),
        0);
    EXPECT_EQ(orvanta::Start::state()
                  .messagesToNotify->invoke(QStringLiteral("Count"), InvokeKind::PropertyGet)
                  .toLong(),
              0);
}

TEST_F(RequiredArguments, OptionalArgumentsKeepTheirDefaults) {
    // DelMessage without a number asks for the whole order (which the
    // gateway does not know: the answer does not matter here).
    raised([&] { call("DelMessage", {Variant::string(QStringLiteral("4100001"))}); });
    const QStringList bodies = sim_.requestBodies();
    // Stops on a mismatch, since bodies[0] is read next and would be out of range in an empty
    // list.
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_TRUE(bodies[0].startsWith(QStringLiteral("CMD=9&")));
    // AddMessage without a date sends at once; AddMessage of the report list
    // without a number asks for every number of the order.
    auto& queue = *orvanta::Start::state().messagesToSend;
    EXPECT_TRUE(queue
                    .invoke(QStringLiteral("AddMessage"), InvokeKind::Method,
                            {Variant::string(QStringLiteral("+393331234567")),
                             Variant::string(QStringLiteral("x")), Variant::string(QStringLiteral("Mario"))})
                    .toBool());
    // Item counts from 1, so this fetches the message just added.
    const auto message =
        queue.invoke(QStringLiteral("Item"), InvokeKind::PropertyGet, {Variant::integer(1)}).toObject();
    ASSERT_TRUE(message);
    // An omitted date must end up as a valid immediate one: a date error or an incomplete message
    // would show as another status.
    EXPECT_EQ(message->invoke(QStringLiteral("Status"), InvokeKind::PropertyGet).toLong(),
              orvanta::ORVANTA_MESSAGESEND_TOSEND);
    // Only the order identifier is passed; true shows that leaving out the number is not treated
    // as a failure.
    auto& list = *orvanta::Start::state().messagesToNotify;
    EXPECT_TRUE(
        list.invoke(QStringLiteral("AddMessage"), InvokeKind::Method, {Variant::string(QStringLiteral("7"))})
            .toBool());
}

} // namespace
