#pragma once

#include <QString>

namespace platform::system {

// The user's temporary folder: TMPDIR when set, else /tmp; with a final "/".
QString tempFolder();

// The canonical form of an existing path (links and ".." resolved); empty
// when the path does not exist.
QString longPath(const QString& path);

// Where the suite's shared engine lives: SYSTEM_FOLDER when set and not
// empty, else /usr/local/lib. No final "/".
QString systemFolder();

// The user's runtime folder: XDG_RUNTIME_DIR when set, else a private
// per-user folder in the temporary folder (created 0700, refused when it is
// a link or belongs to another user). Empty when none can be had.
QString runtimeFolder();

} // namespace platform::system
