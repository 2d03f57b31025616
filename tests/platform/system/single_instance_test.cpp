#include "platform/system/single_instance.h"

#include "tests/support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using platform::system::SingleInstance;
using State = SingleInstance::State;

namespace {

QString uniqueName() {
    static int counter = 0;
    return "/opt/x/setup-" + QString::number(::getpid()) + "-" + QString::number(++counter);
}

QString runtimeName() {
    return "runtime-" + QString::number(::getuid());
}

constexpr uid_t kOtherUser = 4242;

// The variables that choose the lock's place, restored after each test.
class LockPlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kNames)
            saved_.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        reset();
    }
    // The temporary folder and the home folder exist, empty; no runtime or
    // cache folder is set.
    void reset() {
        QDir(dir.file("tmp")).removeRecursively();
        QDir(dir.file("home")).removeRecursively();
        qunsetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_CACHE_HOME");
        qputenv("TMPDIR", dir.file("tmp").toLocal8Bit());
        qputenv("HOME", dir.file("home").toLocal8Bit());
        QDir().mkpath(dir.file("tmp"));
        QDir().mkpath(dir.file("home"));
    }
    void TearDown() override {
        for (const auto& [name, value, set] : saved_)
            set ? qputenv(name, value) : qunsetenv(name);
    }
    QString cacheFolder() const { return dir.file("home/.cache/" + runtimeName()); }
    QString tempFolder() const { return dir.file("tmp/" + runtimeName()); }
    QString makePrivate(const QString& name) const {
        QDir().mkpath(dir.file(name));
        QFile::setPermissions(dir.file(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return dir.file(name);
    }
    static bool chownTo(const QString& path, uid_t uid) {
        return ::chown(path.toLocal8Bit().constData(), uid, uid) == 0;
    }

    test_support::TempDir dir;

private:
    static constexpr const char* kNames[] = {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "TMPDIR", "HOME"};
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    QList<Saved> saved_;
};

// Wherever the lock lives, a second copy of the name is refused while the
// first lives, another name is not, and the name is free again afterwards.
void expectOneCopyAt(const QString& folder) {
    const QString name = uniqueName();
    {
        SingleInstance first(name);
        ASSERT_EQ(first.state(), State::Acquired);
        EXPECT_EQ(first.lockFolder(), folder);
        EXPECT_TRUE(first.lockPath().startsWith(folder + "/"));
        SingleInstance second(name);
        EXPECT_EQ(second.state(), State::AnotherCopyRuns);
        EXPECT_TRUE(SingleInstance(name + "-other").acquired());
        SingleInstance moved(std::move(first));
        EXPECT_TRUE(moved.acquired());
        EXPECT_EQ(SingleInstance(name).state(), State::AnotherCopyRuns);
    }
    EXPECT_TRUE(SingleInstance(name).acquired());
}

} // namespace

TEST_F(LockPlaceTest, TheRuntimeFolderComesFirstThenThePrivateOneInTheTemporaryFolder) {
    qputenv("XDG_RUNTIME_DIR", makePrivate("run").toLocal8Bit());
    expectOneCopyAt(dir.file("run"));
    qunsetenv("XDG_RUNTIME_DIR");
    expectOneCopyAt(tempFolder());
}

// Places that cannot be had give way to the user's cache folder; none of
// them is ever taken for a running copy.
TEST_F(LockPlaceTest, APlaceThatCannotBeHadGivesWayToTheCacheFolder) {
    const struct {
        const char* name;
        std::function<void()> spoil;
    } cases[] = {
        {"missing temporary folder", [&] { qputenv("TMPDIR", dir.file("missing").toLocal8Bit()); }},
        {"read-only temporary folder", [&] { qputenv("TMPDIR", "/proc"); }},
        {"a link in its place",
         [&] {
             ::symlink(makePrivate("elsewhere").toLocal8Bit().constData(),
                       tempFolder().toLocal8Bit().constData());
         }},
        {"a folder others may write",
         [&] {
             QDir().mkpath(tempFolder());
             QFile::setPermissions(tempFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                     QFile::WriteOther | QFile::ExeOther | QFile::ReadOther);
         }},
        {"a runtime folder that is a file",
         [&] {
             QFile f(dir.file("runfile"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             qputenv("XDG_RUNTIME_DIR", dir.file("runfile").toLocal8Bit());
             qputenv("TMPDIR", "/proc");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.spoil();
        expectOneCopyAt(cacheFolder());
    }
    EXPECT_EQ(QDir(dir.file("elsewhere")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// As root (as CI runs), folders of another user are made with chown; the
// squatter even holds a lock file of the right name in its folder.
TEST_F(LockPlaceTest, AnotherUsersFolderNeverBlocksAStart) {
    if (::getuid() != 0)
        GTEST_SKIP() << "making a folder of another user needs root";
    const QString name = uniqueName();
    QString lockPath;
    {
        SingleInstance earlier(name);
        ASSERT_EQ(earlier.lockFolder(), tempFolder());
        lockPath = earlier.lockPath();
    }
    ASSERT_TRUE(chownTo(lockPath, kOtherUser));
    ASSERT_TRUE(chownTo(tempFolder(), kOtherUser));
    const int squatter = ::open(lockPath.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(squatter, 0);
    ASSERT_EQ(::flock(squatter, LOCK_EX | LOCK_NB), 0);

    SingleInstance instance(name);
    EXPECT_EQ(instance.state(), State::Acquired);
    EXPECT_EQ(instance.lockFolder(), cacheFolder());
    ::close(squatter);

    qputenv("XDG_RUNTIME_DIR", makePrivate("run").toLocal8Bit());
    ASSERT_TRUE(chownTo(dir.file("run"), kOtherUser));
    expectOneCopyAt(cacheFolder());
}

TEST_F(LockPlaceTest, WithNoPlaceAtAllTheFirstOneIsNamedAndNoCopyIsSaidToRun) {
    qputenv("TMPDIR", "/proc");
    qputenv("HOME", "/proc");
    SingleInstance first(uniqueName());
    EXPECT_EQ(first.state(), State::NoLockFolder);
    EXPECT_FALSE(first.acquired());
    EXPECT_EQ(first.lockFolder(), "/proc/" + runtimeName());
    qputenv("XDG_RUNTIME_DIR", "/proc/none");
    EXPECT_EQ(SingleInstance(uniqueName()).lockFolder(), "/proc/none");
}
