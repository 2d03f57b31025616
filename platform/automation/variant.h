#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>

namespace automation {

class DispatchObject;
class Variant;

// A by-reference argument: the callee writes through it and the caller reads
// the new value afterwards (event arguments declared ByRef).
using VariantRef = std::shared_ptr<Variant>;
// The run time's collection object, as a list of values (AddGroupMessage).
using VariantList = std::shared_ptr<QList<Variant>>;

// A value with the kinds of the Basic run time. Conversions follow its
// coercion rules and raise AutomationError 13 (type mismatch) or 6 (overflow).
// The run time's zero date-time, 30 December 1899 at midnight: the origin
// of dates as numbers and the date-time of "now" or "none" in the control's
// members. Made once per thread: a local date-time consults the time zone.
const QDateTime& zeroDate();

class Variant {
public:
    enum class Kind { Empty, Null, Integer, Long, Double, Date, String, Boolean, Object, ByRef, Collection };

    Variant() = default; // Empty
    static Variant null();
    static Variant integer(int16_t v);
    static Variant fromLong(int32_t v);
    static Variant fromDouble(double v);
    static Variant date(const QDateTime& v);
    static Variant string(const QString& v);
    static Variant boolean(bool v);
    static Variant object(std::shared_ptr<DispatchObject> v); // nullptr is Nothing
    static Variant byRef(VariantRef ref);
    static Variant collection(VariantList list);

    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == Kind::Empty; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isNumeric() const { return kind_ == Kind::Integer || kind_ == Kind::Long || kind_ == Kind::Double; }
    // Follows a by-reference argument to the value it points at.
    const Variant& deref() const;

    int16_t toInteger() const;
    int32_t toLong() const;
    double toDouble() const;
    bool toBool() const;
    QString toString() const;
    QDateTime toDate() const;
    std::shared_ptr<DispatchObject> toObject() const; // raises 424 unless an object (Nothing gives nullptr)
    VariantRef toRef() const;                         // raises 13 unless by reference
    VariantList toList() const;                       // raises 13 unless a collection

    // Same kind and value (objects: same object).
    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

private:
    Kind kind_ = Kind::Empty;
    QVariant value_;
    std::shared_ptr<DispatchObject> object_;
    VariantRef ref_;
    VariantList list_;
};

} // namespace automation
