#pragma once

#include <QLoggingCategory>

// The uninstaller's diagnostics, category "pelmar.uninstaller": warnings are shown, debug
// messages only when QT_LOGGING_RULES enables them ("pelmar.uninstaller.debug=true").
inline const QLoggingCategory& lcUninstaller() {
    static const QLoggingCategory category("pelmar.uninstaller", QtInfoMsg);
    return category;
}
