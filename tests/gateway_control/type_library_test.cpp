#include "gateway_control/orvanta_activex.h"
#include "gateway_control/quor_notified_message.h"
#include "gateway_control/quor_notified_messages.h"
#include "gateway_control/quor_notified_order_id.h"
#include "gateway_control/quor_received_message.h"
#include "gateway_control/quor_received_messages.h"
#include "gateway_control/quor_reception_key.h"
#include "gateway_control/quor_reception_keys.h"
#include "gateway_control/quor_send_message.h"
#include "gateway_control/quor_send_messages.h"
#include "gateway_control/quor_send_order_id.h"
#include "gateway_control/type_library.h"
#include "platform/automation/type_info.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvanta;
using automation::InvokeKind;

// Hosts that bind late call by these numbers and compare against these
// values: the table is written out here by hand, so that a number changed in
// the code (two members swapped, a constant moved) fails here.
namespace {

constexpr InvokeKind G = InvokeKind::PropertyGet;
constexpr InvokeKind P = InvokeKind::PropertyPut;
constexpr InvokeKind M = InvokeKind::Method;

struct Member {
    const char* name;
    InvokeKind kind;
    automation::DispId dispid;
};

struct Interface {
    const char* className;
    const char* interfaceName;
    std::function<std::shared_ptr<automation::DispatchObject>()> create;
    std::vector<Member> members; // in slot order
};

std::string describe(const QString& name, InvokeKind kind, automation::DispId id) {
    const char* k = kind == G ? "get" : kind == P ? "put" : "method";
    return QStringLiteral("%1 %2 0x%3")
        .arg(name, QLatin1String(k))
        .arg(uint32_t(id), 8, 16, QChar(u'0'))
        .toStdString();
}

} // namespace

