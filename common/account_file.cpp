/*
 * Turns a login and password into a two-line CP1252 file and back, passing the password line
 * through functions the caller supplies. Reading is lenient and reports nothing, while writing
 * refuses to start without a protect function instead of storing the plain password.
 */
#include "common/account_file.h"

#include "platform/vbrt/cp1252.h"

#include <QFile>
#include <QSaveFile>

namespace common {

Account readAccount(const QString& path, const PasswordProtection& protection) {
    Account account;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return account;
    const QString text = vbrt::fromCp1252(f.readAll());
    QStringList lines = text.split(u'\n');
    // Splitting on LF leaves the CR of a CR LF pair, so one is dropped per line and files with
    // bare LF read the same.
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    if (!lines.isEmpty())
        account.login = lines[0];
    if (lines.size() > 1) {
        const QString line = lines[1];
        std::optional<QString> plain;
        if (protection.unprotect)
            plain = protection.unprotect(line);
        account.password = plain ? *plain : line;
    }
    return account;
}

bool writeAccount(const QString& path, const Account& account, const PasswordProtection& protection,
                  QString* error) {
    if (!protection.protect) {
        if (error)
            *error = QStringLiteral("no password protection is set");
        return false;
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray body = vbrt::toCp1252(account.login) + "\r\n" +
                            vbrt::toCp1252(protection.protect(account.password)) + "\r\n";
    // Only commit() replaces the file at path; after a short write the old one stays.
    if (f.write(body) != body.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace common
