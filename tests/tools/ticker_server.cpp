// A tiny in-process server for the host's tests: a class whose Tick method
// raises an event with a by-reference argument, and a collection to loop over.
#include "platform/automation/connection_point.h"
#include "platform/automation/inproc_server.h"
#include "platform/automation/item_list.h"
#include "platform/automation/type_info.h"

using namespace automation;

namespace {

// A host reaches the private methods through the table in typeInfo(), while events leave through
// the connection point that connectionPoint() hands out.
class Ticker : public DispatchObject {
public:
    // The constructor is private, so objects made here are owned by a shared_ptr from the start,
    // which self() needs for shared_from_this(). The list holds 10, 20 and 30.
    static std::shared_ptr<Ticker> create() {
        auto t = std::shared_ptr<Ticker>(new Ticker());
        for (int i = 1; i <= 3; ++i)
            t->items_.append(Variant::fromLong(i * 10));
        return t;
    }
    const TypeInfo& typeInfo() const override {
        // Built on the first call and shared by all instances.
        static const TypeInfo ti =
            TypeInfoBuilder<Ticker>("Ticker", "{0A0A0A0A-0000-4000-8000-000000000001}", "_Ticker",
                                    "{0A0A0A0A-0000-4000-8000-000000000002}")
                .library(QStringLiteral("TickerLib"))
                .eventInterface(QStringLiteral("__Ticker"), "{0A0A0A0A-0000-4000-8000-000000000003}")
                .event(QStringLiteral("Ticked"), 1, QString())
                .method(QStringLiteral("Tick"), 1, QString(), 0, &Ticker::tick)
                .get(QStringLiteral("Item"), 0, QString(), 0, &Ticker::item)
                .get(QStringLiteral("NewEnum"), kDispIdNewEnum, QString(), 0, &Ticker::newEnum)
                .get(QStringLiteral("Self"), 2, QString(), 0, &Ticker::self)
                .build();
        return ti;
    }
    ConnectionPoint* connectionPoint() override { return &events_; }

private:
    Ticker() = default;
    Variant tick(const Args& a) {
        // An argument of 3 fires the event with 0, 1 and 2; zero or a negative number fires
        // nothing.
        for (int i = 0; i < argAt(a, 0).toLong(); ++i) {
            // Each round wraps a new variant, so a handler writing to it changes neither the loop
            // counter nor the next round's value.
            Args args{Variant::byRef(std::make_shared<Variant>(Variant::fromLong(i)))};
            events_.fire(*this, QStringLiteral("Ticked"), 1, args);
        }
        return Variant();
    }
    Variant item(const Args& a) { return items_.item(argAt(a, 0)); }
    Variant newEnum() { return items_.newEnum(); }
    Variant self() { return Variant::object(shared_from_this()); }
    ItemList items_;
    ConnectionPoint events_;
};

const ServerDescription& server() {
    static const ServerDescription d = [] {
        ServerDescription s;
        s.libraryName = QStringLiteral("TickerLib");
        s.libId = Guid("{0A0A0A0A-0000-4000-8000-000000000004}");
        s.libVersion = QStringLiteral("1.0");
        // The class id must stay equal to the one in typeInfo(). The cast gives the lambda the
        // base pointer type as its result.
        s.classes.append({QStringLiteral("Ticker"), Guid("{0A0A0A0A-0000-4000-8000-000000000001}"),
                          QStringLiteral("Test.Ticker"), false,
                          [] { return std::static_pointer_cast<DispatchObject>(Ticker::create()); }});
        return s;
    }();
    return d;
}

} // namespace

// C linkage and default visibility keep the plain name findable for a host that looks it up at run
// time.
extern "C" __attribute__((visibility("default"))) HResult DllGetClassObject(const char* clsid,
                                                                            ClassFactory** f) {
    return getClassObject(server(), clsid, f);
}
extern "C" __attribute__((visibility("default"))) HResult DllRegisterServer() {
    // The function's own address lies in this library, so a path looked up from it is the
    // library's, not the loading program's.
    return registerServer(server(), modulePathOf(reinterpret_cast<const void*>(&DllRegisterServer)));
}
extern "C" __attribute__((visibility("default"))) HResult DllUnregisterServer() {
    return unregisterServer(server());
}
