#include "gateway_control/quor_notified_message.h"

#include "gateway_control/type_library.h"
#include "platform/automation/type_info.h"

namespace orvanta {

using automation::Args;
using automation::Variant;

std::shared_ptr<QuorNotifiedMessage> QuorNotifiedMessage::create() {
    return std::shared_ptr<QuorNotifiedMessage>(new QuorNotifiedMessage());
}

const automation::TypeInfo& QuorNotifiedMessage::typeInfo() const {
    using B = automation::TypeInfoBuilder<QuorNotifiedMessage>;
    static const automation::TypeInfo ti =
        B(ids::QuorNotifiedMessage.className, ids::QuorNotifiedMessage.clsid,
          ids::QuorNotifiedMessage.interfaceName, ids::QuorNotifiedMessage.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Notifica di consegna di un messaggio"), 6500)
            .get(QStringLiteral("PhoneGsm"), 0, QStringLiteral("Numero di cellulare del destinatario"), 6510,
                 nullptr)
            .get(QStringLiteral("DateTime"), 0x68030002, QStringLiteral("Data e ora della notifica"), 6520,
                 nullptr)
            .get(QStringLiteral("ReasonCode"), 0x68030001, QStringLiteral("Codice del motivo"), 6530, nullptr)
            .get(QStringLiteral("Status"), 0x68030000, QStringLiteral("Stato di consegna"), 6540, nullptr)
            .build();
    return ti;
}

} // namespace orvanta
