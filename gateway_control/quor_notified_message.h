#pragma once

#include "gateway_control/type_library.h"
#include "platform/automation/dispatch.h"

#include <QDateTime>

namespace orvanta {

// One delivery report: the state of one recipient of an order. Read-only for
// the host; the report list fills it from the gateway's reply.
class QuorNotifiedMessage : public automation::DispatchObject {
public:
    static std::shared_ptr<QuorNotifiedMessage> create();
    const automation::TypeInfo& typeInfo() const override;

    // Removes the separators a number cannot carry in a query, then
    // normalises what is left; the number is kept whether valid or not.
    void SetPhoneGsm(const QString& phone);
    void SetDateTime(const QDateTime& value) { dateTime_ = value; }
    void SetReasonCode(int32_t value) { reasonCode_ = value; }
    void SetStatus(int32_t value) { status_ = value; }

    const QString& phoneGsm() const { return phoneGsm_; }
    const QDateTime& dateTime() const { return dateTime_; }
    int32_t reasonCode() const { return reasonCode_; }
    int32_t status() const { return status_; }

private:
    QuorNotifiedMessage() = default;
    automation::Variant getPhoneGsm();
    automation::Variant getDateTime();
    automation::Variant getReasonCode();
    automation::Variant getStatus();

    QString phoneGsm_;
    QDateTime dateTime_ = automation::zeroDate();
    int32_t reasonCode_ = ORVANTA_CODEREASON_INDEFINITE;
    int32_t status_ = ORVANTA_STATE_TONOTIFY;
};

} // namespace orvanta
