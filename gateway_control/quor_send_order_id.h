#pragma once

#include "platform/automation/dispatch.h"

#include <QStringList>

namespace orvanta {

// The order identifiers the gateway returned for one forwarded message.
// Invariant: an identifier is held at most once, in the order first added.
class QuorSendOrderID : public automation::DispatchObject {
public:
    static std::shared_ptr<QuorSendOrderID> create();
    const automation::TypeInfo& typeInfo() const override;

    // Appends id unless it is already held; never fails.
    void AddOrderID(const QString& id);
    void ClearList() { ids_.clear(); }
    const QStringList& ids() const { return ids_; }

private:
    QuorSendOrderID() = default;
    automation::Variant item(const automation::Args& args);
    automation::Variant count();
    automation::Variant newEnum();

    QStringList ids_;
};

} // namespace orvanta
