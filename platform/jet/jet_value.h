#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Values as the windows see them and as the file stores them.
//
// Null is an invalid QVariant (QVariant()); use jet::isNull.
//
// Dates and times are stored as the text "yyyy-MM-dd HH:mm:ss" (local time,
// no zone, seconds always present). That fixed-width form orders and compares
// as text exactly as the moments do, so ORDER BY DATA DESC and comparisons with
// translated #mm/dd/yyyy# literals keep the engine's meaning; a date without
// time is midnight, as in Jet. A date field reads back as a QDateTime.
//
// Yes/No fields are stored as 0 or 1 (any non-zero value written is true) and
// read back as bool; a query's "= TRUE" matches every non-zero value.
namespace jet {

enum class FieldType { Untyped, Integer, Double, Text, DateTime, YesNo };

struct FieldKind {
    FieldType type = FieldType::Untyped;
    int size = 0; // the declared size of a text field; 0 = no limit
};

// The kind of a column from its declared type in the schema.
FieldKind fieldKindOf(const QString& declaredType);

inline bool isNull(const QVariant& v) {
    return !v.isValid();
}

// A Yes/No field's value as a condition: Null is false, a number is true
// when it is not 0, whatever field type holds it.
inline bool isTrue(const QVariant& v) {
    if (isNull(v) || v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && d != 0;
}

extern const char* const kDateStorageFormat;
QString dateToStorage(const QDateTime& moment);

// Reads a date the way the regional settings (Italian) and the stored form
// write it: "dd-mm-yyyy hh:mm", "dd/mm/yyyy", "yyyy-mm-dd hh:mm:ss", ...
// An invalid QDateTime when the text is no date.
QDateTime parseDateText(const QString& text);

// Converts a value written to a field into what the file stores; throws
// JetError (conversion error, field too small) when Jet would refuse it.
QVariant toStorage(const FieldKind& kind, const QVariant& value, const QString& fieldName);
// Converts what the file holds into the value a read gives.
QVariant fromStorage(const FieldKind& kind, const QVariant& raw);
// A bound parameter in the stored form (dates as date text, booleans 0/1).
QVariant parameterToStorage(const QVariant& value);

} // namespace jet
