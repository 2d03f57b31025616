#include "platform/system/native_path.h"
#include "platform/system/single_instance.h"

#include "platform/system/folders.h"
#include "tests/support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::system::SingleInstance;
using State = SingleInstance::State;

namespace {

constexpr uid_t kOtherUser = 4242;

void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The variables a lock place was once chosen from, set, unset and
// different; restored afterwards.
class Environment {
public:
    Environment() {
        for (const char* name : kNames)
            saved_.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    }
    ~Environment() {
        for (const auto& [name, value, set] : saved_)
            set ? qputenv(name, value) : qunsetenv(name);
    }
    void setAll(const QString& folder) {
        for (const char* name : kNames)
            qputenv(name, (folder + "/" + name).toLocal8Bit());
    }
    void unsetAll() {
        for (const char* name : kNames)
            qunsetenv(name);
    }

private:
    static constexpr const char* kNames[] = {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "TMPDIR", "HOME"};
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    QList<Saved> saved_;
};

// A child process that takes the lock on `thing` under `root` and waits to
// be killed; returns once it holds it.
pid_t holdInChild(const QString& thing, const QString& root) {
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        SingleInstance held(thing, root);
        const char state = held.acquired() ? 'y' : 'n';
        (void)!::write(ready[1], &state, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char state = 0;
    const bool ok = ::read(ready[0], &state, 1) == 1 && state == 'y';
    ::close(ready[0]);
    return ok ? child : -1;
}

void killChild(pid_t child) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

} // namespace

// The thing is the file, not a path or the environment: a link, a hard link
// and any set of the variables meet at one lock; another file does not.
TEST(SingleInstance, OneLockPerFileWhateverThePathOrTheEnvironment) {
    test_support::TempDir dir;
    const QString thing = dir.file("setup");
    touch(thing);
    touch(dir.file("other"));
    ASSERT_EQ(::symlink(thing.toLocal8Bit().constData(), dir.file("link").toLocal8Bit().constData()), 0);
    ASSERT_EQ(::link(thing.toLocal8Bit().constData(), dir.file("hard").toLocal8Bit().constData()), 0);
    Environment env;
    QString lockPath;
    {
        env.setAll(dir.file("first"));
        SingleInstance first(thing);
        ASSERT_EQ(first.state(), State::Acquired);
        EXPECT_EQ(first.lockFolder(), "/tmp/pelmar-locks-" + QString::number(::getuid()));
        lockPath = first.lockPath();
        EXPECT_TRUE(QFile::exists(lockPath));
        for (const QString& path : {thing, dir.file("link"), dir.file("hard"), dir.file("./link")}) {
            SCOPED_TRACE(qPrintable(path));
            env.unsetAll();
            EXPECT_EQ(SingleInstance(path).state(), State::AnotherCopyRuns);
            env.setAll(dir.file("second"));
            EXPECT_EQ(SingleInstance(path).state(), State::AnotherCopyRuns);
        }
        EXPECT_TRUE(SingleInstance(dir.file("other")).acquired());
        SingleInstance moved(std::move(first));
        EXPECT_TRUE(moved.acquired());
        EXPECT_EQ(SingleInstance(dir.file("hard")).state(), State::AnotherCopyRuns);
    }
    // Gone with its holder; nothing was made where the variables point.
    EXPECT_FALSE(QFile::exists(lockPath));
    EXPECT_EQ(entries(dir.path()), QStringList({"hard", "link", "other", "setup"}));
    EXPECT_TRUE(SingleInstance(dir.file("link")).acquired());
}

// Another process's lock counts while it lives; killed, it leaves its file
// but no lock, and the next holder takes the file over and removes it.
TEST(SingleInstance, AKilledHolderLeavesNoLock) {
    test_support::TempDir dir;
    const QString root = dir.file("root");
    QDir().mkpath(root);
    const pid_t child = holdInChild(dir.path(), root);
    ASSERT_GT(child, 0);
    EXPECT_EQ(SingleInstance(dir.path(), root).state(), State::AnotherCopyRuns);
    killChild(child);
    {
        SingleInstance next(dir.path(), root);
        EXPECT_TRUE(next.acquired());
    }
    EXPECT_EQ(entries(SingleInstance::lockFolders(root).first()), QStringList());
}

// Copies started at one moment race for the folder and the file: exactly
// one wins, and none finds no place.
TEST(SingleInstance, CopiesStartedAtOnceLetExactlyOneRun) {
    test_support::TempDir dir;
    const QString root = dir.file("root");
    QDir().mkpath(root);
    constexpr int kCopies = 8;
    int results[2];
    ASSERT_EQ(::pipe(results), 0);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    QList<pid_t> children;
    for (int i = 0; i < kCopies; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(go[1]);
            char c;
            (void)!::read(go[0], &c, 1); // all start when the pipe closes
            SingleInstance copy(dir.path(), root);
            const char state = "ybn"[static_cast<int>(copy.state())];
            (void)!::write(results[1], &state, 1);
            ::sleep(2);
            ::_exit(0);
        }
        children.append(child);
    }
    ::close(go[0]);
    ::close(go[1]);
    ::close(results[1]);
    QByteArray states;
    char c;
    while (states.size() < kCopies && ::read(results[0], &c, 1) == 1)
        states.append(c);
    ::close(results[0]);
    for (const pid_t child : children)
        killChild(child);
    EXPECT_EQ(states.count('y'), 1) << states.constData();
    EXPECT_EQ(states.count('b'), kCopies - 1) << states.constData();
}

