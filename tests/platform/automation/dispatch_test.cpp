/*
 * Exercises late-bound calls against a small server class whose type info maps names and numbers
 * to member functions. A call enters through invoke, by number or by name, is matched with its
 * invoke kind, and ends in one of the private members, which exchange values as Variants. Events
 * take the opposite path: a member fires them on the connection point, and each advised sink may
 * change by-reference arguments before the member goes on. A live-object count shows when the
 * shared references have let an object go.
 */
#include "platform/automation/connection_point.h"
#include "platform/automation/enumerator.h"
#include "platform/automation/item_list.h"
#include "platform/automation/type_info.h"
#include "tests/support/error_of.h"

#include <gtest/gtest.h>

using namespace automation;

namespace {

// Raised by the constructor and lowered by the destructor, so it equals the number of Counter
// objects alive.
int liveCounters = 0;

// A small class built the way server classes are: a member table over member functions.
class Counter : public DispatchObject {
public:
    // The constructor is private, so objects exist only under a shared_ptr; std::make_shared could
    // not reach that constructor, hence the plain new.
    static std::shared_ptr<Counter> create() { return std::shared_ptr<Counter>(new Counter()); }
    ~Counter() override { --liveCounters; }
    const TypeInfo& typeInfo() const override {
        // Built once, on the first call, and shared by all Counter objects. The get and put of
        // Value have the same number 0, so the invoke kind decides which of the two functions
        // runs.
        static const TypeInfo ti =
            TypeInfoBuilder<Counter>("Counter", "{11111111-2222-3333-4444-555555555555}", "_Counter",
                                     "{11111111-2222-3333-4444-666666666666}")
                .library(QStringLiteral("TestLib"))
                .eventInterface(QStringLiteral("__Counter"), "{11111111-2222-3333-4444-777777777777}")
                .event(QStringLiteral("Ticked"), 1, QStringLiteral("Avanzamento"))
                .get(QStringLiteral("Value"), 0, QStringLiteral("Valore"), 10, &Counter::value)
                .put(QStringLiteral("Value"), 0, QStringLiteral("Valore"), 10, &Counter::setValue)
                .get(QStringLiteral("Item"), 0x68030001, QStringLiteral("Elemento"), 20, &Counter::item)
                .get(QStringLiteral("NewEnum"), kDispIdNewEnum, QString(), 30, &Counter::newEnum)
                .method(QStringLiteral("Tick"), 0x60030002, QStringLiteral("Avanza"), 40, &Counter::tick)
                .build();
        return ti;
    }
    ConnectionPoint* connectionPoint() override { return &events_; }

private:
    Counter() {
        ++liveCounters;
        items_.append(Variant::string(QStringLiteral("a")));
        items_.append(Variant::string(QStringLiteral("b")));
    }
    Variant value() { return Variant::fromLong(value_); }
    void setValue(const Variant& v) { value_ = v.toLong(); }
    Variant item(const Args& a) { return items_.item(argAt(a, 0)); }
    Variant newEnum() { return items_.newEnum(); }
    // Lends the current value to the sinks through a by-reference Variant, then stores whatever
    // they left in it. With the value at 0 and a sink that writes 99, the result is 99; with no
    // sink, the value comes back unchanged.
    Variant tick(const Args&) {
        auto ref = std::make_shared<Variant>(Variant::fromLong(value_));
        Args args{Variant::byRef(ref)};
        events_.fire(*this, QStringLiteral("Ticked"), 1, args);
        value_ = ref->toLong();
        return Variant::fromLong(value_);
    }
    int32_t value_ = 0;
    ItemList items_;
    ConnectionPoint events_;
};

using test_support::errorOf;

} // namespace

TEST(Dispatch, CallsByNumberAndByNameWithoutRegardToCase) {
    auto c = Counter::create();
    c->invoke(0, InvokeKind::PropertyPut, {Variant::fromLong(7)});
    EXPECT_EQ(c->invoke(0, InvokeKind::PropertyGet).toLong(), 7);
    EXPECT_EQ(c->idsOfNames(QStringLiteral("vALUE")), 0);
    EXPECT_EQ(c->idsOfNames(QStringLiteral("_NewEnum")), kDispIdNewEnum);
    EXPECT_FALSE(c->idsOfNames(QStringLiteral("Nope")));
    EXPECT_EQ(c->invoke(QStringLiteral("tick"), InvokeKind::Method).toLong(), 7);
    // A late-binding host may ask for a property as a method.
    EXPECT_EQ(c->invoke(0, InvokeKind::Method).toLong(), 7);
    EXPECT_EQ(c->className(), QStringLiteral("Counter"));
}

