#pragma once

#include "platform/automation/automation_error.h"

#include <functional>

namespace test_support {

// The automation error that f raises; number 0 when it raises none.
inline automation::AutomationError errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const automation::AutomationError& e) {
        return e;
    }
    return automation::AutomationError(0, {}, {});
}

// The number of that error, 0 when none.
inline int errorNumberOf(const std::function<void()>& f) {
    return errorOf(f).number();
}

} // namespace test_support
