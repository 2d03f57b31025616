/*
 * Makes user ids for tests that start programs as another user, with the launcher words and the
 * lock folder cleanup for such an id.
 */
#include "tests/support/other_user.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace test_support {

uid_t throwawayUid(int n) {
    // Each process gets a block of 8 ids, so n must stay within 0 to 7: process 123456 with n 1
    // gives 3187649.
    return static_cast<uid_t>(3000000 + (::getpid() % 100000) * 8 + n);
}

QStringList asUser(uid_t uid) {
    const QString id = QString::number(uid);
    return {QStringLiteral("/usr/bin/setpriv"), QStringLiteral("--reuid=") + id,
            QStringLiteral("--regid=") + id, QStringLiteral("--clear-groups"), QStringLiteral("--")};
}

void removeLockFolders(uid_t uid) {
    const QString prefix = QStringLiteral("pelmar-locks-") + QString::number(uid);
    for (const QString& name :
         QDir(QStringLiteral("/tmp"))
             .entryList({prefix, prefix + QStringLiteral(".*")}, QDir::AllEntries | QDir::System)) {
        const QString path = QStringLiteral("/tmp/") + name;
        // isDir() follows links; a link is removed itself, leaving its target alone.
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

} // namespace test_support
