#include "desktop/account_protection.h"

#include "platform/crypt/protected_text.h"

namespace desktop {

common::PasswordProtection accountProtection() {
    common::PasswordProtection p;
    p.protect = [](const QString& password) { return secrets::protect(password); };
    p.unprotect = [](const QString& line) -> std::optional<QString> {
        if (!secrets::isProtected(line))
            return std::nullopt;
        try {
            return secrets::unprotect(line).value_or(QString());
        } catch (const secrets::CryptError&) {
            return QString();
        }
    };
    return p;
}

} // namespace desktop
