/*
 * Thin adapters over one MD5 core: a context goes through Init, any number of Updates and Final,
 * while the text and byte helpers do it in one call and return hex.
 */
#include "installer_wrapper/unt_md5_crypt.h"

#include <algorithm>

namespace untMD5Crypt {

void MD5Init(MD5Context& c) {
    md5::init(c);
}

void MD5Transform(std::uint32_t state[4], const unsigned char block[64]) {
    md5::transform(state, block, 1);
}

void MD5Update(MD5Context& c, const unsigned char* input, std::size_t length) {
    md5::update(c, input, length);
}

// Copies the whole digest, so the caller's array must have room for 16 bytes.
void MD5Final(unsigned char digest[16], MD5Context& c) {
    const md5::Digest d = md5::finish(c);
    std::copy(d.begin(), d.end(), digest);
}

QString MD5Bytes(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    return QString::fromStdString(md5::hex(md5::of(data, std::size_t(bytes.size()))));
}

QString MD5String(const QString& text) {
    return MD5Bytes(text.toUtf8());
}

} // namespace untMD5Crypt
