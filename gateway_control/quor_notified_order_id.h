#pragma once

#include "gateway_control/keyed_list.h"
#include "gateway_control/quor_notified_message.h"
#include "gateway_control/type_library.h"
#include "platform/automation/dispatch.h"

namespace orvanta {

// One order of the report list with its reports, each under its number.
class QuorNotifiedOrderID : public automation::DispatchObject {
public:
    static std::shared_ptr<QuorNotifiedOrderID> create();
    const automation::TypeInfo& typeInfo() const override;

    // Stores the identifier without separators (StripSeparators).
    void SetOrderID(const QString& orderId);
    void SetStatus(int32_t status) { status_ = status; }
    const QString& orderId() const { return orderId_; }
    int32_t status() const { return status_; }
    bool HasPhoneList() const { return hasPhoneList_; }
    void SetHasPhoneList(bool value) { hasPhoneList_ = value; }

    // Adds a report under its PhoneGsm; false (and nothing added) when a report
    // is already stored under that number.
    bool AddNotifiedMessage(const std::shared_ptr<QuorNotifiedMessage>& report);
    bool RemovePhone(const QString& phone);
    bool PhoneExists(const QString& phone) const { return reports_.contains(phone); }
    std::shared_ptr<QuorNotifiedMessage> report(const QString& phone) const { return reports_.find(phone); }
    std::shared_ptr<QuorNotifiedMessage> report(QStringView phone) const { return reports_.find(phone); }
    // Removes every report and releases the inner collection.
    void ClearList() { reports_.release(); }
    // Releases the inner collection once its last report went.
    void releaseWhenEmpty() {
        if (reports_.size() == 0)
            reports_.release();
    }
    const KeyedList<QuorNotifiedMessage>& reports() const { return reports_; }

    // Empties the order without reaching the gateway (the list's Clear).
    void emptyList() { ClearList(); }

private:
    QuorNotifiedOrderID() = default;
    automation::Variant itemPhone(const automation::Args& args);
    automation::Variant item(const automation::Args& args);
    automation::Variant count();
    automation::Variant newEnum();
    automation::Variant getOrderID();
    automation::Variant getStatus();

    bool hasPhoneList_ = false;
    QString orderId_;
    int32_t status_ = ORVANTA_ORDERID_TOVERIFY;
    KeyedList<QuorNotifiedMessage> reports_;
};

} // namespace orvanta
