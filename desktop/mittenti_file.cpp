/*
 * Reads the sender list with a bound on line length, and adds to it by rewriting the whole file
 * through a temporary one. Both directions convert through code page 1252, so the file stays in
 * one encoding.
 */
#include "desktop/mittenti_file.h"

#include "platform/vbrt/cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace desktop {

namespace {

bool onlyBlanks(const QString& line) {
    // Only the space character counts as blank: a line holding just a tab is kept as a sender. An
    // empty line also gives true.
    for (const QChar c : line)
        if (c != u' ')
            return false;
    return true;
}

} // namespace

QString mittentiPath(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("MITTENTI.DAT"));
}

QStringList readSenders(const QString& path) {
    QStringList senders;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return senders;
    while (!f.atEnd()) {
        // Reads at most 2050 bytes at a time. Of a 5000-byte line the first 2050 are kept, the
        // other 2950 are skipped below, and the text is then cut to 1024 characters.
        QByteArray raw = f.readLine(kMaxSenderLine * 2 + 2);
        if (raw.isEmpty())
            break;
        // A last line without a line break also gets here, but the file is then at its end, so
        // nothing is skipped and the line counts.
        if (!raw.endsWith('\n')) {
            // The rest of an over-long line is skipped, not read as lines.
            while (!f.atEnd()) {
                const QByteArray more = f.readLine(64 * 1024);
                if (more.isEmpty() || more.endsWith('\n'))
                    break;
            }
        }
        while (raw.endsWith('\n') || raw.endsWith('\r'))
            raw.chop(1);
        QString line = vbrt::fromCp1252(raw).left(kMaxSenderLine);
        if (line.isEmpty() || onlyBlanks(line))
            continue;
        senders << line;
    }
    return senders;
}

bool appendSender(const QString& path, const QString& sender, QString* error) {
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QByteArray content;
    if (QFileInfo::exists(path)) {
        QFile old(path);
        if (!old.open(QIODevice::ReadOnly))
            return fail(old.errorString());
        content = old.readAll();
        if (old.error() != QFileDevice::NoError)
            return fail(old.errorString());
        // Without this, adding "B" to a file that ends in an unterminated "A" would give the
        // single sender "AB".
        if (!content.isEmpty() && !content.endsWith('\n'))
            content += "\r\n";
    }
    QString line = sender;
    line.remove(u'\r');
    line.remove(u'\n');
    content += vbrt::toCp1252(line) + "\r\n";

    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return fail(f.errorString());
    // The old file is replaced only by commit; any return before it discards the temporary file.
    if (f.write(content) != content.size() || !f.commit())
        return fail(f.errorString());
    return true;
}

} // namespace desktop
