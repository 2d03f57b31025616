#pragma once

#include <QLoggingCategory>

// The boxes' and windows' diagnostics, category "pelmar.forms": warnings are shown, debug
// messages only when QT_LOGGING_RULES enables them ("pelmar.forms.debug=true").
inline const QLoggingCategory& lcForms() {
    static const QLoggingCategory category("pelmar.forms", QtInfoMsg);
    return category;
}
