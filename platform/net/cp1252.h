#pragma once

#include <QByteArray>
#include <QString>

// The gateway speaks the Western Windows code page: request values are its
// codes and reply pages are its bytes.
namespace net {

// Characters the code page cannot represent become "?".
QByteArray toCp1252(const QString& text);
// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character; they map to the
// C1 control of the same value, so no byte is ever lost.
QString fromCp1252(const QByteArray& bytes);

} // namespace net
