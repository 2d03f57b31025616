#include "platform/system/single_instance.h"

#include "platform/system/native_path.h"
#include "platform/system/system_log.h"

#include <QStringList>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform::system {

namespace {

// How many names the row of lock folders has: another user must take them
// all to leave no place at all.
constexpr int kFolderNames = 16;

enum class Lock { Held, Busy, Failed };

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folder at `path` when it is this user's alone: a folder, not a link,
// that no group or other user may enter. An absent one is made when `make`
// says so.
int openOwnFolder(const QByteArray& path, bool make) {
    bool absent = false;
    int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    bool made = false;
    if (fd < 0 && errno == ENOENT) {
        absent = true;
        if (!make)
            return -1;
        made = ::mkdir(path.constData(), 0700) == 0;
        if (!made && errno != EEXIST)
            return -1;
        fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) {
        if (!absent)
            qCWarning(lcSystem) << "lock folder passed over:" << fromNativePath(path) << std::strerror(errno);
        return -1;
    }
    struct stat st {};
    // A strict umask must not leave the folder closed to its own user.
    if (made)
        ::fchmod(fd, 0700);
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
        qCWarning(lcSystem) << "lock folder passed over: not this user's alone:" << fromNativePath(path);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Takes the lock file `name` in the folder `dir`. Its last holder removes
// it as it lets go: a lock on a file no longer at the name, or held by a
// process doing that, is no copy at work, and the name is tried again.
Lock lockIn(int dir, const QByteArray& name, int* held) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::openat(dir, name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return Lock::Failed;
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (!locked && errno != EWOULDBLOCK) {
            ::close(fd);
            return Lock::Failed;
        }
        struct stat opened {};
        struct stat named {};
        const bool current = ::fstat(fd, &opened) == 0 &&
                             ::fstatat(dir, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                             sameFile(opened, named);
        if (current && locked) {
            *held = fd;
            return Lock::Held;
        }
        ::close(fd);
        if (current)
            return Lock::Busy;
    }
    return Lock::Failed;
}

} // namespace

QStringList SingleInstance::lockFolders(const QString& lockRoot) {
    const QString first = lockRoot + QStringLiteral("/pelmar-locks-") + QString::number(::getuid());
    QStringList folders{first};
    for (int n = 1; n < kFolderNames; ++n)
        folders.append(first + QLatin1Char('.') + QString::number(n));
    return folders;
}

SingleInstance::SingleInstance(const QString& thing) : SingleInstance(thing, QStringLiteral("/tmp")) {}

SingleInstance::SingleInstance(const QString& thing, const QString& lockRoot) {
    const QStringList folders = lockFolders(lockRoot);
    lockFolder_ = folders.first();
    struct stat st {};
    if (::stat(nativePath(thing).constData(), &st) != 0) {
        qCWarning(lcSystem) << "no single-instance lock for" << thing << std::strerror(errno);
        return;
    }
    // The thing itself, whatever path names it.
    const QByteArray file = QByteArray::number(static_cast<quint64>(st.st_dev)) + '-' +
                            QByteArray::number(static_cast<quint64>(st.st_ino)) + ".lock";
    // Every folder of the row that is this user's takes the lock; a name
    // is made only while none was found, so copies that raced for it share it.
    bool ownFound = false;
    for (const QString& folder : folders) {
        const QByteArray path = nativePath(folder);
        const int dir = openOwnFolder(path, !ownFound);
        if (dir < 0)
            continue;
        ownFound = true;
        int fd = -1;
        const Lock lock = lockIn(dir, file, &fd);
        ::close(dir);
        const QString lockPath = folder + QLatin1Char('/') + QString::fromLatin1(file);
        if (lock == Lock::Busy) {
            release();
            state_ = State::AnotherCopyRuns;
            lockFolder_ = folder;
            lockPath_ = lockPath;
            return;
        }
        if (lock == Lock::Held) {
            if (held_.isEmpty()) {
                lockFolder_ = folder;
                lockPath_ = lockPath;
            }
            held_.append({fd, path + '/' + file});
        }
    }
    state_ = held_.isEmpty() ? State::NoLockFolder : State::Acquired;
}

SingleInstance::~SingleInstance() {
    release();
}

// The file goes while the lock is still held: a copy that ends leaves
// nothing behind. A killed copy leaves its file unheld, and the next copy of
// the thing takes it over.
void SingleInstance::release() {
    for (const Held& h : std::as_const(held_)) {
        struct stat opened {};
        struct stat named {};
        if (::fstat(h.fd, &opened) == 0 && ::lstat(h.path.constData(), &named) == 0 &&
            sameFile(opened, named))
            ::unlink(h.path.constData());
        ::close(h.fd);
    }
    held_.clear();
}

SingleInstance::SingleInstance(SingleInstance&& other) noexcept
    : held_(std::exchange(other.held_, {})), state_(std::exchange(other.state_, State::NoLockFolder)),
      lockFolder_(std::move(other.lockFolder_)), lockPath_(std::move(other.lockPath_)) {}

SingleInstance& SingleInstance::operator=(SingleInstance&& other) noexcept {
    if (this != &other) {
        release();
        held_ = std::exchange(other.held_, {});
        state_ = std::exchange(other.state_, State::NoLockFolder);
        lockFolder_ = std::move(other.lockFolder_);
        lockPath_ = std::move(other.lockPath_);
    }
    return *this;
}

} // namespace platform::system
