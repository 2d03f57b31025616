#pragma once

#include <QLoggingCategory>

// The system services' diagnostics, category "pelmar.system": warnings are shown, debug
// messages only when QT_LOGGING_RULES enables them ("pelmar.system.debug=true").
inline const QLoggingCategory& lcSystem() {
    static const QLoggingCategory category("pelmar.system", QtInfoMsg);
    return category;
}
