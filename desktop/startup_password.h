#pragma once

#include "platform/jet/data_control.h"

#include <QString>
#include <QVariant>

// The start-up password: one value in the first row of utenti, kept as a
// salted one-way digest of its text in capital letters, so the check ignores
// letter case and the text itself is never stored. A value that is not a
// digest was stored in the clear by an earlier version: it is still
// accepted, and replaced by its digest once it has been typed right.
namespace desktop {

// True for a value in the protected form.
bool isPasswordDigest(const QString& stored);
// True when the stored value (Null, blanks) sets a password.
bool isPasswordSet(const QVariant& stored);
// The protected form of a typed password.
QString protectPassword(const QString& typed);
// The typed text, as typed, against the stored value, without regard to case.
bool passwordMatches(const QString& stored, const QString& typed);

// PASSWORD, the prompt of the program's start.
class PasswordPrompt {
public:
    // Binds Data1 to utenti of PATH_RUBRICA and reads its first row; true
    // when a password is set and must be asked. JetError when the table
    // cannot be read.
    bool load();
    // "Conferma": true when the typed text is the password; otherwise
    // "Password errata !!!" has been shown and the prompt goes on.
    bool conferma(const QString& typed);

private:
    jet::DataControl data1_;
    QString stored_;
};

// SETUP_PASSWORD, which sets, changes or removes the password.
class PasswordSetup {
public:
    // Binds Data1 to utenti of PATH_RUBRICA. JetError when it cannot be read.
    void load();
    // Whether a password is set now; the window shows it only as a mask.
    bool isSet() const { return isSet_; }
    // "Conferma": unless edited, the password stays as it is; otherwise a
    // blank text removes it and any other becomes the new password. JetError
    // when the row cannot be written.
    void conferma(const QString& typed, bool edited);

private:
    void write(const QVariant& value);

    jet::DataControl data1_;
    QVariant stored_;
    bool isSet_ = false;
};

} // namespace desktop
