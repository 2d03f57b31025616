#pragma once

#include "platform/md5/md5.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The suite's MD5 routines, over the tree's one MD5 core.
namespace untMD5Crypt {

using MD5Context = md5::Context;

void MD5Init(MD5Context& context);
void MD5Update(MD5Context& context, const unsigned char* input, std::size_t length);
void MD5Final(unsigned char digest[16], MD5Context& context);
void MD5Transform(std::uint32_t state[4], const unsigned char block[64]);

// The digest of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
QString MD5String(const QString& text);
QString MD5Bytes(const QByteArray& bytes);

} // namespace untMD5Crypt
