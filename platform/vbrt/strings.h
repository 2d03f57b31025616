#pragma once

#include <QString>

namespace vbrt {

// Trim, LTrim and RTrim of the run time remove blanks (U+0020) only; tabs
// and line breaks stay.
QString LTrim(const QString& s);
QString RTrim(const QString& s);
QString Trim(const QString& s);

} // namespace vbrt
