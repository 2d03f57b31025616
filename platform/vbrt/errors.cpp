/*
 * Forwards error numbers to the automation layer, which supplies both text and exception.
 */
#include "platform/vbrt/errors.h"

namespace vbrt {

QString errorText(int number) {
    return automation::AutomationError::runtimeText(number);
}

void raise(int number, const QString& source) {
    throw automation::AutomationError::runtime(number, source);
}

} // namespace vbrt
