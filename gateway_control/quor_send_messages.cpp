#include "gateway_control/quor_send_messages.h"

#include "gateway_control/type_library.h"
#include "platform/automation/type_info.h"

namespace orvanta {

using automation::Args;
using automation::Variant;

std::shared_ptr<QuorSendMessages> QuorSendMessages::create() {
    return std::shared_ptr<QuorSendMessages>(new QuorSendMessages());
}

Variant QuorSendMessages::item(const Args& args) {
    return items_.item(automation::argAt(args, 0));
}

Variant QuorSendMessages::count() {
    return items_.count();
}

Variant QuorSendMessages::newEnum() {
    return items_.newEnum();
}

int32_t QuorSendMessages::raiseProgresSend(Orvanta_CodeProgress progress) {
    auto ref = std::make_shared<Variant>(Variant::fromLong(progress));
    Args args{Variant::byRef(ref)};
    events_.fire(*this, QStringLiteral("ProgresSend"), 1, args);
    return ref->toLong();
}

const automation::TypeInfo& QuorSendMessages::typeInfo() const {
    using B = automation::TypeInfoBuilder<QuorSendMessages>;
    static const automation::TypeInfo ti =
        B(ids::QuorSendMessages.className, ids::QuorSendMessages.clsid, ids::QuorSendMessages.interfaceName,
          ids::QuorSendMessages.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Coda dei messaggi da inviare"), 4000)
            .eventInterface(QString::fromLatin1(ids::QuorSendMessages.eventInterfaceName),
                            ids::QuorSendMessages.eventIid)
            .event(QStringLiteral("ProgresSend"), 1, QStringLiteral("Avanzamento della richiesta"))
            .get(QStringLiteral("Item"), 0,
                 QStringLiteral("Restituisce il messaggio alla posizione indicata"), 4010,
                 &QuorSendMessages::item)
            .get(QStringLiteral("Count"), 0x68030005, QStringLiteral("Numero di messaggi nella coda"), 4020,
                 &QuorSendMessages::count)
            .get(QStringLiteral("NewEnum"), -4, QStringLiteral("Enumeratore dei messaggi"), 4030,
                 &QuorSendMessages::newEnum)
            .get(QStringLiteral("CountMessageForward"), 0x68030004,
                 QStringLiteral("Numero di messaggi inoltrati"), 4040, nullptr)
            .get(QStringLiteral("CountMessageError"), 0x68030003,
                 QStringLiteral("Numero di messaggi in errore"), 4050, nullptr)
            .get(QStringLiteral("CountMessageToSend"), 0x68030002,
                 QStringLiteral("Numero di messaggi da inviare"), 4060, nullptr)
            .method(QStringLiteral("RemoveMessage"), 0x6003000B,
                    QStringLiteral("Rimuove un messaggio dalla coda"), 4070, nullptr)
            .method(QStringLiteral("AddGroupMessage"), 0x6003000C,
                    QStringLiteral("Aggiunge un messaggio per un gruppo di destinatari"), 4080, nullptr)
            .method(QStringLiteral("AddMessage"), 0x6003000D,
                    QStringLiteral("Aggiunge un messaggio alla coda"), 4090, nullptr)
            .method(QStringLiteral("Clear"), 0x6003000E, QStringLiteral("Svuota la coda"), 4100, nullptr)
            .method(QStringLiteral("SendMessage"), 0x6003000F,
                    QStringLiteral("Invia i messaggi della coda al gateway"), 4110, nullptr)
            .get(QStringLiteral("AutoSend"), 0x68030001, QStringLiteral("Invio automatico all'aggiunta"),
                 4120, nullptr)
            .put(QStringLiteral("AutoSend"), 0x68030001, QStringLiteral("Invio automatico all'aggiunta"),
                 4120, nullptr)
            .get(QStringLiteral("MaxListToSend"), 0x68030000,
                 QStringLiteral("Numero massimo di messaggi nella coda"), 4130, nullptr)
            .put(QStringLiteral("MaxListToSend"), 0x68030000,
                 QStringLiteral("Numero massimo di messaggi nella coda"), 4130, nullptr)
            .build();
    return ti;
}

} // namespace orvanta
