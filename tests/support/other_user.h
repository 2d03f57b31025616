#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace test_support {

// A user id that no account has and no other test process picks at the
// same time (it follows from this process's id), for starting a real
// program as another user; `n` gives further ones. Only root may use it.
uid_t throwawayUid(int n = 0);

// The launcher words that start a program as `uid` (group the same), with
// no supplementary groups.
QStringList asUser(uid_t uid);

// Removes the lock folders of `uid` under /tmp, which a run as that user
// left (empty) or a test planted there.
void removeLockFolders(uid_t uid);

} // namespace test_support
