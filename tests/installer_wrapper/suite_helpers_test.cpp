/*
 * Tests installer_wrapper helpers whose result depends on something outside their arguments, such
 * as the default locale or files placed near the running program, and checks the MD5 steps against
 * known digests. The file-based tests first ask for a file that is absent, then create it for the
 * length of an inner scope and ask again. In the locale and file tests a ScriptedBoxes object
 * lives through the whole test, and its count must still be zero at the end, so a helper that
 * reports trouble in a message box fails the test.
 */
#include "installer_wrapper/unt_global.h"
#include "installer_wrapper/unt_md5_crypt.h"

#include "platform/forms/scripted_boxes.h"
#include "tests/installer_wrapper/package_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

using namespace untGlobal;

namespace {

// A file the helpers look for beside (or above) the running program, removed
// again with the object.
class FileBesideTheProgram {
public:
    // Creates missing parent folders too, but the destructor removes just the file, so a test that
    // needs a new folder must delete it itself. The failed open is an EXPECT because the fatal
    // ASSERT macros return from the function, which a constructor does not allow.
    FileBesideTheProgram(const QString& path, const QByteArray& bytes) : path_(path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    ~FileBesideTheProgram() { QFile::remove(path_); }
    // A copy would delete the file on its own destruction while the first object still counts on
    // it.
    FileBesideTheProgram(const FileBesideTheProgram&) = delete;
    FileBesideTheProgram& operator=(const FileBesideTheProgram&) = delete;

private:
    QString path_;
};

// A file that cannot be opened gives the same empty bytes as an empty one.
QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(SuiteHelpers, FormatThousandsUsesTheRegionalSeparatorAndNoDecimals) {
    forms::ScriptedBoxes boxes;
    // Keeps the current default locale, which is shared by the whole process and is put back below
    // so later tests do not see Italian formatting.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // 999 and 1000 sit on either side of the first separator. The last value is the largest
    // qint64; a detour through double would round it up to one ending in 808.
    const std::pair<qint64, const char*> cases[] = {{0, "0"},
                                                    {999, "999"},
                                                    {1000, "1.000"},
                                                    {1234567, "1.234.567"},
                                                    {-1234567, "-1.234.567"},
                                                    {9223372036854775807LL, "9.223.372.036.854.775.807"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatThousands(value), QLatin1String(text)) << value;
    QLocale::setDefault(before);
    EXPECT_EQ(boxes.count(), 0);
}

// The builder's configuration file sits in BraskBuilder/ beside the folder
// of the program.
TEST(SuiteHelpers, ReadConfigValueTakesTheFirstKeyAfterTheSection) {
    forms::ScriptedBoxes boxes;
    QDir parent(QCoreApplication::applicationDirPath());
    parent.cdUp();
    const QString ini = parent.absoluteFilePath(QStringLiteral("BraskBuilder/BraskBuilder.ini"));
    // A file already there would be overwritten and then deleted with its folder, so the test
    // stops first.
    ASSERT_FALSE(QFile::exists(ini));
    EXPECT_EQ(GetConfigFilePath(), QString());
    EXPECT_EQ(ReadConfigValue("[Paths]", "Output"), QString());
    {
        // The Output line before any section must not be picked up for [Paths]. The value
        // "/srv/out = x" is cut at its second equals sign, giving "/srv/out", and the spaces
        // around names and values are dropped.
        const FileBesideTheProgram file(ini, "Output=before any section\r\n"
                                             "[General]\r\n"
                                             "Name = primo \r\n"
                                             "[Paths]\r\n"
                                             "Output = /srv/out = x\r\n"
                                             "Name=secondo\r\n");
        EXPECT_EQ(GetConfigFilePath(), ini);
        const std::tuple<const char*, const char*, const char*> cases[] = {
            {"[Paths]", "Output", "/srv/out"},
            {"[Paths]", "Name", "secondo"},
            {"[General]", "Name", "primo"},
            // The search goes on past the next section's line.
            {"[General]", "Output", "/srv/out"},
            {"[Paths]", "Missing", ""},
            {"[Nowhere]", "Name", ""},
        };
        for (const auto& [section, key, value] : cases)
            EXPECT_EQ(ReadConfigValue(section, key), QLatin1String(value)) << section << " " << key;
    }
    // The file went with the scope above; this removes the folder its constructor made.
    QDir(parent.absoluteFilePath(QStringLiteral("BraskBuilder"))).removeRecursively();
    EXPECT_EQ(boxes.count(), 0);
}

// The tools are looked for beside the program and read from their version
// information; the ones not found are named apart.
TEST(SuiteHelpers, GetLocalVersionsNamesFoundAndMissingTools) {
    forms::ScriptedBoxes boxes;
    const QString folder = QCoreApplication::applicationDirPath();
    // The tools are combined as bits of one mask. With none found the text still begins with the "
    // - " that otherwise follows the found ones.
    EXPECT_EQ(GetLocalVersions(ToolWrapper | ToolEngine), " - non trovati: Ravok, Setup");
    EXPECT_EQ(GetLocalVersions(0), "");
    {
        const FileBesideTheProgram wrapper(folder + QStringLiteral("/Ravok"),
                                           contentOf(programPath("Ravok")));
        EXPECT_EQ(GetLocalVersions(ToolWrapper), "Ravok 1.2.0.0");
        EXPECT_EQ(GetLocalVersions(ToolSuite | ToolWrapper | ToolEngine),
                  "Ravok 1.2.0.0 - non trovati: BraskInstaller, Setup");
    }
    EXPECT_EQ(boxes.count(), 0);
}

// One block through the transform from the initial state: the block that
// closes the empty message gives the empty message's digest.
TEST(SuiteHelpers, MD5TransformOfTheEmptyMessagesLastBlock) {
    std::uint32_t state[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    // An empty message is padded to one block: the byte 0x80, then zeros, including the eight
    // length bytes at the end.
    unsigned char block[64] = {0x80};
    untMD5Crypt::MD5Transform(state, block);
    QByteArray digest;
    // MD5 writes each word lowest byte first, so a first word of 0xd98c1dd4 becomes d4 1d 8c d9.
    for (std::uint32_t word : state)
        for (int i = 0; i < 4; ++i)
            digest.append(char((word >> (8 * i)) & 0xff));
    EXPECT_EQ(digest.toHex(), "d41d8cd98f00b204e9800998ecf8427e");

    // The RFC's longest test message, given in two uneven parts.
    untMD5Crypt::MD5Context context;
    untMD5Crypt::MD5Init(context);
    const QByteArray text = QByteArray("1234567890").repeated(8);
    // The text has 80 bytes. The first 50 do not fill a 64-byte block and must be kept; of the
    // next 30, 14 complete it and 16 wait for MD5Final.
    untMD5Crypt::MD5Update(context, reinterpret_cast<const unsigned char*>(text.constData()), 50);
    untMD5Crypt::MD5Update(context, reinterpret_cast<const unsigned char*>(text.constData()) + 50, 30);
    unsigned char out[16];
    untMD5Crypt::MD5Final(out, context);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out), 16).toHex(), "57edf4a22be3c955ac49da2e2107b67a");
}
