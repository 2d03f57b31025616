#pragma once

#include "platform/automation/dispatch.h"

namespace orvanta {

// QuorSendMessage: its identities and member table are fixed; members without a
// handler in the table raise "not implemented yet" until their behaviour lands.
class QuorSendMessage : public automation::DispatchObject {
public:
    static std::shared_ptr<QuorSendMessage> create();
    const automation::TypeInfo& typeInfo() const override;

private:
    QuorSendMessage() = default;
};

} // namespace orvanta
