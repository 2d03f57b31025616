#pragma once

#include <QLocale>
#include <QString>

namespace vbrt {

// IsNumeric of a text: blanks around, an optional sign, digits with the
// regional thousands separator, one regional decimal separator, an optional
// exponent; or a hexadecimal (&H) or octal (&O) literal.
bool IsNumeric(const QString& text);
bool IsNumeric(const QString& text, const QLocale& regional);

// Val: reads the longest leading number, "." always the decimal point,
// blanks, tabs and line feeds skipped anywhere; 0 when none.
double Val(const QString& text);

} // namespace vbrt
