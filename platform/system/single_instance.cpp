#include "platform/system/single_instance.h"

#include "platform/system/paths.h"

#include <QCryptographicHash>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::system {

SingleInstance::SingleInstance(const QString& instanceName) {
    // The name is a path: hashing it gives a plain file name of fixed length.
    const QByteArray digest =
        QCryptographicHash::hash(instanceName.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return;
    lockPath_ = folder + QStringLiteral("/instance-") + QString::fromLatin1(digest) + QStringLiteral(".lock");
    const int fd =
        ::open(lockPath_.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

SingleInstance::~SingleInstance() {
    if (fd_ >= 0)
        ::close(fd_);
}

SingleInstance::SingleInstance(SingleInstance&& other) noexcept
    : fd_(other.fd_), lockPath_(std::move(other.lockPath_)) {
    other.fd_ = -1;
}

SingleInstance& SingleInstance::operator=(SingleInstance&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        lockPath_ = std::move(other.lockPath_);
        other.fd_ = -1;
    }
    return *this;
}

} // namespace platform::system
