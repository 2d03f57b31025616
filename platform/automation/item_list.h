#pragma once

#include "platform/automation/enumerator.h"
#include "platform/automation/variant.h"

namespace automation {

// The items of a 1-based collection: what Item, Count and NewEnum of a
// collection class read. Classes keep one and forward to it.
class ItemList {
public:
    // Raises 9 (subscript out of range) for a position outside 1..count, 13 for a non-number.
    Variant item(const Variant& index) const;
    Variant count() const { return Variant::fromLong(int32_t(items_.size())); }
    Variant newEnum() const { return Variant::object(Enumerator::create(items_)); }

    int size() const { return int(items_.size()); }
    bool isEmpty() const { return items_.isEmpty(); }
    void append(const Variant& v) { items_.append(v); }
    void removeAt(int zeroBased) { items_.removeAt(zeroBased); }
    void clear() { items_.clear(); }
    const QList<Variant>& values() const { return items_; }
    QList<Variant>& values() { return items_; }

private:
    QList<Variant> items_;
};

} // namespace automation
