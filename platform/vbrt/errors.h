#pragma once

#include "platform/automation/automation_error.h"

#include <exception>

namespace vbrt {

// The run-time errors the system meets, with the run time's standard texts:
// 5 "Invalid procedure call or argument", 6 "Overflow", 9 "Subscript out of
// range", 13 "Type mismatch".
QString errorText(int number);
[[noreturn]] void raise(int number, const QString& source = QString());

// Runs one step "with errors ignored": an error the step raises ends that
// step only, and the caller goes on with the next. True when the step ran
// to its end.
template <class F> bool ignoringErrors(F&& step) {
    try {
        step();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace vbrt
