#pragma once

#include <QString>
#include <QStringList>

namespace platform::system {

// The user's temporary folder: TMPDIR when set, else /tmp; with a final "/".
QString tempFolder();

// The canonical form of an existing path (links and ".." resolved); empty
// when the path does not exist.
QString longPath(const QString& path);

// Where the suite's shared engine lives: SYSTEM_FOLDER when set and not
// empty, else /usr/local/lib. No final "/".
QString systemFolder();

// Places for the user's runtime files (locks), best first: XDG_RUNTIME_DIR
// when set; runtime-<uid> in the temporary folder; runtime-<uid> in the
// user's cache folder, below the home folder, where no other user can take
// the name first.
QStringList runtimeFolders();

// Makes sure a place of runtimeFolders() is a folder of this user alone
// (0700, not a link), making it when absent; the cache folder above it is
// made too. False when the place cannot be had.
bool makeRuntimeFolder(const QString& folder);

} // namespace platform::system
