#pragma once

#include "gateway_control/type_library.h"
#include "platform/automation/connection_point.h"
#include "platform/automation/item_list.h"

namespace orvanta {

// QuorSendMessages: its identities and member table are fixed; members without a
// handler in the table raise "not implemented yet" until their behaviour lands.
class QuorSendMessages : public automation::DispatchObject {
public:
    static std::shared_ptr<QuorSendMessages> create();
    const automation::TypeInfo& typeInfo() const override;
    automation::ConnectionPoint* connectionPoint() override { return &events_; }
    // Raises ProgresSend with iProgres by reference; returns the value the sinks left in it.
    int32_t raiseProgresSend(Orvanta_CodeProgress progress);

    // The items, for the control and the other classes of the library.
    automation::ItemList& items() { return items_; }
    // Empties the list without reaching the gateway (the control's Terminate).
    void emptyList() { items_.clear(); }

private:
    QuorSendMessages() = default;
    automation::Variant item(const automation::Args& args);
    automation::Variant count();
    automation::Variant newEnum();

    automation::ItemList items_;
    automation::ConnectionPoint events_;
};

} // namespace orvanta
