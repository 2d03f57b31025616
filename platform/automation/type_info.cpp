/*
 * Searches a class's member table from the top: by number and kind for the row to call, and by
 * name, ignoring case, for the number.
 */
#include "platform/automation/type_info.h"

namespace automation {

const MemberInfo* TypeInfo::find(DispId dispid, InvokeKind kind) const {
    const MemberInfo* fallback = nullptr;
    for (const MemberInfo& m : members) {
        if (m.dispid != dispid)
            continue;
        if (m.kind == kind)
            return &m;
        // A put neither falls back nor serves as a fallback, so reading a write-only property
        // gives nullptr instead of running its setter.
        if (kind != InvokeKind::PropertyPut && m.kind != InvokeKind::PropertyPut && !fallback)
            fallback = &m;
    }
    return fallback;
}

std::optional<DispId> TypeInfo::idOfName(const QString& name) const {
    // Either spelling finds the row numbered kDispIdNewEnum, whatever that row is called.
    if (name.compare(QLatin1String("NewEnum"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("_NewEnum"), Qt::CaseInsensitive) == 0)
        for (const MemberInfo& m : members)
            if (m.dispid == kDispIdNewEnum)
                return m.dispid;
    for (const MemberInfo& m : members)
        if (m.name.compare(name, Qt::CaseInsensitive) == 0)
            return m.dispid;
    return std::nullopt;
}

} // namespace automation
