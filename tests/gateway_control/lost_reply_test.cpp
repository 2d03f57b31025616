// Every command against a gateway that reads the request and closes a kept
// connection without answering: the only exchanges are the control's own
// (three 500 ms apart, one for a send and in raw mode), never a resend of
// the HTTP library's.

#include "gateway_control/quor_notified_messages.h"
#include "gateway_control/quor_reception_key.h"
#include "gateway_control/quor_send_messages.h"
#include "gateway_control/type_library.h"
#include "tests/gateway_control/gateway_fixture.h"

#include <QJsonArray>

#include <functional>

using namespace gateway_test;
using automation::InvokeKind;
using automation::Variant;

namespace {

// One row of the parameter table. cmd chooses both the request the simulator drops and the
// requests counted in its log, so a row can run a member that sends several commands and watch
// just one of them.
struct Command {
    const char* member;
    int cmd; // -1: the connection test's empty request
    int exchanges;
    std::function<void(automation::DispatchObject& control)> call;
};

void invokeOn(automation::DispatchObject& o, const char* name, InvokeKind kind,
              const automation::Args& a = {}) {
    o.invoke(QString::fromLatin1(name), kind, a);
}

// GoogleTest finds this by argument-dependent lookup and prints the member name with a failing
// parameter instead of the raw bytes of the struct.
void PrintTo(const Command& c, std::ostream* os) {
    *os << c.member;
}

std::shared_ptr<orvanta::QuorReceptionKey> pizzaKey() {
    auto key = orvanta::QuorReceptionKey::create();
    key->SetKeyReceived(QStringLiteral("PIZZA"));
    return key;
}

// GetIncomingMessages and Update stand twice because each sends more than one command. The rows
// for 4 and 5 make the same call but drop a different request of it: with 5, the download is
// answered first and only its confirmation is lost.
const Command kCommands[] = {
    {"GetCredit", 2, 3, [](auto& c) { invokeOn(c, "GetCredit", InvokeKind::Method); }},
    {"DelMessage", 9, 3,
     [](auto& c) {
         invokeOn(c, "DelMessage", InvokeKind::Method, {Variant::string(QStringLiteral("4100001"))});
     }},
    {"NotifyServer", 7, 3, [](auto& c) { invokeOn(c, "NotifyServer", InvokeKind::PropertyGet); }},
    {"GetStatusNotify", 15, 3,
     [](auto&) {
         // GetStatusNotify sends nothing when no order is left to verify, so one is listed first.
         auto& list = *orvanta::Start::state().messagesToNotify;
         invokeOn(list, "AddMessage", InvokeKind::Method, {Variant::string(QStringLiteral("4100001"))});
         invokeOn(list, "GetStatusNotify", InvokeKind::Method);
     }},
    {"SendMessage", 14, 1,
     [](auto&) {
         auto& queue = *orvanta::Start::state().messagesToSend;
         invokeOn(queue, "AddMessage", InvokeKind::Method,
                  {Variant::string(QStringLiteral("+393331234567")), Variant::string(QStringLiteral("ciao")),
                   Variant::string(QStringLiteral("Mario"))});
         invokeOn(queue, "SendMessage", InvokeKind::Method);
     }},
    {"GetIncomingMessages", 4, 3, [](auto&) { pizzaKey()->GetIncomingMessages(); }},
    {"GetIncomingMessages confirmation", 5, 3, [](auto&) { pizzaKey()->GetIncomingMessages(); }},
    {"Update autoresponder", 16, 3, [](auto&) { pizzaKey()->Update(); }},
    {"Update count", 6, 3, [](auto&) { pizzaKey()->Update(); }},
    {"SetAutoResponder", 17, 3, [](auto&) { pizzaKey()->SetAutoResponder(QStringLiteral("chiuso")); }},
    {"TestConnection", -1, 1, [](auto& c) { invokeOn(c, "TestConnection", InvokeKind::Method); }},
};

class LostReply : public GatewayTest, public ::testing::WithParamInterface<Command> {
protected:
    // The simulator has to know the key that pizzaKey() uses.
    LostReply() : GatewayTest({QStringLiteral("--key"), QStringLiteral("PIZZA")}) {}
};

TEST_P(LostReply, OnlyTheControlsOwnExchangesAreMadeAndTheyArePaused) {
    const Command& c = GetParam();
    // The control's own pause between exchanges; the time-outs stay short,
    // since the server never keeps anyone waiting here.
    orvanta::TransportTiming timing = fastTiming();
    timing.retryPauseMs = orvanta::TransportTiming().retryPauseMs;
    web().setTiming(timing);
    // A kept connection for the command to go out on.
    EXPECT_EQ(call("GetCredit").toDouble(), 10.0);
    // The warm-up request must not stay in the log: the GetCredit row counts CMD=2 as well and
    // would find four instead of three.
    sim_.reset();
    // Five drops outlast the three exchanges expected at most, so a surplus fourth would be
    // dropped and counted too.
    test_support::GatewaySimProcess::Form drop{{"drop", "1"}, {"count", "5"}};
    if (c.cmd >= 0)
        drop["cmd"] = std::to_string(c.cmd);
    ASSERT_TRUE(sim_.fault(drop));

    // A member may raise or return; both are accepted here, and only the number of a raised error
    // is fixed.
    try {
        c.call(*ctl_);
    } catch (const automation::AutomationError& e) {
        EXPECT_EQ(e.number(), orvanta::ORVANTA_ERROR_NETWORK);
    }

    // The ampersand closes the number, so a one-digit command cannot match a longer one that
    // starts with the same digit.
    const QString head = c.cmd >= 0 ? QStringLiteral("CMD=%1&").arg(c.cmd) : QString();
    QList<qint64> arrivals;
    for (const auto& r : sim_.requests()) {
        const QJsonObject request = r.toObject();
        const QString body = request[QStringLiteral("body")].toString();
        if (c.cmd >= 0 ? body.startsWith(head) : body.isEmpty())
            arrivals.append(request[QStringLiteral("at_ms")].toInteger());
    }
    EXPECT_EQ(arrivals.size(), c.exchanges);
    // Three arrivals give two gaps to check, a single one gives none.
    for (qsizetype i = 1; i < arrivals.size(); ++i)
        EXPECT_GE(arrivals[i] - arrivals[i - 1], timing.retryPauseMs) << "before exchange " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, LostReply, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<Command>& info) {
                             // GoogleTest allows no spaces in parameter names and wants them
                             // unique. "Update count" becomes "Updatecount", so the added words in
                             // member keep repeated calls apart.
                             std::string name;
                             for (const char* p = info.param.member; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

} // namespace
