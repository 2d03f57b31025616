/*
 * Declares the fixed identities of the Orvanta library and the constants it shows to hosts. The
 * ids namespace keeps class names, GUIDs and interface names as compile-time text, gathered in
 * kAllClasses, which serverDescription() walks to build the registration data. The enums serve C++
 * code, while enumerations() gives the same names and numbers as data that can be read at run
 * time. A new class therefore needs its own ClassIds constant and an entry in kAllClasses, and a
 * new enum constant needs a matching line in type_library.cpp.
 */
#pragma once

#include "platform/automation/inproc_server.h"

// The identities of the Orvanta library: hosts bind to these by number, so
// none of them may ever change.
namespace orvanta::ids {

inline constexpr const char* kLibId = "{21215424-0E9A-48BF-9D7F-93427FC5A9F4}";
// Passed on as text by serverDescription(), not as a number.
inline constexpr const char* kLibVersion = "3.0";
inline constexpr int kLibLocale = 1033;
// Given to the OrvantaActiveX class alone, as the name by which a host can ask for the control
// without knowing its CLSID.
inline constexpr const char* kProgId = "Orvanta.OrvantaActiveX";

// One class as hosts see it: the CLSID names the class itself, the IID its default interface, and
// the last pair its event interface. The members are plain pointers to string literals, so the
// constants below are built at compile time and are never freed.
struct ClassIds {
    const char* className;
    const char* clsid;
    const char* interfaceName;
    const char* iid;
    const char* eventInterfaceName; // nullptr when the class raises no events
    // Must be null or set together with eventInterfaceName: serverDescription() tests only this
    // member and then reads both.
    const char* eventIid;
};

// The className of this entry and of OrvantaGuida is compared as text in serverDescription() to
// give them a page factory, and it is also the key for Ui::createPage. Renaming the string in one
// place alone leaves the page without a factory.
inline constexpr ClassIds OrvantaProperty{"OrvantaProperty",
                                          "{D3DFAB4E-3942-4762-B2B4-E955053FBF28}",
                                          "_OrvantaProperty",
                                          "{0DDC7B41-3731-44CC-93F9-EE8531893BC8}",
                                          nullptr,
                                          nullptr};
inline constexpr ClassIds OrvantaGuida{"OrvantaGuida",  "{F75260E6-AFDE-4639-B37D-3402CBC6C8F8}",
                                       "_OrvantaGuida", "{2D4D3CD1-3788-424D-B547-F72DB501DFF8}",
                                       nullptr,         nullptr};
// Event interfaces follow a naming pattern: one underscore before the class name for the default
// interface, two for the event interface.
inline constexpr ClassIds QuorNotifiedMessages{
    "QuorNotifiedMessages",   "{710E65BB-BD69-460B-8B28-F567F38F1C42}",
    "_QuorNotifiedMessages",  "{68BED92E-5D2D-4936-AD4F-51D96D4310A6}",
    "__QuorNotifiedMessages", "{B216B0F6-F8B2-4661-B75D-EDD6E7AE681E}"};
inline constexpr ClassIds QuorNotifiedOrderID{"QuorNotifiedOrderID",
                                              "{E92F4BA5-FCA7-4549-8803-B33075F6BE4E}",
                                              "_QuorNotifiedOrderID",
                                              "{262D10EF-CFD3-44FD-8D8E-EF96CA920C09}",
                                              nullptr,
                                              nullptr};
inline constexpr ClassIds QuorSendOrderID{"QuorSendOrderID",
                                          "{4EA28CA9-8CF8-4D6C-B589-7D7462961B21}",
                                          "_QuorSendOrderID",
                                          "{F10925E8-057E-4983-BB9D-B4BBF90BCE00}",
                                          nullptr,
                                          nullptr};
inline constexpr ClassIds QuorReceptionKey{"QuorReceptionKey",
                                           "{DCBB6026-7F99-4A31-A849-E92E80593F20}",
                                           "_QuorReceptionKey",
                                           "{8C973CB4-6F0B-40E2-8395-895281990FBB}",
                                           nullptr,
                                           nullptr};
inline constexpr ClassIds QuorReceivedMessages{"QuorReceivedMessages",
                                               "{FC2AFAC4-A853-4ED6-981A-9EE04831CCF7}",
                                               "_QuorReceivedMessages",
                                               "{097BB8B4-3DFD-4DC2-9D31-9DAED6B493AA}",
                                               nullptr,
                                               nullptr};
inline constexpr ClassIds QuorReceptionKeys{"QuorReceptionKeys",
                                            "{014FF483-771A-47AA-AA0E-892D8E540991}",
                                            "_QuorReceptionKeys",
                                            "{6EA976EB-13AD-4D65-A0BC-30AD778E728D}",
                                            nullptr,
                                            nullptr};
inline constexpr ClassIds QuorSendMessage{"QuorSendMessage",
                                          "{5F31C3E7-93E0-4A2B-A7D6-7621CA1DEAEB}",
                                          "_QuorSendMessage",
                                          "{747661B8-F3A7-4387-B1FE-165CC46D92D5}",
                                          nullptr,
                                          nullptr};
// Raises events, like QuorNotifiedMessages and OrvantaActiveX; the single-item class
// QuorSendMessage above does not. The two names differ only in the final s, so take care which
// GUIDs are being edited.
inline constexpr ClassIds QuorSendMessages{"QuorSendMessages",   "{F11CF9D4-B732-4396-AD9E-841CB53BD82D}",
                                           "_QuorSendMessages",  "{31348657-70D1-4B6C-B7FC-EC84BB44385F}",
                                           "__QuorSendMessages", "{52C3D783-0343-41EF-BF83-16869B9CFCC4}"};
inline constexpr ClassIds QuorNotifiedMessage{"QuorNotifiedMessage",
                                              "{52E67080-7311-47BB-83E4-8743043DD358}",
                                              "_QuorNotifiedMessage",
                                              "{220EDC44-A578-49EF-AF2E-C9D3890E3312}",
                                              nullptr,
                                              nullptr};
inline constexpr ClassIds QuorReceivedMessage{"QuorReceivedMessage",
                                              "{E20C8765-FFEA-446B-A774-9CB165F34845}",
                                              "_QuorReceivedMessage",
                                              "{113F12F5-A84B-48BB-ABDD-AA232BDC6349}",
                                              nullptr,
                                              nullptr};
// The control itself, and the one entry that gets a ProgID and the control mark.
// serverDescription() finds it by this exact className.
inline constexpr ClassIds OrvantaActiveX{"OrvantaActiveX",   "{87186E14-7FA9-4266-B5E8-B41699EBC9A4}",
                                         "_OrvantaActiveX",  "{C0739A65-0009-423D-B674-9895DFED654F}",
                                         "__OrvantaActiveX", "{00E48EFE-F799-44A0-924E-1C82AB0B1635}"};

// In the order of the type library.
inline constexpr ClassIds kAllClasses[] = {
    OrvantaProperty,     OrvantaGuida,         QuorNotifiedMessages, QuorNotifiedOrderID, QuorSendOrderID,
    QuorReceptionKey,    QuorReceivedMessages, QuorReceptionKeys,    QuorSendMessage,     QuorSendMessages,
    QuorNotifiedMessage, QuorReceivedMessage,  OrvantaActiveX};

} // namespace orvanta::ids

