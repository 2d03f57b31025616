#include "platform/system/folders.h"
#include "platform/system/native_path.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform::system {

namespace {

int removeEntry(const char* path, const struct stat*, int type, struct FTW*) {
    // FTW_DEPTH reports a folder as FTW_DP after its contents, when rmdir can succeed.
    const int rc = (type == FTW_DP) ? ::rmdir(path) : ::unlink(path);
    // An entry already gone counts as removed; -1 stops the walk.
    return rc == 0 || errno == ENOENT ? 0 : -1;
}

bool exists(const QByteArray& path, struct stat* st) {
    return ::lstat(path.constData(), st) == 0;
}

} // namespace

bool removeFolderTree(const QString& path) {
    if (path.isEmpty())
        return false;
    const QByteArray native = nativePath(path);
    struct stat st {};
    if (!exists(native, &st))
        return true;
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode))
        return false;
    ::nftw(native.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
    return !exists(native, &st);
}

bool ensurePrivateFolder(const QString& path) {
    if (path.isEmpty())
        return false;
    const QByteArray native = nativePath(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (!exists(native, &st))
        return false;
    return S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

} // namespace platform::system
