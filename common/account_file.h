#pragma once

#include <QString>

#include <functional>
#include <optional>

// ACCOUNT.DAT: line 1 the gateway user name, line 2 the password in its
// protected form, each line ended by CR LF, in the system's 8-bit code page.
namespace common {

// How the password line is protected. unprotect gives no value for a line
// that is not in the protected form: such a line is the plain password an
// earlier version stored.
struct PasswordProtection {
    std::function<QString(const QString& password)> protect;
    std::function<std::optional<QString>(const QString& line)> unprotect;
};

struct Account {
    QString login;
    QString password;
};

// A missing file gives no account (both empty) and is no error; a file with
// one line gives the user name alone; lines after the second are ignored.
Account readAccount(const QString& path, const PasswordProtection& protection);

// Writes the file whole and atomically, the password always protected.
// False, with a reason in *error, when it cannot be written.
bool writeAccount(const QString& path, const Account& account, const PasswordProtection& protection,
                  QString* error = nullptr);

} // namespace common
