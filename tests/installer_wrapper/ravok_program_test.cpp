// The Ravok program itself, started as a package the builder made, in the
// forms layer's non-interactive mode.
#include "platform/system/single_instance.h"
#include "tests/installer_wrapper/package_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <unistd.h>

namespace {

class RavokProgramTest : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        QDir().mkpath(root.file("run"));
        QFile::setPermissions(root.file("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", tmp());
        env.insert("XDG_RUNTIME_DIR", root.file("run"));
        env.insert("HOME", root.file("home"));
        env.remove("XDG_CACHE_HOME");
        env.insert("STAND_IN_ENGINE_LOG", root.file("engine.log"));
        env.insert("FORMS_NONINTERACTIVE", root.file("boxes.log"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

    int start(const QString& path, const QStringList& arguments = {},
              const QProcessEnvironment& env = QProcessEnvironment()) {
        QProcess ravok;
        ravok.setProcessEnvironment(env.isEmpty() ? environment() : env);
        ravok.start(path, arguments);
        EXPECT_TRUE(ravok.waitForFinished(60000));
        return ravok.exitCode();
    }

    QList<QJsonObject> boxes() const {
        QList<QJsonObject> lines;
        QFile f(root.file("boxes.log"));
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.trimmed().isEmpty())
                    lines.append(QJsonDocument::fromJson(line).object());
        return lines;
    }
};

} // namespace

TEST_F(RavokProgramTest, AScriptedRunTakesThePreselectedLanguageAndCleansUp) {
    writeFile(pkg("deutsch.lng"));
    writeFile(pkg("english.lng"));
    const QString path = build();
    EXPECT_EQ(start(path), 0);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first()["kind"].toString(), "choice");
    EXPECT_EQ(boxes().first()["title"].toString(), "Pelmar");
    EXPECT_EQ(boxes().first()["answer"].toString(), "DEUTSCH");
    ASSERT_EQ(engineRuns().size(), 1);
    EXPECT_EQ(engineRuns().first()["langSetting"].toString(), "[Language]\r\nCurrentLanguage=deutsch\r\n");
    const QJsonArray args = engineRuns().first()["args"].toArray();
    EXPECT_EQ(args.at(0).toString(), "/rootpath=" + QFileInfo(pkg()).canonicalFilePath());
    EXPECT_EQ(args.at(1).toString(), "/setuppath=" + QFileInfo(path).canonicalFilePath());
    EXPECT_EQ(under(tmp()).filter("RAVOK"), QStringList());
}

TEST_F(RavokProgramTest, ASecondCopyOfTheSameFileEndsWithItsMessage) {
    const QString path = build();
    qputenv("XDG_RUNTIME_DIR", root.file("run").toLocal8Bit());
    platform::system::SingleInstance first(QFileInfo(path).canonicalFilePath());
    ASSERT_TRUE(first.acquired());
    EXPECT_EQ(start(path), 1);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first()["text"].toString(),
              "setup già avviato. Impossibile avviarne una seconda istanza.");
    EXPECT_EQ(boxes().first()["title"].toString(), "setup");
    EXPECT_EQ(boxes().first()["flags"].toInt(), 48);
    EXPECT_TRUE(engineRuns().isEmpty());
}

TEST_F(RavokProgramTest, ACopyFromAnotherPathRunsBesideIt) {
    const QString path = build();
    const QString other = build({}, "setup2");
    qputenv("XDG_RUNTIME_DIR", root.file("run").toLocal8Bit());
    platform::system::SingleInstance first(QFileInfo(path).canonicalFilePath());
    start(other);
    EXPECT_EQ(engineRuns().size(), 1);
}

TEST_F(RavokProgramTest, APlainWrapperWithoutPackageEndsWithTheDamagedMessage) {
    const QString plain = pkg("Ravok");
    ASSERT_TRUE(QFile::copy(programPath("Ravok"), plain));
    EXPECT_EQ(start(plain), 1);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first()["text"].toString().startsWith(
        "Il file autoestraente Ravok non contiene pacchetti o è corrotto.\r\n\r\n"));
    EXPECT_EQ(boxes().first()["title"].toString(), "BraskInstaller VURedidor");
    EXPECT_EQ(under(tmp()).filter("RAVOK"), QStringList());
}

// Two copies of one package from two paths at once, each engine working a
// while: each sees its own whole folder from start to end, and both folders
// go.
TEST_F(RavokProgramTest, CopiesFromTwoPathsRunSideBySideEachInItsOwnFolder) {
    writeFile(pkg("Italiano.lng"));
    const QString first = build();
    const QString second = build({}, "setup2");
    QProcessEnvironment env = environment();
    env.insert("STAND_IN_ENGINE_SLEEP_MS", "1500");
    QProcess a, b;
    for (QProcess* p : {&a, &b})
        p->setProcessEnvironment(env);
    a.start(first);
    b.start(second);
    EXPECT_TRUE(a.waitForFinished(60000));
    EXPECT_TRUE(b.waitForFinished(60000));

    const auto runs = engineRuns();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_LT(runs[0]["began"].toDouble(), runs[1]["ended"].toDouble());
    EXPECT_LT(runs[1]["began"].toDouble(), runs[0]["ended"].toDouble());
    QStringList folders;
    for (const QJsonObject& run : runs) {
        const QString folder = QFileInfo(run["program"].toString()).path();
        EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("Setup Pelmar_RAVOK_WrappedFile."))
            << qPrintable(folder);
        folders.append(folder);
        EXPECT_EQ(run["filesAtEnd"], run["files"]);
        QStringList names;
        for (const auto& f : run["filesAtEnd"].toArray())
            names << f.toObject()["name"].toString();
        EXPECT_EQ(names, QStringList({"Italiano.lng", "LangSetting.ini", "RAVOKstand-in-engine"}));
    }
    EXPECT_NE(folders[0], folders[1]);
    EXPECT_EQ(under(tmp()), QStringList());
    EXPECT_TRUE(boxes().isEmpty());
}

