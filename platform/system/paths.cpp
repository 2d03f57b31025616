#include "platform/system/paths.h"

#include "platform/system/folders.h"

#include <QDir>

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace platform::system {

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
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString runtimeFolder() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        return QDir(folder).exists() ? folder : QString();
    }
    folder = tempFolder() + QStringLiteral("runtime-") + QString::number(::getuid());
    return ensurePrivateFolder(folder) ? folder : QString();
}

} // namespace platform::system
