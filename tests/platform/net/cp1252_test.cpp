#include "platform/net/cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, RoundTripsEveryByteAndMapsTheEuroSign) {
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    EXPECT_EQ(net::toCp1252(net::fromCp1252(all)), all);
    EXPECT_EQ(net::fromCp1252(QByteArray("\x80")), QString(QChar(0x20AC)));
    EXPECT_EQ(net::toCp1252(QString(QChar(0x20AC))), QByteArray("\x80"));
    EXPECT_EQ(net::toCp1252(QStringLiteral("è")), QByteArray("\xE8"));
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(net::toCp1252(QString(QChar(0x4E2D))), QByteArray("?"));
}
