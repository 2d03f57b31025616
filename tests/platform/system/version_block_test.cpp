/*
 * Checks how a version block is read out of ELF programs and split into keys and values. Some
 * tests read programs under PROGRAM_DIR; others write files to a temporary folder, either ELF
 * images built by syntheticElf() through put() or damaged copies of a real program, and hand the
 * path to readVersionBlock(). Damaged input must come back as an empty optional. The parsing rules
 * are checked on plain text, without a file.
 */
#include "platform/system/version_block.h"

#include "tests/support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <random>

using platform::system::parseVersionBlock;
using platform::system::readVersionBlock;

namespace {

QString program(const char* name) {
    return QStringLiteral(PROGRAM_DIR "/") + QLatin1String(name);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A failed open is recorded but does not stop the test; the caller then gets an empty array.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
    return f.readAll();
}

// WriteOnly truncates, so one name can serve case after case. The local QFile closes on return,
// which flushes the bytes before a reader opens the path.
QString write(const test_support::TempDir& dir, const char* name, const QByteArray& bytes) {
    QFile f(dir.file(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

void put(QByteArray& b, qsizetype at, quint64 value, int width, bool big) {
    for (int i = 0; i < width; ++i) {
        // With width 4 the first byte gets shift 24 in big-endian order and shift 0 in
        // little-endian order.
        const int shift = big ? 8 * (width - 1 - i) : 8 * i;
        b[at + i] = char((value >> shift) & 0xFF);
    }
}

// A minimal ELF file: header, a name table and the version section.
QByteArray syntheticElf(bool wide, bool big, const QByteArray& block) {
    // The length is given because the text holds zero bytes. The names start at 1 and at 1 + 9 + 1
    // = 11, the offsets passed to section() below.
    const QByteArray names = QByteArray("\0.shstrtab\0.version_block\0", 26);
    const int ehsize = wide ? 64 : 52, shentsize = wide ? 64 : 40;
    QByteArray b(ehsize, '\0');
    b[0] = 0x7f;
    b[1] = 'E';
    b[2] = 'L';
    b[3] = 'F';
    b[4] = wide ? 2 : 1;
    b[5] = big ? 2 : 1;
    b[6] = 1;
    const qsizetype namesAt = b.size();
    b += names;
    const qsizetype blockAt = b.size();
    b += block;
    const qsizetype shoff = b.size();
    b += QByteArray(3 * shentsize, '\0');
    // Fills one section header. Entry 0 stays zeroed, as ELF reserves it. Offset and size take 8
    // bytes in the 64-bit class and 4 in the 32-bit class, so their positions differ as well.
    auto section = [&](int index, quint64 name, quint64 offset, quint64 size) {
        const qsizetype base = shoff + index * shentsize;
        put(b, base, name, 4, big);
        put(b, base + (wide ? 0x18 : 0x10), offset, wide ? 8 : 4, big);
        put(b, base + (wide ? 0x20 : 0x14), size, wide ? 8 : 4, big);
    };
    section(1, 1, quint64(namesAt), quint64(names.size()));
    section(2, 11, quint64(blockAt), quint64(block.size()));
    // The header gets the table's offset, its entry size, the count 3 and the index 1 of the name
    // table.
    if (wide) {
        put(b, 0x28, quint64(shoff), 8, big);
        put(b, 0x3A, quint64(shentsize), 2, big);
        put(b, 0x3C, 3, 2, big);
        put(b, 0x3E, 1, 2, big);
    } else {
        put(b, 0x20, quint64(shoff), 4, big);
        put(b, 0x2E, quint64(shentsize), 2, big);
        put(b, 0x30, 3, 2, big);
        put(b, 0x32, 1, 2, big);
    }
    return b;
}

} // namespace

TEST(VersionBlock, ReadsTheBlockTheBuildWroteIntoARealProgram) {
    const auto block = readVersionBlock(program("Ravok"));
    ASSERT_TRUE(block.has_value());
    const auto values = parseVersionBlock(*block);
    EXPECT_EQ(values.value("FileVersion"), "1.2.0.0");
    EXPECT_EQ(values.value("ProductName"), "Ravok");
    EXPECT_TRUE(values.contains("CompanyName"));
}

TEST(VersionBlock, AProgramWithoutABlockHasNone) {
    EXPECT_FALSE(readVersionBlock(program("stand-in-engine")).has_value());
}

TEST(VersionBlock, ReadsEveryClassAndByteOrder) {
    test_support::TempDir dir;
    for (bool wide : {false, true})
        for (bool big : {false, true}) {
            // 20 + 14 bytes of text and two zero bytes make 36; the block must come back as the 34
            // bytes of text, without the zeros.
            const QString path =
                write(dir, "elf",
                      syntheticElf(wide, big, QByteArray("FileVersion=4.8.1.0\nProductName=X\n\0\0", 36)));
            const auto block = readVersionBlock(path);
            ASSERT_TRUE(block.has_value()) << wide << big;
            EXPECT_EQ(*block, QByteArray("FileVersion=4.8.1.0\nProductName=X\n"));
        }
}

TEST(VersionBlock, GarbageAndDamagedFilesGiveNoBlockAndNeverCrash) {
    test_support::TempDir dir;
    const QByteArray real = readAll(program("Ravok"));
    ASSERT_GT(real.size(), 4096);
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    QByteArray noise(100000, '\0');
    for (auto& c : noise)
        c = char(random());

    QByteArray hugeOffset = real;
    // This offset is 256 below 2^64: adding a table of four 64-byte entries wraps to 0, so a plain
    // sum would seem to lie inside the file.
    put(hugeOffset, 0x28, 0xFFFFFFFFFFFFFF00ull, 8, false);
    QByteArray hugeCount = real;
    put(hugeCount, 0x3C, 0xFFFF, 2, false);
    QByteArray badNames = real;
    put(badNames, 0x3E, 0xFFFE, 2, false);
    QByteArray hugeSection = syntheticElf(true, false, "FileVersion=1\n");
    // The size field of the third section header: 64 header bytes + 26 of names + 14 of block,
    // then two 64-byte entries, then 0x20 into the entry.
    put(hugeSection, 64 + 26 + 14 + 2 * 64 + 0x20, 0x7FFFFFFFFFFFFFFFull, 8, false);
    QByteArray tinyEntries = real;
    put(tinyEntries, 0x3A, 1, 2, false);

    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"noise", noise},
        {"magic only", QByteArray("\x7f"
                                  "ELF",
                                  4)},
        {"header cut", real.left(40)},
        {"section table cut", real.left(real.size() - 100)},
        {"half", real.left(real.size() / 2)},
        {"huge section offset", hugeOffset},
        {"huge section count", hugeCount},
        {"name table out of range", badNames},
        {"section larger than the file", hugeSection},
        {"entries too small", tinyEntries},
        {"text file", QByteArray("FileVersion=1.0.0.0\n")},
    };
    for (const auto& [name, bytes] : cases) {
        const QString path = write(dir, "garbage", bytes);
        EXPECT_FALSE(readVersionBlock(path).has_value()) << name;
    }
    EXPECT_FALSE(readVersionBlock(dir.file("missing")).has_value());
    EXPECT_FALSE(readVersionBlock(dir.path()).has_value());
}

TEST(VersionBlock, ParsingKeepsTheFirstValueAndSkipsLinesWithoutAKey) {
    // Two of the five lines count: "nonsense" has no "=", "=x" has no key, and the second
    // FileVersion loses to the first. "Empty=" is kept with an empty value.
    const auto values = parseVersionBlock("FileVersion=1.2\nnonsense\n=x\nFileVersion=9\nEmpty=\n");
    EXPECT_EQ(values.value("FileVersion"), "1.2");
    EXPECT_TRUE(values.contains("Empty"));
    EXPECT_EQ(values.size(), 2);
}
