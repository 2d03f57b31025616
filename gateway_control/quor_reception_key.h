#pragma once

#include "platform/automation/dispatch.h"

namespace orvanta {

// QuorReceptionKey: its identities and member table are fixed; members without a
// handler in the table raise "not implemented yet" until their behaviour lands.
class QuorReceptionKey : public automation::DispatchObject {
public:
    static std::shared_ptr<QuorReceptionKey> create();
    const automation::TypeInfo& typeInfo() const override;

private:
    QuorReceptionKey() = default;
};

} // namespace orvanta
