/*
 * Finds the version section of an ELF file through the section headers and splits its text into
 * keys and values. readVersionBlock opens the file and hands it to ElfReader::find, which must
 * learn the word size and byte order first and the place of the section table next, because the
 * later reads decode by them. All file reads pass one range check against the size taken when the
 * reader is built. A check or read that fails on the way gives nullopt, not a partial block.
 * parseVersionBlock works on the bytes alone and touches no file.
 */
#include "platform/system/version_block.h"
#include "platform/system/native_path.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace platform::system {

namespace {

// A version block is a few lines; anything larger is not ours.
constexpr std::uint64_t kMaxBlock = 64 * 1024;
// Bounds the search loop, and keeps shnum * shentsize_ far below 64 bits: at most 65536 entries of
// at most 65535 bytes.
constexpr std::uint64_t kMaxSections = 1u << 16;
// Of a larger name table only this first part is read; a section whose name starts beyond it is
// skipped.
constexpr std::uint64_t kMaxNames = 1u << 20;

// Keeps a reference to the file, which must stay open and outlive the reader.
class ElfReader {
public:
    explicit ElfReader(QFile& file) : file_(file), size_(std::uint64_t(file.size())) {}

    std::optional<QByteArray> find(const char* wanted) {
        unsigned char ident[16];
        if (!readAt(0, ident, sizeof ident))
            return std::nullopt;
        if (std::memcmp(ident,
                        "\x7f"
                        "ELF",
                        4) != 0)
            return std::nullopt;
        // Byte 4 is the class (1 for 32-bit, 2 for 64-bit), byte 5 the byte order (1
        // little-endian, 2 big-endian). Both must be known before a wider field is read.
        if (ident[4] != 1 && ident[4] != 2)
            return std::nullopt;
        if (ident[5] != 1 && ident[5] != 2)
            return std::nullopt;
        wide_ = ident[4] == 2;
        big_ = ident[5] == 2;

        std::uint64_t shoff = 0, shentsize = 0, shnum = 0, shstrndx = 0;
        if (wide_) {
            // The offsets differ from the 32-bit ones because the entry point and the two table
            // offsets take eight bytes each instead of four.
            if (!field(0x28, 8, shoff) || !field(0x3A, 2, shentsize) || !field(0x3C, 2, shnum) ||
                !field(0x3E, 2, shstrndx))
                return std::nullopt;
        } else {
            if (!field(0x20, 4, shoff) || !field(0x2E, 2, shentsize) || !field(0x30, 2, shnum) ||
                !field(0x32, 2, shstrndx))
                return std::nullopt;
        }
        // An entry at least this long holds every field sectionField asks for, and the length is
        // never zero where sectionField divides by it.
        if (shoff == 0 || shentsize < (wide_ ? 64u : 40u))
            return std::nullopt;
        // Set before the counts are final, since extended numbering below already reads section 0
        // through these two members.
        shoff_ = shoff;
        shentsize_ = shentsize;
        // Extended numbering: the real counts live in section 0.
        if (shnum == 0 && !sectionField(0, Size, shnum))
            return std::nullopt;
        // 0xFFFF is the mark that the index did not fit in the header; section 0 then holds it in
        // its link field.
        if (shstrndx == 0xFFFF && !sectionField(0, Link, shstrndx))
            return std::nullopt;
        if (shnum == 0 || shnum > kMaxSections || shstrndx >= shnum)
            return std::nullopt;
        // The whole table must lie in the file; a cut one means a damaged file.
        if (shoff_ > size_ || shnum * shentsize_ > size_ - shoff_)
            return std::nullopt;

        std::uint64_t namesOffset = 0, namesSize = 0;
        if (!sectionField(shstrndx, Offset, namesOffset) || !sectionField(shstrndx, Size, namesSize))
            return std::nullopt;
        namesSize = std::min(namesSize, kMaxNames);
        QByteArray names;
        if (!readBytes(namesOffset, namesSize, names))
            return std::nullopt;

        const std::size_t wantedLength = std::strlen(wanted);
        for (std::uint64_t i = 0; i < shnum; ++i) {
            std::uint64_t nameIndex = 0;
            if (!sectionField(i, Name, nameIndex))
                return std::nullopt;
            // The name and its NUL must fit in what is left of the table: ".version_block" is 14
            // characters, so 15 bytes.
            if (nameIndex >= std::uint64_t(names.size()) ||
                std::uint64_t(names.size()) - nameIndex < wantedLength + 1)
                continue;
            const char* name = names.constData() + nameIndex;
            // The NUL is compared too, so a longer name such as ".version_block2" does not match.
            if (std::memcmp(name, wanted, wantedLength + 1) != 0)
                continue;
            std::uint64_t offset = 0, size = 0;
            // The first section of the name decides: if it is too large or unreadable the search
            // ends, with no look at later ones.
            if (!sectionField(i, Offset, offset) || !sectionField(i, Size, size) || size > kMaxBlock)
                return std::nullopt;
            QByteArray block;
            if (!readBytes(offset, size, block))
                return std::nullopt;
            // An empty section, or one that starts with NUL, gives an empty block, which is not
            // the same as nullopt.
            const qsizetype nul = block.indexOf('\0');
            if (nul >= 0)
                block.truncate(nul);
            return block;
        }
        return std::nullopt;
    }

private:
    enum SectionField { Name, Offset, Size, Link };

