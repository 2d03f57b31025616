/*
 * Checks the conversion between Windows-1252 bytes and UTF-16 text in both directions, including
 * what becomes of text the code page cannot hold.
 */
#include "platform/vbrt/cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, RoundTripsEveryByteAndMapsTheEuroSign) {
    // Covers the five byte values Windows-1252 leaves undefined as well: they too must decode to
    // something that encodes back to the same byte.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    EXPECT_EQ(vbrt::toCp1252(vbrt::fromCp1252(all)), all);
    EXPECT_EQ(vbrt::fromCp1252(QByteArray("\x80")), QString(QChar(0x20AC)));
    EXPECT_EQ(vbrt::toCp1252(QString(QChar(0x20AC))), QByteArray("\x80"));
    EXPECT_EQ(vbrt::toCp1252(QStringLiteral("è")), QByteArray("\xE8"));
}

// The count goes by UTF-16 unit, not by character: U+1F600 is a surrogate pair and so gives two
// question marks.
TEST(Cp1252, EachUnitOutsideTheCodePageBecomesAQuestionMark) {
    struct Case {
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {QString(QChar(0x4E2D)), "?"},
        {QStringLiteral("Ωmega"), "?mega"},
        {QString(QChar(0x0080)), "?"}, // a C1 control the code page gave a character
        {QString::fromUcs4(U"a\U0001F600b"), "a??b"},
        {QString(QChar(0xD800)) + u'x', "?x"}, // a lone surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(vbrt::toCp1252(c.text), c.bytes) << qPrintable(c.text);
}
