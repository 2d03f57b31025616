#pragma once

#include <QLoggingCategory>

// The desktop program's diagnostics, category "pelmar.desktop": warnings are shown, debug
// messages only when QT_LOGGING_RULES enables them ("pelmar.desktop.debug=true").
inline const QLoggingCategory& lcDesktop() {
    static const QLoggingCategory category("pelmar.desktop", QtInfoMsg);
    return category;
}
