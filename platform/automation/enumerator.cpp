/*
 * Hands out a fixed list of items one at a time, keeping its position between calls.
 */
#include "platform/automation/enumerator.h"

#include "platform/automation/type_info.h"

namespace automation {

// The constructor is private, so std::make_shared could not reach it.
std::shared_ptr<Enumerator> Enumerator::create(QList<Variant> items) {
    return std::shared_ptr<Enumerator>(new Enumerator(std::move(items)));
}

// At the end it leaves out untouched and the position where it is, so further calls keep returning
// false until reset.
bool Enumerator::next(Variant& out) {
    if (pos_ >= items_.size())
        return false;
    out = items_[pos_++];
    return true;
}

const TypeInfo& Enumerator::typeInfo() const {
    static const TypeInfo ti =
        TypeInfoBuilder<Enumerator>("IEnumVARIANT", "{00020404-0000-0000-C000-000000000046}", "IEnumVARIANT",
                                    "{00020404-0000-0000-C000-000000000046}")
            .build();
    return ti;
}

} // namespace automation
