#include "platform/system/folders.h"
#include "platform/system/native_path.h"
#include "platform/system/paths.h"

#include "tests/support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform::system;

namespace {

void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

TEST(Folders, RemovingATreeRemovesLinksButNeverWhatTheyPointAt) {
    test_support::TempDir dir;
    const QString outside = dir.file("outside");
    QDir().mkpath(outside);
    touch(outside + "/keep");
    const QString tree = dir.file("tree");
    QDir().mkpath(tree + "/a/b");
    touch(tree + "/a/b/file");
    ASSERT_EQ(::symlink(outside.toLocal8Bit().constData(), (tree + "/a/link").toLocal8Bit().constData()), 0);
    EXPECT_TRUE(removeFolderTree(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(QFileInfo::exists(outside + "/keep"));
}

TEST(Folders, AFolderThatIsALinkIsNotRemoved) {
    test_support::TempDir dir;
    QDir().mkpath(dir.file("real"));
    touch(dir.file("real/keep"));
    ASSERT_EQ(
        ::symlink(dir.file("real").toLocal8Bit().constData(), dir.file("link").toLocal8Bit().constData()), 0);
    EXPECT_FALSE(removeFolderTree(dir.file("link")));
    EXPECT_TRUE(QFileInfo::exists(dir.file("real/keep")));
    EXPECT_TRUE(removeFolderTree(dir.file("absent")));
}

TEST(Folders, APrivateFolderIsMadeForThisUserAloneAndALinkIsRefused) {
    test_support::TempDir dir;
    const QString folder = dir.file("private");
    ASSERT_TRUE(ensurePrivateFolder(folder));
    struct stat st {};
    ASSERT_EQ(::lstat(folder.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(ensurePrivateFolder(folder));

    ASSERT_EQ(::symlink(folder.toLocal8Bit().constData(), dir.file("link").toLocal8Bit().constData()), 0);
    EXPECT_FALSE(ensurePrivateFolder(dir.file("link")));

    QDir().mkpath(dir.file("open"));
    QFile::setPermissions(dir.file("open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::ExeOther);
    EXPECT_FALSE(ensurePrivateFolder(dir.file("open")));
}

TEST(Paths, TheTemporaryFolderFollowsTmpdir) {
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/some/where");
    EXPECT_EQ(tempFolder(), "/some/where/");
    qunsetenv("TMPDIR");
    EXPECT_EQ(tempFolder(), "/tmp/");
    qputenv("TMPDIR", saved);
}

TEST(Paths, TheSystemFolderFollowsItsVariable) {
    qputenv("SYSTEM_FOLDER", "/opt/sys/");
    EXPECT_EQ(systemFolder(), "/opt/sys");
    qunsetenv("SYSTEM_FOLDER");
    EXPECT_EQ(systemFolder(), "/usr/local/lib");
}

TEST(Paths, TheLongPathResolvesLinksAndIsEmptyForNothing) {
    test_support::TempDir dir;
    QDir().mkpath(dir.file("real"));
    ASSERT_EQ(
        ::symlink(dir.file("real").toLocal8Bit().constData(), dir.file("short").toLocal8Bit().constData()),
        0);
    EXPECT_EQ(longPath(dir.file("short/../short")), QFileInfo(dir.file("real")).canonicalFilePath());
    EXPECT_EQ(longPath(dir.file("missing")), QString());
}

// Folders named in Latin-1 (0xE8 is no UTF-8) come back as their bytes.
TEST(Paths, FolderNamesThatAreNotUtf8KeepTheirBytes) {
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/tmp/cart\xE8lla");
    EXPECT_EQ(nativePath(tempFolder()), "/tmp/cart\xE8lla/");
    qputenv("TMPDIR", saved);
    qputenv("SYSTEM_FOLDER", "/opt/sist\xE8ma/");
    EXPECT_EQ(nativePath(systemFolder()), "/opt/sist\xE8ma");
    qunsetenv("SYSTEM_FOLDER");

    test_support::TempDir dir;
    const QByteArray real = QFile::encodeName(dir.path()) + "/vero-\xE8";
    const QByteArray link = QFile::encodeName(dir.path()) + "/corto-\xE9";
    ASSERT_EQ(::mkdir(real.constData(), 0700), 0);
    ASSERT_EQ(::symlink(real.constData(), link.constData()), 0);
    const QByteArray canonical = nativePath(longPath(QFileInfo(dir.path()).canonicalFilePath()));
    EXPECT_EQ(nativePath(longPath(fromNativePath(link + "/../corto-\xE9"))), canonical + "/vero-\xE8");
    EXPECT_EQ(longPath(fromNativePath(link + "-missing")), QString());
    // Qt's own removal of the test folder cannot delete names that are not UTF-8.
    platform::system::removeFolderTree(dir.path());
}