TEST(TypeLibrary, EveryMemberHasItsSlotAndDispatchNumber) {
    test_support::TempDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    const Interface interfaces[] = {
        {"OrvantaActiveX",
         "_OrvantaActiveX",
         [] { return OrvantaActiveX::create(); },
         {{"LastRespose", G, 0x68030014},
          {"LastRequest", G, 0x68030013},
          {"Version", G, 0x68030012},
          {"ErrDescription", G, 0x68030011},
          {"ErrCode", G, 0x68030010},
          {"EncryptSSL", P, 0x6803000F},
          {"EncryptSSL", G, 0x6803000F},
          {"TestMode", G, 0x6803000E},
          {"TestMode", P, 0x6803000E},
          {"UserName", P, 0},
          {"UserName", G, 0},
          {"Password", P, 0x6803000D},
          {"Password", G, 0x6803000D},
          {"AutomaticProxy", G, 0x6803000C},
          {"AutomaticProxy", P, 0x6803000C},
          {"Proxy", P, 0x6803000B},
          {"Proxy", G, 0x6803000B},
          {"ProxyPort", P, 0x6803000A},
          {"ProxyPort", G, 0x6803000A},
          {"ProxyUsername", P, 0x68030009},
          {"ProxyUsername", G, 0x68030009},
          {"ProxyPassword", P, 0x68030008},
          {"ProxyPassword", G, 0x68030008},
          {"ZMRcode", P, 0x68030007},
          {"ZMRcode", G, 0x68030007},
          {"NotifyServer", G, 0x68030006},
          {"NotifyUser", G, 0x68030005},
          {"ForeignCountry", G, 0x68030004},
          {"ShowAboutBox", M, 0x6003001D},
          {"DelMessage", M, 0x6003001E},
          {"GetCredit", M, 0x60030020},
          {"TestConnection", M, 0x60030021},
          {"MessagesToSend", G, 0x68030003},
          {"MessagesToNotify", G, 0x68030002},
          {"ReceptionKeys", G, 0x68030001},
          {"FillReceptionKeys", M, 0x60030022}}},
        {"QuorSendMessages",
         "_QuorSendMessages",
         [] { return QuorSendMessages::create(); },
         {{"Item", G, 0},
          {"Count", G, 0x68030005},
          {"NewEnum", G, -4},
          {"CountMessageForward", G, 0x68030004},
          {"CountMessageError", G, 0x68030003},
          {"CountMessageToSend", G, 0x68030002},
          {"RemoveMessage", M, 0x6003000B},
          {"AddGroupMessage", M, 0x6003000C},
          {"AddMessage", M, 0x6003000D},
          {"Clear", M, 0x6003000E},
          {"SendMessage", M, 0x6003000F},
          {"AutoSend", G, 0x68030001},
          {"AutoSend", P, 0x68030001},
          {"MaxListToSend", G, 0x68030000},
          {"MaxListToSend", P, 0x68030000}}},
        {"QuorSendMessage",
         "_QuorSendMessage",
         [] { return QuorSendMessage::create(); },
         {{"OrderID", G, 0x6803000A},
          {"NumSMS", G, 0x68030009},
          {"Status", G, 0x68030005},
          {"PhoneGsm", G, 0},
          {"Text", G, 0x68030004},
          {"DateTime", G, 0x68030001},
          {"Sender", G, 0x68030000}}},
        {"QuorSendOrderID",
         "_QuorSendOrderID",
         [] { return QuorSendOrderID::create(); },
         {{"Item", G, 0}, {"Count", G, 0x68030000}, {"NewEnum", G, -4}}},
        {"QuorNotifiedMessages",
         "_QuorNotifiedMessages",
         [] { return QuorNotifiedMessages::create(); },
         {{"ItemOrderID", G, 0x68030003},
          {"Item", G, 0},
          {"Count", G, 0x68030002},
          {"NewEnum", G, -4},
          {"Clear", M, 0x6003000A},
          {"AutoNotify", G, 0x68030001},
          {"AutoNotify", P, 0x68030001},
          {"MaxListToNotify", G, 0x68030000},
          {"MaxListToNotify", P, 0x68030000},
          {"AddMessage", M, 0x6003000B},
          {"GetStatusNotify", M, 0x6003000D},
          {"RemoveMessage", M, 0x6003000E}}},
        {"QuorNotifiedOrderID",
         "_QuorNotifiedOrderID",
         [] { return QuorNotifiedOrderID::create(); },
         {{"ItemPhone", G, 0x68030004},
          {"Item", G, 0},
          {"Count", G, 0x68030003},
          {"NewEnum", G, -4},
          {"OrderID", G, 0x68030002},
          {"Status", G, 0x68030001}}},
        {"QuorNotifiedMessage",
         "_QuorNotifiedMessage",
         [] { return QuorNotifiedMessage::create(); },
         {{"PhoneGsm", G, 0},
          {"DateTime", G, 0x68030002},
          {"ReasonCode", G, 0x68030001},
          {"Status", G, 0x68030000}}},
        {"QuorReceptionKeys",
         "_QuorReceptionKeys",
         [] { return QuorReceptionKeys::create(); },
         {{"ItemReceptionKey", G, 0x68030001}, {"Item", G, 0}, {"Count", G, 0x68030000}, {"NewEnum", G, -4}}},
        {"QuorReceptionKey",
         "_QuorReceptionKey",
         [] { return QuorReceptionKey::create(); },
         {{"MessageFromRecive", G, 0x68030002},
          {"ReceivedMessages", G, 0x68030001},
          {"TextAutoResponder", G, 0x68030000},
          {"KeyReceived", G, 0},
          {"GetIncomingMessages", M, 0x60030007},
          {"Update", M, 0x60030008},
          {"SetAutoResponder", M, 0x6003000C}}},
        {"QuorReceivedMessages",
         "_QuorReceivedMessages",
         [] { return QuorReceivedMessages::create(); },
         {{"Item", G, 0}, {"Count", G, 0x68030000}, {"NewEnum", G, -4}}},
        {"QuorReceivedMessage",
         "_QuorReceivedMessage",
         [] { return QuorReceivedMessage::create(); },
         {{"PhoneGsm", G, 0}, {"DateTime", G, 0x68030001}, {"Text", G, 0x68030000}}},
    };
    for (const Interface& i : interfaces) {
        const auto object = i.create();
        ASSERT_TRUE(object) << i.className;
        const automation::TypeInfo& ti = object->typeInfo();
        EXPECT_EQ(ti.className, QLatin1String(i.className));
        EXPECT_EQ(ti.interfaceName, QLatin1String(i.interfaceName));
        std::vector<std::string> expected, actual;
        for (const Member& m : i.members)
            expected.push_back(describe(QString::fromLatin1(m.name), m.kind, m.dispid));
        for (const automation::MemberInfo& m : ti.members)
            actual.push_back(describe(m.name, m.kind, m.dispid));
        EXPECT_EQ(actual, expected) << i.className;
        // A host calling by number reaches the member of that name.
        for (const Member& m : i.members) {
            const automation::MemberInfo* found = ti.find(m.dispid, m.kind);
            ASSERT_NE(found, nullptr) << i.className << "." << m.name;
            EXPECT_EQ(found->name, QLatin1String(m.name)) << i.className;
        }
    }
    qunsetenv("XDG_CONFIG_HOME");
}

