#include "gateway_control/quor_received_messages.h"

#include "gateway_control/type_library.h"
#include "platform/automation/type_info.h"

namespace orvanta {

using automation::Args;
using automation::Variant;

std::shared_ptr<QuorReceivedMessages> QuorReceivedMessages::create() {
    return std::shared_ptr<QuorReceivedMessages>(new QuorReceivedMessages());
}

Variant QuorReceivedMessages::item(const Args& args) {
    return items_.item(automation::argAt(args, 0));
}

Variant QuorReceivedMessages::count() {
    return items_.count();
}

Variant QuorReceivedMessages::newEnum() {
    return items_.newEnum();
}

const automation::TypeInfo& QuorReceivedMessages::typeInfo() const {
    using B = automation::TypeInfoBuilder<QuorReceivedMessages>;
    static const automation::TypeInfo ti =
        B(ids::QuorReceivedMessages.className, ids::QuorReceivedMessages.clsid,
          ids::QuorReceivedMessages.interfaceName, ids::QuorReceivedMessages.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Messaggi ricevuti"), 5500)
            .get(QStringLiteral("Item"), 0,
                 QStringLiteral("Restituisce il messaggio alla posizione indicata"), 5510,
                 &QuorReceivedMessages::item)
            .get(QStringLiteral("Count"), 0x68030000, QStringLiteral("Numero di messaggi ricevuti"), 5520,
                 &QuorReceivedMessages::count)
            .get(QStringLiteral("NewEnum"), -4, QStringLiteral("Enumeratore dei messaggi"), 5530,
                 &QuorReceivedMessages::newEnum)
            .build();
    return ti;
}

} // namespace orvanta
