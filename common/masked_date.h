#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The date boxes of the address book: input mask "##/##/####" with a blank as
// prompt character, so an untouched box reads kUntouchedDate and the user
// types day, month and year.
namespace common {

inline const QString kUntouchedDate = QStringLiteral("  /  /    ");
inline const QString kDateMask = QStringLiteral("99/99/9999; ");

// The date a box holds, read as day/month/year; nothing for the untouched box
// and for one that holds no valid date (partly filled, a 31st of February).
std::optional<QDate> readMaskedDate(const QString& boxText);

// The box text for a date ("dd/mm/yyyy").
QString maskedDateText(const QDate& date);

} // namespace common
