#pragma once

#include <QByteArray>
#include <QString>

// The Western Windows code page (Windows-1252), the one 8-bit code page of
// the system: the gateway's requests and reply pages and the program's own
// text files (ACCOUNT.DAT, MITTENTI.DAT) are in it. The table is the
// program's own, so no text depends on which code pages the Qt build knows.
namespace vbrt {

// Each UTF-16 unit the code page cannot represent becomes "?", so the text
// keeps the length the compose window counted (a character outside the
// Basic Multilingual Plane is two units, "??").
QByteArray toCp1252(const QString& text);
// Every byte decodes to something, so a file written by another program or
// in another encoding reads as odd characters, never as a failure. Bytes
// 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character; they map to the C1
// control of the same value, so no byte is ever lost.
QString fromCp1252(const QByteArray& bytes);
// The same decoding, appended to out: a page that arrives in pieces is
// decoded as it comes, never held as bytes and as text at once. Each byte is
// one character, so pieces may be cut anywhere.
void appendCp1252(QString& out, const char* bytes, qsizetype size);

} // namespace vbrt
