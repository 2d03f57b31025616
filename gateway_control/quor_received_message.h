#pragma once

#include "platform/automation/dispatch.h"

namespace orvanta {

// QuorReceivedMessage: its identities and member table are fixed; members without a
// handler in the table raise "not implemented yet" until their behaviour lands.
class QuorReceivedMessage : public automation::DispatchObject {
public:
    static std::shared_ptr<QuorReceivedMessage> create();
    const automation::TypeInfo& typeInfo() const override;

private:
    QuorReceivedMessage() = default;
};

} // namespace orvanta
