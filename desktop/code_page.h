#pragma once

#include <QByteArray>
#include <QString>

namespace desktop {

// The 8-bit code page of the program's own text files (ACCOUNT.DAT,
// MITTENTI.DAT). Every byte decodes to something: a file written by another
// program, or in another encoding, reads as odd characters, never as a failure.
QString decodeProgramText(const QByteArray& bytes);
QByteArray encodeProgramText(const QString& text);

} // namespace desktop
