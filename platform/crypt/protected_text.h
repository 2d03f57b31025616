#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace secrets {

class CryptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Stored secrets in a reversible protected form, keyed per user: a random key
// kept in keyFile() (mode 0600), the text sealed with crypto_secretbox under a
// fresh nonce, written as a marker followed by base64 of nonce and box. The
// sealed text is UTF-8 under kMarker; a text that UTF-8 cannot carry (a lone
// UTF-16 surrogate, which a bag written by another program may hold) is
// sealed as UTF-16LE under kWideMarker, so every text comes back unchanged.
inline constexpr const char* kMarker = "$sbx1$";
inline constexpr const char* kWideMarker = "$sbx2$";

// The key file: $XDG_CONFIG_HOME (else ~/.config)/pelmar-suite/secret.key.
QString keyFile();

// Throws CryptError when the key cannot be made or read.
QString protect(const QString& plain);
// A text without the marker is taken as a plain value written by an earlier
// version and comes back as it is. A marked text that does not open under
// this user's key gives nullopt.
std::optional<QString> unprotect(const QString& stored);
bool isProtected(const QString& stored);

} // namespace secrets
