#pragma once

#include "platform/automation/automation_error.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/type_info.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// A stand-in for an automation object whose members are lambdas keyed by
// dispatch number and kind; it records every call in order. The gateway
// window's tests build the control, its send queue and its lists from it,
// so each outcome the window must tell apart can be produced at will.
class FakeObject : public automation::DispatchObject {
public:
    using Handler = std::function<automation::Variant(const automation::Args&)>;
    struct Call {
        QString object;
        int dispid;
        automation::InvokeKind kind;
        automation::Args args;
    };

    static std::shared_ptr<FakeObject> make(const QString& name, std::shared_ptr<QList<Call>> log) {
        return std::shared_ptr<FakeObject>(new FakeObject(name, std::move(log)));
    }

    FakeObject& on(int dispid, automation::InvokeKind kind, Handler h) {
        automation::MemberInfo m;
        m.name = QStringLiteral("m%1").arg(dispid);
        m.dispid = dispid;
        m.kind = kind;
        const QString name = ti_.className;
        auto log = log_;
        m.handler = [h, log, name, dispid, kind](automation::DispatchObject&, const automation::Args& a) {
            log->append({name, dispid, kind, a});
            return h(a);
        };
        ti_.members.append(m);
        return *this;
    }
    FakeObject& get(int dispid, Handler h) { return on(dispid, automation::InvokeKind::PropertyGet, h); }
    FakeObject& put(int dispid, Handler h) { return on(dispid, automation::InvokeKind::PropertyPut, h); }
    FakeObject& method(int dispid, Handler h) { return on(dispid, automation::InvokeKind::Method, h); }
    FakeObject& value(int dispid, automation::Variant v) {
        return get(dispid, [v](const automation::Args&) { return v; });
    }

    const automation::TypeInfo& typeInfo() const override { return ti_; }

private:
    FakeObject(const QString& name, std::shared_ptr<QList<Call>> log) : log_(std::move(log)) {
        ti_.className = name;
        ti_.library = QStringLiteral("Fake");
    }
    automation::TypeInfo ti_;
    std::shared_ptr<QList<Call>> log_;
};
