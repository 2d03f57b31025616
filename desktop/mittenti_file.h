#pragma once

#include <QString>
#include <QStringList>

// MITTENTI.DAT, the sender texts of the compose window: one per line, each
// line ended by CR LF, in the 8-bit code page of the program's files. The
// file only grows: a new sender is added as one more line.
namespace desktop {

// The file's name in the program folder.
QString mittentiPath(const QString& programFolder);

// The file's senders in file order: lines that are empty or hold only
// blanks are skipped, any other line is taken whole (blanks kept). A missing
// or unreadable file gives no senders. Lines longer than kMaxSenderLine are
// cut there: no sender of that length can be stored, and the list stays
// usable whatever the file holds.
inline constexpr int kMaxSenderLine = 1024;
QStringList readSenders(const QString& path);

// Adds the sender as the file's last line, creating the file when it does
// not exist. The file is replaced whole and atomically by its old content
// plus the new line, so a failure leaves the old file as it was. Line breaks
// inside the sender are dropped (they would split it into two senders).
// Refuses, leaving the file untouched, when it exists but cannot be read.
bool appendSender(const QString& path, const QString& sender, QString* error = nullptr);

} // namespace desktop
