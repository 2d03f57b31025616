#pragma once

#include <QLoggingCategory>

// The installer launcher's diagnostics, category "pelmar.installer": warnings are shown, debug
// messages only when QT_LOGGING_RULES enables them ("pelmar.installer.debug=true").
inline const QLoggingCategory& lcInstaller() {
    static const QLoggingCategory category("pelmar.installer", QtInfoMsg);
    return category;
}
