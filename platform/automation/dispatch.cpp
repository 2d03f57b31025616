#include "platform/automation/dispatch.h"

#include "platform/automation/type_info.h"

namespace automation {

DispatchObject::~DispatchObject() = default;

QString DispatchObject::className() const {
    return typeInfo().className;
}

Variant DispatchObject::invoke(DispId dispid, InvokeKind kind, const Args& args) {
    const TypeInfo& ti = typeInfo();
    const QString source = ti.library.isEmpty() ? ti.className : ti.library;
    const MemberInfo* m = ti.find(dispid, kind);
    if (!m)
        throw AutomationError::runtime(ErrNoMember, source);
    for (int i = 0; i < m->requiredArgs; ++i)
        if (i >= args.size() || args[i].kind() == Variant::Kind::Empty)
            throw AutomationError::runtime(ErrArgNotOptional, source);
    // Keeps the object alive for the call even when the call drops the last
    // outside reference to it.
    auto self = shared_from_this();
    try {
        return m->handler(*this, args);
    } catch (const AutomationError& e) {
        if (!e.source().isEmpty())
            throw;
        // A run-time error reaches the host with the server as its source.
        throw AutomationError(e.number(), source, e.description());
    }
}

std::optional<DispId> DispatchObject::idsOfNames(const QString& name) const {
    return typeInfo().idOfName(name);
}

Variant DispatchObject::invoke(const QString& name, InvokeKind kind, const Args& args) {
    auto id = idsOfNames(name);
    if (!id) {
        const TypeInfo& ti = typeInfo();
        throw AutomationError::runtime(ErrNoMember, ti.library.isEmpty() ? ti.className : ti.library);
    }
    return invoke(*id, kind, args);
}

} // namespace automation
