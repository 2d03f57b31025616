// The Ravok program under a real X server (Xvfb) with real boxes and no
// scripted answers: the test finds each window the program shows with
// xdotool, notes its title and size and presses Return in it, as a user would.
#include "tests/installer_wrapper/package_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <unistd.h>

namespace {

struct Window {
    QString id;
    QString title;
    int width = 0;
    int height = 0;
};

// An X server of the test's own on a free display number.
class XServer {
public:
    XServer() {
        // Xvfb picks a free display itself and writes its number once it
        // listens, so parallel tests never race for one number.
        server_.start(QStringLiteral(XVFB),
                      {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        QByteArray number;
        QElapsedTimer clock;
        clock.start();
        while (!number.contains('\n') && server_.state() != QProcess::NotRunning && clock.elapsed() < 10000) {
            server_.waitForReadyRead(100);
            number += server_.readAllStandardOutput();
        }
        bool ok = false;
        const int n = number.trimmed().toInt(&ok);
        if (ok && server_.state() != QProcess::NotRunning)
            display_ = QStringLiteral(":%1").arg(n);
    }
    ~XServer() {
        server_.terminate();
        if (!server_.waitForFinished(5000))
            server_.kill();
        server_.waitForFinished();
    }
    QString display() const { return display_; }
    // The server goes away as a crashed or closed session's would.
    void kill() {
        server_.kill();
        server_.waitForFinished();
    }

    // The output of one xdotool command on this display.
    QString xdotool(const QStringList& args) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(XDOTOOL), args);
        p.waitForFinished(10000);
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }

private:
    QProcess server_;
    QString display_;
};

class RavokDisplayTest : public PackageTest {
protected:
    // Runs the program on the X server; every window it showed, in order.
    QList<Window> run(const QString& path) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("TMPDIR", tmp());
        env.insert("STAND_IN_ENGINE_LOG", root.file("engine.log"));
        env.remove("FORMS_NONINTERACTIVE");
        // Under the sanitizers: the session bus library that the X platform
        // plugin loads keeps a buffer to the end, and the program leaves its
        // application object (with the font configuration it loaded for the
        // real windows) for the process's end to free; neither is a leak of
        // the program's own.
        writeFile(root.file("lsan.supp"), "leak:libdbus-1.so\nleak:libfontconfig.so\n");
        env.insert("LSAN_OPTIONS", env.value("LSAN_OPTIONS") + ":suppressions=" + root.file("lsan.supp"));
        QProcess ravok;
        ravok.setProcessEnvironment(env);
        ravok.setProcessChannelMode(QProcess::ForwardedChannels);
        ravok.start(path);
        EXPECT_TRUE(ravok.waitForStarted());

        QList<Window> shown;
        QElapsedTimer clock;
        clock.start();
        while (ravok.state() != QProcess::NotRunning && clock.elapsed() < 60000) {
            const QStringList ids =
                x.xdotool({"search", "--onlyvisible", "--name", "."}).split('\n', Qt::SkipEmptyParts);
            for (const QString& id : ids) {
                bool known = false;
                for (const Window& w : shown)
                    known = known || w.id == id;
                if (!known) {
                    Window w{id, x.xdotool({"getwindowname", id})};
                    for (const QString& line : x.xdotool({"getwindowgeometry", "--shell", id}).split('\n')) {
                        if (line.startsWith("WIDTH="))
                            w.width = line.mid(6).toInt();
                        if (line.startsWith("HEIGHT="))
                            w.height = line.mid(7).toInt();
                    }
                    shown.append(w);
                }
                // Again on each round, in case the window was not ready for
                // keys when it first showed.
                x.xdotool({"key", "--window", id, "Return"});
            }
            ravok.waitForFinished(200);
        }
        EXPECT_EQ(ravok.state(), QProcess::NotRunning) << "the program did not end";
        if (ravok.state() != QProcess::NotRunning) {
            ravok.kill();
            ravok.waitForFinished();
        }
        EXPECT_EQ(ravok.exitStatus(), QProcess::NormalExit);
        return shown;
    }

