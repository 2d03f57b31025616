#include "gateway_control/quor_reception_key.h"

#include "gateway_control/type_library.h"
#include "platform/automation/type_info.h"

namespace orvanta {

using automation::Args;
using automation::Variant;

std::shared_ptr<QuorReceptionKey> QuorReceptionKey::create() {
    return std::shared_ptr<QuorReceptionKey>(new QuorReceptionKey());
}

const automation::TypeInfo& QuorReceptionKey::typeInfo() const {
    using B = automation::TypeInfoBuilder<QuorReceptionKey>;
    static const automation::TypeInfo ti =
        B(ids::QuorReceptionKey.className, ids::QuorReceptionKey.clsid, ids::QuorReceptionKey.interfaceName,
          ids::QuorReceptionKey.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Chiave di ricezione"), 5200)
            .get(QStringLiteral("MessageFromRecive"), 0x68030002,
                 QStringLiteral("Numero di messaggi ricevuti"), 5210, nullptr)
            .get(QStringLiteral("ReceivedMessages"), 0x68030001,
                 QStringLiteral("Messaggi ricevuti con la chiave"), 5220, nullptr)
            .get(QStringLiteral("TextAutoResponder"), 0x68030000,
                 QStringLiteral("Testo della risposta automatica"), 5230, nullptr)
            .get(QStringLiteral("KeyReceived"), 0, QStringLiteral("Testo della chiave"), 5240, nullptr)
            .method(QStringLiteral("GetIncomingMessages"), 0x60030007,
                    QStringLiteral("Scarica i messaggi ricevuti"), 5250, nullptr)
            .method(QStringLiteral("Update"), 0x60030008, QStringLiteral("Aggiorna i dati della chiave"),
                    5260, nullptr)
            .method(QStringLiteral("SetAutoResponder"), 0x6003000C,
                    QStringLiteral("Imposta la risposta automatica"), 5270, nullptr)
            .build();
    return ti;
}

} // namespace orvanta
