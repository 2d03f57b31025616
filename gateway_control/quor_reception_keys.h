#pragma once

#include "platform/automation/dispatch.h"
#include "platform/automation/item_list.h"

namespace orvanta {

// QuorReceptionKeys: its identities and member table are fixed; members without a
// handler in the table raise "not implemented yet" until their behaviour lands.
class QuorReceptionKeys : public automation::DispatchObject {
public:
    static std::shared_ptr<QuorReceptionKeys> create();
    const automation::TypeInfo& typeInfo() const override;

    // The items, for the control and the other classes of the library.
    automation::ItemList& items() { return items_; }
    // Empties the list without reaching the gateway (the control's Terminate).
    void emptyList() { items_.clear(); }

private:
    QuorReceptionKeys() = default;
    automation::Variant item(const automation::Args& args);
    automation::Variant count();
    automation::Variant newEnum();

    automation::ItemList items_;
};

} // namespace orvanta
