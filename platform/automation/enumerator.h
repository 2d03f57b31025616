#pragma once

#include "platform/automation/dispatch.h"

namespace automation {

// The standard enumerator that NewEnum (dispatch number -4) returns. It walks
// the items as they stood when it was made.
class Enumerator : public DispatchObject {
public:
    static std::shared_ptr<Enumerator> create(QList<Variant> items);

    // The next item into out; false at the end.
    bool next(Variant& out);
    void reset() { pos_ = 0; }
    const TypeInfo& typeInfo() const override;

private:
    explicit Enumerator(QList<Variant> items) : items_(std::move(items)) {}
    QList<Variant> items_;
    qsizetype pos_ = 0;
};

} // namespace automation
