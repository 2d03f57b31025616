#pragma once

#include <QLoggingCategory>

// The data controls' diagnostics, category "pelmar.jet": warnings are shown, debug
// messages only when QT_LOGGING_RULES enables them ("pelmar.jet.debug=true").
inline const QLoggingCategory& lcJet() {
    static const QLoggingCategory category("pelmar.jet", QtInfoMsg);
    return category;
}
