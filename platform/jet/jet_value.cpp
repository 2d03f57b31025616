/*
 * Converts values between the form the program uses and the form kept in the database. A column's
 * declared type is first reduced to a field kind, which then steers the conversion in both
 * directions. Writing is strict and throws when a value does not fit its field; reading is lenient
 * and hands back what it cannot interpret. Dates are written as text in a single form, shared by
 * fields, bound parameters and translated SQL literals, so that they can be compared with each
 * other.
 */
#include "platform/jet/jet_value.h"

#include "platform/jet/jet_error.h"

#include <QRegularExpression>

#include <cmath>

namespace jet {

// Year first and zero-padded, so that for four-digit years the order of the texts is the order in
// time. fromStoredForm reads this layout by position and must change with it.
const char* const kDateStorageFormat = "yyyy-MM-dd HH:mm:ss";

// The first test that fits wins. Some look only at the start of the type and others anywhere in
// it, so "BIGINT" counts as an integer. An empty or unknown type leaves the kind at its defaults.
FieldKind fieldKindOf(const QString& declaredType) {
    const QString t = declaredType.trimmed().toUpper();
    FieldKind kind;
    if (t.isEmpty())
        return kind;
    if (t.startsWith("DATE") || t.startsWith("TIME"))
        kind.type = FieldType::DateTime;
    else if (t.startsWith("YESNO") || t.startsWith("BOOL") || t.startsWith("BIT"))
        kind.type = FieldType::YesNo;
    else if (t.contains("INT") || t.startsWith("LONG") || t.startsWith("COUNTER") || t.startsWith("BYTE"))
        kind.type = FieldType::Integer;
    else if (t.contains("CHAR") || t.contains("TEXT") || t.contains("CLOB") || t.startsWith("MEMO"))
        kind.type = FieldType::Text;
    else if (t.contains("REAL") || t.contains("DOUB") || t.contains("FLOA") || t.startsWith("NUMERIC") ||
             t.startsWith("CURRENCY") || t.startsWith("SINGLE"))
        kind.type = FieldType::Double;
    // "VARCHAR(50)" gives 50. Other kinds ignore the number in parentheses, which is no text
    // length for them.
    if (kind.type == FieldType::Text) {
        static const QRegularExpression sizeRe(R"(\(\s*(\d+)\s*\))");
        const auto m = sizeRe.match(t);
        if (m.hasMatch())
            kind.size = m.captured(1).toInt();
    }
    return kind;
}

QString dateToStorage(const QDateTime& moment) {
    return moment.toString(kDateStorageFormat);
}

// Tries year-first forms, then day-first ones: "3/4/2024" is 3 April here, whereas a "#3/4/2024#"
// literal in SQL is 4 March. Returns an invalid moment when nothing fits, so callers must test it.
QDateTime parseDateText(const QString& text) {
    const QString s = text.trimmed();
    static const char* const formats[] = {
        "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",    "yyyy-MM-ddTHH:mm:ss",
        "d-M-yyyy H:mm:ss",    "d-M-yyyy H:mm",    "d-M-yyyy",      "d/M/yyyy H:mm:ss",
        "d/M/yyyy H:mm",       "d/M/yyyy",         "d.M.yyyy H:mm", "d.M.yyyy",
    };
    for (const char* f : formats) {
        const QString format = QString::fromLatin1(f);
        // Skips formats that cannot fit: a text with a space between date and time needs a format
        // that has one.
        if (format.contains(' ') != s.contains(' ') && !format.contains('T'))
            continue;
        QDateTime dt = QDateTime::fromString(s, format);
        if (!dt.isValid() && !format.contains('H')) {
            const QDate d = QDate::fromString(s, format);
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        if (dt.isValid())
            return dt;
    }
    return {};
}

namespace {

[[noreturn]] void conversionError(const QString& fieldName) {
    throw JetError(errConversion, QStringLiteral("Data type conversion error (field '%1').").arg(fieldName));
}

// The stored form "yyyy-MM-dd HH:mm:ss" read by hand: a grid reads a date for
// every row it shows, and the format parser costs ten times as much. Invalid
// for anything else, and for a moment the local clock skips (the general
// parser then decides).
QDateTime fromStoredForm(const QString& s) {
    // The length is tested first, which makes every index used below valid.
    if (s.size() != 19 || s[4] != u'-' || s[7] != u'-' || s[10] != u' ' || s[13] != u':' || s[16] != u':')
        return {};
    // Clears ok on a non-digit but never sets it, so one flag serves all six numbers.
    auto number = [&s](int at, int digits, bool& ok) {
        int n = 0;
        for (int i = at; i < at + digits; ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9')
                ok = false;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    bool ok = true;
    const QDate date(number(0, 4, ok), number(5, 2, ok), number(8, 2, ok));
    const QTime time(number(11, 2, ok), number(14, 2, ok), number(17, 2, ok));
    if (!ok || !date.isValid() || !time.isValid())
        return {};
    QDateTime dt(date, time);
    // For a time the clock skips, Qt may give a valid moment shifted out of the gap, such as 03:30
    // for 02:30; comparing the parts catches that.
    if (!dt.isValid() || dt.date() != date || dt.time() != time)
        return {};
    return dt;
}

bool isBoolLike(const QVariant& v) {
    return v.typeId() == QMetaType::Bool;
}

} // namespace

// Gives the value to store in a field of this kind, or throws a JetError. Null is let through for
// every kind before any conversion; fieldName serves only the error messages.
QVariant toStorage(const FieldKind& kind, const QVariant& value, const QString& fieldName) {
    if (isNull(value))
        return {};
    switch (kind.type) {
    case FieldType::Untyped:
        return parameterToStorage(value);
    case FieldType::Text: {
        QString s;
        if (value.typeId() == QMetaType::QDateTime)
            s = value.toDateTime().toString("dd/MM/yyyy HH:mm:ss");
        else if (isBoolLike(value))
            s = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else
            s = value.toString();
        // A size of 0 sets no limit. Length is counted in UTF-16 units, after the value has become
        // text.
        if (kind.size > 0 && s.size() > kind.size)
            throw JetError(errFieldTooSmall,
                           QStringLiteral("The field '%1' is too small to accept the amount of data you "
                                          "attempted to add (%2 characters, at most %3).")
                               .arg(fieldName)
                               .arg(s.size())
                               .arg(kind.size));
        return s;
    }
    case FieldType::Integer:
    case FieldType::Double:
    case FieldType::YesNo: {
        double d = 0;
        if (isBoolLike(value)) {
            // True is -1 in Jet, so a numeric field gets -1; a Yes/No field still ends up with 1
            // below.
            d = value.toBool() ? -1 : 0;
        } else {
            bool ok = false;
            // Text is read with a decimal point whatever the locale: "3.5" is accepted and "3,5"
            // refused. The finite test is needed because "inf" and "nan" also parse as numbers.
            d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                     : value.toDouble(&ok);
            if (!ok || !std::isfinite(d))
                conversionError(fieldName);
        }
        if (kind.type == FieldType::YesNo)
            return QVariant(qint64(d != 0 ? 1 : 0));
        if (kind.type == FieldType::Integer) {
            // The limit lies just under the largest 64-bit integer, about 9.223e18, so llround
            // cannot overflow. Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
            if (std::fabs(d) > 9.2e18)
                conversionError(fieldName);
            return QVariant(qint64(std::llround(d)));
        }
        return QVariant(d);
    }
    case FieldType::DateTime: {
        // A value of another type, a number for instance, leaves dt invalid and so ends in the
        // conversion error.
        QDateTime dt;
        if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        else if (value.typeId() == QMetaType::QString)
            dt = parseDateText(value.toString());
        if (!dt.isValid())
            conversionError(fieldName);
        return dateToStorage(dt);
    }
    }
    return {};
}

// The reverse of toStorage, except that it does not throw: SQLite lets a column hold values of
// other types, and a grid should still be able to show them.
QVariant fromStorage(const FieldKind& kind, const QVariant& raw) {
    if (isNull(raw))
        return {};
    switch (kind.type) {
    case FieldType::YesNo:
        return QVariant(raw.toLongLong() != 0);
    case FieldType::DateTime: {
        // The quick reader comes first, the general parsers only if it gives up. Text that none of
        // them can read is returned as it stands.
        if (raw.typeId() == QMetaType::QString) {
            if (const QDateTime dt = fromStoredForm(raw.toString()); dt.isValid())
                return dt;
            const QDateTime dt = QDateTime::fromString(raw.toString(), kDateStorageFormat);
            if (dt.isValid())
                return dt;
            const QDateTime other = parseDateText(raw.toString());
            if (other.isValid())
                return other;
        }
        return raw;
    }
    case FieldType::Integer:
        // A fractional value found in an integer column is returned as it is, since toLongLong
        // would lose the fraction.
        if (raw.typeId() == QMetaType::Double)
            return raw;
        return QVariant(raw.toLongLong());
    default:
        return raw;
    }
}

// With no field to go by, the value's own type decides. True becomes 1, the stored Yes/No value,
// and not the -1 that toStorage gives a numeric field; dates take the stored form so that
// comparisons work.
QVariant parameterToStorage(const QVariant& value) {
    if (isNull(value))
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return dateToStorage(value.toDateTime());
    case QMetaType::QDate:
        return dateToStorage(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::Bool:
        return QVariant(qint64(value.toBool() ? 1 : 0));
    default:
        return value;
    }
}

} // namespace jet
