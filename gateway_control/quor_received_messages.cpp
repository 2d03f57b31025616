/*
 * Keeps downloaded messages in the order they were added and offers them by position, as a count
 * and through an enumerator. Positions start at 1 for C++ callers and hosts alike, because item
 * passes its argument on to at. Nothing here contacts the gateway: the reception key fills and
 * empties the list.
 */
#include "gateway_control/quor_received_messages.h"

#include "gateway_control/dispatch_ids.h"
#include "gateway_control/type_library.h"
#include "platform/automation/enumerator.h"
#include "platform/automation/type_info.h"

namespace orvanta {

using automation::Args;
using automation::Variant;

std::shared_ptr<QuorReceivedMessages> QuorReceivedMessages::create() {
    return std::shared_ptr<QuorReceivedMessages>(new QuorReceivedMessages());
}

std::shared_ptr<QuorReceivedMessage> QuorReceivedMessages::at(int position) const {
    // With three messages, positions 1 to 3 map to indexes 0 to 2, while 0, 4 and negative values
    // give nullptr. An empty list refuses every position.
    if (position < 1 || position > messages_.size())
        return nullptr;
    return messages_[position - 1];
}

// The readers ignore errors: a position that does not exist gives Nothing.
Variant QuorReceivedMessages::item(const Args& args) {
    return Variant::object(at(automation::argAt(args, 0).toInteger()));
}

Variant QuorReceivedMessages::count() {
    // 32767 is the largest count an int16_t holds, so from 32768 on the value goes out as a Long.
    return size() <= 32767 ? Variant::integer(int16_t(size())) : Variant::fromLong(size());
}

Variant QuorReceivedMessages::newEnum() {
    // The enumerator gets a list of its own, so messages added or cleared later do not change its
    // length.
    QList<Variant> values;
    values.reserve(messages_.size());
    for (const auto& m : messages_)
        values.append(Variant::object(m));
    return Variant::object(automation::Enumerator::create(std::move(values)));
}

const automation::TypeInfo& QuorReceivedMessages::typeInfo() const {
    using B = automation::TypeInfoBuilder<QuorReceivedMessages>;
    namespace id = dispid::QuorReceivedMessages;
    static const automation::TypeInfo ti =
        B(ids::QuorReceivedMessages.className, ids::QuorReceivedMessages.clsid,
          ids::QuorReceivedMessages.interfaceName, ids::QuorReceivedMessages.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Messaggi ricevuti"), 5500)
            .get(QStringLiteral("Item"), id::Item,
                 QStringLiteral("Restituisce il messaggio alla posizione indicata"), 5510,
                 &QuorReceivedMessages::item)
            .required(1)
            .get(QStringLiteral("Count"), id::Count, QStringLiteral("Numero di messaggi ricevuti"), 5520,
                 &QuorReceivedMessages::count)
            .get(QStringLiteral("NewEnum"), id::NewEnum, QStringLiteral("Enumeratore dei messaggi"), 5530,
                 &QuorReceivedMessages::newEnum)
            .build();
    return ti;
}

} // namespace orvanta
