/*
 * Gives compile-time names to the numbers, with one namespace for each interface. A number has
 * meaning only together with its interface: 0x6003000B is RemoveMessage in QuorSendMessages but
 * AddMessage in QuorNotifiedMessages, so a constant taken from the wrong namespace compiles and
 * calls another member. Each interface has one member numbered 0, the default member of COM
 * Automation, and the collections add the reserved number of the enumerator. The remaining numbers
 * start with 0x6003 or 0x6803.
 */
#pragma once

#include "platform/automation/dispatch.h"

// The dispatch numbers of the control's interfaces. Late-binding hosts call
// by these numbers, so none may ever change; the type library, the desktop's
// calls and the tests' stand-in control all read them from here. A property's
// get and put share one number.
namespace orvanta::dispid {

namespace OrvantaActiveX {
// A host that uses the object without naming a member reaches the one numbered 0, here UserName.
inline constexpr automation::DispId UserName = 0;
inline constexpr automation::DispId ShowAboutBox = 0x6003001D;
inline constexpr automation::DispId DelMessage = 0x6003001E;
// 0x6003001F is not used between DelMessage and this one. Closing such a gap would renumber
// members that hosts already call.
inline constexpr automation::DispId GetCredit = 0x60030020;
inline constexpr automation::DispId TestConnection = 0x60030021;
inline constexpr automation::DispId FillReceptionKeys = 0x60030022;
inline constexpr automation::DispId ReceptionKeys = 0x68030001;
inline constexpr automation::DispId MessagesToNotify = 0x68030002;
inline constexpr automation::DispId MessagesToSend = 0x68030003;
inline constexpr automation::DispId ForeignCountry = 0x68030004;
inline constexpr automation::DispId NotifyUser = 0x68030005;
inline constexpr automation::DispId NotifyServer = 0x68030006;
inline constexpr automation::DispId ZMRcode = 0x68030007;
inline constexpr automation::DispId ProxyPassword = 0x68030008;
inline constexpr automation::DispId ProxyUsername = 0x68030009;
// The count is hexadecimal, so 0x6803000A follows 0x68030009, and further down 0x68030010 follows
// 0x6803000F.
inline constexpr automation::DispId ProxyPort = 0x6803000A;
inline constexpr automation::DispId Proxy = 0x6803000B;
inline constexpr automation::DispId AutomaticProxy = 0x6803000C;
inline constexpr automation::DispId Password = 0x6803000D;
inline constexpr automation::DispId TestMode = 0x6803000E;
inline constexpr automation::DispId EncryptSSL = 0x6803000F;
inline constexpr automation::DispId ErrCode = 0x68030010;
inline constexpr automation::DispId ErrDescription = 0x68030011;
inline constexpr automation::DispId Version = 0x68030012;
inline constexpr automation::DispId LastRequest = 0x68030013;
inline constexpr automation::DispId LastRespose = 0x68030014;
} // namespace OrvantaActiveX

namespace QuorSendMessages {
// The enumerator has a reserved number, the same for every collection; For Each in a Visual Basic
// host asks for it rather than for a name.
inline constexpr automation::DispId NewEnum = automation::kDispIdNewEnum;
// As the default member, Item is what a host reaches when it writes an index straight after the
// collection.
inline constexpr automation::DispId Item = 0;
inline constexpr automation::DispId RemoveMessage = 0x6003000B;
inline constexpr automation::DispId AddGroupMessage = 0x6003000C;
inline constexpr automation::DispId AddMessage = 0x6003000D;
// The same number is RemoveMessage in QuorNotifiedMessages, so the two lists' constants cannot be
// exchanged.
inline constexpr automation::DispId Clear = 0x6003000E;
inline constexpr automation::DispId SendMessage = 0x6003000F;
inline constexpr automation::DispId MaxListToSend = 0x68030000;
inline constexpr automation::DispId AutoSend = 0x68030001;
inline constexpr automation::DispId CountMessageToSend = 0x68030002;
inline constexpr automation::DispId CountMessageError = 0x68030003;
inline constexpr automation::DispId CountMessageForward = 0x68030004;
// Count has no common number: it is 0x68030005 here, 0x68030002 in QuorNotifiedMessages and
// 0x68030003 in QuorNotifiedOrderID. Code that handles several collections must take it from the
// right namespace.
inline constexpr automation::DispId Count = 0x68030005;
} // namespace QuorSendMessages

namespace QuorSendMessage {
// A message used as a plain value stands for its PhoneGsm; the notified and received messages keep
// the same rule.
inline constexpr automation::DispId PhoneGsm = 0;
inline constexpr automation::DispId Sender = 0x68030000;
inline constexpr automation::DispId DateTime = 0x68030001;
// The numbers jump from 0x68030001 to 0x68030004, and again from 0x68030005 to 0x68030009 below.
// The order of the lines does not set the values, so a line may move but its number may not.
inline constexpr automation::DispId Text = 0x68030004;
inline constexpr automation::DispId Status = 0x68030005;
inline constexpr automation::DispId NumSMS = 0x68030009;
inline constexpr automation::DispId OrderID = 0x6803000A;
} // namespace QuorSendMessage

namespace QuorSendOrderID {
inline constexpr automation::DispId NewEnum = automation::kDispIdNewEnum;
inline constexpr automation::DispId Item = 0;
inline constexpr automation::DispId Count = 0x68030000;
} // namespace QuorSendOrderID

namespace QuorNotifiedMessages {
inline constexpr automation::DispId NewEnum = automation::kDispIdNewEnum;
inline constexpr automation::DispId Item = 0;
inline constexpr automation::DispId Clear = 0x6003000A;
inline constexpr automation::DispId AddMessage = 0x6003000B;
// 0x6003000C is left out here, though in QuorSendMessages it is AddGroupMessage.
inline constexpr automation::DispId GetStatusNotify = 0x6003000D;
inline constexpr automation::DispId RemoveMessage = 0x6003000E;
inline constexpr automation::DispId MaxListToNotify = 0x68030000;
inline constexpr automation::DispId AutoNotify = 0x68030001;
inline constexpr automation::DispId Count = 0x68030002;
// A separate member from Item, with its own number, so the default access by index stays with
// Item.
inline constexpr automation::DispId ItemOrderID = 0x68030003;
} // namespace QuorNotifiedMessages

namespace QuorNotifiedOrderID {
inline constexpr automation::DispId NewEnum = automation::kDispIdNewEnum;
inline constexpr automation::DispId Item = 0;
// This collection has a Status of its own, apart from the Status of each QuorNotifiedMessage,
// which is 0x68030000.
inline constexpr automation::DispId Status = 0x68030001;
inline constexpr automation::DispId OrderID = 0x68030002;
inline constexpr automation::DispId Count = 0x68030003;
inline constexpr automation::DispId ItemPhone = 0x68030004;
} // namespace QuorNotifiedOrderID

namespace QuorNotifiedMessage {
inline constexpr automation::DispId PhoneGsm = 0;
inline constexpr automation::DispId Status = 0x68030000;
inline constexpr automation::DispId ReasonCode = 0x68030001;
// DateTime is 0x68030002 here but 0x68030001 in both QuorSendMessage and QuorReceivedMessage.
inline constexpr automation::DispId DateTime = 0x68030002;
} // namespace QuorNotifiedMessage

namespace QuorReceptionKeys {
inline constexpr automation::DispId NewEnum = automation::kDispIdNewEnum;
inline constexpr automation::DispId Item = 0;
inline constexpr automation::DispId Count = 0x68030000;
inline constexpr automation::DispId ItemReceptionKey = 0x68030001;
} // namespace QuorReceptionKeys

namespace QuorReceptionKey {
// The default member, so a key used as a plain value gives KeyReceived.
inline constexpr automation::DispId KeyReceived = 0;
inline constexpr automation::DispId GetIncomingMessages = 0x60030007;
inline constexpr automation::DispId Update = 0x60030008;
inline constexpr automation::DispId SetAutoResponder = 0x6003000C;
inline constexpr automation::DispId TextAutoResponder = 0x68030000;
inline constexpr automation::DispId ReceivedMessages = 0x68030001;
inline constexpr automation::DispId MessageFromRecive = 0x68030002;
} // namespace QuorReceptionKey

namespace QuorReceivedMessages {
inline constexpr automation::DispId NewEnum = automation::kDispIdNewEnum;
inline constexpr automation::DispId Item = 0;
inline constexpr automation::DispId Count = 0x68030000;
} // namespace QuorReceivedMessages

namespace QuorReceivedMessage {
inline constexpr automation::DispId PhoneGsm = 0;
// Text is 0x68030000 here and 0x68030004 in QuorSendMessage.
inline constexpr automation::DispId Text = 0x68030000;
inline constexpr automation::DispId DateTime = 0x68030001;
} // namespace QuorReceivedMessage

} // namespace orvanta::dispid