    // The length is compared with what is left after the offset, so that offset + length is never
    // formed and cannot wrap. A short read counts as a failure.
    bool readAt(std::uint64_t offset, void* out, std::uint64_t length) {
        if (offset > size_ || length > size_ - offset)
            return false;
        if (!file_.seek(qint64(offset)))
            return false;
        return file_.read(static_cast<char*>(out), qint64(length)) == qint64(length);
    }

    // The buffer is sized before the range is checked, so callers cap the length first. A zero
    // length needs no read and may sit right at the end of the file.
    bool readBytes(std::uint64_t offset, std::uint64_t length, QByteArray& out) {
        out.resize(qsizetype(length));
        return length == 0 ? offset <= size_ : readAt(offset, out.data(), length);
    }

    // Builds the value from its most significant byte down. With little-endian bytes 34 12 and
    // width 2, index 1 gives 0x12, then index 0 gives 0x1234. The width may be at most 8.
    bool field(std::uint64_t offset, int width, std::uint64_t& value) {
        unsigned char bytes[8];
        if (!readAt(offset, bytes, std::uint64_t(width)))
            return false;
        value = 0;
        for (int i = 0; i < width; ++i) {
            const int index = big_ ? i : width - 1 - i;
            value = (value << 8) | bytes[index];
        }
        return true;
    }

    // Name and link are four bytes wide in both classes; offset and size grow to eight in the
    // 64-bit one.
    bool sectionField(std::uint64_t index, SectionField which, std::uint64_t& value) {
        if (index > (UINT64_MAX - shoff_) / shentsize_)
            return false;
        const std::uint64_t base = shoff_ + index * shentsize_;
        std::uint64_t at = 0;
        int width = 4;
        switch (which) {
        case Name:
            at = 0;
            break;
        case Offset:
            at = wide_ ? 0x18 : 0x10;
            width = wide_ ? 8 : 4;
            break;
        case Size:
            at = wide_ ? 0x20 : 0x14;
            width = wide_ ? 8 : 4;
            break;
        case Link:
            at = wide_ ? 0x28 : 0x18;
            break;
        }
        return field(base + at, width, value);
    }

    QFile& file_;
    std::uint64_t size_;
    bool wide_ = false;
    bool big_ = false;
    std::uint64_t shoff_ = 0;
    std::uint64_t shentsize_ = 0;
};

} // namespace

std::optional<QByteArray> readVersionBlock(const QString& path) {
    // Opened by its bytes: the name need not be UTF-8.
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    QFile file;
    // Once open succeeds the QFile owns the descriptor and closes it; after a failed open it is
    // still ours to close.
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    return ElfReader(file).find(kVersionBlockSection);
}

QMap<QString, QString> parseVersionBlock(const QByteArray& block) {
    QMap<QString, QString> values;
    for (const QByteArray& line : block.split('\n')) {
        // Only the first "=" divides the line, so "a=b=c" gives key "a" and value "b=c". A line
        // that starts with "=" has no key and is skipped.
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QString key = QString::fromUtf8(line.left(eq)).trimmed();
        if (!values.contains(key))
            values.insert(key, QString::fromUtf8(line.mid(eq + 1)).trimmed());
    }
    return values;
}

} // namespace platform::system
