#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace vbrt {

// The run time's text of a date under the regional settings: the short date
// (Italian dd/mm/yyyy), then the time hh:mm:ss unless it is midnight.
QString DateText(const QDateTime& value);
QString DateText(const QDateTime& value, const QLocale& regional);

// Reads a date as CDate does under the regional settings: day, month and year
// in the regional order (separators "/", "-" or "."), an optional time
// hh:mm[:ss], or the ISO form yyyy-mm-dd. nullopt when it is no date.
std::optional<QDateTime> ReadDate(const QString& text);
std::optional<QDateTime> ReadDate(const QString& text, const QLocale& regional);
bool IsDate(const QString& text);

} // namespace vbrt
