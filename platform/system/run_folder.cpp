#include "platform/system/run_folder.h"

#include "platform/system/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform::system {

namespace {

constexpr int kSuffixLength = 6; // what mkdtemp puts in place of XXXXXX

bool isSuffix(const QByteArray& text) {
    if (text.size() != kSuffixLength)
        return false;
    for (const char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// Moves the fresh folder to its final name, never over anything there.
bool renameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    // A file system without that flag: only our own runs ever make such
    // names, and none of them makes it in place, so a free name stays free.
    struct stat st {};
    if (::lstat(to.constData(), &st) == 0 || errno != ENOENT)
        return false;
    return ::rename(from.constData(), to.constData()) == 0;
}

} // namespace

RunFolder::~RunFolder() {
    release();
}

RunFolder::RunFolder(RunFolder&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
}

RunFolder& RunFolder::operator=(RunFolder&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

void RunFolder::release() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

RunFolder RunFolder::create(const QString& parent, const QString& name) {
    RunFolder folder;
    const QByteArray base = parent.toLocal8Bit() + '/';
    // The folder is made under a hidden name and locked before it takes its
    // final one, so no run ever sees it unlocked under that name.
    for (int attempt = 0; attempt < 8; ++attempt) {
        QByteArray hidden = base + '.' + name.toLocal8Bit() + ".XXXXXX";
        if (::mkdtemp(hidden.data()) == nullptr)
            return folder;
        // Deliberately inheritable: the engine started from the folder holds
        // the lock too, so its folder is never taken for a leftover while it
        // runs, even when this process is gone.
        const int fd = ::open(hidden.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (fd >= 0)
                ::close(fd);
            ::rmdir(hidden.constData());
            return folder;
        }
        const QByteArray final = base + name.toLocal8Bit() + hidden.right(kSuffixLength + 1);
        if (renameNoReplace(hidden, final)) {
            folder.fd_ = fd;
            folder.path_ = QString::fromLocal8Bit(final);
            return folder;
        }
        const int error = errno;
        ::close(fd);
        ::rmdir(hidden.constData());
        if (error != EEXIST && error != ENOTEMPTY)
            return folder;
    }
    return folder;
}

bool RunFolder::remove() {
    if (path_.isEmpty())
        return false;
    const bool removed = removeFolderTree(path_);
    release();
    return removed;
}

void removeLeftoverRunFolders(const QString& parent, const QString& name) {
    const QByteArray folder = parent.toLocal8Bit();
    const QByteArray prefix = name.toLocal8Bit() + '.';
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        if (!entryName.startsWith(prefix) || !isSuffix(entryName.mid(prefix.size())))
            continue;
        const QByteArray path = folder + '/' + entryName;
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
            continue;
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        // Free means no run holds it: its owner ended without removing it.
        if (::fstat(fd, &opened) == 0 && opened.st_ino == st.st_ino && opened.st_dev == st.st_dev &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            removeFolderTree(QString::fromLocal8Bit(path));
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace platform::system
