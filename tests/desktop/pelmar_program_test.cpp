#include "platform/system/single_instance.h"
#include "platform/system/version_block.h"
#include "tests/desktop/pelmar_program.h"

#include <gtest/gtest.h>

TEST(PelmarProgram, ASecondCopyShowsTheMessageAndEnds) {
    PelmarProgram pelmar;
    QProcessEnvironment env = pelmar.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", env.value(QStringLiteral("XDG_RUNTIME_DIR")).toLocal8Bit());
    {
        platform::system::SingleInstance running(QStringLiteral("Pelmar"));
        ASSERT_TRUE(running.acquired());
        EXPECT_EQ(pelmar.run(env), 0);
    }
    qputenv("XDG_RUNTIME_DIR", saved);
    const auto boxes = pelmar.boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]["text"].toString(), "Procedura in esecuzione.");
    EXPECT_EQ(boxes[0]["title"].toString(), "Pelmar");
    EXPECT_EQ(boxes[0]["flags"].toInt(), 16);
}

TEST(PelmarProgram, AMissingDatabaseIsNamedAndEndsTheProgram) {
    PelmarProgram pelmar(false);
    QProcessEnvironment env = pelmar.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    EXPECT_EQ(pelmar.run(env), 1);
    const auto boxes = pelmar.boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0]["text"].toString().contains(pelmar.dir.file("DBSMS.MDB")));
    EXPECT_EQ(boxes[0]["flags"].toInt(), 16);
}

TEST(PelmarProgram, CarriesItsVersionBlock) {
    const auto block = platform::system::readVersionBlock(PelmarProgram::bin(QStringLiteral("Pelmar")));
    ASSERT_TRUE(block);
    const auto keys = platform::system::parseVersionBlock(*block);
    EXPECT_EQ(keys.value("ProductName"), "Pelmar");
    EXPECT_EQ(keys.value("ProductVersion").left(3), "1.2");
}
