#include "platform/system/process.h"

#include "tests/support/temp_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

using namespace platform::system;

namespace {

QString engine() {
    return QStringLiteral(PROGRAM_DIR "/stand-in-engine");
}

QJsonObject lastLine(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    return QJsonDocument::fromJson(lines.last()).object();
}

} // namespace

TEST(Process, ReportsTheExitCodeOfTheProgram) {
    EXPECT_EQ(runAndWait("/bin/true", {}).exitCode, 0);
    const ProcessResult failed = runAndWait("/bin/false", {});
    EXPECT_TRUE(failed.started);
    EXPECT_EQ(failed.exitCode, 1);
}

TEST(Process, AMissingProgramIsNotStarted) {
    test_support::TempDir dir;
    EXPECT_FALSE(runAndWait(dir.file("nothing"), {}).started);
    EXPECT_FALSE(runAndWait(QString(), {}).started);
    EXPECT_FALSE(startDetached(dir.file("nothing"), {}));
}

TEST(Process, ArgumentsReachTheProgramAsTheyAreAndNoShellRunsThem) {
    test_support::TempDir dir;
    qputenv("STAND_IN_ENGINE_LOG", dir.file("log").toLocal8Bit());
    qputenv("STAND_IN_ENGINE_EXIT", "3");
    const QString marker = dir.file("PWNED");
    const QStringList args = {
        "a b", "\"quoted\"", "x; touch " + marker, "$(touch " + marker + ")", "`touch " + marker + "`",
        "",    "*"};
    QStringList seen;
    setStartObserver([&](const QString&, const QStringList& a) { seen = a; });
    const ProcessResult result = runAndWait(engine(), args);
    setStartObserver(nullptr);
    qunsetenv("STAND_IN_ENGINE_EXIT");
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(seen, args);
    QStringList logged;
    for (const auto& v : lastLine(dir.file("log"))["args"].toArray())
        logged << v.toString();
    EXPECT_EQ(logged, args);
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST(Process, ADetachedProgramRunsOnItsOwn) {
    test_support::TempDir dir;
    qputenv("STAND_IN_ENGINE_LOG", dir.file("log").toLocal8Bit());
    ASSERT_TRUE(startDetached(engine(), {"remove", "x"}));
    for (int i = 0; i < 200 && !QFileInfo::exists(dir.file("log")); ++i)
        QThread::msleep(25);
    EXPECT_EQ(lastLine(dir.file("log"))["args"].toArray().size(), 2);
}
