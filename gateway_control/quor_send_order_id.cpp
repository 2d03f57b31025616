#include "gateway_control/quor_send_order_id.h"

#include "gateway_control/dispatch_ids.h"
#include "gateway_control/type_library.h"
#include "platform/automation/automation_error.h"
#include "platform/automation/enumerator.h"
#include "platform/automation/type_info.h"

namespace orvanta {

using automation::Args;
using automation::Variant;

std::shared_ptr<QuorSendOrderID> QuorSendOrderID::create() {
    // std::make_shared cannot reach the private constructor, so the object is made with new.
    return std::shared_ptr<QuorSendOrderID>(new QuorSendOrderID());
}

void QuorSendOrderID::AddOrderID(const QString& id) {
    // The comparison is case-sensitive, so "a1" and "A1" are two identifiers. A repeated one keeps
    // its first position.
    if (!ids_.contains(id))
        ids_.append(id);
}

// A position that does not exist, or one that is no number, reads as an
// empty text: the list never raises.
Variant QuorSendOrderID::item(const Args& args) {
    try {
        const int32_t i = automation::argAt(args, 0).toLong();
        // With three identifiers, 3 reads ids_[2], while 0 and 4 fall through to the empty text.
        if (i >= 1 && i <= ids_.size())
            return Variant::string(ids_[i - 1]);
    } catch (const automation::AutomationError&) {
        // Narrower than ignoringErrors: only an argument that is no number reads as empty.
    }
    return Variant::string(QString());
}

Variant QuorSendOrderID::count() {
    return Variant::integer(int16_t(ids_.size()));
}

// An empty list enumerates nothing.
Variant QuorSendOrderID::newEnum() {
    // The enumerator gets its own list, so identifiers added later do not join an enumeration
    // already handed out.
    QList<Variant> items;
    items.reserve(ids_.size());
    for (const QString& id : ids_)
        items.append(Variant::string(id));
    return Variant::object(automation::Enumerator::create(std::move(items)));
}

const automation::TypeInfo& QuorSendOrderID::typeInfo() const {
    using B = automation::TypeInfoBuilder<QuorSendOrderID>;
    namespace id = dispid::QuorSendOrderID;
    // Built on the first call and then shared by the instances of the class.
    static const automation::TypeInfo ti =
        B(ids::QuorSendOrderID.className, ids::QuorSendOrderID.clsid, ids::QuorSendOrderID.interfaceName,
          ids::QuorSendOrderID.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Elenco degli identificativi d'ordine"), 4500)
            .get(QStringLiteral("Item"), id::Item,
                 QStringLiteral("Restituisce l'identificativo alla posizione indicata"), 4510,
                 &QuorSendOrderID::item)
            .required(1)
            .get(QStringLiteral("Count"), id::Count, QStringLiteral("Numero di identificativi"), 4520,
                 &QuorSendOrderID::count)
            .get(QStringLiteral("NewEnum"), id::NewEnum, QStringLiteral("Enumeratore degli identificativi"),
                 4530, &QuorSendOrderID::newEnum)
            .build();
    return ti;
}

} // namespace orvanta
