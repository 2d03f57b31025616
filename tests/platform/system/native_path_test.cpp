#include "platform/system/native_path.h"

#include "platform/system/folders.h"
#include "tests/support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::system;

// Any bytes come back as they went, whatever UTF-8 makes of them; UTF-8
// reads as UTF-8.
TEST(NativePath, AnyBytesComeBackAsTheyWent) {
    const QByteArray cases[] = {
        "/tmp/plain",
        "/tmp/cart\xC3\xA8lla",       // UTF-8 "è"
        "/tmp/cart\xE8lla",           // Latin-1 "è"
        "\xE8",                       // alone
        "/tmp/\xC3",                  // a sequence cut short at the end
        "/tmp/\xC0\xAF",              // an overlong "/"
        "/tmp/\xED\xA0\x80",          // an encoded surrogate
        "/tmp/\xF0\x9F\x98\x80-\xFF", // a four-byte character, then a byte that never starts one
    };
    for (const QByteArray& bytes : cases)
        EXPECT_EQ(nativePath(fromNativePath(bytes)), bytes) << bytes.toHex().constData();
    EXPECT_EQ(fromNativePath("/tmp/cart\xC3\xA8lla"), QString::fromUtf8("/tmp/cart\xC3\xA8lla"));
    EXPECT_EQ(fromNativePath("/tmp/\xF0\x9F\x98\x80"), QString::fromUtf8("/tmp/\xF0\x9F\x98\x80"));
    EXPECT_NE(fromNativePath("a\xE8"), fromNativePath("a\xE9"));
}

TEST(NativePath, FilesNamedInLatin1AreFoundCopiedAndListed) {
    test_support::TempDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray name = folder + "/caf\xE8.dll";
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "abc", 3), 3);
    ::close(fd);
    const QString path = fromNativePath(name);
    EXPECT_TRUE(isFile(path));
    EXPECT_FALSE(isDir(path));
    EXPECT_EQ(fileSize(path), 3);
    EXPECT_TRUE(folderEntries(dir.path()).contains(fromNativePath("caf\xE8.dll")));
    const QString copy = fromNativePath(folder + "/copia-\xE9.dll");
    ASSERT_TRUE(copyFile(path, copy));
    EXPECT_EQ(fileSize(copy), 3);
    EXPECT_TRUE(renameFile(copy, fromNativePath(folder + "/altro-\xE9.dll")));
    EXPECT_FALSE(existsOrIsLink(copy));
    EXPECT_FALSE(copyFile(fromNativePath(folder + "/missing\xE8"), copy));
    // Qt's own removal of the test folder cannot delete names that are not UTF-8.
    platform::system::removeFolderTree(dir.path());
}

// A file put in a folder named in Latin-1 lands under the very bytes; a
// replaced file keeps its mode, and nothing is left beside it either way.
TEST(NativePath, AReplacedFileTakesItsNameAsBytesAndKeepsItsMode) {
    test_support::TempDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + "/cart\xE8lla";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QString file = fromNativePath(folder + "/LangSetting.ini");
    ASSERT_TRUE(replaceFile(file, "first"));
    ASSERT_EQ(::chmod((folder + "/LangSetting.ini").constData(), 0640), 0);
    ASSERT_TRUE(replaceFile(file, "second"));
    struct stat st {};
    ASSERT_EQ(::stat((folder + "/LangSetting.ini").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_size, 6);
    EXPECT_EQ(folderEntries(fromNativePath(folder)), QStringList({"LangSetting.ini"}));
    EXPECT_FALSE(replaceFile(fromNativePath(folder + "/missing/x.ini"), "x"));
    EXPECT_FALSE(replaceFile(fromNativePath(folder), "x"));
    EXPECT_EQ(folderEntries(fromNativePath(folder)), QStringList({"LangSetting.ini"}));
    // Qt's own removal of the test folder cannot delete names that are not UTF-8.
    platform::system::removeFolderTree(dir.path());
}
