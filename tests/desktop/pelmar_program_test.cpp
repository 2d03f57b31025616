#include "platform/system/single_instance.h"
#include "platform/system/version_block.h"
#include "tests/desktop/pelmar_program.h"
#include "tests/support/missing_display.h"

#include <QDir>

#include <gtest/gtest.h>

#include <unistd.h>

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

// The lock's place taken by another user (as root, as CI runs) or not to be
// had at all: never "Procedura in esecuzione.". Without databases the
// program ends with their message once it is past the lock.
TEST(PelmarProgram, ALockPlaceThatCannotBeHadIsNeverTakenForARunningCopy) {
    PelmarProgram pelmar(false);
    QProcessEnvironment env = pelmar.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("XDG_CACHE_HOME"));
    env.insert(QStringLiteral("HOME"), pelmar.dir.file(QStringLiteral("home")));
    env.insert(QStringLiteral("TMPDIR"), pelmar.dir.file(QStringLiteral("tmp")));
    const QString runtime = QStringLiteral("runtime-") + QString::number(::getuid());
    if (::getuid() == 0) {
        const QString squatted = pelmar.dir.file(QStringLiteral("tmp/") + runtime);
        QDir().mkpath(squatted);
        ASSERT_EQ(::chown(squatted.toLocal8Bit().constData(), 4242, 4242), 0);
        EXPECT_EQ(pelmar.run(env), 1);
        ASSERT_EQ(pelmar.boxes().size(), 1);
        EXPECT_TRUE(pelmar.boxes()[0]["text"].toString().contains(pelmar.dir.file("DBSMS.MDB")));
        QFile::remove(pelmar.dir.file(QStringLiteral("boxes.jsonl")));
    }
    env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/proc"));
    env.insert(QStringLiteral("HOME"), QStringLiteral("/proc"));
    EXPECT_EQ(pelmar.run(env), 1);
    const auto boxes = pelmar.boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]["text"].toString(), "Impossibile creare la cartella /proc/" + runtime);
    EXPECT_EQ(boxes[0]["flags"].toInt(), 16);
}

TEST(PelmarProgram, CarriesItsVersionBlock) {
    const auto block = platform::system::readVersionBlock(PelmarProgram::bin(QStringLiteral("Pelmar")));
    ASSERT_TRUE(block);
    const auto keys = platform::system::parseVersionBlock(*block);
    EXPECT_EQ(keys.value("ProductName"), "Pelmar");
    EXPECT_EQ(keys.value("ProductVersion").left(3), "1.2");
}

// No display at all, or one that names no running server: a line that says
// so and status 1, where Qt alone would abort the process.
TEST(PelmarProgram, WithoutADisplayItSaysSoAndEndsWithStatusOne) {
    PelmarProgram pelmar;
    for (const QString& display : {QString(), test_support::missingDisplay()}) {
        QProcessEnvironment env = pelmar.environment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "FORMS_NONINTERACTIVE"})
            env.remove(QLatin1String(name));
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(pelmar.program());
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << qPrintable(display);
        EXPECT_EQ(p.exitCode(), 1) << qPrintable(display);
        EXPECT_TRUE(
            QString::fromUtf8(p.readAllStandardError()).startsWith("Pelmar\nNessuno schermo disponibile"))
            << qPrintable(display);
    }
}
