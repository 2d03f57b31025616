#pragma once

#include <QString>

namespace orvanta {

// The control's digest of a credential. The text is digested as one byte per
// UTF-16 code unit, its low-order 8 bits (so "é" is E9 and "€" is AC, and a
// character beyond the BMP gives the low bytes of its two surrogates), and
// written as 32 lower-case hexadecimal digits. Holds no state.
class CMD5 {
public:
    QString MD5(const QString& sMessage) const;
};

} // namespace orvanta
