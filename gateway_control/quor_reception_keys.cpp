#include "gateway_control/quor_reception_keys.h"

#include "gateway_control/type_library.h"
#include "platform/automation/type_info.h"

namespace orvanta {

using automation::Args;
using automation::Variant;

std::shared_ptr<QuorReceptionKeys> QuorReceptionKeys::create() {
    return std::shared_ptr<QuorReceptionKeys>(new QuorReceptionKeys());
}

Variant QuorReceptionKeys::item(const Args& args) {
    return items_.item(automation::argAt(args, 0));
}

Variant QuorReceptionKeys::count() {
    return items_.count();
}

Variant QuorReceptionKeys::newEnum() {
    return items_.newEnum();
}

const automation::TypeInfo& QuorReceptionKeys::typeInfo() const {
    using B = automation::TypeInfoBuilder<QuorReceptionKeys>;
    static const automation::TypeInfo ti =
        B(ids::QuorReceptionKeys.className, ids::QuorReceptionKeys.clsid,
          ids::QuorReceptionKeys.interfaceName, ids::QuorReceptionKeys.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Chiavi di ricezione"), 5000)
            .get(QStringLiteral("ItemReceptionKey"), 0x68030001,
                 QStringLiteral("Restituisce la chiave con il testo indicato"), 5010, nullptr)
            .get(QStringLiteral("Item"), 0, QStringLiteral("Restituisce la chiave alla posizione indicata"),
                 5020, &QuorReceptionKeys::item)
            .get(QStringLiteral("Count"), 0x68030000, QStringLiteral("Numero di chiavi"), 5030,
                 &QuorReceptionKeys::count)
            .get(QStringLiteral("NewEnum"), -4, QStringLiteral("Enumeratore delle chiavi"), 5040,
                 &QuorReceptionKeys::newEnum)
            .build();
    return ti;
}

} // namespace orvanta
