/*
 * Reads a collection by 1-based position.
 */
#include "platform/automation/item_list.h"

#include "platform/automation/automation_error.h"

namespace automation {

Variant ItemList::item(const Variant& index) const {
    const int32_t i = index.toLong();
    // With three items, index 3 reads slot 2, while 0 and 4 raise the error.
    if (i < 1 || i > items_.size())
        throw AutomationError::runtime(ErrSubscript);
    return items_[i - 1];
}

} // namespace automation
