/*
 * Checks that the desktop's text files keep their text in a one-byte code page and give it back on
 * reading. One sample string is built together with the bytes it must become, a table pairs each
 * file's writer with its reader, and a single loop writes the file, compares the raw bytes and
 * then reads it. The bytes are compared as well as the text because a writer and a reader that
 * share a wrong encoding would still agree with each other.
 */
#include "common/account_file.h"
#include "desktop/mittenti_file.h"
#include "tests/support/temp_dir.h"

#include <QFile>

#include <functional>

#include <gtest/gtest.h>

using namespace desktop;

namespace {

// "€", every other character the code page has (its holes and the control
// characters left out), then "Ω", which it lacks; and the bytes the file
// must hold for it.
struct Sample {
    QString text;
    QByteArray bytes;
    QString readBack; // "Ω" read back as "?"
};

// Builds the text and its bytes side by side, one character to one byte, so both must be appended
// to in the same order.
Sample everyCharacter() {
    static const char16_t high[] = {0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                    0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
                                    0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    static const unsigned char highCodes[] = {0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A,
                                              0x8B, 0x8C, 0x8E, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96,
                                              0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9E, 0x9F};
    Sample s;
    s.text = QString(QChar(0x20AC));
    s.bytes = QByteArray("\x80");
    for (int c = 0x20; c < 0x7F; ++c) {
        s.text += QChar(c);
        s.bytes += char(c);
    }
    // One index walks both tables, so they must stay equally long and in step: entry 0 pairs
    // U+201A with 0x82.
    for (size_t i = 0; i < std::size(high); ++i) {
        s.text += QChar(high[i]);
        s.bytes += char(highCodes[i]);
    }
    for (int c = 0xA0; c <= 0xFF; ++c) {
        s.text += QChar(c);
        s.bytes += char(c);
    }
    // Taken before U+03A9 is added: readBack ends in "?" where text ends in the character that
    // cannot be stored.
    s.readBack = s.text + u'?';
    s.text += QChar(0x03A9);
    s.bytes += '?';
    return s;
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Puts "P:" before the password, so the expected bytes can be spelled out in the table below. A
// line without that prefix gives nullopt; otherwise mid(2) takes the two characters off again.
common::PasswordProtection plainProtection() {
    return {[](const QString& p) { return QStringLiteral("P:") + p; },
            [](const QString& line) -> std::optional<QString> {
                if (!line.startsWith(QLatin1String("P:")))
                    return std::nullopt;
                return line.mid(2);
            }};
}

} // namespace

// Each text file the desktop keeps: written through its own writer, then its
// bytes and what its reader gives back.
TEST(TextFiles, EachFileKeepsTheWholeCodePageAndWritesAQuestionMarkForTheRest) {
    const Sample s = everyCharacter();
    struct File {
        const char* name;
        std::function<bool(const QString& path)> write;
        QByteArray expectedBytes;
        std::function<QStringList(const QString& path)> read;
        QStringList expectedRead;
    };
    const File files[] = {
        {"ACCOUNT.DAT",
         [&](const QString& path) {
             return common::writeAccount(path, {s.text, s.text}, plainProtection());
         },
         s.bytes + "\r\nP:" + s.bytes + "\r\n",
         [](const QString& path) {
             const common::Account a = readAccount(path, plainProtection());
             return QStringList{a.login, a.password};
         },
         {s.readBack, s.readBack}},
        {"MITTENTI.DAT",
         [&](const QString& path) { return appendSender(path, s.text); },
         s.bytes + "\r\n",
         [](const QString& path) { return readSenders(path); },
         {s.readBack}},
    };
    test_support::TempDir dir;
    for (const File& f : files) {
        const QString path = dir.file(f.name);
        ASSERT_TRUE(f.write(path)) << f.name;
        EXPECT_EQ(readBytes(path).toHex(' '), f.expectedBytes.toHex(' ')) << f.name;
        EXPECT_EQ(f.read(path), f.expectedRead) << f.name;
    }
}
