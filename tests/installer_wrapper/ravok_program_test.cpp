// The Ravok program itself, started as a package the builder made, in the
// forms layer's non-interactive mode.
#include "platform/system/single_instance.h"
#include "tests/installer_wrapper/package_fixture.h"
#include "tests/support/other_user.h"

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

// Runs the built package as a process of its own, with its temporary, runtime and home folders all
// placed under the test's root. What happened inside comes back through two logs there, one for
// the boxes and one for the engine's runs, which the tests read once the process has ended.
class RavokProgramTest : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        QDir().mkpath(root.file("run"));
        // The XDG convention wants the runtime folder open to its owner alone; mkpath would leave
        // the mode to the umask, commonly 0755.
        QFile::setPermissions(root.file("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The value of FORMS_NONINTERACTIVE is the path of the log that boxes() reads back.
    // XDG_CACHE_HOME is removed because it would win over HOME and could lead out of the test's
    // root.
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

    // An empty `env` stands for environment(), so a test that needs a variable gone starts from
    // environment() and passes its changed copy. The exit code means something only after a normal
    // end.
    int start(const QString& path, const QStringList& arguments = {},
              const QProcessEnvironment& env = QProcessEnvironment()) {
        QProcess ravok;
        ravok.setProcessEnvironment(env.isEmpty() ? environment() : env);
        ravok.start(path, arguments);
        EXPECT_TRUE(ravok.waitForFinished(60000));
        return ravok.exitCode();
    }

    // Reads the log afresh on each call, one JSON object a line. A missing log gives an empty
    // list, which is how a run without boxes looks; a line that is not valid JSON still counts, as
    // an empty object.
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

// Two language files make the program ask. The answer shows the name in capitals, while the
// setting keeps the spelling of the file, "deutsch".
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
    // The engine is given resolved paths, so the expected ones are resolved too; a temporary
    // folder reached through a symlink would otherwise not match.
    EXPECT_EQ(args.at(0).toString(), "/rootpath=" + QFileInfo(pkg()).canonicalFilePath());
    EXPECT_EQ(args.at(1).toString(), "/setuppath=" + QFileInfo(path).canonicalFilePath());
    EXPECT_EQ(under(tmp()).filter("RAVOK"), QStringList());
}

// The same file by another path (a link, a hard link), from a remote
// shell's environment, from one with nothing set: one copy at a time.
TEST_F(RavokProgramTest, ASecondCopyOfTheSameFileEndsWithItsMessage) {
    const QString path = build();
    ASSERT_EQ(::symlink(path.toLocal8Bit().constData(), root.file("link").toLocal8Bit().constData()), 0);
    ASSERT_EQ(::link(path.toLocal8Bit().constData(), pkg("hard").toLocal8Bit().constData()), 0);
    QProcessEnvironment shell = environment();
    shell.remove("XDG_RUNTIME_DIR");
    shell.insert("TMPDIR", root.file("othertmp"));
    shell.insert("HOME", root.file("otherhome"));
    QProcessEnvironment none = environment();
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "HOME"})
        none.remove(name);
    QProcessEnvironment missing = environment();
    missing.insert("XDG_RUNTIME_DIR", root.file("no-run"));
    platform::system::SingleInstance first(path);
    ASSERT_TRUE(first.acquired());
    const struct {
        QString path;
        QProcessEnvironment env;
        QString name;
    } copies[] = {{path, environment(), "setup"},
                  {root.file("link"), shell, "setup"},
                  {pkg("hard"), none, "hard"},
                  {path, missing, "setup"}};
    for (const auto& copy : copies) {
        SCOPED_TRACE(qPrintable(copy.path));
        QFile::remove(root.file("boxes.log"));
        EXPECT_EQ(start(copy.path, {}, copy.env), 1);
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes().first()["text"].toString(),
                  copy.name + " già avviato. Impossibile avviarne una seconda istanza.");
        EXPECT_EQ(boxes().first()["title"].toString(), copy.name);
        EXPECT_EQ(boxes().first()["flags"].toInt(), 48);
    }
    EXPECT_TRUE(engineRuns().isEmpty());
    // Nothing was made where a variable pointed.
    for (const char* made : {"no-run", "othertmp", "otherhome"})
        EXPECT_FALSE(QFileInfo::exists(root.file(made))) << made;
}

