/*
 * Checks the marker scrambling and the MD5 digest that the wrapper relies on, with no package or
 * form involved. The cipher tests encrypt sample texts and compare them with the decrypted text,
 * with each other or with fixed sizes, so they pin the alphabet sizes and how the key wraps. The
 * digest tests compare known vectors first, then feed one message through Init, Update and Final
 * in different piece sizes against the one-call result.
 */
#include "installer_wrapper/unt_brask_crypt.h"
#include "installer_wrapper/unt_md5_crypt.h"
#include "tests/support/md5_vectors.h"

#include <gtest/gtest.h>

namespace layout = brask_layout;

TEST(BraskCrypt, ScramblingKeepsTheLengthAndComesBack) {
    const TBraskCrypt crypt;
    EXPECT_EQ(crypt.modulus(), 100);
    for (const QByteArray& text :
         {QByteArray("Pelmar 1.2 | build"), QByteArray("123456789"),
          QByteArray("[!]_START_[!]-=#|PACKAGE_NAME|#=-[!]_END_[!]"), QByteArray("Città \xff")}) {
        // The keys cover no shift, a plain shift, one beyond the modulus of 100 and a negative
        // one; each must still come back.
        for (int key : {0, 17, 4317, -3}) {
            const QByteArray scrambled = crypt.Encrypt(text, key);
            EXPECT_EQ(scrambled.size(), text.size());
            EXPECT_EQ(crypt.Decrypt(scrambled, key), text) << text.constData() << key;
        }
    }
    // A cipher that changed nothing would pass the round trips above, so one text must differ once
    // scrambled.
    EXPECT_NE(crypt.Encrypt("PACKAGE", layout::kKey), QByteArray("PACKAGE"));
}

TEST(BraskCrypt, ACharacterOutsideTheAlphabetPassesAndDoesNotMoveTheShift) {
    const TBraskCrypt crypt;
    const QByteArray plain = crypt.Encrypt("ABCDEF", 5);
    const QByteArray withCr = crypt.Encrypt("ABC\rDEF", 5);
    // The letters after the carriage return are scrambled as if it were not there: D is still the
    // fourth character for the shift, not the fifth.
    EXPECT_EQ(withCr, plain.left(3) + "\r" + plain.mid(3));
}

TEST(BraskCrypt, KeysThatDifferByTheModulusScrambleAlike) {
    const TBraskCrypt crypt;
    // With a modulus of 100, 117 is 100 + 17 and 4317 is 43 * 100 + 17, so the three keys are one.
    EXPECT_EQ(crypt.Encrypt("SELF_EXTRACT_DATA", 17), crypt.Encrypt("SELF_EXTRACT_DATA", 117));
    EXPECT_EQ(crypt.Encrypt("SELF_EXTRACT_DATA", 4317), crypt.Encrypt("SELF_EXTRACT_DATA", 17));
}

TEST(BraskCrypt, TheLastAlphabetCharacterDoesNotComeBack) {
    const TBraskCrypt crypt;
    EXPECT_NE(crypt.Decrypt(crypt.Encrypt("\x7f", 3), 3), QByteArray("\x7f"));
}

TEST(BraskCrypt, MarkerLinesHaveTheirFixedLengthsAndNoLineBreakInside) {
    const TBraskCrypt crypt;
    EXPECT_EQ(layout::markerLine(crypt, layout::kStudioVersion).size(), 50);
    EXPECT_EQ(layout::markerLine(crypt, layout::kSelfExtractData).size(), 53);
    for (const char* key : {layout::kLibraryName, layout::kLibrarySize, layout::kLibraryData}) {
        const QByteArray line = layout::markerLine(crypt, key);
        EXPECT_EQ(line.size(), 57);
        // Two bytes are cut off at each end, where line breaks are allowed; the 53 bytes left of
        // 57 must hold none.
        EXPECT_FALSE(line.mid(2, line.size() - 4).contains('\n'));
    }
}

TEST(BraskCrypt, TheOtherAlphabetsHaveTheirSizes) {
    EXPECT_EQ(TBraskCrypt(true, false).modulus(), 71);
    EXPECT_EQ(TBraskCrypt(false, true).modulus(), 38);
    const TBraskCrypt small(false, true);
    EXPECT_EQ(small.Decrypt(small.Encrypt("SETUP_1.2", 9), 9), QByteArray("SETUP_1.2"));
}

TEST(MD5, GivesTheDigestsOfTheRfcTestSuite) {
    for (const auto& [text, digest] : test_support::kMd5Rfc1321Suite)
        EXPECT_EQ(untMD5Crypt::MD5String(QString::fromLatin1(text)), QLatin1String(digest)) << text;
}

// A message fed in pieces of every size around a block digests as in one piece.
TEST(MD5, UpdateInPiecesMatchesOnePiece) {
    QByteArray message(300, '\0');
    for (int i = 0; i < message.size(); ++i)
        message[i] = char(i * 131 + 7);
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.constData());
    // MD5 works on blocks of 64 bytes: 63 stops one byte short of a block, 64 fills it and 65 runs
    // over into the next.
    for (std::size_t piece : {1, 3, 55, 56, 63, 64, 65, 127, 128, 300}) {
        untMD5Crypt::MD5Context c;
        untMD5Crypt::MD5Init(c);
        // The last piece is cut to what is left: pieces of 127 give 127, 127 and 46 bytes.
        for (std::size_t at = 0; at < std::size_t(message.size()); at += piece)
            untMD5Crypt::MD5Update(c, bytes + at, std::min(piece, std::size_t(message.size()) - at));
        unsigned char digest[16];
        untMD5Crypt::MD5Final(digest, c);
        EXPECT_EQ(QString::fromLatin1(QByteArray(reinterpret_cast<char*>(digest), 16).toHex()),
                  untMD5Crypt::MD5Bytes(message))
            << piece;
    }
}
