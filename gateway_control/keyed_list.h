#pragma once

#include "platform/automation/enumerator.h"
#include "platform/automation/variant.h"

#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <memory>
#include <optional>

namespace orvanta {

// The inner collection of the report list, of an order and of the key
// collection: objects in the order added, each under a text key that is
// compared exactly (case included). The collection may not exist at all,
// which the classes tell apart from an empty one.
// Invariant: index_ holds exactly the keys of items_, each once.
template <class T> class KeyedList {
public:
    bool exists() const { return exists_; }
    void create() { exists_ = true; }
    // Removes every object and the collection itself.
    void release() {
        items_.clear();
        index_.clear();
        longestKey_ = 0;
        exists_ = false;
    }

    int size() const { return int(items_.size()); }
    // False, and nothing added, when the key is already held.
    bool add(const QString& key, std::shared_ptr<T> object) {
        exists_ = true;
        if (index_.contains(key))
            return false;
        index_.insert(key, object);
        longestKey_ = std::max(longestKey_, key.size());
        items_.append({key, std::move(object)});
        return true;
    }
    std::shared_ptr<T> find(const QString& key) const { return index_.value(key); }
    // A key read in place from a reply: one longer than any key ever held is
    // not copied out of a page of megabytes only to miss.
    std::shared_ptr<T> find(QStringView key) const {
        if (key.size() > longestKey_)
            return nullptr;
        return index_.value(key.toString());
    }
    bool contains(const QString& key) const { return index_.contains(key); }
    bool remove(const QString& key) {
        if (!index_.remove(key))
            return false;
        for (qsizetype i = 0; i < items_.size(); ++i)
            if (items_[i].first == key) {
                items_.removeAt(i);
                break;
            }
        return true;
    }
    // 1-based; nullptr for a position that does not exist.
    std::shared_ptr<T> at(int position) const {
        if (position < 1 || position > items_.size())
            return nullptr;
        return items_[position - 1].second;
    }
    const QList<std::pair<QString, std::shared_ptr<T>>>& entries() const { return items_; }

    // What Item and Count of the collection class give its host.
    automation::Variant item(const automation::Variant& index) const {
        return automation::Variant::object(at(index.toInteger()));
    }
    // Count is 16-bit; a longer collection (only a huge reply builds one) is
    // counted as a Long rather than wrapped.
    automation::Variant count() const {
        return size() <= 32767 ? automation::Variant::integer(int16_t(size()))
                               : automation::Variant::fromLong(size());
    }
    automation::Variant newEnum() const {
        QList<automation::Variant> values;
        values.reserve(items_.size());
        for (const auto& entry : items_)
            values.append(automation::Variant::object(entry.second));
        return automation::Variant::object(automation::Enumerator::create(std::move(values)));
    }

private:
    bool exists_ = false;
    // At least the length of the longest key held (removals leave it).
    qsizetype longestKey_ = 0;
    QList<std::pair<QString, std::shared_ptr<T>>> items_;
    QHash<QString, std::shared_ptr<T>> index_;
};

} // namespace orvanta
