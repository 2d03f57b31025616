#include "platform/system/run_folder.h"

#include "platform/system/folders.h"
#include "platform/system/native_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
    const QByteArray pattern = nativePath(parent) + '/' + nativePath(name) + ".XXXXXX";
    // The folder is made under its final name, so a name that fits the file
    // system is enough. Until it is locked a later run's sweep may take it
    // for a leftover: a lock on it that the sweep holds, or a lock taken
    // after the sweep removed it, sends this run to a new name.
    for (int attempt = 0; attempt < 8; ++attempt) {
        QByteArray path = pattern;
        if (::mkdtemp(path.data()) == nullptr)
            return folder;
        // Deliberately inheritable: the engine started from the folder holds
        // the lock too, so its folder is never taken for a leftover while it
        // runs, even when this process is gone.
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (fd < 0) {
            if (errno == ENOENT)
                continue;
            ::rmdir(path.constData());
            return folder;
        }
        struct stat opened {};
        struct stat named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
            ::lstat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino) {
            folder.fd_ = fd;
            folder.path_ = fromNativePath(path);
            return folder;
        }
        ::close(fd);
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
    const QByteArray folder = nativePath(parent);
    const QByteArray prefix = nativePath(name) + '.';
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        // Earlier versions made the folder under a hidden first name: a run
        // killed before it took its final one left that.
        const QByteArray bare = entryName.startsWith('.') ? entryName.mid(1) : entryName;
        if (!bare.startsWith(prefix) || !isSuffix(bare.mid(prefix.size())))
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
            removeFolderTree(fromNativePath(path));
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace platform::system