TEST_F(RavokProgramTest, ACopyFromAnotherPathRunsBesideIt) {
    const QString path = build();
    const QString other = build({}, "setup2");
    platform::system::SingleInstance first(path);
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
    // The engines' sleep makes the two runs overlap; without it the first could be over before the
    // second begins.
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
    // Two spans overlap when each begins before the other ends. With 0 to 1500 and 200 to 1700
    // both checks hold; with 0 to 1500 and 1600 to 3100 the second fails, as 1600 is not below
    // 1500.
    EXPECT_LT(runs[0]["began"].toDouble(), runs[1]["ended"].toDouble());
    EXPECT_LT(runs[1]["began"].toDouble(), runs[0]["ended"].toDouble());
    QStringList folders;
    for (const QJsonObject& run : runs) {
        const QString folder = QFileInfo(run["program"].toString()).path();
        EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("Setup Pelmar_RAVOK_WrappedFile."))
            << qPrintable(folder);
        folders.append(folder);
        // The engine lists its folder at the start and again at the end, so a file removed by the
        // other copy in between would show as a difference.
        EXPECT_EQ(run["filesAtEnd"], run["files"]);
        QStringList names;
        for (const auto& f : run["filesAtEnd"].toArray())
            names << f.toObject()["name"].toString();
        EXPECT_EQ(names, QStringList({"Italiano.lng", "LangSetting.ini", "RAVOKstand-in-engine"}));
    }
    EXPECT_NE(folders[0], folders[1]);
    // The lock folder lies in the runtime folder outside tmp(), so nothing at all may remain here.
    EXPECT_EQ(under(tmp()), QStringList());
    EXPECT_TRUE(boxes().isEmpty());
}

// While a copy's engine works, the same file started from a remote shell's
// environment (no runtime folder, another temporary folder) is refused.
// Killed with SIGKILL, the copy cannot clean up, and holds no lock any more:
// its engine still has its whole folder to the end, a copy of the same file
// started meanwhile runs and leaves it alone, and a later run removes it.
TEST_F(RavokProgramTest, AKilledCopysFolderStaysWhileItsEngineRunsAndGoesLater) {
    const QString first = build();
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
    QProcessEnvironment shell = environment();
    shell.remove("XDG_RUNTIME_DIR");
    shell.insert("TMPDIR", root.file("othertmp"));
    QDir().mkpath(root.file("othertmp"));
    start(first, {}, shell);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first()["text"].toString(),
              "setup già avviato. Impossibile avviarne una seconda istanza.");
    QFile::remove(root.file("boxes.log"));
    EXPECT_EQ(under(root.file("othertmp")), QStringList());
    killed.kill();
    killed.waitForFinished();

    EXPECT_EQ(start(first), 0);
    while (engineRuns().size() < 2 && clock.elapsed() < 30000)
        QThread::msleep(50);
    const auto runs = engineRuns();
    ASSERT_EQ(runs.size(), 2);
    const QJsonObject slow = runs[0].contains("filesAtEnd") ? runs[0] : runs[1];
    EXPECT_EQ(slow["filesAtEnd"], slow["files"]);
    const QString left = QFileInfo(slow["program"].toString()).path();
    EXPECT_TRUE(QFileInfo(left).isDir());

    EXPECT_EQ(start(first), 0);
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_EQ(under(tmp()), QStringList());
}

