#pragma once

#include "platform/automation/variant.h"

#include <QString>

// The module Start's general reader of registry values.
namespace orvanta::Start {

inline const QString HKEY_CLASSES_ROOT = QStringLiteral("HKEY_CLASSES_ROOT");
inline const QString HKEY_CURRENT_USER = QStringLiteral("HKEY_CURRENT_USER");
inline const QString HKEY_LOCAL_MACHINE = QStringLiteral("HKEY_LOCAL_MACHINE");

// The system's error codes that ReadSetting returns.
constexpr long ERROR_SUCCESS = 0;
constexpr long ERROR_FILE_NOT_FOUND = 2;
constexpr long ERROR_INVALID_DATA = 13;
constexpr long ERROR_BADDB = 1009;

// The key and value of the control's installation folder.
inline const QString kOrvantaKey = QStringLiteral("Software\\Orvanta");
inline const QString kInstallPath = QStringLiteral("InstallPath");

// Reads value name of key path under root into result. Kind, without regard
// to case: "S" text, "B" a 2-byte value (result true when not 0), "D" a
// 32-bit number; any other kind reads nothing. result first takes
// defaultValue (an Empty or empty-text default becomes the number 0) and keeps it on any
// failure. Returns 0, or the system's error code: 2 for a missing key or
// value, 13 for a stored value that is no number of the kind's size, 1009
// for a registry file that cannot be read.
//
// The registry stand-in keeps every value as text: numbers are kept as
// decimal digits (or "0x" and hexadecimal digits).
long ReadSetting(const QString& root, const QString& keyPath, const QString& valueName, const QString& kind,
                 const automation::Variant& defaultValue, automation::Variant& result);

} // namespace orvanta::Start
