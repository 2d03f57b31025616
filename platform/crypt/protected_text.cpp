/*
 * Seals texts under a per-user key and opens them again. Both protect() and unprotect() get the
 * key from userKey(), which creates the key file on first use and then reads the key back from it.
 * The sealed bytes are the nonce followed by the box, and the marker in front of their base64
 * tells unprotect() which text encoding to restore. The key is read anew for each call and wiped
 * after use.
 */
#include "platform/crypt/protected_text.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <sodium.h>

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace secrets {

namespace {

void initSodium() {
    if (sodium_init() < 0)
        throw CryptError("libsodium cannot be initialised");
}

// write() may take only part of the data or be interrupted by a signal, so the loop goes on from
// the first unwritten byte. An error or a write of nothing ends it with false.
bool writeAll(int fd, const unsigned char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Reads exactly the key's length; a shorter file is one another process is
// still writing (or a damaged one).
bool readKey(const QByteArray& path, std::vector<unsigned char>& key) {
    // O_NOFOLLOW makes the open fail when the key file is a symbolic link, and O_CLOEXEC keeps the
    // descriptor out of programs started later.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    key.assign(crypto_secretbox_KEYBYTES, 0);
    size_t got = 0;
    while (got < key.size()) {
        const ssize_t r = ::read(fd, key.data() + got, key.size() - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += size_t(r);
    }
    unsigned char extra;
    // One further read must report the end of the file, so a file longer than the key is refused
    // like a shorter one.
    const bool exact = got == key.size() && ::read(fd, &extra, 1) == 0;
    ::close(fd);
    return exact;
}

std::vector<unsigned char> userKey() {
    initSodium();
    const QString file = keyFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QByteArray path = QFile::encodeName(file);
    std::vector<unsigned char> key;
    // The first process to create the file writes the key; every other one
    // (and this one, to be sure) reads what is there.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    // O_EXCL lets a single process create the file, with its narrow mode from the start; the
    // others get EEXIST and go on to the reading loop.
    if (fd >= 0) {
        std::vector<unsigned char> fresh(crypto_secretbox_KEYBYTES);
        crypto_secretbox_keygen(fresh.data());
        // The key is flushed to disk before anything is sealed with it, because a text whose key
        // is lost cannot be opened again.
        const bool ok = writeAll(fd, fresh.data(), fresh.size()) && ::fsync(fd) == 0;
        ::close(fd);
        sodium_memzero(fresh.data(), fresh.size());
        if (!ok)
            throw CryptError("the key file cannot be written: " + file.toStdString());
    } else if (errno != EEXIST) {
        throw CryptError("the key file cannot be created: " + file.toStdString());
    }
    // The file may exist before its creator has finished writing, so a failed read is repeated up
    // to 50 times, 10 ms apart: about half a second in all.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (readKey(path, key))
            return key;
        QThread::msleep(10);
    }
    throw CryptError("the key file is damaged or unreadable: " + file.toStdString());
}

} // namespace

QString keyFile() {
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/pelmar-suite/secret.key");
}

static_assert(std::char_traits<char>::length(kMarker) == std::char_traits<char>::length(kWideMarker),
              "unprotect cuts either marker at the same length");

bool isProtected(const QString& stored) {
    return stored.startsWith(QLatin1String(kMarker)) || stored.startsWith(QLatin1String(kWideMarker));
}

namespace {

bool hasLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate followed by a low one is a valid pair, and both units are skipped. Any
        // other surrogate is lone, including a pair in the wrong order.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

} // namespace

QString protect(const QString& plain) {
    std::vector<unsigned char> key = userKey();
    const bool wide = hasLoneSurrogate(plain);
    QByteArray message;
    if (wide) {
        message.reserve(plain.size() * 2);
        for (const QChar c : plain) {
            // Low byte first, as unprotect() joins them: U+20AC is written as AC 20.
            message.append(char(c.unicode() & 0xFF));
            message.append(char(c.unicode() >> 8));
        }
    } else {
        message = plain.toUtf8();
    }
    // Room for nonce, authentication tag and message: 24 + 16 + 5 = 45 bytes for a message of
    // five.
    std::vector<unsigned char> out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                   size_t(message.size()));
    // A nonce must not be used twice with one key, so each call draws a new one; protecting the
    // same text again therefore gives a different result.
    randombytes_buf(out.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()),
                          out.data(), key.data());
    sodium_memzero(key.data(), key.size());
    sodium_memzero(message.data(), size_t(message.size()));
    const QByteArray packed(reinterpret_cast<const char*>(out.data()), qsizetype(out.size()));
    return QLatin1String(wide ? kWideMarker : kMarker) + QString::fromLatin1(packed.toBase64());
}

std::optional<QString> unprotect(const QString& stored) {
    if (!isProtected(stored))
        return stored;
    const bool wide = stored.startsWith(QLatin1String(kWideMarker));
    // With this option malformed base64 decodes to an empty array, which the length check below
    // turns into nullopt.
    const QByteArray packed = QByteArray::fromBase64(stored.mid(qsizetype(strlen(kMarker))).toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const size_t overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Also keeps the unsigned subtractions below from wrapping. Exactly this length is valid and
    // holds an empty text.
    if (size_t(packed.size()) < overhead)
        return std::nullopt;
    std::vector<unsigned char> key = userKey();
    const auto* p = reinterpret_cast<const unsigned char*>(packed.constData());
    // The extra byte keeps the buffer from being empty when the message is; length leaves it out
    // again.
    std::vector<unsigned char> plain(size_t(packed.size()) - overhead + 1);
    const int rc =
        crypto_secretbox_open_easy(plain.data(), p + crypto_secretbox_NONCEBYTES,
                                   size_t(packed.size()) - crypto_secretbox_NONCEBYTES, p, key.data());
    sodium_memzero(key.data(), key.size());
    // The box fails to open if the key differs or if any byte of nonce or box was changed.
    if (rc != 0)
        return std::nullopt;
    const size_t length = plain.size() - 1;
    QString text;
    if (wide) {
        // UTF-16 needs two bytes for each unit, so an odd length cannot be such a text.
        if (length % 2 != 0)
            return std::nullopt;
        text.resize(qsizetype(length / 2));
        for (size_t i = 0; i < length / 2; ++i)
            text[qsizetype(i)] = QChar(char16_t(plain[2 * i] | (plain[2 * i + 1] << 8)));
    } else {
        text = QString::fromUtf8(reinterpret_cast<const char*>(plain.data()), qsizetype(length));
    }
    sodium_memzero(plain.data(), plain.size());
    return text;
}

} // namespace secrets
