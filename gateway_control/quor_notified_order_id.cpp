#include "gateway_control/quor_notified_order_id.h"

#include "gateway_control/type_library.h"
#include "platform/automation/type_info.h"

namespace orvanta {

using automation::Args;
using automation::Variant;

std::shared_ptr<QuorNotifiedOrderID> QuorNotifiedOrderID::create() {
    return std::shared_ptr<QuorNotifiedOrderID>(new QuorNotifiedOrderID());
}

Variant QuorNotifiedOrderID::item(const Args& args) {
    return items_.item(automation::argAt(args, 0));
}

Variant QuorNotifiedOrderID::count() {
    return items_.count();
}

Variant QuorNotifiedOrderID::newEnum() {
    return items_.newEnum();
}

const automation::TypeInfo& QuorNotifiedOrderID::typeInfo() const {
    using B = automation::TypeInfoBuilder<QuorNotifiedOrderID>;
    static const automation::TypeInfo ti =
        B(ids::QuorNotifiedOrderID.className, ids::QuorNotifiedOrderID.clsid,
          ids::QuorNotifiedOrderID.interfaceName, ids::QuorNotifiedOrderID.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Ordine con le sue notifiche di consegna"), 6200)
            .get(QStringLiteral("ItemPhone"), 0x68030004,
                 QStringLiteral("Restituisce la notifica del numero indicato"), 6210, nullptr)
            .get(QStringLiteral("Item"), 0, QStringLiteral("Restituisce la notifica alla posizione indicata"),
                 6220, &QuorNotifiedOrderID::item)
            .get(QStringLiteral("Count"), 0x68030003, QStringLiteral("Numero di notifiche dell'ordine"), 6230,
                 &QuorNotifiedOrderID::count)
            .get(QStringLiteral("NewEnum"), -4, QStringLiteral("Enumeratore delle notifiche"), 6240,
                 &QuorNotifiedOrderID::newEnum)
            .get(QStringLiteral("OrderID"), 0x68030002, QStringLiteral("Identificativo dell'ordine"), 6250,
                 nullptr)
            .get(QStringLiteral("Status"), 0x68030001, QStringLiteral("Stato dell'ordine"), 6260, nullptr)
            .build();
    return ti;
}

} // namespace orvanta
