#pragma once

#include <QLoggingCategory>

// The test and demo tools' diagnostics, category "pelmar.tools": warnings are shown, debug
// messages only when QT_LOGGING_RULES enables them ("pelmar.tools.debug=true").
inline const QLoggingCategory& lcTools() {
    static const QLoggingCategory category("pelmar.tools", QtInfoMsg);
    return category;
}
