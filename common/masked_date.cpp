#include "common/masked_date.h"

#include <QStringList>

namespace common {

namespace {

// One part of the box: its digits once the prompt blanks are gone, or -1 when
// it holds anything else or nothing.
int partValue(const QString& part, int minDigits) {
    const QString digits = part.trimmed();
    if (digits.size() < minDigits)
        return -1;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return -1;
    return digits.toInt();
}

} // namespace

std::optional<QDate> readMaskedDate(const QString& boxText) {
    const QStringList parts = boxText.split(u'/');
    if (parts.size() != 3)
        return std::nullopt;
    // A year of fewer than four digits is a box the user has not finished.
    const int day = partValue(parts[0], 1), month = partValue(parts[1], 1), year = partValue(parts[2], 4);
    if (day < 0 || month < 0 || year < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString maskedDateText(const QDate& date) {
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace common
