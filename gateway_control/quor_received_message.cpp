/*
 * Holds one received SMS as a sender number, a date and a text, and shows them to automation hosts
 * as read-only properties. The C++ setters fill the object; the getters wrap the stored values in
 * variants, and the type table ties property names and dispatch ids to those getters.
 */
#include "gateway_control/quor_received_message.h"

#include "gateway_control/dispatch_ids.h"
#include "gateway_control/quor_notified_message.h"
#include "gateway_control/type_library.h"
#include "platform/automation/type_info.h"

namespace orvanta {

using automation::Args;
using automation::Variant;

// The date starts at the automation zero date, not as an invalid QDateTime, so a message whose
// date could not be read still gives getDateTime a definite value.
QuorReceivedMessage::QuorReceivedMessage() : dateTime_(automation::zeroDate()) {}

std::shared_ptr<QuorReceivedMessage> QuorReceivedMessage::create() {
    return std::shared_ptr<QuorReceivedMessage>(new QuorReceivedMessage());
}

Variant QuorReceivedMessage::getPhoneGsm() {
    return Variant::string(phoneGsm_);
}
Variant QuorReceivedMessage::getDateTime() {
    return Variant::date(dateTime_);
}
Variant QuorReceivedMessage::getText() {
    return Variant::string(text_);
}

const automation::TypeInfo& QuorReceivedMessage::typeInfo() const {
    using B = automation::TypeInfoBuilder<QuorReceivedMessage>;
    namespace id = dispid::QuorReceivedMessage;
    using C = QuorReceivedMessage;
    // Built on the first call and shared by every instance afterwards.
    static const automation::TypeInfo ti =
        B(ids::QuorReceivedMessage.className, ids::QuorReceivedMessage.clsid,
          ids::QuorReceivedMessage.interfaceName, ids::QuorReceivedMessage.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Messaggio ricevuto"), 5700)
            .get(QStringLiteral("PhoneGsm"), id::PhoneGsm, QStringLiteral("Numero di cellulare del mittente"),
                 5710, &C::getPhoneGsm)
            .get(QStringLiteral("DateTime"), id::DateTime, QStringLiteral("Data e ora di ricezione"), 5720,
                 &C::getDateTime)
            .get(QStringLiteral("Text"), id::Text, QStringLiteral("Testo del messaggio"), 5730, &C::getText)
            .build();
    return ti;
}

} // namespace orvanta
