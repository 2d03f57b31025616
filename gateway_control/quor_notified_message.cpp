/*
 * Holds one recipient's delivery report and shows it to the host as four read-only dispatch
 * properties. The C++ setters fill it, and the getters only wrap the stored values in Variants.
 * The number is cleaned on the way in, because the owning order takes it from here as the key of
 * the report.
 */
#include "gateway_control/quor_notified_message.h"

#include "gateway_control/dispatch_ids.h"
#include "gateway_control/start.h"
#include "gateway_control/type_library.h"
#include "platform/automation/type_info.h"

namespace orvanta {

using automation::Args;
using automation::Variant;

std::shared_ptr<QuorNotifiedMessage> QuorNotifiedMessage::create() {
    return std::shared_ptr<QuorNotifiedMessage>(new QuorNotifiedMessage());
}

void QuorNotifiedMessage::SetPhoneGsm(const QString& phone) {
    QString clean = phone;
    clean.remove(u';');
    clean.remove(u',');
    // Only the pair is removed; a lone carriage return or line feed is left to the normaliser.
    clean.remove(QStringLiteral("\r\n"));
    clean.remove(u'\t');
    clean.remove(u':');
    // Works on the local copy in place, after the separators went: "33;3,1" reaches it as "3331".
    // Its verdict is not looked at, so an invalid number is stored too.
    Start::NormalizePhoneGsm(clean);
    phoneGsm_ = clean;
}

Variant QuorNotifiedMessage::getPhoneGsm() {
    return Variant::string(phoneGsm_);
}
Variant QuorNotifiedMessage::getDateTime() {
    return Variant::date(dateTime_);
}
Variant QuorNotifiedMessage::getReasonCode() {
    return Variant::fromLong(reasonCode_);
}
Variant QuorNotifiedMessage::getStatus() {
    return Variant::fromLong(status_);
}

const automation::TypeInfo& QuorNotifiedMessage::typeInfo() const {
    using B = automation::TypeInfoBuilder<QuorNotifiedMessage>;
    namespace id = dispid::QuorNotifiedMessage;
    using C = QuorNotifiedMessage;
    // Built on the first call and shared by all instances, so the table must not depend on the
    // state of one report.
    static const automation::TypeInfo ti =
        B(ids::QuorNotifiedMessage.className, ids::QuorNotifiedMessage.clsid,
          ids::QuorNotifiedMessage.interfaceName, ids::QuorNotifiedMessage.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Notifica di consegna di un messaggio"), 6500)
            .get(QStringLiteral("PhoneGsm"), id::PhoneGsm,
                 QStringLiteral("Numero di cellulare del destinatario"), 6510, &C::getPhoneGsm)
            .get(QStringLiteral("DateTime"), id::DateTime, QStringLiteral("Data e ora della notifica"), 6520,
                 &C::getDateTime)
            .get(QStringLiteral("ReasonCode"), id::ReasonCode, QStringLiteral("Codice del motivo"), 6530,
                 &C::getReasonCode)
            .get(QStringLiteral("Status"), id::Status, QStringLiteral("Stato di consegna"), 6540,
                 &C::getStatus)
            .build();
    return ti;
}

} // namespace orvanta
