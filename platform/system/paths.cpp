#include "platform/system/paths.h"
#include "platform/system/native_path.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace platform::system {

namespace {

QString withoutFinalSlash(QString folder) {
    // The size test keeps the root folder "/" from becoming empty.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

QString tempFolder() {
    QString folder = fromNativePath(qgetenv("TMPDIR"));
    if (folder.isEmpty())
        folder = QStringLiteral("/tmp");
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString longPath(const QString& path) {
    if (path.isEmpty())
        return {};
    char buffer[PATH_MAX];
    if (::realpath(nativePath(path).constData(), buffer) == nullptr)
        return {};
    return fromNativePath(QByteArray(buffer));
}

QString systemFolder() {
    QString folder = fromNativePath(qgetenv("SYSTEM_FOLDER"));
    if (folder.isEmpty())
        folder = QStringLiteral("/usr/local/lib");
    return withoutFinalSlash(folder);
}

void forgetMissingRuntimeFolder() {
    const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (!folder.isEmpty() && ::stat(folder.constData(), &st) != 0 && errno == ENOENT)
        qunsetenv("XDG_RUNTIME_DIR");
}

} // namespace platform::system
