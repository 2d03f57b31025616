#pragma once

#include "gateway_control/keyed_list.h"
#include "gateway_control/quor_reception_key.h"
#include "platform/automation/dispatch.h"

namespace orvanta {

// The account's reception keys, each under its key text (held once).
class QuorReceptionKeys : public automation::DispatchObject {
public:
    static std::shared_ptr<QuorReceptionKeys> create();
    const automation::TypeInfo& typeInfo() const override;

    // FillReceptionKeys of the control: a new collection in the module state
    // from the account's key list, each key refreshed once (its failures
    // ignored). Raises through RaiseLastError.
    static bool FillReceptionKeys();

    // A text already held is not added again; no error results.
    bool AddReceptionKey(const std::shared_ptr<QuorReceptionKey>& key);
    void ClearList();
    std::shared_ptr<QuorReceptionKey> key(const QString& text) const { return keys_.find(text); }
    const KeyedList<QuorReceptionKey>& keys() const { return keys_; }

    // Empties the list without reaching the gateway (the control's Terminate).
    void emptyList() { ClearList(); }

private:
    QuorReceptionKeys() { keys_.create(); }
    automation::Variant itemReceptionKey(const automation::Args& args);
    automation::Variant item(const automation::Args& args);
    automation::Variant count();
    automation::Variant newEnum();

    KeyedList<QuorReceptionKey> keys_;
};

} // namespace orvanta
