#include "platform/vbrt/cp1252.h"

#include <array>

namespace vbrt {
namespace {

// Characters of the codes 0x80 to 0x9F; 0 where the code page has none.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

// One character's code: itself below U+0100 (the codes 0x80 to 0x9F that
// name nothing stand for themselves), its code from the table, or "?".
static char cp1252Code(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || (u < 0xA0 && kHigh[u - 0x80] == 0))
        return static_cast<char>(u);
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] != 0 && kHigh[i] == u)
            return static_cast<char>(0x80 + i);
    return '?';
}

QByteArray toCp1252(const QString& text) {
    // Written in place: a request text goes through here at every exchange.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* to = out.data();
    for (QChar c : text)
        *to++ = cp1252Code(c.unicode());
    return out;
}

QString fromCp1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    appendCp1252(out, bytes.constData(), bytes.size());
    return out;
}

void appendCp1252(QString& out, const char* bytes, qsizetype size) {
    const qsizetype at = out.size();
    out.resize(at + size);
    QChar* to = out.data() + at;
    for (qsizetype i = 0; i < size; ++i) {
        const auto v = static_cast<unsigned char>(bytes[i]);
        *to++ = v >= 0x80 && v < 0xA0 && kHigh[v - 0x80] != 0 ? QChar(kHigh[v - 0x80]) : QChar(char16_t(v));
    }
}

} // namespace vbrt
