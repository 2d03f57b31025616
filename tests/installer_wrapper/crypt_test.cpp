#include "installer_wrapper/unt_brask_crypt.h"
#include "installer_wrapper/unt_md5_crypt.h"

#include <gtest/gtest.h>

namespace layout = brask_layout;

TEST(BraskCrypt, ScramblingKeepsTheLengthAndComesBack) {
    const TBraskCrypt crypt;
    EXPECT_EQ(crypt.modulus(), 100);
    for (const QByteArray& text :
         {QByteArray("Pelmar 1.2 | build"), QByteArray("123456789"),
          QByteArray("[!]_START_[!]-=#|PACKAGE_NAME|#=-[!]_END_[!]"), QByteArray("Città \xff")}) {
        for (int key : {0, 17, 4317, -3}) {
            const QByteArray scrambled = crypt.Encrypt(text, key);
            EXPECT_EQ(scrambled.size(), text.size());
            EXPECT_EQ(crypt.Decrypt(scrambled, key), text) << text.constData() << key;
        }
    }
    EXPECT_NE(crypt.Encrypt("PACKAGE", layout::kKey), QByteArray("PACKAGE"));
}

TEST(BraskCrypt, ACharacterOutsideTheAlphabetPassesAndDoesNotMoveTheShift) {
    const TBraskCrypt crypt;
    const QByteArray plain = crypt.Encrypt("ABCDEF", 5);
    const QByteArray withCr = crypt.Encrypt("ABC\rDEF", 5);
    EXPECT_EQ(withCr, plain.left(3) + "\r" + plain.mid(3));
}

TEST(BraskCrypt, KeysThatDifferByTheModulusScrambleAlike) {
    const TBraskCrypt crypt;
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
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : cases)
        EXPECT_EQ(untMD5Crypt::MD5String(QString::fromLatin1(text)), QLatin1String(digest)) << text;
}
