#pragma once

#include <QLoggingCategory>

// The gateway control's diagnostics, category "pelmar.gateway": warnings are shown, debug
// messages only when QT_LOGGING_RULES enables them ("pelmar.gateway.debug=true").
inline const QLoggingCategory& lcGateway() {
    static const QLoggingCategory category("pelmar.gateway", QtInfoMsg);
    return category;
}
