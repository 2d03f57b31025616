#pragma once

#include "platform/automation/automation_error.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/guid.h"

#include <functional>

namespace automation {

// One row of an interface's member table.
struct MemberInfo {
    QString name;
    DispId dispid = 0;
    InvokeKind kind = InvokeKind::Method;
    QString helpString;
    int helpContext = 0;
    std::function<Variant(DispatchObject&, const Args&)> handler;
    // The leading arguments the type library marks as required. One left
    // out (or Empty, which is how an omitted argument arrives) raises 449
    // before the handler runs.
    int requiredArgs = 0;
};

struct EventInfo {
    QString name;
    DispId dispid = 1;
    QString helpString;
};

// The type information of one class: identities, the default interface's
// members in slot order, and the event interface when there is one.
class TypeInfo {
public:
    QString className;
    // The source of errors raised without one: the server library's name.
    QString library;
    Guid clsid;
    QString interfaceName;
    Guid iid;
    QString helpString;
    int helpContext = 0;
    QString eventInterfaceName;
    Guid eventIid;
    QList<EventInfo> events;
    QList<MemberInfo> members;

    // The member with this number and kind. A property get and a method are
    // one call for a late-binding host, so either finds the other.
    const MemberInfo* find(DispId dispid, InvokeKind kind) const;
    std::optional<DispId> idOfName(const QString& name) const;
    bool hasEvents() const { return !events.isEmpty(); }
};

// Builds a class's TypeInfo from a declarative member table:
//
//   static const TypeInfo& info() {
//       static const TypeInfo ti = TypeInfoBuilder<QuorSendMessages>("QuorSendMessages", clsid, iid)
//           .get("Count", 0x68030005, "Numero di messaggi", 4020, &QuorSendMessages::count)
//           .method("SendMessage", 0x6003000F, "Invia i messaggi", 4100, &QuorSendMessages::sendMessage)
//           .build();
//       return ti;
//   }
//
// Handlers are member functions: a getter Variant f() or Variant f(const Args&),
// a method Variant f(const Args&), a putter void f(const Variant&).
template <class T> class TypeInfoBuilder {
public:
    using Plain = Variant (T::*)();
    using WithArgs = Variant (T::*)(const Args&);
    using Putter = void (T::*)(const Variant&);

    TypeInfoBuilder(const QString& className, const char* clsid, const QString& interfaceName,
                    const char* iid) {
        ti_.className = className;
        ti_.clsid = Guid(clsid);
        ti_.interfaceName = interfaceName;
        ti_.iid = Guid(iid);
    }
    TypeInfoBuilder& library(const QString& name) {
        ti_.library = name;
        return *this;
    }
    TypeInfoBuilder& help(const QString& text, int context) {
        ti_.helpString = text;
        ti_.helpContext = context;
        return *this;
    }
    TypeInfoBuilder& eventInterface(const QString& name, const char* iid) {
        ti_.eventInterfaceName = name;
        ti_.eventIid = Guid(iid);
        return *this;
    }
    TypeInfoBuilder& event(const QString& name, DispId dispid, const QString& help) {
        ti_.events.append(EventInfo{name, dispid, help});
        return *this;
    }
    TypeInfoBuilder& get(const QString& name, DispId id, const QString& help, int ctx, Plain f) {
        return add(name, id, InvokeKind::PropertyGet, help, ctx, wrap(f));
    }
    TypeInfoBuilder& get(const QString& name, DispId id, const QString& help, int ctx, WithArgs f) {
        return add(name, id, InvokeKind::PropertyGet, help, ctx, wrap(f));
    }
    TypeInfoBuilder& put(const QString& name, DispId id, const QString& help, int ctx, Putter f) {
        return add(name, id, InvokeKind::PropertyPut, help, ctx, [f](DispatchObject& o, const Args& a) {
            if (a.isEmpty())
                throw AutomationError::runtime(ErrWrongArgs, o.className());
            (static_cast<T&>(o).*f)(a.last());
            return Variant();
        });
    }
    TypeInfoBuilder& method(const QString& name, DispId id, const QString& help, int ctx, WithArgs f) {
        return add(name, id, InvokeKind::Method, help, ctx, wrap(f));
    }
    // The member added last takes count required leading arguments.
    TypeInfoBuilder& required(int count) {
        ti_.members.last().requiredArgs = count;
        return *this;
    }
    TypeInfo build() { return ti_; }

private:
    static std::function<Variant(DispatchObject&, const Args&)> wrap(Plain f) {
        return [f](DispatchObject& o, const Args&) { return (static_cast<T&>(o).*f)(); };
    }
    static std::function<Variant(DispatchObject&, const Args&)> wrap(WithArgs f) {
        return [f](DispatchObject& o, const Args& a) { return (static_cast<T&>(o).*f)(a); };
    }
    TypeInfoBuilder& add(const QString& name, DispId id, InvokeKind kind, const QString& help, int ctx,
                         std::function<Variant(DispatchObject&, const Args&)> h) {
        ti_.members.append(MemberInfo{name, id, kind, help, ctx, std::move(h)});
        return *this;
    }

    TypeInfo ti_;
};

// The argument at index, Empty when omitted.
inline const Variant& argAt(const Args& args, int index) {
    static const Variant empty;
    return index < args.size() ? args[index] : empty;
}

} // namespace automation