// Names of the row that are not this user's alone are passed over, and a
// copy locks in every one that is: copies that found different rows still
// meet once the squatter has gone.
TEST(SingleInstance, NamesOthersTookArePassedOverAndCopiesStillMeet) {
    test_support::TempDir dir;
    const QString root = dir.file("root");
    QDir().mkpath(root);
    QDir().mkpath(dir.file("elsewhere"));
    const QStringList row = SingleInstance::lockFolders(root);
    ASSERT_EQ(row.size(), 16);
    // A link, a file, a folder that others may write.
    ASSERT_EQ(::symlink(dir.file("elsewhere").toLocal8Bit().constData(), row[0].toLocal8Bit().constData()),
              0);
    touch(row[1]);
    QDir().mkpath(row[2]);
    ASSERT_EQ(::chmod(row[2].toLocal8Bit().constData(), 0777), 0);
    int next = 3;
    if (::getuid() == 0) {
        QDir().mkpath(row[3]);
        ASSERT_EQ(::chown(row[3].toLocal8Bit().constData(), kOtherUser, kOtherUser), 0);
        ++next;
    }
    {
        SingleInstance first(dir.path(), root);
        ASSERT_TRUE(first.acquired());
        EXPECT_EQ(first.lockFolder(), row[next]);
        EXPECT_EQ(SingleInstance(dir.path(), root).state(), State::AnotherCopyRuns);
        // The squatter goes: a later copy makes the first name its own and
        // still finds the lock further on.
        ASSERT_TRUE(QFile::remove(row[0]));
        SingleInstance later(dir.path(), root);
        EXPECT_EQ(later.state(), State::AnotherCopyRuns);
        EXPECT_EQ(later.lockFolder(), row[next]);
        EXPECT_TRUE(QFileInfo(row[0]).isDir());
    }
    SingleInstance after(dir.path(), root);
    EXPECT_TRUE(after.acquired());
    EXPECT_EQ(after.lockFolder(), row[0]);
    EXPECT_EQ(entries(dir.file("elsewhere")), QStringList());
}

TEST(SingleInstance, WithNoPlaceAtAllTheFirstOneIsNamedAndNoCopyIsSaidToRun) {
    test_support::TempDir dir;
    const QString uid = QString::number(::getuid());
    for (const QString& root : {QString("/proc"), dir.file("missing")}) {
        SCOPED_TRACE(qPrintable(root));
        SingleInstance instance(dir.path(), root);
        EXPECT_EQ(instance.state(), State::NoLockFolder);
        EXPECT_FALSE(instance.acquired());
        EXPECT_EQ(instance.lockFolder(), root + "/pelmar-locks-" + uid);
    }
    // Every name of the row taken.
    const QString root = dir.file("root");
    QDir().mkpath(root);
    for (const QString& name : SingleInstance::lockFolders(root))
        touch(name);
    EXPECT_EQ(SingleInstance(dir.path(), root).state(), State::NoLockFolder);
    // Nothing to lock on.
    QDir().mkpath(dir.file("free"));
    EXPECT_EQ(SingleInstance(dir.file("no such thing"), dir.file("free")).state(), State::NoLockFolder);
}

// A thing and a lock root named in Latin-1: the lock is taken on the thing
// itself and lives under the root's very bytes.
TEST(SingleInstance, NamesThatAreNotUtf8AreLockedAsTheirBytes) {
    using platform::system::fromNativePath;
    using platform::system::nativePath;
    test_support::TempDir dir;
    const QByteArray thing = QFile::encodeName(dir.path()) + "/programma-\xE8";
    const QByteArray root = QFile::encodeName(dir.path()) + "/radice-\xE8";
    ASSERT_EQ(::mkdir(thing.constData(), 0700), 0);
    ASSERT_EQ(::mkdir(root.constData(), 0700), 0);
    {
        SingleInstance first(fromNativePath(thing), fromNativePath(root));
        ASSERT_EQ(first.state(), State::Acquired);
        EXPECT_TRUE(nativePath(first.lockPath()).startsWith(root + "/pelmar-locks-"))
            << nativePath(first.lockPath()).toHex().constData();
        struct stat st {};
        EXPECT_EQ(::stat(nativePath(first.lockPath()).constData(), &st), 0);
        EXPECT_EQ(SingleInstance(fromNativePath(thing), fromNativePath(root)).state(),
                  State::AnotherCopyRuns);
    }
    EXPECT_TRUE(SingleInstance(fromNativePath(thing), fromNativePath(root)).acquired());
    // Qt's own removal of the test folder cannot delete names that are not UTF-8.
    platform::system::removeFolderTree(dir.path());
}
