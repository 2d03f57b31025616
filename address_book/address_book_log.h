#pragma once

#include <QLoggingCategory>

// The address book's diagnostics, category "pelmar.addressbook": warnings are shown, debug
// messages only when QT_LOGGING_RULES enables them ("pelmar.addressbook.debug=true").
inline const QLoggingCategory& lcAddressBook() {
    static const QLoggingCategory category("pelmar.addressbook", QtInfoMsg);
    return category;
}
