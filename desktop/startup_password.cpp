/*
 * Reads and writes the password in the first row of utenti, for the prompt that checks a typed
 * text and for the set-up that replaces the value. Both need load first: it binds their own data
 * control and keeps a copy of the stored value, which their conferma then works from. Either
 * conferma can turn a clear value into a digest on the way.
 */
#include "desktop/startup_password.h"

#include "common/module1.h"
#include "platform/crypt/password_digest.h"
#include "platform/forms/boxes.h"
#include "platform/jet/jet_error.h"
#include "platform/vbrt/strings.h"

namespace desktop {

namespace {

void bindUtenti(jet::DataControl& data1) {
    const common::Module1& m = common::module1();
    data1.setConnect(m.CONNECT_DB.toString());
    data1.setDatabaseName(m.PATH_RUBRICA.toString());
    data1.setRecordSource(QStringLiteral("utenti"));
    data1.refresh();
}

// An empty table gives an invalid value, which isPasswordSet counts as no password, as it does
// Null or blanks.
QVariant firstPassword(jet::DataControl& data1) {
    const jet::Recordset& rs = data1.recordset();
    if (rs.eof() || rs.bof())
        return QVariant();
    return rs.field(QStringLiteral("PASSWORD"));
}

} // namespace

bool isPasswordDigest(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2id$v=")) ||
           stored.startsWith(QLatin1String("$argon2i$v="));
}

bool isPasswordSet(const QVariant& stored) {
    return stored.isValid() && !stored.isNull() && !vbrt::Trim(stored.toString()).isEmpty();
}

// Capitals must come before the digest, which cannot itself be compared without regard to case:
// "Rosa1" and "rosa1" both go in as "ROSA1", and passwordMatches raises the typed text the same
// way.
QString protectPassword(const QString& typed) {
    return secrets::passwordDigest(typed.toUpper());
}

bool passwordMatches(const QString& stored, const QString& typed) {
    if (isPasswordDigest(stored))
        return secrets::verifyPassword(stored, typed.toUpper());
    return typed.toUpper() == stored.toUpper();
}

bool PasswordPrompt::load() {
    bindUtenti(data1_);
    const QVariant v = firstPassword(data1_);
    if (!isPasswordSet(v))
        return false;
    stored_ = v.toString();
    return true;
}

bool PasswordPrompt::conferma(const QString& typed) {
    if (!passwordMatches(stored_, typed)) {
        forms::MsgBox(QStringLiteral("Password errata !!!"), forms::vbExclamation | forms::vbOKOnly,
                      common::programTitle());
        return false;
    }
    if (!isPasswordDigest(stored_)) {
        // A clear value of an earlier version goes once its owner has typed
        // it; if the row cannot be written now, the next start tries again.
        try {
            jet::Recordset& rs = data1_.recordset();
            rs.edit();
            // Digests the stored text, not the typed one: the two differ at most in case, which
            // protectPassword removes.
            rs.setField(QStringLiteral("PASSWORD"), protectPassword(stored_));
            rs.update();
        } catch (const std::exception&) {
            data1_.recordset().cancelEdit();
        }
    }
    return true;
}

void PasswordSetup::load() {
    bindUtenti(data1_);
    stored_ = firstPassword(data1_);
    isSet_ = isPasswordSet(stored_);
}

void PasswordSetup::write(const QVariant& value) {
    jet::Recordset& rs = data1_.recordset();
    try {
        // An empty table gets its first row here; later writes edit that same row.
        if (rs.eof() || rs.bof())
            rs.addNew();
        else
            rs.edit();
        rs.setField(QStringLiteral("PASSWORD"), value);
        rs.update();
    } catch (...) {
        // Only to back out of the edit: the failure itself goes on up.
        rs.cancelEdit();
        throw;
    }
    data1_.refresh();
}

void PasswordSetup::conferma(const QString& typed, bool edited) {
    if (!edited) {
        // Untouched: the password stays, but a clear one of an earlier
        // version is stored protected from now on.
        if (isSet_ && !isPasswordDigest(stored_.toString()))
            write(protectPassword(stored_.toString()));
        return;
    }
    // Trim only decides whether the text is blank. A password keeps its outer blanks, so " abc"
    // must later be typed with its blank.
    if (vbrt::Trim(typed).isEmpty())
        write(QVariant());
    else
        write(protectPassword(typed));
}

} // namespace desktop
