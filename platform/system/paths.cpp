/*
 * Works out the temporary, system and runtime folders from the environment, with fallbacks.
 * runtimeFolders() only lists candidates and creates nothing; makeRuntimeFolder() then prepares
 * the one a caller picks. Both compute the cache place through cacheRuntimeFolder(), so the
 * environment must not change between the two calls.
 */
#include "platform/system/paths.h"

#include "platform/system/folders.h"

#include <QDir>
#include <QFileInfo>

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace platform::system {

namespace {

QString withoutFinalSlash(QString folder) {
    // The size test keeps the root folder "/" from becoming empty.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString ownRuntimeName() {
    return QStringLiteral("runtime-") + QString::number(::getuid());
}

// Empty when the user has no home folder to speak of.
QString cacheRuntimeFolder() {
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative value is treated like an unset one, here and for HOME below.
    if (!cache.startsWith(QLatin1Char('/'))) {
        QString home = qEnvironmentVariable("HOME");
        if (!home.startsWith(QLatin1Char('/'))) {
            // The result points to storage that later calls may overwrite, so the folder is copied
            // into a QString at once.
            const passwd* entry = ::getpwuid(::getuid());
            home = entry && entry->pw_dir ? QString::fromLocal8Bit(entry->pw_dir) : QString();
        }
        if (!home.startsWith(QLatin1Char('/')))
            return {};
        cache = withoutFinalSlash(home) + QStringLiteral("/.cache");
    }
    return withoutFinalSlash(cache) + QLatin1Char('/') + ownRuntimeName();
}

} // namespace

QString tempFolder() {
    QString folder = qEnvironmentVariable("TMPDIR");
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
    if (::realpath(path.toLocal8Bit().constData(), buffer) == nullptr)
        return {};
    return QString::fromLocal8Bit(buffer);
}

QString systemFolder() {
    QString folder = qEnvironmentVariable("SYSTEM_FOLDER");
    if (folder.isEmpty())
        folder = QStringLiteral("/usr/local/lib");
    return withoutFinalSlash(folder);
}

QStringList runtimeFolders() {
    QStringList folders;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith(QLatin1Char('/')))
        folders.append(withoutFinalSlash(runtime));
    // tempFolder() already ends in "/": with TMPDIR=/var/tmp and uid 1000 this gives
    // /var/tmp/runtime-1000.
    folders.append(tempFolder() + ownRuntimeName());
    const QString cache = cacheRuntimeFolder();
    if (!cache.isEmpty())
        folders.append(cache);
    return folders;
}

bool makeRuntimeFolder(const QString& folder) {
    if (folder.isEmpty())
        return false;
    // ensurePrivateFolder() makes one level only, so the cache folder must exist first. If mkpath
    // fails, the call below reports it.
    if (folder == cacheRuntimeFolder())
        QDir().mkpath(QFileInfo(folder).path());
    return ensurePrivateFolder(folder);
}

} // namespace platform::system
