#include "platform/automation/variant.h"

#include "platform/automation/automation_error.h"
#include "platform/automation/dispatch.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace automation {

// The reference lasts only as long as the calling thread, so code that hands the date to another
// thread must copy it.
const QDateTime& zeroDate() {
    thread_local const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

namespace {

// The run time rounds half to even when a Double becomes an integer.
double roundHalfEven(double v) {
    // nearbyint follows the current floating-point rounding mode; under the default one 2.5 gives
    // 2 and 3.5 gives 4.
    return std::nearbyint(v);
}

double parseNumber(const QString& text) {
    QString t = text.trimmed();
    bool ok = false;
    double d = t.toDouble(&ok);
    // The C locale goes first, so "1.5" means the same everywhere; "1,5" fails there and is read
    // only where the user's locale has a decimal comma.
    if (!ok)
        d = QLocale().toDouble(t, &ok);
    // Qt reads "inf" and "nan" as numbers, so success alone does not prove a usable value. Empty
    // text fails here too.
    if (!ok || !std::isfinite(d))
        throw AutomationError::runtime(ErrTypeMismatch);
    return d;
}

} // namespace

Variant Variant::null() {
    Variant v;
    v.kind_ = Kind::Null;
    return v;
}
Variant Variant::integer(int16_t x) {
    Variant v;
    v.kind_ = Kind::Integer;
    v.value_ = int(x);
    return v;
}
Variant Variant::fromLong(int32_t x) {
    Variant v;
    v.kind_ = Kind::Long;
    v.value_ = int(x);
    return v;
}
Variant Variant::fromDouble(double x) {
    Variant v;
    v.kind_ = Kind::Double;
    v.value_ = x;
    return v;
}
Variant Variant::date(const QDateTime& x) {
    Variant v;
    v.kind_ = Kind::Date;
    v.value_ = x;
    return v;
}
Variant Variant::string(const QString& x) {
    Variant v;
    v.kind_ = Kind::String;
    v.value_ = x;
    return v;
}
Variant Variant::boolean(bool x) {
    Variant v;
    v.kind_ = Kind::Boolean;
    v.value_ = x;
    return v;
}
Variant Variant::object(std::shared_ptr<DispatchObject> x) {
    Variant v;
    v.kind_ = Kind::Object;
    v.object_ = std::move(x);
    return v;
}
Variant Variant::byRef(VariantRef ref) {
    Variant v;
    v.kind_ = Kind::ByRef;
    // A null reference becomes a fresh Empty cell, so deref() can follow ref_ without a null
    // check.
    v.ref_ = ref ? std::move(ref) : std::make_shared<Variant>();
    return v;
}
Variant Variant::collection(VariantList list) {
    Variant v;
    v.kind_ = Kind::Collection;
    v.list_ = list ? std::move(list) : std::make_shared<QList<Variant>>();
    return v;
}

const Variant& Variant::deref() const {
    const Variant* v = this;
    // A reference never points at itself through our constructors, but a
    // chain is followed only so far that a cycle cannot hang a host.
    for (int depth = 0; v->kind_ == Kind::ByRef && depth < 8; ++depth)
        v = v->ref_.get();
    // Still a reference after eight hops: a longer chain is refused just as a cycle is.
    if (v->kind_ == Kind::ByRef)
        throw AutomationError::runtime(ErrTypeMismatch);
    return *v;
}

double Variant::toDouble() const {
    const Variant& v = deref();
    switch (v.kind_) {
    case Kind::Empty:
        return 0;
    case Kind::Integer:
    case Kind::Long:
        return v.value_.toInt();
    case Kind::Double:
        return v.value_.toDouble();
    case Kind::Boolean:
        // True is -1 as a number, so toLong() and toInteger() give -1 for it as well.
        return v.value_.toBool() ? -1 : 0;
    case Kind::String:
        return parseNumber(v.value_.toString());
    case Kind::Date: {
        // Days since the zero date-time.
        return double(zeroDate().msecsTo(v.value_.toDateTime())) / 86400000.0;
    }
    default:
        throw AutomationError::runtime(ErrTypeMismatch);
    }
}

int32_t Variant::toLong() const {
    const Variant& v = deref();
    if (v.kind_ == Kind::Integer || v.kind_ == Kind::Long)
        return v.value_.toInt();
    // Rounding comes before the range check: 2147483647.4 still fits, while 2147483647.5 rounds up
    // and overflows.
    double d = roundHalfEven(v.toDouble());
    if (d < double(std::numeric_limits<int32_t>::min()) || d > double(std::numeric_limits<int32_t>::max()))
        throw AutomationError::runtime(ErrOverflow);
    return int32_t(d);
}

int16_t Variant::toInteger() const {
    int32_t l = toLong();
    if (l < std::numeric_limits<int16_t>::min() || l > std::numeric_limits<int16_t>::max())
        throw AutomationError::runtime(ErrOverflow);
    return int16_t(l);
}

bool Variant::toBool() const {
    const Variant& v = deref();
    switch (v.kind_) {
    case Kind::Boolean:
        return v.value_.toBool();
    // The two words are tried before the number parser, which would reject them; "0" is false and
    // "-2" true, but empty text is a type mismatch.
    case Kind::String: {
        const QString t = v.value_.toString().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        return parseNumber(t) != 0;
    }
    default:
        return v.toDouble() != 0;
    }
}

QString Variant::toString() const {
    const Variant& v = deref();
    switch (v.kind_) {
    case Kind::Empty:
        return QString();
    case Kind::String:
        return v.value_.toString();
    case Kind::Integer:
    case Kind::Long:
        return QString::number(v.value_.toInt());
    // 0.1 + 0.2 comes out as 0.3, and 1e20 as 1E+20.
    case Kind::Double: {
        // Fifteen significant digits and an upper-case exponent, as the run time writes them.
        QString s = QString::number(v.value_.toDouble(), 'g', 15);
        s.replace(u'e', u'E');
        return s;
    }
    case Kind::Boolean:
        return v.value_.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Date:
        return v.value_.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        throw AutomationError::runtime(ErrTypeMismatch);
    }
}

QDateTime Variant::toDate() const {
    const Variant& v = deref();
    if (v.kind_ == Kind::Date)
        return v.value_.toDateTime();
    if (v.kind_ == Kind::String) {
        const QString t = v.value_.toString().trimmed();
        for (const char* form : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
            // The whole text must match a form; a date without a time becomes midnight.
            QDateTime d = QDateTime::fromString(t, QString::fromLatin1(form));
            if (d.isValid())
                return d;
        }
        throw AutomationError::runtime(ErrTypeMismatch);
    }
    // Boolean is not numeric here and falls through to a type mismatch, while Empty counts as 0
    // and gives the zero date. 1.25 gives 31 December 1899 at 06:00.
    if (v.isNumeric() || v.kind_ == Kind::Empty) {
        double days = v.toDouble();
        // The bound also keeps the product in milliseconds, at most about 2.6e14, well inside
        // qint64.
        if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
            throw AutomationError::runtime(ErrOverflow);
        return zeroDate().addMSecs(qint64(std::llround(days * 86400000.0)));
    }
    throw AutomationError::runtime(ErrTypeMismatch);
}

std::shared_ptr<DispatchObject> Variant::toObject() const {
    const Variant& v = deref();
    if (v.kind_ != Kind::Object)
        throw AutomationError::runtime(ErrObjectRequired);
    return v.object_;
}

// Looks at this value itself, without deref(), because the caller needs the shared cell to write
// through, not its contents.
VariantRef Variant::toRef() const {
    if (kind_ != Kind::ByRef)
        throw AutomationError::runtime(ErrTypeMismatch);
    return ref_;
}

VariantList Variant::toList() const {
    const Variant& v = deref();
    if (v.kind_ != Kind::Collection)
        throw AutomationError::runtime(ErrTypeMismatch);
    // The list is shared, not copied: what a caller appends is seen by every Variant holding it.
    return v.list_;
}

// Nothing is coerced or dereferenced: Integer 1 differs from Long 1, and two collections with
// equal items differ unless they share one list.
bool Variant::operator==(const Variant& other) const {
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case Kind::Object:
        return object_ == other.object_;
    case Kind::ByRef:
        return ref_ == other.ref_;
    case Kind::Collection:
        return list_ == other.list_;
    default:
        return value_ == other.value_;
    }
}

} // namespace automation