TEST(TypeLibrary, EventsAreDispatchNumberOneOfTheirInterface) {
    const auto queue = QuorSendMessages::create();
    const auto notify = QuorNotifiedMessages::create();
    ASSERT_EQ(queue->typeInfo().events.size(), 1);
    EXPECT_EQ(queue->typeInfo().events[0].name, QLatin1String("ProgresSend"));
    EXPECT_EQ(queue->typeInfo().events[0].dispid, 1);
    EXPECT_EQ(queue->typeInfo().eventInterfaceName, QLatin1String("__QuorSendMessages"));
    ASSERT_EQ(notify->typeInfo().events.size(), 1);
    EXPECT_EQ(notify->typeInfo().events[0].name, QLatin1String("ProgresNotify"));
    EXPECT_EQ(notify->typeInfo().events[0].dispid, 1);
    EXPECT_EQ(notify->typeInfo().eventInterfaceName, QLatin1String("__QuorNotifiedMessages"));
}

// The constants as the library lists them (its order, not sorted) and as the
// desktop compiles them.
TEST(TypeLibrary, EnumerationsHoldTheirValuesInLibraryOrder) {
    struct Constant {
        const char* name;
        int32_t value;
        int32_t compiled;
    };
    struct Enumeration {
        const char* name;
        std::vector<Constant> constants;
    };
    const Enumeration expected[] = {
        {"Orvanta_StatusMessage",
         {{"ORVANTA_MESSAGESEND_CANCELLED", -6, ORVANTA_MESSAGESEND_CANCELLED},
          {"ORVANTA_MESSAGESEND_ERRSENDER", -5, ORVANTA_MESSAGESEND_ERRSENDER},
          {"ORVANTA_MESSAGESEND_ERRPHONEGSM", -4, ORVANTA_MESSAGESEND_ERRPHONEGSM},
          {"ORVANTA_MESSAGESEND_ERRDATETIME", -3, ORVANTA_MESSAGESEND_ERRDATETIME},
          {"ORVANTA_MESSAGESEND_ERRDOUBLE", -2, ORVANTA_MESSAGESEND_ERRDOUBLE},
          {"ORVANTA_MESSAGESEND_ERRGATEWAY", -1, ORVANTA_MESSAGESEND_ERRGATEWAY},
          {"ORVANTA_MESSAGESEND_INCOMPLETE", 0, ORVANTA_MESSAGESEND_INCOMPLETE},
          {"ORVANTA_MESSAGESEND_TOSEND", 1, ORVANTA_MESSAGESEND_TOSEND},
          {"ORVANTA_MESSAGESEND_INSEND", 2, ORVANTA_MESSAGESEND_INSEND},
          {"ORVANTA_MESSAGESEND_FORWARD", 3, ORVANTA_MESSAGESEND_FORWARD}}},
        {"Orvanta_StateNotify",
         {{"ORVANTA_STATE_RESPINTO", -3, ORVANTA_STATE_RESPINTO},
          {"ORVANTA_STATE_ERROPERATOR", -2, ORVANTA_STATE_ERROPERATOR},
          {"ORVANTA_STATE_ERRGATEWAY", -1, ORVANTA_STATE_ERRGATEWAY},
          {"ORVANTA_STATE_TONOTIFY", 0, ORVANTA_STATE_TONOTIFY},
          {"ORVANTA_STATE_GETWAY", 1, ORVANTA_STATE_GETWAY},
          {"ORVANTA_STATE_OPERATOR", 2, ORVANTA_STATE_OPERATOR},
          {"ORVANTA_STATE_DELIVERED", 3, ORVANTA_STATE_DELIVERED}}},
        {"Orvanta_StateOrederID",
         {{"ORVANTA_ORDERID_NOTCORRECTED", -1, ORVANTA_ORDERID_NOTCORRECTED},
          {"ORVANTA_ORDERID_TOVERIFY", 0, ORVANTA_ORDERID_TOVERIFY},
          {"ORVANTA_ORDERID_CORRECTED", 1, ORVANTA_ORDERID_CORRECTED}}},
        {"Orvanta_CodeReason",
         {{"ORVANTA_CODEREASON_INDEFINITE", 999, ORVANTA_CODEREASON_INDEFINITE},
          {"ORVANTA_CODEREASON_PHONEGSM", 0, ORVANTA_CODEREASON_PHONEGSM},
          {"ORVANTA_CODEREASON_TIMEOUT", 100, ORVANTA_CODEREASON_TIMEOUT},
          {"ORVANTA_CODEREASON_BLOCKOPERATOR", 103, ORVANTA_CODEREASON_BLOCKOPERATOR},
          {"ORVANTA_CODEREASON_TIMEOUT2", 108, ORVANTA_CODEREASON_TIMEOUT2},
          {"ORVANTA_CODEREASON_BLOCKUSER", 111, ORVANTA_CODEREASON_BLOCKUSER}}},
        {"Orvanta_CodeTestConnection",
         {{"ORVANTA_TEST_OK", 1, ORVANTA_TEST_OK},
          {"ORVANTA_TEST_GENERIC", 0, ORVANTA_TEST_GENERIC},
          {"ORVANTA_TEST_NETWORK", -1, ORVANTA_TEST_NETWORK},
          {"ORVANTA_TEST_TIMER", -2, ORVANTA_TEST_TIMER},
          {"ORVANTA_TEST_PROXY", -3, ORVANTA_TEST_PROXY},
          {"ORVANTA_TEST_GATEWAY", -4, ORVANTA_TEST_GATEWAY},
          {"ORVANTA_TEST_PROTOCOLSSL", -5, ORVANTA_TEST_PROTOCOLSSL},
          {"ORVANTA_TEST_EXPLORER", -6, ORVANTA_TEST_EXPLORER}}},
        {"Orvanta_CodeProgress",
         {{"ORVANTA_PROGRESS_COMPOSEREQUEST", 0, ORVANTA_PROGRESS_COMPOSEREQUEST},
          {"ORVANTA_PROGRESS_REQUEST", 1, ORVANTA_PROGRESS_REQUEST},
          {"ORVANTA_PROGRESS_SAVERESPOSE", 2, ORVANTA_PROGRESS_SAVERESPOSE},
          {"ORVANTA_PROGRESS_FINISH", 3, ORVANTA_PROGRESS_FINISH}}},
        {"Orvanta_ErrorRuntime",
         {{"ORVANTA_ERROR_GENERIC", 28374, ORVANTA_ERROR_GENERIC},
          {"ORVANTA_ERROR_AUTHENTICATION", 28375, ORVANTA_ERROR_AUTHENTICATION},
          {"ORVANTA_ERROR_CGI", 28376, ORVANTA_ERROR_CGI},
          {"ORVANTA_ERROR_CREDIT", 28377, ORVANTA_ERROR_CREDIT},
          {"ORVANTA_ERROR_MAXQUEUE", 28378, ORVANTA_ERROR_MAXQUEUE},
          {"ORVANTA_ERROR_NETWORK", 28379, ORVANTA_ERROR_NETWORK},
          {"ORVANTA_ERROR_GATEWAY", 28383, ORVANTA_ERROR_GATEWAY},
          {"ORVANTA_ERROR_ZMRCODE", 28384, ORVANTA_ERROR_ZMRCODE},
          {"ORVANTA_ERROR_AUTORESPONDER", 28385, ORVANTA_ERROR_AUTORESPONDER},
          {"ORVANTA_ERROR_SENTSMS", 28386, ORVANTA_ERROR_SENTSMS},
          {"ORVANTA_ERROR_WRONG", 28387, ORVANTA_ERROR_WRONG},
          {"ORVANTA_ERROR_EXPLORER", 28388, ORVANTA_ERROR_EXPLORER},
          {"ORVANTA_ERROR_TEXT_MESSAGE", 28389, ORVANTA_ERROR_TEXT_MESSAGE},
          {"ORVANTA_ERROR_COMMAND", 28390, ORVANTA_ERROR_COMMAND},
          {"ORVANTA_EVENT_KEYRECIVE_REQUEST", 28391, ORVANTA_EVENT_KEYRECIVE_REQUEST}}},
    };
    const QList<EnumInfo>& library = enumerations();
    ASSERT_EQ(library.size(), qsizetype(std::size(expected)));
    for (qsizetype e = 0; e < library.size(); ++e) {
        const Enumeration& want = expected[e];
        EXPECT_STREQ(library[e].name, want.name);
        ASSERT_EQ(library[e].constants.size(), qsizetype(want.constants.size())) << want.name;
        for (size_t c = 0; c < want.constants.size(); ++c) {
            EXPECT_STREQ(library[e].constants[qsizetype(c)].name, want.constants[c].name) << want.name;
            EXPECT_EQ(library[e].constants[qsizetype(c)].value, want.constants[c].value)
                << want.constants[c].name;
            EXPECT_EQ(want.constants[c].compiled, want.constants[c].value) << want.constants[c].name;
        }
    }
}
