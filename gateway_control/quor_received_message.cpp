#include "gateway_control/quor_received_message.h"

#include "gateway_control/type_library.h"
#include "platform/automation/type_info.h"

namespace orvanta {

using automation::Args;
using automation::Variant;

std::shared_ptr<QuorReceivedMessage> QuorReceivedMessage::create() {
    return std::shared_ptr<QuorReceivedMessage>(new QuorReceivedMessage());
}

const automation::TypeInfo& QuorReceivedMessage::typeInfo() const {
    using B = automation::TypeInfoBuilder<QuorReceivedMessage>;
    static const automation::TypeInfo ti =
        B(ids::QuorReceivedMessage.className, ids::QuorReceivedMessage.clsid,
          ids::QuorReceivedMessage.interfaceName, ids::QuorReceivedMessage.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Messaggio ricevuto"), 5700)
            .get(QStringLiteral("PhoneGsm"), 0, QStringLiteral("Numero di cellulare del mittente"), 5710,
                 nullptr)
            .get(QStringLiteral("DateTime"), 0x68030001, QStringLiteral("Data e ora di ricezione"), 5720,
                 nullptr)
            .get(QStringLiteral("Text"), 0x68030000, QStringLiteral("Testo del messaggio"), 5730, nullptr)
            .build();
    return ti;
}

} // namespace orvanta
