#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// MD5 after RFC 1321, kept by the suite itself.
namespace untMD5Crypt {

struct MD5Context {
    std::uint32_t state[4];
    std::uint64_t count; // bytes taken so far
    unsigned char buffer[64];
};

void MD5Init(MD5Context& context);
void MD5Update(MD5Context& context, const unsigned char* input, std::size_t length);
void MD5Final(unsigned char digest[16], MD5Context& context);
void MD5Transform(std::uint32_t state[4], const unsigned char block[64]);

// The digest of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
QString MD5String(const QString& text);
QString MD5Bytes(const QByteArray& bytes);

} // namespace untMD5Crypt