namespace orvanta {

// The fixed int32_t base gives each enum of this group the 32-bit size of an automation Long. The
// enums are unscoped, so the constants stand directly in namespace orvanta and their prefixes keep
// them apart. Here the CANCELLED and ERR constants are below zero, INCOMPLETE is zero and the
// others are above it.
enum Orvanta_StatusMessage : int32_t {
    ORVANTA_MESSAGESEND_CANCELLED = -6,
    ORVANTA_MESSAGESEND_ERRSENDER = -5,
    ORVANTA_MESSAGESEND_ERRPHONEGSM = -4,
    ORVANTA_MESSAGESEND_ERRDATETIME = -3,
    ORVANTA_MESSAGESEND_ERRDOUBLE = -2,
    ORVANTA_MESSAGESEND_ERRGATEWAY = -1,
    ORVANTA_MESSAGESEND_INCOMPLETE = 0,
    ORVANTA_MESSAGESEND_TOSEND = 1,
    ORVANTA_MESSAGESEND_INSEND = 2,
    ORVANTA_MESSAGESEND_FORWARD = 3,
};

// The sign divides the values as in Orvanta_StatusMessage: -3 to -1 hold RESPINTO and the two ERR
// constants, 0 is TONOTIFY, and 1 to 3 are the remaining states.
enum Orvanta_StateNotify : int32_t {
    ORVANTA_STATE_RESPINTO = -3,
    ORVANTA_STATE_ERROPERATOR = -2,
    ORVANTA_STATE_ERRGATEWAY = -1,
    ORVANTA_STATE_TONOTIFY = 0,
    ORVANTA_STATE_GETWAY = 1,
    ORVANTA_STATE_OPERATOR = 2,
    ORVANTA_STATE_DELIVERED = 3,
};

// Three-way result: zero is still to verify, so a plain test for non-zero would take -1 and 1
// alike.
enum Orvanta_StateOrederID : int32_t {
    ORVANTA_ORDERID_NOTCORRECTED = -1,
    ORVANTA_ORDERID_TOVERIFY = 0,
    ORVANTA_ORDERID_CORRECTED = 1,
};

// The values are sparse and INDEFINITE, though listed first, is the largest. Code must compare
// with the names and not rely on order or on a continuous range.
enum Orvanta_CodeReason : int32_t {
    ORVANTA_CODEREASON_INDEFINITE = 999,
    ORVANTA_CODEREASON_PHONEGSM = 0,
    ORVANTA_CODEREASON_TIMEOUT = 100,
    ORVANTA_CODEREASON_BLOCKOPERATOR = 103,
    ORVANTA_CODEREASON_TIMEOUT2 = 108,
    ORVANTA_CODEREASON_BLOCKUSER = 111,
};

// Success is 1 and not 0: zero is the generic failure and the specific failures run from -1 down
// to -6. Compare with ORVANTA_TEST_OK, since a test for non-zero would accept the failures below
// zero too.
enum Orvanta_CodeTestConnection : int32_t {
    ORVANTA_TEST_OK = 1,
    ORVANTA_TEST_GENERIC = 0,
    ORVANTA_TEST_NETWORK = -1,
    ORVANTA_TEST_TIMER = -2,
    ORVANTA_TEST_PROXY = -3,
    ORVANTA_TEST_GATEWAY = -4,
    ORVANTA_TEST_PROTOCOLSSL = -5,
    ORVANTA_TEST_EXPLORER = -6,
};

// Numbered from 0 without gaps, in the order of the steps.
enum Orvanta_CodeProgress : int32_t {
    ORVANTA_PROGRESS_COMPOSEREQUEST = 0,
    ORVANTA_PROGRESS_REQUEST = 1,
    ORVANTA_PROGRESS_SAVERESPOSE = 2,
    ORVANTA_PROGRESS_FINISH = 3,
};

// The numbers jump from 28379 to 28383, so a code cannot be turned into an index by subtracting
// 28374. The last constant has an EVENT name but shares the same number range, which keeps it
// distinct from the errors.
enum Orvanta_ErrorRuntime : int32_t {
    ORVANTA_ERROR_GENERIC = 28374,
    ORVANTA_ERROR_AUTHENTICATION = 28375,
    ORVANTA_ERROR_CGI = 28376,
    ORVANTA_ERROR_CREDIT = 28377,
    ORVANTA_ERROR_MAXQUEUE = 28378,
    ORVANTA_ERROR_NETWORK = 28379,
    ORVANTA_ERROR_GATEWAY = 28383,
    ORVANTA_ERROR_ZMRCODE = 28384,
    ORVANTA_ERROR_AUTORESPONDER = 28385,
    ORVANTA_ERROR_SENTSMS = 28386,
    ORVANTA_ERROR_WRONG = 28387,
    ORVANTA_ERROR_EXPLORER = 28388,
    ORVANTA_ERROR_TEXT_MESSAGE = 28389,
    ORVANTA_ERROR_COMMAND = 28390,
    ORVANTA_EVENT_KEYRECIVE_REQUEST = 28391,
};

// One enumeration of the type library: its name and constants in library order.
struct EnumConstant {
    // Points to a string literal in the table of type_library.cpp, so it stays valid for the whole
    // run and must not be freed.
    const char* name;
    int32_t value;
};
struct EnumInfo {
    const char* name;
    // Kept in the order of the table, which is not always numeric: Orvanta_CodeReason starts with
    // 999 and goes on with 0.
    QList<EnumConstant> constants;
};
// The returned list is a single shared static, built on the first call; keep the reference rather
// than a copy.
const QList<EnumInfo>& enumerations();

// The library's description for registration and DllGetClassObject.
const automation::ServerDescription& serverDescription();

} // namespace orvanta
