#pragma once

#include <QString>

namespace platform::system {

// The folders below come from the environment or the file system as bytes
// and keep them, whether or not they are UTF-8 (see native_path.h).

// The user's temporary folder: TMPDIR when set, else /tmp; with a final "/".
QString tempFolder();

// The canonical form of an existing path (links and ".." resolved); empty
// when the path does not exist.
QString longPath(const QString& path);

// Where the suite's shared engine lives: SYSTEM_FOLDER when set and not
// empty, else /usr/local/lib. No final "/".
QString systemFolder();

// Qt's application object makes the folder XDG_RUNTIME_DIR names when it is
// missing, wherever the variable points. Called before the object is made,
// this takes a variable that names nothing out of the process's environment
// (the programs it starts inherit it so), and Qt's own fixed default for a
// session without one applies.
void forgetMissingRuntimeFolder();

} // namespace platform::system
