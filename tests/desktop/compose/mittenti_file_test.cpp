/*
 * Checks the sender list file from both sides: raw bytes go in and readSenders is compared, or
 * appendSender runs and the raw bytes are compared. Going round the code under test keeps matching
 * errors in reader and writer from cancelling out. Each test has its own temporary directory.
 */
#include "desktop/mittenti_file.h"
#include "tests/support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using desktop::appendSender;
using desktop::readSenders;

namespace {

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(MittentiFile, MissingFileGivesNoSendersAndTheFirstAppendCreatesIt) {
    test_support::TempDir dir;
    const QString path = desktop::mittentiPath(dir.path());
    EXPECT_EQ(path, dir.file("MITTENTI.DAT"));
    EXPECT_TRUE(readSenders(path).isEmpty());
    ASSERT_TRUE(appendSender(path, "VOLTRIN SOFTWARE"));
    EXPECT_EQ(readBytes(path), "VOLTRIN SOFTWARE\r\n");
}

TEST(MittentiFile, ReadsLenientlyWhateverTheFileHolds) {
    test_support::TempDir dir;
    const QString path = dir.file("MITTENTI.DAT");
    QByteArray bytes = "Uno\r\n\r\n   \r\n Due \nTre\rQuattro\r\n";
    // The length of 10 is given because the array would otherwise end at the NUL.
    bytes += QByteArray("Caff\xe8\x81\x00x\r\n", 10); // code page letter, undefined byte, NUL
    bytes += QByteArray(3 * 1024 * 1024, 'L') + "\r\n";
    bytes += "\xEF\xBB\xBFUltimo"; // a stray mark, no final line break
    writeBytes(path, bytes);
    const QStringList senders = readSenders(path);
    // Eight lines went in; the empty one and the one of blanks are dropped.
    ASSERT_EQ(senders.size(), 6);
    EXPECT_EQ(senders[0], "Uno");
    EXPECT_EQ(senders[1], " Due ");
    EXPECT_EQ(senders[2], "Tre\rQuattro");
    EXPECT_TRUE(senders[3].startsWith(QString::fromUtf8("Caff\xC3\xA8")));
    EXPECT_EQ(senders[4], QString(desktop::kMaxSenderLine, u'L'));
    EXPECT_TRUE(senders[5].endsWith("Ultimo"));
}

TEST(MittentiFile, AppendKeepsTheOldLinesAndWritesTheCodePage) {
    test_support::TempDir dir;
    const QString path = dir.file("MITTENTI.DAT");
    // Due has no line break, so the append must add one first. The break inside the new name is
    // taken out, or it would read back as two senders.
    writeBytes(path, "Uno\r\nDue");
    ASSERT_TRUE(appendSender(path, QString::fromUtf8("Caff\xC3\xA8\r\nX")));
    EXPECT_EQ(readBytes(path), "Uno\r\nDue\r\nCaff\xe8X\r\n");
    EXPECT_EQ(readSenders(path).last(), QString::fromUtf8("Caff\xC3\xA8X"));
}

TEST(MittentiFile, AFileThatCannotBeReadIsNeverReplaced) {
    test_support::TempDir dir;
    const QString path = dir.file("MITTENTI.DAT");
    // A directory of that name exists but can't be opened as a file, whichever user runs the test.
    ASSERT_TRUE(QDir(dir.path()).mkdir("MITTENTI.DAT"));
    QString error;
    EXPECT_FALSE(appendSender(path, "Nuovo", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_TRUE(readSenders(path).isEmpty());
}
