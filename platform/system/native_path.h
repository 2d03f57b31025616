#pragma once

#include <QByteArray>
#include <QString>

// File names are bytes. A name that is not UTF-8 (a folder named in
// Latin-1, say) still has to reach the system as the very bytes it had, so
// each byte that UTF-8 cannot read travels in a QString as the lone
// surrogate U+DC80 + byte and turns back into that byte here. Qt's own file
// classes would replace such bytes; paths that may come from outside go to
// the system through these functions.
namespace platform::system {

QString fromNativePath(const QByteArray& bytes);
QByteArray nativePath(const QString& path);

// stat(2) on the native name; links followed.
bool isFile(const QString& path);
bool isDir(const QString& path);
// lstat(2): anything at the path, a dangling link included.
bool existsOrIsLink(const QString& path);
// The file's size; -1 when there is none.
qint64 fileSize(const QString& path);
// The names in a folder (not "." and ".."), in no set order.
QStringList folderEntries(const QString& folder);
// Copies a regular file to `target` (replaced when there); false on any failure.
bool copyFile(const QString& source, const QString& target);
bool renameFile(const QString& from, const QString& to);
// Puts `bytes` at `path`, all or nothing: they go to a new file beside it,
// which then takes the name. A file that was there keeps its mode; a new one
// gets 0666 less the umask. False on any failure, the old file untouched.
bool replaceFile(const QString& path, const QByteArray& bytes);

// The running program's file, links resolved (/proc/self/exe).
QString runningProgram();

} // namespace platform::system