TEST(Dispatch, UnknownAndFailingMembersRaiseWithTheLibraryAsSource) {
    auto c = Counter::create();
    EXPECT_EQ(errorOf([&] { c->invoke(0x7777, InvokeKind::Method); }).number(), 438);
    // The list holds two items, so 3 is out of range whether counting starts at 0 or at 1.
    const auto subscript =
        errorOf([&] { c->invoke(0x68030001, InvokeKind::PropertyGet, {Variant::fromLong(3)}); });
    EXPECT_EQ(subscript.number(), 9);
    EXPECT_EQ(subscript.source(), QStringLiteral("TestLib"));
    EXPECT_EQ(errorOf([&] { c->invoke(0, InvokeKind::PropertyPut); }).number(), 450);
    // The number belongs to Tick, but only as a method; asking for it as a property put gives the
    // same 438 as an unknown number.
    EXPECT_EQ(errorOf([&] { c->invoke(0x60030002, InvokeKind::PropertyPut, {Variant()}); }).number(), 438);
}

TEST(Dispatch, TypeInfoCarriesHelpAndEvents) {
    auto c = Counter::create();
    const TypeInfo& ti = c->typeInfo();
    ASSERT_TRUE(ti.hasEvents());
    EXPECT_EQ(ti.events.first().name, QStringLiteral("Ticked"));
    const MemberInfo* m = ti.find(0x60030002, InvokeKind::Method);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->helpString, QStringLiteral("Avanza"));
    EXPECT_EQ(m->helpContext, 40);
}

TEST(ConnectionPoint, SinkReceivesAndChangesTheByReferenceArgument) {
    auto c = Counter::create();
    QStringList seen;
    auto sink = std::make_shared<FunctionSink>([&](DispatchObject&, const QString& name, DispId, Args& args) {
        // The old value is noted before it is overwritten, which is why the test sees "Ticked 0"
        // while Tick returns 99.
        seen << name + u' ' + args[0].toString();
        *args[0].toRef() = Variant::fromLong(99);
    });
    const int cookie = c->connectionPoint()->advise(sink);
    EXPECT_EQ(c->invoke(QStringLiteral("Tick"), InvokeKind::Method).toLong(), 99);
    EXPECT_EQ(seen, QStringList{QStringLiteral("Ticked 0")});
    c->connectionPoint()->unadvise(cookie);
    // The value is 99 by now; putting 1 shows that the removed sink neither changes it again nor
    // records a second event.
    c->invoke(QStringLiteral("Value"), InvokeKind::PropertyPut, {Variant::fromLong(1)});
    EXPECT_EQ(c->invoke(QStringLiteral("Tick"), InvokeKind::Method).toLong(), 1);
    EXPECT_EQ(seen.size(), 1);
}

TEST(Enumerator, WalksTheItemsInOrder) {
    auto c = Counter::create();
    // The enumerator arrives as a plain object inside a Variant; the cast gives null if it is of
    // another type, and the assertion then stops the test before the loop.
    auto e =
        std::dynamic_pointer_cast<Enumerator>(c->invoke(kDispIdNewEnum, InvokeKind::PropertyGet).toObject());
    ASSERT_TRUE(e);
    Variant v;
    QStringList got;
    while (e->next(v))
        got << v.toString();
    EXPECT_EQ(got, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(Dispatch, ObjectGoesWithItsLastReference) {
    // Starts from zero so that the count does not depend on the tests run earlier.
    liveCounters = 0;
    {
        auto c = Counter::create();
        Variant held = Variant::object(c);
        // The Variant keeps its own share, so the object survives until the inner block ends and
        // held is destroyed.
        c.reset();
        EXPECT_EQ(liveCounters, 1);
    }
    EXPECT_EQ(liveCounters, 0);
}
