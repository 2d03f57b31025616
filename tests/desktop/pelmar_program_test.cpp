#include "platform/system/single_instance.h"
#include "platform/system/version_block.h"
#include "tests/desktop/pelmar_program.h"
#include "tests/support/missing_display.h"
#include "tests/support/other_user.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where a copy working on `folder` holds its lock while it runs.
QString lockFileOf(const QString& folder) {
    struct stat st {};
    if (::stat(folder.toLocal8Bit().constData(), &st) != 0)
        return {};
    return platform::system::SingleInstance::lockFolders(QStringLiteral("/tmp")).first() + u'/' +
           QString::number(quint64(st.st_dev)) + u'-' + QString::number(quint64(st.st_ino)) +
           QStringLiteral(".lock");
}

// The environments a second copy may come from: a desktop session's, a
// remote shell's without a runtime folder, one with nothing set.
QList<QProcessEnvironment> otherEnvironments(const PelmarProgram& pelmar) {
    QProcessEnvironment none = pelmar.environment();
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "TMPDIR", "HOME"})
        none.remove(QLatin1String(name));
    QProcessEnvironment shell = none;
    shell.insert(QStringLiteral("HOME"), pelmar.dir.file(QStringLiteral("home")));
    shell.insert(QStringLiteral("TMPDIR"), pelmar.dir.file(QStringLiteral("tmp")));
    QProcessEnvironment missing = pelmar.environment();
    missing.insert(QStringLiteral("XDG_RUNTIME_DIR"), pelmar.dir.file(QStringLiteral("no-run")));
    return {pelmar.environment(), shell, none, missing};
}

} // namespace

TEST(PelmarProgram, ASecondCopyShowsTheMessageAndEndsWhateverItsEnvironment) {
    PelmarProgram pelmar;
    platform::system::SingleInstance running(pelmar.folder());
    ASSERT_TRUE(running.acquired());
    for (QProcessEnvironment env : otherEnvironments(pelmar)) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        EXPECT_EQ(pelmar.run(env), 0);
        const auto boxes = pelmar.boxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0]["text"].toString(), "Procedura in esecuzione.");
        EXPECT_EQ(boxes[0]["title"].toString(), "Pelmar");
        EXPECT_EQ(boxes[0]["flags"].toInt(), 16);
        QFile::remove(pelmar.dir.file(QStringLiteral("boxes.jsonl")));
    }
    // No folder was made where a variable pointed.
    EXPECT_FALSE(QFileInfo::exists(pelmar.dir.file(QStringLiteral("no-run"))));
    EXPECT_FALSE(QFileInfo::exists(pelmar.dir.file(QStringLiteral("tmp"))));
}

// Two real copies on one program folder: the second, from another
// environment, is refused while the first runs; killed, the first leaves no
// lock, and the next copy starts.
TEST(PelmarProgram, AKilledCopyLeavesNoLockBehind) {
    PelmarProgram pelmar;
    QProcessEnvironment env = pelmar.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("FORMS_NONINTERACTIVE"), pelmar.dir.file(QStringLiteral("first.jsonl")));
    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(pelmar.program());
    ASSERT_TRUE(first.waitForStarted());
    const QString lock = lockFileOf(pelmar.folder());
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(lock) && clock.elapsed() < 30000 && first.state() == QProcess::Running)
        QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(lock));

    QProcessEnvironment second = otherEnvironments(pelmar)[2];
    second.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    EXPECT_EQ(pelmar.run(second), 0);
    ASSERT_EQ(pelmar.boxes().size(), 1);
    EXPECT_EQ(pelmar.boxes()[0]["text"].toString(), "Procedura in esecuzione.");
    QFile::remove(pelmar.dir.file(QStringLiteral("boxes.jsonl")));

    first.kill();
    first.waitForFinished();
    second.insert(QStringLiteral("PELMAR_SCREENSHOT"), pelmar.dir.file(QStringLiteral("shot.png")));
    EXPECT_EQ(pelmar.run(second), 0);
    EXPECT_TRUE(QFileInfo::exists(pelmar.dir.file(QStringLiteral("shot.png"))));
    for (const QJsonObject& box : pelmar.boxes())
        EXPECT_NE(box["text"].toString(), "Procedura in esecuzione.");
    EXPECT_FALSE(QFileInfo::exists(lock));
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

// As root (as CI runs): a copy of another user on the same program folder is
// not refused by this user's running copy, and a lock folder name another
// user took first does not stop it. Without databases the program ends with
// their message once it is past the lock.
TEST(PelmarProgram, AnotherUsersCopyOnTheSameFolderIsNotRefused) {
    if (::getuid() != 0)
        GTEST_SKIP() << "starting a copy as another user needs root";
    PelmarProgram pelmar(false);
    const uid_t user = test_support::throwawayUid();
    const uid_t squatter = test_support::throwawayUid(1);
    const QString squatted = QStringLiteral("/tmp/pelmar-locks-") + QString::number(user);
    test_support::removeLockFolders(user);
    ASSERT_TRUE(QDir().mkpath(squatted));
    ASSERT_EQ(::chown(squatted.toLocal8Bit().constData(), squatter, squatter), 0);
    const QString id = QString::number(user);
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), id + u':' + id, pelmar.folder()}),
        0);
    QProcessEnvironment env = pelmar.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), pelmar.dir.file(QStringLiteral("home")));
    {
        platform::system::SingleInstance running(pelmar.folder());
        ASSERT_TRUE(running.acquired());
        EXPECT_EQ(pelmar.run(env, test_support::asUser(user)), 1);
    }
    auto boxes = pelmar.boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0]["text"].toString().contains(pelmar.dir.file("DBSMS.MDB")));
    EXPECT_EQ(boxes[0]["flags"].toInt(), 16);

    // Every name of the row taken: the first is named, no copy is said to run.
    QFile::remove(pelmar.dir.file(QStringLiteral("boxes.jsonl")));
    for (int n = 1; n < platform::system::SingleInstance::lockFolders(QStringLiteral("/tmp")).size(); ++n) {
        const QString taken = squatted + u'.' + QString::number(n);
        ASSERT_TRUE(QDir().mkpath(taken));
        ASSERT_EQ(::chown(taken.toLocal8Bit().constData(), squatter, squatter), 0);
    }
    EXPECT_EQ(pelmar.run(env, test_support::asUser(user)), 1);
    boxes = pelmar.boxes();
    test_support::removeLockFolders(user);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]["text"].toString(), "Impossibile creare la cartella " + squatted);
    EXPECT_EQ(boxes[0]["flags"].toInt(), 16);
}

TEST(PelmarProgram, CarriesItsVersionBlock) {
    const auto block = platform::system::readVersionBlock(PelmarProgram::bin(QStringLiteral("Pelmar")));
    ASSERT_TRUE(block);
    const auto keys = platform::system::parseVersionBlock(*block);
    EXPECT_EQ(keys.value("ProductName"), "Pelmar");
    // Only the first three characters count, so "1.2.7" would pass as well.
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
