/*
 * The constructor walks runtimeFolders() in order and stops at the first place where flock gives a
 * clear answer, either taken or held elsewhere. The open descriptor is the lock: closing it in the
 * destructor or in move assignment lets it go. The lock file stays on disk, since its existence
 * alone means nothing.
 */
#include "platform/system/single_instance.h"

#include "platform/system/paths.h"

#include <QCryptographicHash>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform::system {

SingleInstance::SingleInstance(const QString& instanceName) {
    // The name is a path: hashing it gives a plain file name of fixed length.
    const QString file =
        QStringLiteral("/instance-") +
        QString::fromLatin1(
            QCryptographicHash::hash(instanceName.toUtf8(), QCryptographicHash::Sha256).toHex().left(32)) +
        QStringLiteral(".lock");
    const QStringList folders = runtimeFolders();
    lockFolder_ = folders.value(0);
    for (const QString& folder : folders) {
        if (!makeRuntimeFolder(folder))
            continue;
        const QString path = folder + file;
        // O_CLOEXEC keeps started programs from inheriting the descriptor and holding the lock
        // after this process ends.
        const int fd =
            ::open(path.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            continue;
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // Saved now because close() may overwrite errno.
        const int error = errno;
        if (!locked)
            ::close(fd);
        // EWOULDBLOCK alone proves another holder; other errors, such as a file system without
        // locks, lead to the next folder.
        if (locked || error == EWOULDBLOCK) {
            fd_ = locked ? fd : -1;
            state_ = locked ? State::Acquired : State::AnotherCopyRuns;
            lockFolder_ = folder;
            lockPath_ = path;
            return;
        }
    }
}

SingleInstance::~SingleInstance() {
    if (fd_ >= 0)
        ::close(fd_);
}

// The source drops to -1 and NoLockFolder, so its destructor cannot release the lock that moved.
SingleInstance::SingleInstance(SingleInstance&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), state_(std::exchange(other.state_, State::NoLockFolder)),
      lockFolder_(std::move(other.lockFolder_)), lockPath_(std::move(other.lockPath_)) {}

SingleInstance& SingleInstance::operator=(SingleInstance&& other) noexcept {
    if (this != &other) {
        // The lock held so far is released before the other one is taken over.
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, State::NoLockFolder);
        lockFolder_ = std::move(other.lockFolder_);
        lockPath_ = std::move(other.lockPath_);
    }
    return *this;
}

} // namespace platform::system
