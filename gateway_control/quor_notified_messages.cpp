#include "gateway_control/quor_notified_messages.h"

#include "gateway_control/type_library.h"
#include "platform/automation/type_info.h"

namespace orvanta {

using automation::Args;
using automation::Variant;

std::shared_ptr<QuorNotifiedMessages> QuorNotifiedMessages::create() {
    return std::shared_ptr<QuorNotifiedMessages>(new QuorNotifiedMessages());
}

Variant QuorNotifiedMessages::item(const Args& args) {
    return items_.item(automation::argAt(args, 0));
}

Variant QuorNotifiedMessages::count() {
    return items_.count();
}

Variant QuorNotifiedMessages::newEnum() {
    return items_.newEnum();
}

int32_t QuorNotifiedMessages::raiseProgresNotify(Orvanta_CodeProgress progress) {
    auto ref = std::make_shared<Variant>(Variant::fromLong(progress));
    Args args{Variant::byRef(ref)};
    events_.fire(*this, QStringLiteral("ProgresNotify"), 1, args);
    return ref->toLong();
}

const automation::TypeInfo& QuorNotifiedMessages::typeInfo() const {
    using B = automation::TypeInfoBuilder<QuorNotifiedMessages>;
    static const automation::TypeInfo ti =
        B(ids::QuorNotifiedMessages.className, ids::QuorNotifiedMessages.clsid,
          ids::QuorNotifiedMessages.interfaceName, ids::QuorNotifiedMessages.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Elenco degli ordini da notificare"), 6000)
            .eventInterface(QString::fromLatin1(ids::QuorNotifiedMessages.eventInterfaceName),
                            ids::QuorNotifiedMessages.eventIid)
            .event(QStringLiteral("ProgresNotify"), 1, QStringLiteral("Avanzamento della richiesta"))
            .get(QStringLiteral("ItemOrderID"), 0x68030003,
                 QStringLiteral("Restituisce l'ordine con l'identificativo indicato"), 6010, nullptr)
            .get(QStringLiteral("Item"), 0, QStringLiteral("Restituisce l'ordine alla posizione indicata"),
                 6020, &QuorNotifiedMessages::item)
            .get(QStringLiteral("Count"), 0x68030002, QStringLiteral("Numero di ordini nell'elenco"), 6030,
                 &QuorNotifiedMessages::count)
            .get(QStringLiteral("NewEnum"), -4, QStringLiteral("Enumeratore degli ordini"), 6040,
                 &QuorNotifiedMessages::newEnum)
            .method(QStringLiteral("Clear"), 0x6003000A, QStringLiteral("Svuota l'elenco"), 6050, nullptr)
            .get(QStringLiteral("AutoNotify"), 0x68030001,
                 QStringLiteral("Richiesta automatica delle notifiche"), 6060, nullptr)
            .put(QStringLiteral("AutoNotify"), 0x68030001,
                 QStringLiteral("Richiesta automatica delle notifiche"), 6060, nullptr)
            .get(QStringLiteral("MaxListToNotify"), 0x68030000,
                 QStringLiteral("Numero massimo di ordini nell'elenco"), 6070, nullptr)
            .put(QStringLiteral("MaxListToNotify"), 0x68030000,
                 QStringLiteral("Numero massimo di ordini nell'elenco"), 6070, nullptr)
            .method(QStringLiteral("AddMessage"), 0x6003000B, QStringLiteral("Aggiunge un ordine all'elenco"),
                    6080, nullptr)
            .method(QStringLiteral("GetStatusNotify"), 0x6003000D,
                    QStringLiteral("Richiede al gateway lo stato di consegna"), 6090, nullptr)
            .method(QStringLiteral("RemoveMessage"), 0x6003000E,
                    QStringLiteral("Rimuove un ordine dall'elenco"), 6100, nullptr)
            .build();
    return ti;
}

} // namespace orvanta
