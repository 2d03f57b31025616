/*
 * Makes and checks password digests with libsodium; the digest text carries its own salt and cost
 * settings, so checking needs nothing else stored.
 */
#include "platform/crypt/password_digest.h"

#include "platform/crypt/protected_text.h"

#include <sodium.h>

namespace secrets {

QString passwordDigest(const QString& password) {
    // sodium_init() may be repeated: it returns 1 when the library is already set up, and only a
    // negative result is a failure.
    if (sodium_init() < 0)
        throw CryptError("libsodium cannot be initialised");
    const QByteArray p = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, p.constData(), size_t(p.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw CryptError("not enough memory to digest the password");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& digest, const QString& password) {
    if (sodium_init() < 0)
        return false;
    const QByteArray d = digest.toLatin1();
    // The verifier expects a terminated string shorter than crypto_pwhash_STRBYTES, so other
    // lengths are refused first.
    if (d.isEmpty() || d.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray p = password.toUtf8();
    return crypto_pwhash_str_verify(d.constData(), p.constData(), size_t(p.size())) == 0;
}

} // namespace secrets
