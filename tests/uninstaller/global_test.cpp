#include "uninstaller/global.h"

#include "platform/forms/scripted_boxes.h"
#include "platform/system/folders.h"
#include "tests/support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString programPath(const char* name) {
    return QStringLiteral(PROGRAM_DIR "/") + QLatin1String(name);
}

// The two texts below are built from this one when the program loads, so it has to stay defined
// before them.
const QString kTryAgain =
    QStringLiteral("Try reinstalling the software then restart removal process from the proper link.");
const QString kIllegal =
    "Illegal command line: uninstall script not found. \r\nDo not run this program manually. " + kTryAgain;
const QString kImpossible = "Impossible to run BraskInstaller.\r\n" + kTryAgain;

// Gives each test its own folder. The settings go through environment variables, which belong to
// the whole process and are inherited by the programs a test starts, so TearDown takes them away
// again.
class UninstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("SYSTEM_FOLDER", dir.file("system").toLocal8Bit());
        qputenv("STAND_IN_ENGINE_LOG", dir.file("engine.log").toLocal8Bit());
    }
    void TearDown() override {
        qunsetenv("SYSTEM_FOLDER");
        qunsetenv("STAND_IN_ENGINE_LOG");
        // Qt's own removal of the test folder cannot delete names that are not UTF-8.
        platform::system::removeFolderTree(dir.path());
    }

    // Puts the stand-in engine where the uninstaller of `version` looks.
    void installEngine(const QString& version) {
        // The version is used as a folder name as it stands. QFile::copy keeps the execute
        // permission and does not overwrite, so planting the same version twice in one test fails.
        const QString folder = dir.file("system/BraskInstallerUninstallerSystem/" + version);
        QDir().mkpath(folder);
        ASSERT_TRUE(QFile::copy(programPath("stand-in-engine"), folder + "/Setup"));
    }

    QString script(const QString& name) {
        const QString path = dir.file(name);
        QFile f(path);
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        // Asking for the same name again just rewrites the file.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Uninstall]\n");
        return path;
    }

    // The engine runs on its own: wait for its line.
    QStringList engineArguments() {
        QFile log(dir.file("engine.log"));
        // Waits up to 400 times 25 ms, 10 seconds, and for content rather than mere existence, as
        // the file can be there before its line is written. A new QFileInfo each round avoids a
        // cached size.
        for (int i = 0; i < 400 && !(QFileInfo(log).exists() && QFileInfo(log).size() > 0); ++i)
            QThread::msleep(25);
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QStringList args;
        for (const auto& a : QJsonDocument::fromJson(log.readAll().trimmed()).object()["args"].toArray())
            args << a.toString();
        return args;
    }

    // The pause gives an engine started by mistake time to write its log. It is short, so this
    // suits tests that expect no engine; engineArguments() is the one that waits for a run.
    bool engineRan() const {
        QThread::msleep(200);
        return QFileInfo::exists(dir.file("engine.log"));
    }

    test_support::TempDir dir;
    forms::ScriptedBoxes boxes;
};

} // namespace

TEST(UninstallerVersion, TheVersionTextRunsMinorAndRevisionTogether) {
    EXPECT_EQ(Global::VersionText("4.8.1.0"), "4.81");
    EXPECT_EQ(Global::VersionText("4.8.10.0"), "4.810");
    EXPECT_EQ(Global::VersionText("1.2.0.0"), "1.20");
    EXPECT_EQ(Global::VersionText("04.08.01"), "4.81");
    EXPECT_EQ(Global::VersionText(""), "0.00");
    EXPECT_EQ(Global::EnginePath("/usr/lib", "4.81"), "/usr/lib/BraskInstallerUninstallerSystem/4.81/Setup");
}