// As root (as CI runs): a copy of the same file started at the same time as
// another user, whose first lock folder name a third user took, runs beside
// this user's; with every name of that user's row taken, the first is named
// and nothing runs.
TEST_F(RavokProgramTest, AnotherUsersCopyIsNeitherBlockedNorBlocks) {
    if (::getuid() != 0)
        GTEST_SKIP() << "starting a copy as another user needs root";
    const QString path = build();
    const uid_t user = test_support::throwawayUid();
    const uid_t squatter = test_support::throwawayUid(1);
    const QString squatted = "/tmp/pelmar-locks-" + QString::number(user);
    test_support::removeLockFolders(user);
    ASSERT_TRUE(QDir().mkpath(squatted));
    ASSERT_EQ(::chown(squatted.toLocal8Bit().constData(), squatter, squatter), 0);
    // The other user's own folder, and the way to the package.
    const QString other = root.file("other");
    QDir().mkpath(other + "/tmp");
    const QString id = QString::number(user);
    ASSERT_EQ(QProcess::execute("chown", {"-R", id + ":" + id, other}), 0);
    for (const QString& folder : {root.path(), pkg()})
        ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), 0755), 0);
    QProcessEnvironment theirs = environment();
    theirs.insert("TMPDIR", other + "/tmp");
    theirs.insert("HOME", other);
    theirs.insert("STAND_IN_ENGINE_LOG", other + "/engine.log");
    theirs.insert("FORMS_NONINTERACTIVE", other + "/boxes.log");
    theirs.insert("STAND_IN_ENGINE_SLEEP_MS", "1500");
    QProcessEnvironment mine = environment();
    mine.insert("STAND_IN_ENGINE_SLEEP_MS", "1500");

    QProcess a, b;
    a.setProcessEnvironment(mine);
    b.setProcessEnvironment(theirs);
    const QStringList asUser = test_support::asUser(user) << path;
    a.start(path);
    b.start(asUser.first(), asUser.mid(1));
    EXPECT_TRUE(a.waitForFinished(60000));
    EXPECT_TRUE(b.waitForFinished(60000));
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(other + "/boxes.log"));
    auto engineLog = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll().split('\n').first()).object()
                                           : QJsonObject();
    };
    const QJsonObject ours = engineLog(root.file("engine.log"));
    const QJsonObject theirRun = engineLog(other + "/engine.log");
    ASSERT_FALSE(ours.isEmpty());
    ASSERT_FALSE(theirRun.isEmpty());
    EXPECT_LT(ours["began"].toDouble(), theirRun["ended"].toDouble());
    EXPECT_LT(theirRun["began"].toDouble(), ours["ended"].toDouble());

    // Every name of the row taken: the first is named.
    for (int n = 1; n < platform::system::SingleInstance::lockFolders("/tmp").size(); ++n) {
        const QString taken = squatted + "." + QString::number(n);
        ASSERT_TRUE(QDir().mkpath(taken));
        ASSERT_EQ(::chown(taken.toLocal8Bit().constData(), squatter, squatter), 0);
    }
    b.start(asUser.first(), asUser.mid(1));
    EXPECT_TRUE(b.waitForFinished(60000));
    test_support::removeLockFolders(user);
    QFile log(other + "/boxes.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1);
    const QJsonObject box = QJsonDocument::fromJson(lines.first()).object();
    EXPECT_EQ(box["text"].toString(),
              "Impossibile creare la cartella " + squatted +
                  "\r\n\r\nImpossibile continuare: processo di installazione terminato.");
    EXPECT_EQ(box["flags"].toInt(), 16);
    EXPECT_EQ(box["title"].toString(), "BraskInstaller VURedidor");
}

// The working folder's name at the file system's limit (255 bytes) is made;
// one byte more is refused. What a run of an earlier version killed before
// its folder had its final name left, hidden, goes with the next run.
TEST_F(RavokProgramTest, ANameThatFitsIsAcceptedAndHiddenLeftoversGo) {
    const QString hidden = tmp(".Setup Pelmar_RAVOK_WrappedFile.Hid3en");
    QDir().mkpath(hidden);
    writeFile(hidden + "/RAVOKstand-in-engine");
    EXPECT_EQ(start(build()), 0);
    EXPECT_FALSE(QFileInfo::exists(hidden));

    // "Setup " + name + "_RAVOK_WrappedFile" + ".XXXXXX"
    const QString fits(255 - 6 - 18 - 7, QLatin1Char('n'));
    EXPECT_EQ(start(build({"--package-name", fits}, "setup2")), 0);
    ASSERT_EQ(engineRuns().size(), 2);
    EXPECT_EQ(
        QFileInfo(QFileInfo(engineRuns().last()["program"].toString()).path()).fileName().toUtf8().size(),
        255);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(under(tmp()), QStringList());

    start(build({"--package-name", fits + "n"}, "setup3"));
    EXPECT_EQ(engineRuns().size(), 2);
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_TRUE(boxes().first()["text"].toString().startsWith("Impossibile creare la cartella "));
    EXPECT_EQ(under(tmp()), QStringList());
}

// A run that has nothing to ask and nothing fails shows no window, so it
// needs no display: an unattended install over a remote shell.
TEST_F(RavokProgramTest, ARunThatShowsNothingNeedsNoDisplay) {
    writeFile(pkg("italiano.lng"));
    const QString path = build();
    QProcessEnvironment env = environment();
    // Neither the scripted mode nor the offscreen platform may help here, and boxes.log is not
    // written either. The exit code and the engine's record are the proof.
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
