#pragma once

#include "gateway_control/quor_received_message.h"
#include "platform/automation/dispatch.h"

#include <QList>

namespace orvanta {

// The SMS of one download of a reception key, in the gateway's order.
class QuorReceivedMessages : public automation::DispatchObject {
public:
    static std::shared_ptr<QuorReceivedMessages> create();
    const automation::TypeInfo& typeInfo() const override;

    void AddReceivedMessage(std::shared_ptr<QuorReceivedMessage> message) {
        messages_.append(std::move(message));
    }
    void ClearList() { messages_.clear(); }
    int size() const { return int(messages_.size()); }
    // 1-based; nullptr for a position that does not exist.
    std::shared_ptr<QuorReceivedMessage> at(int position) const;

    // Empties the list without reaching the gateway (the control's Terminate).
    void emptyList() { ClearList(); }

private:
    QuorReceivedMessages() = default;
    automation::Variant item(const automation::Args& args);
    automation::Variant count();
    automation::Variant newEnum();

    QList<std::shared_ptr<QuorReceivedMessage>> messages_;
};

} // namespace orvanta
