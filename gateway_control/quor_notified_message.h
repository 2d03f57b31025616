#pragma once

#include "platform/automation/dispatch.h"

namespace orvanta {

// QuorNotifiedMessage: its identities and member table are fixed; members without a
// handler in the table raise "not implemented yet" until their behaviour lands.
class QuorNotifiedMessage : public automation::DispatchObject {
public:
    static std::shared_ptr<QuorNotifiedMessage> create();
    const automation::TypeInfo& typeInfo() const override;

private:
    QuorNotifiedMessage() = default;
};

} // namespace orvanta
