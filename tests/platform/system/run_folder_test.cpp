#include "platform/system/native_path.h"
#include "platform/system/run_folder.h"

#include "platform/system/folders.h"
#include "tests/support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using platform::system::fromNativePath;
using platform::system::nativePath;
using platform::system::removeLeftoverRunFolders;
using platform::system::RunFolder;

namespace {

const QString kName = QStringLiteral("Setup Pelmar_RAVOK_WrappedFile");

void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

TEST(RunFolder, EachRunGetsAFolderOfItsOwnAndRemovesOnlyThat) {
    test_support::TempDir dir;
    RunFolder first = RunFolder::create(dir.path(), kName);
    RunFolder second = RunFolder::create(dir.path(), kName);
    ASSERT_TRUE(first.isValid());
    ASSERT_TRUE(second.isValid());
    EXPECT_NE(first.path(), second.path());
    for (const RunFolder* f : {&first, &second}) {
        const QString name = QFileInfo(f->path()).fileName();
        EXPECT_TRUE(name.startsWith(kName + ".")) << qPrintable(name);
        EXPECT_EQ(name.size(), kName.size() + 7);
        struct stat st {};
        ASSERT_EQ(::lstat(f->path().toLocal8Bit().constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, ::getuid());
    }
    touch(first.path() + "/engine");
    touch(second.path() + "/engine");
    EXPECT_TRUE(first.remove());
    EXPECT_FALSE(QFileInfo::exists(first.path()));
    EXPECT_TRUE(QFileInfo::exists(second.path() + "/engine"));
    // Nothing but the two final names was ever left: no hidden first names.
    EXPECT_EQ(entries(dir.path()), QStringList({QFileInfo(second.path()).fileName()}));
}

TEST(RunFolder, AFolderThatCannotBeMadeIsInvalid) {
    test_support::TempDir dir;
    EXPECT_FALSE(RunFolder::create(dir.file("missing"), kName).isValid());
    EXPECT_FALSE(RunFolder::create("/proc", kName).isValid());
    EXPECT_FALSE(RunFolder::create(dir.path(), QString(300, 'n')).isValid());
    // One byte beyond what the file system takes for a name (255 bytes with
    // the dot and the six characters).
    EXPECT_FALSE(RunFolder::create(dir.path(), QString(249, 'n')).isValid());
    EXPECT_EQ(entries(dir.path()), QStringList());
}

// A name at the file system's limit is accepted: nothing longer is ever
// made on the way, and a name of two-byte characters counts in bytes.
TEST(RunFolder, ANameThatFitsTheFileSystemIsAccepted) {
    test_support::TempDir dir;
    for (const QString& name : {QString(248, 'n'), QString(124, QChar(0xE8))}) {
        RunFolder folder = RunFolder::create(dir.path(), name);
        ASSERT_TRUE(folder.isValid());
        EXPECT_EQ(QFileInfo(folder.path()).fileName().toUtf8().size(), 255);
        EXPECT_EQ(entries(dir.path()), QStringList({QFileInfo(folder.path()).fileName()}));
        EXPECT_TRUE(folder.remove());
    }
}

// Leftovers are folders of this user under the name that no run holds; the
// folder of a run at work, links, files, other names and other users'
// folders stay.
TEST(RunFolder, OnlyLeftoversOfEndedRunsAreRemoved) {
    test_support::TempDir dir;
    const QString parent = dir.file("tmp");
    QDir().mkpath(parent);
    QString leftover;
    {
        RunFolder ended = RunFolder::create(parent, kName);
        leftover = ended.path();
        touch(leftover + "/stale");
    }
    RunFolder running = RunFolder::create(parent, kName);
    touch(running.path() + "/engine");
    QDir().mkpath(dir.file("elsewhere"));
    touch(dir.file("elsewhere/keep"));
    ASSERT_EQ(::symlink(dir.file("elsewhere").toLocal8Bit().constData(),
                        (parent + "/" + kName + ".link01").toLocal8Bit().constData()),
              0);
    touch(parent + "/" + kName + ".file01");
    QDir().mkpath(parent + "/" + kName + ".short");
    QDir().mkpath(parent + "/Setup Other_RAVOK_WrappedFile.abc123");
    // What a run of an earlier version killed before its folder had its
    // final name left, hidden; and a hidden one of another name.
    const QString hidden = parent + "/." + kName + ".Hid3en";
    QDir().mkpath(hidden);
    touch(hidden + "/engine");
    QDir().mkpath(parent + "/.Setup Other_RAVOK_WrappedFile.abc123");
    QStringList kept = {QFileInfo(running.path()).fileName(),
                        kName + ".file01",
                        kName + ".link01",
                        kName + ".short",
                        "Setup Other_RAVOK_WrappedFile.abc123",
                        ".Setup Other_RAVOK_WrappedFile.abc123"};
    if (::getuid() == 0) {
        const QString foreign = parent + "/" + kName + ".other1";
        QDir().mkpath(foreign);
        ASSERT_EQ(::chown(foreign.toLocal8Bit().constData(), 4242, 4242), 0);
        kept.append(kName + ".other1");
    }
    kept.sort();

    removeLeftoverRunFolders(parent, kName);
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_FALSE(QFileInfo::exists(hidden));
    EXPECT_EQ(entries(parent), kept);
    EXPECT_TRUE(QFileInfo::exists(running.path() + "/engine"));
    EXPECT_EQ(entries(dir.file("elsewhere")), QStringList({"keep"}));
}

// The program started from the folder holds it too: when the run that made
// it is gone, the folder is no leftover while that program lives.
TEST(RunFolder, AProgramStartedMeanwhileKeepsTheFolderHeld) {
    test_support::TempDir dir;
    QString path;
    QProcess child;
    {
        RunFolder folder = RunFolder::create(dir.path(), kName);
        path = folder.path();
        child.start("/bin/sleep", {"30"});
        ASSERT_TRUE(child.waitForStarted());
    }
    removeLeftoverRunFolders(dir.path(), kName);
    EXPECT_TRUE(QFileInfo::exists(path));
    child.kill();
    child.waitForFinished();
    removeLeftoverRunFolders(dir.path(), kName);
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A temporary folder named in Latin-1 (0xE8 is no UTF-8): the run's folder
// is made, held and removed under the parent's very bytes, and the sweep
// finds the leftovers there, hidden ones included.
TEST(RunFolder, AParentNamedInBytesThatAreNotUtf8WorksAsItsBytes) {
    test_support::TempDir dir;
    const QByteArray parent = QFile::encodeName(dir.path()) + "/tmp-\xE8";
    ASSERT_EQ(::mkdir(parent.constData(), 0700), 0);
    const QByteArray hidden = parent + "/." + kName.toUtf8() + ".Hid3en";
    ASSERT_EQ(::mkdir(hidden.constData(), 0700), 0);
    QByteArray leftover;
    {
        RunFolder ended = RunFolder::create(fromNativePath(parent), kName);
        ASSERT_TRUE(ended.isValid());
        leftover = nativePath(ended.path());
    }
    RunFolder running = RunFolder::create(fromNativePath(parent), kName);
    ASSERT_TRUE(running.isValid());
    const QByteArray path = nativePath(running.path());
    EXPECT_TRUE(path.startsWith(parent + "/" + kName.toUtf8() + ".")) << path.toHex().constData();
    struct stat st {};
    ASSERT_EQ(::lstat(path.constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    ASSERT_EQ(::lstat(leftover.constData(), &st), 0);

    removeLeftoverRunFolders(fromNativePath(parent), kName);
    EXPECT_NE(::lstat(leftover.constData(), &st), 0);
    EXPECT_NE(::lstat(hidden.constData(), &st), 0);
    EXPECT_EQ(::lstat(path.constData(), &st), 0);
    EXPECT_TRUE(running.remove());
    EXPECT_NE(::lstat(path.constData(), &st), 0);
    EXPECT_EQ(platform::system::folderEntries(fromNativePath(parent)), QStringList());
    // Qt's own removal of the test folder cannot delete names that are not UTF-8.
    platform::system::removeFolderTree(dir.path());
}