// Killed with SIGKILL while its engine works, a copy cannot clean up: its
// engine still has its whole folder to the end, a copy started meanwhile
// leaves it alone, and a later run removes it.
TEST_F(RavokProgramTest, AKilledCopysFolderStaysWhileItsEngineRunsAndGoesLater) {
    const QString first = build();
    const QString second = build({}, "setup2");
    QProcessEnvironment env = environment();
    env.insert("STAND_IN_ENGINE_SLEEP_MS", "2000");
    QProcess killed;
    killed.setProcessEnvironment(env);
    killed.start(first);
    // The engine is running once a process runs from the temporary folder.
    const QString folder = QFileInfo(tmp()).canonicalFilePath() + "/";
    auto engineRunning = [&] {
        for (const QString& pid : QDir("/proc").entryList(QDir::Dirs))
            if (QFileInfo("/proc/" + pid + "/exe").symLinkTarget().startsWith(folder))
                return true;
        return false;
    };
    QElapsedTimer clock;
    clock.start();
    while (!engineRunning() && clock.elapsed() < 30000)
        QThread::msleep(20);
    ASSERT_TRUE(engineRunning());
    killed.kill();
    killed.waitForFinished();

    EXPECT_EQ(start(second), 0);
    while (engineRuns().size() < 2 && clock.elapsed() < 30000)
        QThread::msleep(50);
    const auto runs = engineRuns();
    ASSERT_EQ(runs.size(), 2);
    const QJsonObject slow = runs[0].contains("filesAtEnd") ? runs[0] : runs[1];
    EXPECT_EQ(slow["filesAtEnd"], slow["files"]);
    const QString left = QFileInfo(slow["program"].toString()).path();
    EXPECT_TRUE(QFileInfo(left).isDir());

    EXPECT_EQ(start(second), 0);
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_EQ(under(tmp()), QStringList());
}

// As root (as CI runs): the private lock folder in the temporary folder was
// made first by another user; the program runs all the same.
TEST_F(RavokProgramTest, AnotherUsersLockFolderDoesNotStopTheProgram) {
    if (::getuid() != 0)
        GTEST_SKIP() << "making a folder of another user needs root";
    const QString path = build();
    const QString squatted = tmp("runtime-" + QString::number(::getuid()));
    QDir().mkpath(squatted);
    ASSERT_EQ(::chown(squatted.toLocal8Bit().constData(), 4242, 4242), 0);
    QProcessEnvironment env = environment();
    env.remove("XDG_RUNTIME_DIR");
    EXPECT_EQ(start(path, {}, env), 0);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(engineRuns().size(), 1);
}

TEST_F(RavokProgramTest, WithNoPlaceForTheLockTheFolderIsNamedAndNothingRuns) {
    const QString path = build();
    QProcessEnvironment env = environment();
    env.remove("XDG_RUNTIME_DIR");
    env.insert("TMPDIR", "/proc");
    env.insert("HOME", "/proc");
    start(path, {}, env);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first()["text"].toString(),
              "Impossibile creare la cartella /proc/runtime-" + QString::number(::getuid()) +
                  "\r\n\r\nImpossibile continuare: processo di installazione terminato.");
    EXPECT_EQ(boxes().first()["flags"].toInt(), 16);
    EXPECT_EQ(boxes().first()["title"].toString(), "BraskInstaller VURedidor");
    EXPECT_TRUE(engineRuns().isEmpty());
}

// A run that has nothing to ask and nothing fails shows no window, so it
// needs no display: an unattended install over a remote shell.
TEST_F(RavokProgramTest, ARunThatShowsNothingNeedsNoDisplay) {
    writeFile(pkg("italiano.lng"));
    const QString path = build();
    QProcessEnvironment env = environment();
    for (const char* name : {"FORMS_NONINTERACTIVE", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(name);
    EXPECT_EQ(start(path, {}, env), 0);
    ASSERT_EQ(engineRuns().size(), 1);
    EXPECT_EQ(engineRuns().first()["langSetting"].toString(), "[Language]\r\nCurrentLanguage=italiano\r\n");
    EXPECT_EQ(under(tmp()).filter("RAVOK"), QStringList());
}

// The working folder on another file system than the package (a tmpfs):
// the kernel cannot copy from file to file there, and the engine still
// arrives whole.
TEST_F(RavokProgramTest, AWorkingFolderOnAnotherFileSystemGetsTheWholeEngine) {
    QTemporaryDir other(QStringLiteral("/dev/shm/ravok_test_XXXXXX"));
    struct stat here {
    }, there{};
    if (!other.isValid() || ::stat(QFile::encodeName(root.path()).constData(), &here) != 0 ||
        ::stat(QFile::encodeName(other.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no writable /dev/shm on another file system than the test folder";
    const QString path = build();
    QProcessEnvironment env = environment();
    env.insert("TMPDIR", other.path());
    EXPECT_EQ(start(path, {}, env), 0);
    ASSERT_EQ(engineRuns().size(), 1);
    qint64 engineSize = -1;
    for (const auto& f : engineRuns().first()["files"].toArray())
        if (f.toObject()["name"].toString() == "RAVOKstand-in-engine")
            engineSize = f.toObject()["size"].toInteger();
    EXPECT_EQ(engineSize, QFileInfo(programPath("stand-in-engine")).size());
    EXPECT_EQ(under(other.path()), QStringList());
}
