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

QByteArray toCp1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || (u < 0xA0 && kHigh[u - 0x80] == 0)) {
            out.append(static_cast<char>(u));
            continue;
        }
        char code = '?';
        for (size_t i = 0; i < kHigh.size(); ++i) {
            if (kHigh[i] != 0 && kHigh[i] == u) {
                code = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.append(code);
    }
    return out;
}

QString fromCp1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto v = static_cast<unsigned char>(b);
        if (v >= 0x80 && v < 0xA0 && kHigh[v - 0x80] != 0)
            out.append(QChar(kHigh[v - 0x80]));
        else
            out.append(QChar(static_cast<char16_t>(v)));
    }
    return out;
}

} // namespace vbrt
