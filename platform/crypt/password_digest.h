#pragma once

#include <QString>

namespace secrets {

// A one-way digest of a password for checking it later (crypto_pwhash_str,
// interactive limits). Throws CryptError when memory runs out.
QString passwordDigest(const QString& password);
// False for a wrong password and for a digest that is not one of ours.
bool verifyPassword(const QString& digest, const QString& password);

} // namespace secrets
