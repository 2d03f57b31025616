/*
 * Holds an optional locale per thread; until one is set, reading gives Italian (Italy).
 */
#include "platform/vbrt/regional.h"

#include <optional>

namespace vbrt {

namespace {
thread_local std::optional<QLocale> current;
}

QLocale regionalSettings() {
    return current ? *current : QLocale(QLocale::Italian, QLocale::Italy);
}

void setRegionalSettings(const QLocale& locale) {
    current = locale;
}

} // namespace vbrt
