/*
 * Groups the delivery reports of one order under their phone numbers and offers them to the host
 * by number, by position or by enumeration. The host can only read: the report list sets the
 * order's state and adds or removes reports through the C++ methods. Lookups and counts are passed
 * on to the keyed list that holds the reports.
 */
#include "gateway_control/quor_notified_order_id.h"

#include "gateway_control/dispatch_ids.h"
#include "gateway_control/start.h"
#include "gateway_control/type_library.h"
#include "platform/automation/type_info.h"

namespace orvanta {

using automation::Args;
using automation::Variant;

std::shared_ptr<QuorNotifiedOrderID> QuorNotifiedOrderID::create() {
    return std::shared_ptr<QuorNotifiedOrderID>(new QuorNotifiedOrderID());
}

// Cleaned the same way as the key in the report list, so the OrderID the host reads can be used to
// find the order again.
void QuorNotifiedOrderID::SetOrderID(const QString& orderId) {
    QString id = orderId;
    Start::StripSeparators(id);
    orderId_ = id;
}

bool QuorNotifiedOrderID::AddNotifiedMessage(const std::shared_ptr<QuorNotifiedMessage>& report) {
    // The key is read at this moment, so the report must have its number before it is added. A
    // duplicate leaves the stored report in place.
    return reports_.add(report->phoneGsm(), report);
}

bool QuorNotifiedOrderID::RemovePhone(const QString& phone) {
    // Compares with the stored key, so the caller has to normalise the number first, as
    // RemoveMessage does.
    return reports_.remove(phone);
}

// The readers ignore errors: a lookup that fails gives Nothing. The index is
// converted first, as the dispatch layer does for an Integer argument.
Variant QuorNotifiedOrderID::itemPhone(const Args& args) {
    const QString phone = automation::argAt(args, 0).toString();
    // The text is looked up as given, without normalising: a number written differently from the
    // stored key gives Nothing.
    return Variant::object(reports_.find(phone));
}

Variant QuorNotifiedOrderID::item(const Args& args) {
    return reports_.item(automation::argAt(args, 0));
}

Variant QuorNotifiedOrderID::count() {
    return reports_.count();
}

Variant QuorNotifiedOrderID::newEnum() {
    return reports_.newEnum();
}

Variant QuorNotifiedOrderID::getOrderID() {
    return Variant::string(orderId_);
}

Variant QuorNotifiedOrderID::getStatus() {
    // Reads TOVERIFY until a gateway reply has been applied to the order.
    return Variant::fromLong(status_);
}

const automation::TypeInfo& QuorNotifiedOrderID::typeInfo() const {
    using B = automation::TypeInfoBuilder<QuorNotifiedOrderID>;
    namespace id = dispid::QuorNotifiedOrderID;
    using C = QuorNotifiedOrderID;
    // Shared by all orders and built on first use; ItemPhone and Item both need their one
    // argument.
    static const automation::TypeInfo ti =
        B(ids::QuorNotifiedOrderID.className, ids::QuorNotifiedOrderID.clsid,
          ids::QuorNotifiedOrderID.interfaceName, ids::QuorNotifiedOrderID.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Ordine con le sue notifiche di consegna"), 6200)
            .get(QStringLiteral("ItemPhone"), id::ItemPhone,
                 QStringLiteral("Restituisce la notifica del numero indicato"), 6210, &C::itemPhone)
            .required(1)
            .get(QStringLiteral("Item"), id::Item,
                 QStringLiteral("Restituisce la notifica alla posizione indicata"), 6220, &C::item)
            .required(1)
            .get(QStringLiteral("Count"), id::Count, QStringLiteral("Numero di notifiche dell'ordine"), 6230,
                 &C::count)
            .get(QStringLiteral("NewEnum"), id::NewEnum, QStringLiteral("Enumeratore delle notifiche"), 6240,
                 &C::newEnum)
            .get(QStringLiteral("OrderID"), id::OrderID, QStringLiteral("Identificativo dell'ordine"), 6250,
                 &C::getOrderID)
            .get(QStringLiteral("Status"), id::Status, QStringLiteral("Stato dell'ordine"), 6260,
                 &C::getStatus)
            .build();
    return ti;
}

} // namespace orvanta
