#pragma once

#include "platform/automation/automation_error.h"

namespace vbrt {

// The run-time errors the system meets, with the run time's standard texts:
// 5 "Invalid procedure call or argument", 6 "Overflow", 9 "Subscript out of
// range", 13 "Type mismatch".
QString errorText(int number);
[[noreturn]] void raise(int number, const QString& source = QString());

} // namespace vbrt
