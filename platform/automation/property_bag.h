#pragma once

#include "platform/automation/variant.h"

#include <QMap>
#include <QString>

namespace automation {

// Where a control keeps its settings; the host implements it.
class PropertyBag {
public:
    virtual ~PropertyBag() = default;
    // The stored value, or defaultValue when the bag has none under this name.
    virtual Variant read(const QString& name, const Variant& defaultValue) = 0;
    // A value equal to its default may be left out of the bag.
    virtual void write(const QString& name, const Variant& value, const Variant& defaultValue) = 0;
};

// A bag in memory that can be loaded from and saved to an INI file. Values
// come back from a file as text; the control converts them as the run time does.
class MemoryPropertyBag : public PropertyBag {
public:
    Variant read(const QString& name, const Variant& defaultValue) override;
    void write(const QString& name, const Variant& value, const Variant& defaultValue) override;

    bool contains(const QString& name) const { return values_.contains(name); }
    void set(const QString& name, const Variant& value) { values_.insert(name, value); }
    QStringList keys() const { return values_.keys(); }
    // The names in the order they were last written.
    const QStringList& writeOrder() const { return writeOrder_; }

    // Throws AutomationError when the file exists but is not a readable bag.
    static MemoryPropertyBag loadIni(const QString& file, const QString& section);
    // Written whole and atomically; throws AutomationError on failure.
    void saveIni(const QString& file, const QString& section) const;

private:
    QMap<QString, Variant> values_;
    QStringList writeOrder_;
};

} // namespace automation
