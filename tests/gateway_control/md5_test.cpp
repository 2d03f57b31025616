/*
 * Checks the MD5 of QString text against the RFC 1321 examples and against OpenSSL, which digests
 * the bytes the text is expected to reduce to.
 */
#include "gateway_control/cmd5.h"
#include "tests/support/md5_vectors.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

using orvanta::CMD5;

namespace {

// EVP_Digest reports the digest length in n, and only that part of the larger buffer is turned
// into hex.
QString opensslHex(const QByteArray& bytes) {
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.constData(), size_t(bytes.size()), d, &n, EVP_md5(), nullptr);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(d), int(n)).toHex());
}

} // namespace

TEST(CMD5, MatchesTheRfc1321TestSuite) {
    for (const auto& [text, digest] : test_support::kMd5Rfc1321Suite)
        EXPECT_EQ(CMD5().MD5(QString::fromLatin1(text)), QString::fromLatin1(digest)) << text;
}

TEST(CMD5, DigestsTheLowByteOfEachUtf16Unit) {
    const CMD5 md5;
    // é is E9: the ISO 8859-1 bytes, not the UTF-8 ones.
    const QString caffe = QStringLiteral("caffè é");
    EXPECT_EQ(md5.MD5(caffe), opensslHex(caffe.toLatin1()));
    EXPECT_NE(md5.MD5(caffe), opensslHex(caffe.toUtf8()));
    // € (U+20AC) is AC, not the 80 of Windows-1252.
    EXPECT_EQ(md5.MD5(QStringLiteral("1€")), opensslHex(QByteArray("1\xAC")));
    EXPECT_NE(md5.MD5(QStringLiteral("1€")), opensslHex(QByteArray("1\x80")));
    // 😀 is D83D DE00: two bytes, 3D and 00.
    EXPECT_EQ(md5.MD5(QStringLiteral("a😀")), opensslHex(QByteArray("a\x3D\x00", 3)));
}

TEST(CMD5, PadsAroundTheBlockBoundaries) {
    // Padding takes one byte and an eight-byte length. 55 + 9 = 64 still fits one block while 56
    // spills into a second; 119 and 120 do the same one block later.
    for (int n : {55, 56, 63, 64, 65, 119, 120, 128}) {
        const QString text(n, u'x');
        EXPECT_EQ(CMD5().MD5(text), opensslHex(text.toLatin1())) << n;
    }
}

TEST(CMD5, IsCaseSensitiveAndAlwaysThirtyTwoLowerHexDigits) {
    const QString a = CMD5().MD5(QStringLiteral("Mario")), b = CMD5().MD5(QStringLiteral("mario"));
    EXPECT_NE(a, b);
    for (const QString& d : {a, b}) {
        EXPECT_EQ(d.size(), 32);
        EXPECT_EQ(d, d.toLower());
    }
    // One mebibyte is 8388608 bits, so the length field needs more than its two lowest bytes.
    const QByteArray big(1 << 20, '\x5a');
    const QString bigText = QString::fromLatin1(big);
    EXPECT_EQ(CMD5().MD5(bigText), opensslHex(big));
}