    XServer x;
};

} // namespace

TEST_F(RavokDisplayTest, AFailedExtractionShowsItsCauseAndThenTheClosingBox) {
    ASSERT_FALSE(x.display().isEmpty()) << "no X server";
    const QList<Window> shown = run(build({"--lof", "99999999999"}));
    ASSERT_EQ(shown.size(), 2);
    for (const Window& w : shown)
        EXPECT_EQ(w.title, "BraskInstaller VURedidor");
    // The damaged-package box holds five lines of text, the closing box one.
    EXPECT_GT(shown[0].height, shown[1].height);
    EXPECT_TRUE(engineRuns().isEmpty());
}

TEST_F(RavokDisplayTest, AFailedLaunchShowsItsCauseAndThenTheClosingBox) {
    ASSERT_FALSE(x.display().isEmpty()) << "no X server";
    ASSERT_EQ(::symlink("/nonexistent/target", pkg("broken.dll").toLocal8Bit().constData()), 0);
    const QList<Window> shown = run(build());
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].title, "BraskInstaller VURedidor");
    EXPECT_EQ(shown[1].title, "BraskInstaller VURedidor");
    EXPECT_TRUE(engineRuns().isEmpty());
}

TEST_F(RavokDisplayTest, TheLanguageDialogIsAnsweredAndTheEngineRuns) {
    ASSERT_FALSE(x.display().isEmpty()) << "no X server";
    writeFile(pkg("english.lng"));
    writeFile(pkg("italiano.lng"));
    const QList<Window> shown = run(build());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, "Pelmar");
    ASSERT_EQ(engineRuns().size(), 1);
    EXPECT_EQ(engineRuns().first()["langSetting"].toString(), "[Language]\r\nCurrentLanguage=english\r\n");
    EXPECT_EQ(under(tmp()).filter("RAVOK"), QStringList());
}

// A folder name of 300 characters in the box: the text is cut in the middle
// of the name, the box stays within the 1024-pixel screen.
TEST_F(RavokDisplayTest, ABoxWithAVeryLongNameStaysWithinTheScreen) {
    ASSERT_FALSE(x.display().isEmpty()) << "no X server";
    const QList<Window> shown = run(build({"--package-name", QString(300, u'n')}));
    ASSERT_EQ(shown.size(), 2);
    for (const Window& w : shown) {
        EXPECT_GT(w.width, 0);
        EXPECT_LE(w.width, 1024);
    }
    EXPECT_TRUE(engineRuns().isEmpty());
}

// The display goes away while a box is up: the box is written to standard
// error and the program ends with status 1, not by a signal.
TEST_F(RavokDisplayTest, ADisplayThatGoesAwayEndsTheRunWithStatusOne) {
    ASSERT_FALSE(x.display().isEmpty()) << "no X server";
    const QString plain = pkg("plain");
    ASSERT_TRUE(QFile::copy(programPath("Ravok"), plain));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("TMPDIR", tmp());
    env.remove("FORMS_NONINTERACTIVE");
    // As in run(): what the X platform's libraries keep to the end is not
    // the program's leak.
    writeFile(root.file("lsan.supp"), "leak:libdbus-1.so\nleak:libfontconfig.so\n");
    env.insert("LSAN_OPTIONS", env.value("LSAN_OPTIONS") + ":suppressions=" + root.file("lsan.supp"));
    QProcess ravok;
    ravok.setProcessEnvironment(env);
    ravok.start(plain);
    QElapsedTimer clock;
    clock.start();
    while (x.xdotool({"search", "--onlyvisible", "--name", "."}).isEmpty() && clock.elapsed() < 30000)
        QThread::msleep(50);
    x.kill();
    ASSERT_TRUE(ravok.waitForFinished(30000));
    EXPECT_EQ(ravok.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ravok.exitCode(), 1);
    EXPECT_TRUE(
        QString::fromUtf8(ravok.readAllStandardError())
            .contains("BraskInstaller VURedidor\nIl file autoestraente plain non contiene pacchetti"));
}
