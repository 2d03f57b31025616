#include "gateway_control/quor_send_message.h"

#include "gateway_control/type_library.h"
#include "platform/automation/type_info.h"

namespace orvanta {

using automation::Args;
using automation::Variant;

std::shared_ptr<QuorSendMessage> QuorSendMessage::create() {
    return std::shared_ptr<QuorSendMessage>(new QuorSendMessage());
}

const automation::TypeInfo& QuorSendMessage::typeInfo() const {
    using B = automation::TypeInfoBuilder<QuorSendMessage>;
    static const automation::TypeInfo ti =
        B(ids::QuorSendMessage.className, ids::QuorSendMessage.clsid, ids::QuorSendMessage.interfaceName,
          ids::QuorSendMessage.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Messaggio da inviare"), 4300)
            .get(QStringLiteral("OrderID"), 0x6803000A,
                 QStringLiteral("Identificativi d'ordine del messaggio"), 4310, nullptr)
            .get(QStringLiteral("NumSMS"), 0x68030009, QStringLiteral("Numero di SMS del messaggio"), 4320,
                 nullptr)
            .get(QStringLiteral("Status"), 0x68030005, QStringLiteral("Stato del messaggio"), 4330, nullptr)
            .get(QStringLiteral("PhoneGsm"), 0, QStringLiteral("Numero di cellulare del destinatario"), 4340,
                 nullptr)
            .get(QStringLiteral("Text"), 0x68030004, QStringLiteral("Testo del messaggio"), 4350, nullptr)
            .get(QStringLiteral("DateTime"), 0x68030001, QStringLiteral("Data e ora di invio differito"),
                 4360, nullptr)
            .get(QStringLiteral("Sender"), 0x68030000, QStringLiteral("Mittente del messaggio"), 4370,
                 nullptr)
            .build();
    return ti;
}

} // namespace orvanta
