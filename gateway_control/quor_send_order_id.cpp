#include "gateway_control/quor_send_order_id.h"

#include "gateway_control/type_library.h"
#include "platform/automation/type_info.h"

namespace orvanta {

using automation::Args;
using automation::Variant;

std::shared_ptr<QuorSendOrderID> QuorSendOrderID::create() {
    return std::shared_ptr<QuorSendOrderID>(new QuorSendOrderID());
}

Variant QuorSendOrderID::item(const Args& args) {
    return items_.item(automation::argAt(args, 0));
}

Variant QuorSendOrderID::count() {
    return items_.count();
}

Variant QuorSendOrderID::newEnum() {
    return items_.newEnum();
}

const automation::TypeInfo& QuorSendOrderID::typeInfo() const {
    using B = automation::TypeInfoBuilder<QuorSendOrderID>;
    static const automation::TypeInfo ti =
        B(ids::QuorSendOrderID.className, ids::QuorSendOrderID.clsid, ids::QuorSendOrderID.interfaceName,
          ids::QuorSendOrderID.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Elenco degli identificativi d'ordine"), 4500)
            .get(QStringLiteral("Item"), 0,
                 QStringLiteral("Restituisce l'identificativo alla posizione indicata"), 4510,
                 &QuorSendOrderID::item)
            .get(QStringLiteral("Count"), 0x68030000, QStringLiteral("Numero di identificativi"), 4520,
                 &QuorSendOrderID::count)
            .get(QStringLiteral("NewEnum"), -4, QStringLiteral("Enumeratore degli identificativi"), 4530,
                 &QuorSendOrderID::newEnum)
            .build();
    return ti;
}

} // namespace orvanta
