// The Ravok program where no display can be had, and with file names that
// are not UTF-8: the real program, started as a user would start it.
#include "platform/system/native_path.h"
#include "platform/system/run_folder.h"
#include "tests/installer_wrapper/package_fixture.h"
#include "tests/support/missing_display.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <functional>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class RavokNoDisplayTest : public PackageTest {
protected:
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"FORMS_NONINTERACTIVE", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(name);
        env.insert("TMPDIR", tmp());
        env.insert("STAND_IN_ENGINE_LOG", root.file("engine.log"));
        return env;
    }

    struct Run {
        QProcess::ExitStatus exitStatus;
        int exitCode;
        QString error;
    };

    Run run(const QString& path, const QProcessEnvironment& env) {
        QProcess ravok;
        ravok.setProcessEnvironment(env);
        ravok.start(path);
        EXPECT_TRUE(ravok.waitForFinished(60000));
        return {ravok.exitStatus(), ravok.exitCode(), QString::fromUtf8(ravok.readAllStandardError())};
    }

    // What a later run would leave after removing what ended runs left.
    QStringList leftAfterNextRun() const {
        platform::system::removeLeftoverRunFolders(tmp(), "Setup Pelmar_RAVOK_WrappedFile");
        return under(tmp());
    }
};

// Starts `argv` with `env` as bytes, as a shell would, and waits for it:
// names that are not UTF-8 reach the program unchanged.
int spawnAndWait(QList<QByteArray> argv, QList<QByteArray> env) {
    std::vector<char*> args, envp;
    for (QByteArray& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    for (QByteArray& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, args.front(), nullptr, nullptr, args.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid ? status : -1;
}

QList<QByteArray> bytesOf(const QProcessEnvironment& env) {
    QList<QByteArray> entries;
    for (const QString& key : env.keys())
        entries.append(QFile::encodeName(key + "=" + env.value(key)));
    return entries;
}

const QString kTitle = QStringLiteral("BraskInstaller VURedidor\n");
const QString kFailed = QStringLiteral("Si sono verificati errori. Processo di installazione fallito.");

} // namespace

// Every failure that would show a box: the box is written to standard
// error as its title and text, and the program ends with status 1, never
// by a signal.
TEST_F(RavokNoDisplayTest, EveryBoxGoesToStandardErrorAndTheStatusIsOne) {
    writeFile(pkg("not-a-program"), "plain text, no program");
    struct Case {
        const char* what;
        std::function<QString()> prepare;
        QStringList expected; // pieces of standard error, in order
        QString display = {};
    } cases[] = {
        {"damaged package",
         [&] {
             QFile::copy(programPath("Ravok"), pkg("plain"));
             return pkg("plain");
         },
         {kTitle + "Il file autoestraente plain non contiene pacchetti o è corrotto.\n"}},
        {"length beyond the end",
         [&] {
             return build({"--lof", "999999999"}, "long");
         },
         {kTitle + "Il file autoestraente long non contiene pacchetti o è corrotto."}},
        {"two languages",
         [&] {
             writeFile(pkg("english.lng"));
             writeFile(pkg("italiano.lng"));
             return build({}, "langs");
         },
         {"Pelmar\nScegliere un linguaggio per l'installazione:\n  ENGLISH\n  ITALIANO\n", kTitle + kFailed}},
        {"engine that cannot start",
         [&] {
             return build({"--engine", pkg("not-a-program")}, "noexec");
         },
         {kTitle + "Esecuzione del file di avvio dell'installazione", kTitle + kFailed}},
        {"helper copy failure",
         [&] {
             EXPECT_EQ(::symlink("/nonexistent/target", pkg("broken.dll").toLocal8Bit().constData()), 0);
             return build({}, "helpers");
         },
         {kTitle + "Impossibile copiare alcuni file di ausilio", kTitle + kFailed}},
        {"a display that is not there",
         [&] {
             QFile::copy(programPath("Ravok"), pkg("plain2"));
             return pkg("plain2");
         },
         {kTitle + "Il file autoestraente plain2 non contiene pacchetti"},
         test_support::missingDisplay()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& f : QDir(pkg()).entryList({"*.lng", "*.dll"}, QDir::Files | QDir::System))
            QFile::remove(pkg(f));
        const QString path = c.prepare();
        QProcessEnvironment env = environment();
        if (!c.display.isEmpty())
            env.insert("DISPLAY", c.display);
        const Run r = run(path, env);
        EXPECT_EQ(r.exitStatus, QProcess::NormalExit);
        EXPECT_EQ(r.exitCode, 1);
        qsizetype at = 0;
        for (const QString& piece : c.expected) {
            const qsizetype found = r.error.indexOf(piece, at);
            EXPECT_GE(found, 0) << qPrintable(piece) << "\nin:\n" << qPrintable(r.error);
            at = found < 0 ? at : found + piece.size();
        }
        EXPECT_FALSE(r.error.contains("platform plugin")) << qPrintable(r.error);
        EXPECT_TRUE(engineRuns().isEmpty());
        EXPECT_EQ(leftAfterNextRun(), QStringList());
    }
}

TEST_F(RavokNoDisplayTest, ASecondCopyWritesItsMessageAndEndsWithStatusOne) {
    const QString path = build();
    QProcessEnvironment env = environment();
    env.insert("STAND_IN_ENGINE_SLEEP_MS", "3000");
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(path);
    // The first copy is at work once its engine is in its folder.
    for (int i = 0; i < 400 && under(tmp()).filter("RAVOKstand-in-engine").isEmpty(); ++i)
        QThread::msleep(25);
    const Run second = run(path, environment());
    EXPECT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(
        second.error.startsWith("setup\nsetup già avviato. Impossibile avviarne una seconda istanza.\n"))
        << qPrintable(second.error);
    EXPECT_EQ(engineRuns().size(), 1);
}

// A folder, a helper file and a first argument named in Latin-1 (the byte
// 0xE8 is no UTF-8): the run works and the engine gets the very bytes.
TEST_F(RavokNoDisplayTest, NamesThatAreNotUtf8WorkAsTheirBytes) {
    const QByteArray folder = QFile::encodeName(pkg()) + "/cart\xE8lla";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QByteArray wrapper = folder + "/setup";
    // An engine that writes its arguments and its folder's names as bytes.
    writeFile(pkg("engine.sh"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$ARGS_LOG\"\n"
                                "ls \"$(dirname \"$0\")\" >> \"$ARGS_LOG\"\n");
    ASSERT_EQ(
        ::rename(QFile::encodeName(build({"--engine", pkg("engine.sh")})).constData(), wrapper.constData()),
        0);
    auto touch = [](const QByteArray& name, const QByteArray& bytes) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    };
    touch(folder + "/aiuto-\xE8.dll", "helper");
    const QByteArray argument = QFile::encodeName(pkg()) + "/pacchetto-\xE9.exe";
    touch(argument, "x");

    QProcessEnvironment env = environment();
    env.insert("ARGS_LOG", root.file("args.log"));
    const int status = spawnAndWait({wrapper, argument}, bytesOf(env));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    QFile log(root.file("args.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], "/rootpath=" + folder);
    EXPECT_EQ(lines[1], "/setuppath=" + argument);
    EXPECT_TRUE(lines.contains("aiuto-\xE8.dll")) << log.fileName().toStdString();
    EXPECT_EQ(under(tmp()), QStringList());
}

// A temporary folder named in Latin-1, reached through a link named so too:
// the run extracts under its long form's very bytes, writes the language
// setting there, gives the engine its arguments unchanged, removes what
// ended runs left (hidden ones too) but not the folder of a run at work,
// and leaves nothing of its own.
TEST_F(RavokNoDisplayTest, ATemporaryFolderThatIsNotUtf8WorksAsItsBytes) {
    using platform::system::fromNativePath;
    const QByteArray temp = QFile::encodeName(root.path()) + "/temp\xE8";
    const QByteArray link = QFile::encodeName(root.path()) + "/collegamento-\xE9";
    ASSERT_EQ(::mkdir(temp.constData(), 0700), 0);
    ASSERT_EQ(::symlink(temp.constData(), link.constData()), 0);
    const QByteArray name = "Setup Pelmar_RAVOK_WrappedFile";
    platform::system::RunFolder atWork =
        platform::system::RunFolder::create(fromNativePath(temp), QString::fromUtf8(name));
    ASSERT_TRUE(atWork.isValid());
    writeFile(pkg("engine.sh"), "#!/bin/sh\nprintf '%s\\n' \"$@\" \"$0\" > \"$ARGS_LOG\"\n"
                                "ls \"$(dirname \"$0\")\" >> \"$ARGS_LOG\"\n"
                                "cat \"$(dirname \"$0\")/LangSetting.ini\" >> \"$ARGS_LOG\"\n");
    const QString wrapper = build({"--engine", pkg("engine.sh")});

    // One language is set by the run itself; of two, the one answered.
    const struct {
        QStringList languages;
        QString answers;
    } cases[] = {{{"italiano.lng"}, {}}, {{"english.lng", "italiano.lng"}, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.languages.join(' ')));
        const QByteArray ended = temp + "/" + name + ".abc123";
        const QByteArray hidden = temp + "/." + name + ".Hid3en";
        for (const QByteArray& folder : {ended, hidden})
            ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
        for (const QString& language : c.languages)
            writeFile(pkg(language));
        QProcessEnvironment env = environment();
        env.remove("TMPDIR");
        env.insert("ARGS_LOG", root.file("args.log"));
        if (!c.answers.isEmpty()) {
            env.insert("FORMS_NONINTERACTIVE", root.file("boxes.log"));
            env.insert("FORMS_ANSWERS", c.answers);
        }
        const int status = spawnAndWait({QFile::encodeName(wrapper)}, bytesOf(env) << "TMPDIR=" + link);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

        QFile log(root.file("args.log"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = log.readAll().split('\n');
        log.remove();
        ASSERT_GE(lines.size(), 5);
        EXPECT_EQ(lines[0], "/rootpath=" + QFile::encodeName(pkg()));
        EXPECT_EQ(lines[1], "/setuppath=" + QFile::encodeName(wrapper));
        EXPECT_TRUE(lines[2].startsWith(temp + "/" + name + ".")) << lines[2].toHex().constData();
        EXPECT_TRUE(lines[2].endsWith("/RAVOKengine.sh")) << lines[2].constData();
        for (const QString& language : c.languages)
            EXPECT_TRUE(lines.contains(language.toUtf8()));
        EXPECT_TRUE(lines.contains("LangSetting.ini"));
        EXPECT_TRUE(lines.contains("CurrentLanguage=italiano\r"));
        EXPECT_EQ(platform::system::folderEntries(fromNativePath(temp)),
                  QStringList({QFileInfo(atWork.path()).fileName()}));
    }
    EXPECT_TRUE(atWork.remove());
    EXPECT_EQ(platform::system::folderEntries(fromNativePath(temp)), QStringList());
}
