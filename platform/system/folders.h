#pragma once

#include <QString>

namespace platform::system {

// Removes a folder with everything in it, without confirmation and without
// a waste bin. Links inside are removed as links, never followed. A path
// that is itself a link is refused. True when nothing is left at the path.
bool removeFolderTree(const QString& path);

// Makes sure `path` is a folder only this user can enter: creates it with
// mode 0700 when absent (its parent must exist); refuses a link, a
// non-folder or a folder owned by another user.
bool ensurePrivateFolder(const QString& path);

} // namespace platform::system
