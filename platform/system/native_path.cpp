#include "platform/system/native_path.h"

#include <QRandomGenerator>
#include <QStringList>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform::system {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// The length of the well-formed UTF-8 sequence at `i`, 0 when there is none.
int sequenceAt(const QByteArray& b, qsizetype i) {
    const auto byte = [&](qsizetype k) { return k < b.size() ? uchar(b[k]) : 0u; };
    const unsigned c = byte(i);
    const auto cont = [&](qsizetype k, unsigned lo = 0x80, unsigned hi = 0xBF) {
        const unsigned x = byte(k);
        return x >= lo && x <= hi;
    };
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return cont(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        return cont(i + 1, lo, hi) && cont(i + 2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        return cont(i + 1, lo, hi) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    }
    return 0;
}

} // namespace

QString fromNativePath(const QByteArray& bytes) {
    QString result;
    qsizetype run = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const int n = sequenceAt(bytes, i);
        if (n > 0) {
            i += n;
            continue;
        }
        result += QString::fromUtf8(bytes.constData() + run, i - run);
        result += QChar(char16_t(kEscapeBase + uchar(bytes[i])));
        run = ++i;
    }
    result += QString::fromUtf8(bytes.constData() + run, bytes.size() - run);
    return result;
}

QByteArray nativePath(const QString& path) {
    QByteArray result;
    qsizetype run = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        const bool escaped =
            c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF && (i == 0 || !path[i - 1].isHighSurrogate());
        if (!escaped)
            continue;
        result += QStringView(path).mid(run, i - run).toUtf8();
        result += char(c - kEscapeBase);
        run = i + 1;
    }
    result += QStringView(path).mid(run).toUtf8();
    return result;
}

bool isFile(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(nativePath(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDir(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(nativePath(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool existsOrIsLink(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::lstat(nativePath(path).constData(), &st) == 0;
}

qint64 fileSize(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(nativePath(path).constData(), &st) != 0)
        return -1;
    return qint64(st.st_size);
}

QStringList folderEntries(const QString& folder) {
    QStringList names;
    DIR* dir = ::opendir(nativePath(folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(fromNativePath(name));
    }
    ::closedir(dir);
    return names;
}

bool copyFile(const QString& source, const QString& target) {
    const int in = ::open(nativePath(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    const int out =
        ::open(nativePath(target).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 0777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += ok ? w : 0;
        }
        if (!ok)
            break;
    }
    ::close(in);
    return ::close(out) == 0 && ok;
}

bool renameFile(const QString& from, const QString& to) {
    return std::rename(nativePath(from).constData(), nativePath(to).constData()) == 0;
}

namespace {

bool writeAll(int fd, const char* data, qsizetype size) {
    for (qsizetype done = 0; done < size;) {
        const ssize_t w = ::write(fd, data + done, size_t(size - done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        done += w;
    }
    return true;
}

} // namespace

bool replaceFile(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty())
        return false;
    const QByteArray target = nativePath(path);
    struct stat old {};
    const bool existed = ::stat(target.constData(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode))
        return false;
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 16; ++attempt) {
        QByteArray temp = target + '.';
        for (int i = 0; i < 6; ++i)
            temp += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        bool ok = writeAll(fd, bytes.constData(), bytes.size());
        if (ok && existed)
            ok = ::fchmod(fd, old.st_mode & 07777) == 0;
        ok = ::close(fd) == 0 && ok;
        if (ok && std::rename(temp.constData(), target.constData()) == 0)
            return true;
        const int error = errno;
        ::unlink(temp.constData());
        errno = error;
        return false;
    }
    return false;
}

QString runningProgram() {
    QByteArray buffer(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), size_t(buffer.size()));
    return n > 0 ? fromNativePath(buffer.left(n)) : QString();
}

} // namespace platform::system