TEST_F(UninstallerTest, AnEmptyOrBlankCommandLineIsIllegal) {
    // The engine is in place, so the refusal can only come from the command line; a missing engine
    // gives a different text.
    installEngine("4.81");
    for (const QString& line : {QString(), QString("   "), QString("/")}) {
        Global::RemoveByEngine(line, "4.81");
        ASSERT_FALSE(boxes.shown().isEmpty());
        EXPECT_EQ(boxes.last().text, kIllegal);
        EXPECT_EQ(boxes.last().title, "Uninstall failed");
        EXPECT_EQ(boxes.last().flags, 16);
    }
    // Asked once after the loop, so a single pause covers all three lines.
    EXPECT_FALSE(engineRan());
}

TEST_F(UninstallerTest, AScriptPathWithFurtherWordsIsNoScript) {
    installEngine("4.81");
    const QString path = script("remove.ini");
    // The file itself exists, but the words are taken together as one path, and that names no
    // file.
    Global::RemoveByEngine(Global::CommandLine({path, "extra"}), "4.81");
    EXPECT_EQ(boxes.last().text, kIllegal);
    EXPECT_FALSE(engineRan());
}

TEST_F(UninstallerTest, TheEngineGetsRemoveAndTheScriptPath) {
    installEngine("4.81");
    const QString path = script("remove.ini");
    Global::RemoveByEngine(path, "4.81");
    EXPECT_EQ(engineArguments(), QStringList({"remove", path}));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(UninstallerTest, ALeadingSlashSwitchIsKeptForTheEngine) {
    installEngine("4.81");
    const QString relative = "remove.ini";
    script(relative);
    // Run from the script's folder, so that the text after "/" names it.
    const QString saved = QDir::currentPath();
    // The working folder belongs to the whole process, so it is changed just for this call and put
    // back right after it.
    QDir::setCurrent(dir.path());
    Global::RemoveByEngine("/" + relative, "4.81");
    QDir::setCurrent(saved);
    EXPECT_EQ(engineArguments(), QStringList({"remove", "/" + relative}));
}

TEST_F(UninstallerTest, AScriptPathWithShellCharactersIsPassedAsTextAndRunsNothing) {
    installEngine("4.81");
    const QString pwned = dir.file("PWNED");
    // Each form in which a shell would run a command is in the name: after a semicolon, in $( )
    // and in backquotes.
    const QString name =
        "my app \"quoted\" ; touch " + pwned + " $(touch " + pwned + ") `touch " + pwned + "` & x.ini";
    // The path in pwned brings its slashes into the name, so the script lies in nested folders
    // that must exist before it can be written.
    QDir().mkpath(QFileInfo(dir.file(name)).path());
    const QString path = script(name);
    ASSERT_TRUE(QFileInfo(path).isFile());
    Global::RemoveByEngine(path, "4.81");
    EXPECT_EQ(engineArguments(), QStringList({"remove", path}));
    // Checked after engineArguments() has waited for the engine, so a command run on the way would
    // have left its file by now.
    EXPECT_FALSE(QFileInfo::exists(pwned));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(UninstallerTest, AnEngineOfAnotherVersionOnlyIsImpossibleToRun) {
    // The script is valid and only the version folder differs, which must give the "impossible"
    // text and not the "illegal" one.
    installEngine("4.80");
    Global::RemoveByEngine(script("remove.ini"), "4.81");
    EXPECT_EQ(boxes.last().text, kImpossible);
    EXPECT_EQ(boxes.last().title, "Uninstall failed");
    EXPECT_FALSE(engineRan());
}

TEST_F(UninstallerTest, AnEngineThatCannotStartIsReported) {
    // Here the engine file is found but is neither executable nor a program, so the start itself
    // fails and has its own message.
    const QString folder = dir.file("system/BraskInstallerUninstallerSystem/4.81");
    QDir().mkpath(folder);
    QFile engine(folder + "/Setup");
    ASSERT_TRUE(engine.open(QIODevice::WriteOnly));
    engine.write("not a program");
    engine.close();
    Global::RemoveByEngine(script("remove.ini"), "4.81");
    EXPECT_EQ(boxes.last().text, "A problem occurred running BraskInstaller.\r\n" + kTryAgain);
}

TEST_F(UninstallerTest, TheProgramLooksForTheEngineOfItsOwnVersion) {
    // This has to match the version of the uninstaller program built with the tests, as do the
    // "1.20" folders in the tests further down.
    installEngine("1.20");
    const QString path = script("remove me.ini");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FORMS_NONINTERACTIVE", dir.file("boxes.log"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess uninstaller;
    uninstaller.setProcessEnvironment(env);
    uninstaller.start(programPath("BraskUninstaller"), {path});
    ASSERT_TRUE(uninstaller.waitForFinished(30000));
    EXPECT_EQ(engineArguments(), QStringList({"remove", path}));
    // A successful run leaves no box log, so the log read below holds just the box of the second
    // run.
    EXPECT_FALSE(QFileInfo::exists(dir.file("boxes.log")));

    uninstaller.start(programPath("BraskUninstaller"), {});
    ASSERT_TRUE(uninstaller.waitForFinished(30000));
    QFile log(dir.file("boxes.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QJsonObject box = QJsonDocument::fromJson(log.readAll().trimmed()).object();
    EXPECT_EQ(box["text"].toString(), kIllegal);
    EXPECT_EQ(box["title"].toString(), "Uninstall failed");
}

TEST_F(UninstallerTest, TheResultSaysWhetherTheEngineStarted) {
    installEngine("4.81");
    EXPECT_TRUE(Global::RemoveByEngine(script("remove.ini"), "4.81"));
    EXPECT_FALSE(Global::RemoveByEngine(QString(), "4.81"));
    // The script is fine here; no engine was planted under 4.80.
    EXPECT_FALSE(Global::RemoveByEngine(script("remove.ini"), "4.80"));
}

// With no display at all the program still works: its window is never
// shown, and a failure is written to standard error with status 1.
TEST_F(UninstallerTest, WithoutADisplayItStartsTheEngineOrSaysWhyNotWithStatusOne) {
    installEngine("1.20");
    const QString path = script("remove me.ini");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Takes away whatever display or box settings the caller had. SYSTEM_FOLDER and the engine log
    // variable from SetUp stay in the environment and still reach the program.
    for (const char* name : {"FORMS_NONINTERACTIVE", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(name);
    // The error is the start of the expected standard error; an empty one means nothing at all may
    // be written. The line break in it is a plain "\n", where the box text has "\r\n".
    struct Case {
        QStringList arguments;
        int status;
        QString error;
    } cases[] = {
        {{path}, 0, QString()},
        {{}, 1, "Uninstall failed\nIllegal command line: uninstall script not found. \n"},
        {{dir.file("missing.ini")}, 1, "Uninstall failed\nIllegal command line"},
    };
    for (const Case& c : cases) {
        QProcess uninstaller;
        uninstaller.setProcessEnvironment(env);
        uninstaller.start(programPath("BraskUninstaller"), c.arguments);
        ASSERT_TRUE(uninstaller.waitForFinished(30000));
        // Looked at before the exit code, which means nothing after a crash.
        EXPECT_EQ(uninstaller.exitStatus(), QProcess::NormalExit) << qPrintable(c.arguments.join(' '));
        EXPECT_EQ(uninstaller.exitCode(), c.status) << qPrintable(c.arguments.join(' '));
        const QString error = QString::fromUtf8(uninstaller.readAllStandardError());
        if (c.error.isEmpty())
            EXPECT_EQ(error, QString());
        else
            EXPECT_TRUE(error.startsWith(c.error)) << qPrintable(error);
    }
    EXPECT_EQ(engineArguments(), QStringList({"remove", path}));
}

// A script or a system folder whose name is not UTF-8: the engine is found
// there and gets the script's name as the same bytes.
TEST_F(UninstallerTest, NamesThatAreNotUtf8AreFoundAndPassedAsTheirBytes) {
    // Paths are kept as bytes throughout: a lone E8 is not valid UTF-8 and would not survive a
    // trip through QString. The first case has it in the script's name, the second in the system
    // folder's.
    const QByteArray base = QFile::encodeName(dir.path());
    const struct {
        QByteArray script;
        QByteArray system;
    } cases[] = {
        {base + "/rimozione-\xE8.ini", QFile::encodeName(dir.file("system"))},
        {base + "/rimozione.ini", base + "/sist\xE8ma"},
    };
    const QByteArray log = QFile::encodeName(dir.file("args.log"));
    // Under the sanitizers: the program leaves its application object (with
    // the font configuration it loaded) for the process's end to free.
    const QByteArray supp = QFile::encodeName(dir.file("lsan.supp"));
    {
        QFile f(QFile::decodeName(supp));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("leak:libfontconfig.so\nleak:libdbus-1.so\n");
    }
    // Options already set are kept, with the suppressions added after a colon, and put back at the
    // end of the test.
    const QByteArray lsanBefore = qgetenv("LSAN_OPTIONS");
    ::setenv("LSAN_OPTIONS",
             (lsanBefore + (lsanBefore.isEmpty() ? "" : ":") + "suppressions=" + supp).constData(), 1);
    for (const auto& c : cases) {
        // Hex keeps the failure message readable when the name holds bytes that are not text.
        SCOPED_TRACE(c.script.toHex().constData());
        const int fd = ::open(c.script.constData(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
        QByteArray engine = c.system;
        ::mkdir(engine.constData(), 0700);
        // The folders are made one level at a time with mkdir(), because QDir::mkpath() takes a
        // QString.
        for (const char* level : {"/BraskInstallerUninstallerSystem", "/1.20"}) {
            engine += level;
            ::mkdir(engine.constData(), 0700);
        }
        engine += "/Setup";
        {
            // A shell script stands in for the engine here: it writes each argument as raw bytes
            // on a line of its own, which a JSON log could not do for bytes that are not UTF-8.
            const QByteArray text = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$ARGS_LOG\"\n";
            const int out = ::open(engine.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0700);
            ASSERT_GE(out, 0);
            ASSERT_EQ(::write(out, text.constData(), size_t(text.size())), text.size());
            ::close(out);
        }
        ::unlink(log.constData());
        ::setenv("ARGS_LOG", log.constData(), 1);
        ::setenv("SYSTEM_FOLDER", c.system.constData(), 1);
        // A box (a failure) is answered and logged, never waited on.
        ::setenv("FORMS_NONINTERACTIVE", QFile::encodeName(dir.file("boxes.log")).constData(), 1);
        pid_t pid = 0;
        const QByteArray program = QFile::encodeName(programPath("BraskUninstaller"));
        // posix_spawn() takes the argument bytes unchanged, where QProcess would want a QString.
        // The casts only satisfy its signature; the strings are not modified.
        char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(c.script.constData()),
                        nullptr};
        ASSERT_EQ(::posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, environ), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ::unsetenv("ARGS_LOG");
        ::unsetenv("FORMS_NONINTERACTIVE");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_FALSE(QFileInfo::exists(dir.file("boxes.log")));
        QFile args(QFile::decodeName(log));
        // The uninstaller can end before its engine has written, so this waits up to 200 times 25
        // ms, 5 seconds. The file is not open yet, so size() asks the file system each time.
        for (int i = 0; i < 200 && args.size() == 0; ++i)
            QThread::msleep(25);
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        EXPECT_EQ(args.readAll(), "remove\n" + c.script + "\n");
    }
    // An empty earlier value is treated as unset, so the variable is removed rather than left
    // empty.
    if (lsanBefore.isEmpty())
        ::unsetenv("LSAN_OPTIONS");
    else
        ::setenv("LSAN_OPTIONS", lsanBefore.constData(), 1);
}
