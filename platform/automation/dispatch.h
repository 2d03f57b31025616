#pragma once

#include "platform/automation/variant.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace automation {

using DispId = int32_t;
constexpr DispId kDispIdNewEnum = -4;

enum class InvokeKind { Method, PropertyGet, PropertyPut };

// Arguments in the order written; an omitted optional argument is Empty.
// A property put carries its value as the last argument.
using Args = QList<Variant>;

class TypeInfo;
class ConnectionPoint;
class PropertyBag;

// An automation object: callable by dispatch number and by member name
// through the members its TypeInfo lists. Always owned by std::shared_ptr;
// the object goes when its last reference goes.
class DispatchObject : public std::enable_shared_from_this<DispatchObject> {
public:
    virtual ~DispatchObject();
    DispatchObject(const DispatchObject&) = delete;
    DispatchObject& operator=(const DispatchObject&) = delete;

    virtual const TypeInfo& typeInfo() const = 0;
    QString className() const;

    // Raises AutomationError 438 for a member the object does not have.
    Variant invoke(DispId dispid, InvokeKind kind, const Args& args = {});
    // By member name, without regard to case.
    std::optional<DispId> idsOfNames(const QString& name) const;
    Variant invoke(const QString& name, InvokeKind kind, const Args& args = {});

    // The source of this object's events, or nullptr when it raises none.
    virtual ConnectionPoint* connectionPoint() { return nullptr; }

protected:
    DispatchObject() = default;
};

// A control: an object that a host places and persists in its property bag.
class ControlObject : public DispatchObject {
public:
    // A new control without stored settings.
    virtual void initProperties() {}
    // A control loaded from its host's storage.
    virtual void readProperties(PropertyBag& bag) = 0;
    virtual void writeProperties(PropertyBag& bag) = 0;
};

} // namespace automation
