/*
 * A keyed scrambler over a fixed list of byte codes, and the marker lines built with it. Encrypt
 * and Decrypt reduce the key to a starting shift and leave the work to Transform, which moves the
 * shift one place after each listed byte, forwards for one and backwards for the other. Text comes
 * back only when both sides use the same list and key.
 */
#include "installer_wrapper/unt_brask_crypt.h"

#include "installer_wrapper/unt_global.h"

#include <stdexcept>

namespace {

// Fixed orders shared with the builder. None holds CR or LF, so a scrambled
// text never forms a line break of its own; the last code of the wrapper's
// alphabet (DEL) is one no name or number uses, since it does not come back.
constexpr unsigned char kAlphabet101[] = {
    110, 70,  103, 75, 33, 92,  63,  84,  83,  78,  35,  80,  121, 60,  48,  123, 98, 96, 94,  44, 114,
    1,   77,  79,  87, 57, 108, 101, 67,  43,  82,  105, 88,  53,  118, 126, 34,  93, 95, 54,  72, 81,
    122, 76,  120, 74, 68, 56,  104, 51,  41,  124, 90,  32,  39,  91,  99,  71,  37, 47, 100, 86, 46,
    36,  111, 117, 65, 52, 106, 112, 109, 125, 119, 38,  113, 85,  61,  2,   49,  89, 9,  115, 59, 55,
    62,  58,  42,  3,  73, 40,  45,  66,  69,  4,   64,  50,  102, 107, 97,  116, 127};
constexpr unsigned char kAlphabet72[] = {
    121, 108, 97,  115, 87,  71,  77,  43,  55,  41,  33, 112, 89,  69,  119, 74,  101, 37,
    54,  102, 72,  36,  117, 65,  111, 114, 38,  98,  68, 107, 70,  42,  104, 90,  48,  79,
    109, 116, 118, 45,  81,  100, 66,  80,  82,  122, 99, 67,  110, 103, 83,  105, 56,  40,
    57,  78,  88,  84,  53,  51,  75,  52,  120, 73,  35, 106, 76,  49,  85,  113, 50,  86};
constexpr unsigned char kAlphabet39[] = {88, 85, 53, 70, 55, 68, 69, 90, 79, 75, 74, 82, 95,
                                         83, 65, 81, 84, 78, 54, 87, 86, 77, 89, 46, 72, 52,
                                         67, 51, 76, 45, 80, 50, 57, 48, 71, 49, 66, 73, 56};

template <std::size_t N> QList<unsigned char> listOf(const unsigned char (&codes)[N]) {
    return QList<unsigned char>(codes, codes + N);
}

} // namespace

// The first flag wins when both are set. If filling the list throws, it stays empty, modulus() is
// -1 and Transform hands texts back unchanged.
TBraskCrypt::TBraskCrypt(bool shortAlphabet, bool tinyAlphabet) {
    try {
        if (shortAlphabet)
            alphabet_ = listOf(kAlphabet72);
        else if (tinyAlphabet)
            alphabet_ = listOf(kAlphabet39);
        else
            alphabet_ = listOf(kAlphabet101);
    } catch (const std::exception& e) {
        untGlobal::ShowError(QStringLiteral("durante la creazione dell'oggetto TBraskCrypt"),
                             QString::fromLocal8Bit(e.what()));
    }
}

QByteArray TBraskCrypt::Transform(const QByteArray& text, int shift, bool backwards) const {
    const int m = modulus();
    QByteArray out(text.size(), '\0');
    if (m <= 0)
        return text;
    // C++ keeps the sign in %, so adding m brings negative shifts into 0..m-1 too. With the
    // 101-code list m is 100, and key 4317 starts at shift 17.
    shift = ((shift % m) + m) % m;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const qsizetype p = alphabet_.indexOf(c);
        if (p < 0) {
            // A byte outside the list passes through without moving the shift. Decrypting meets it
            // at the same place, so both directions stay in step.
            out[i] = char(c);
            continue;
        }
        out[i] = char(alphabet_[(shift + int(p)) % m]);
        if (backwards) {
            --shift;
            if (shift < 0)
                shift = m - 1;
        } else {
            shift = (shift + 1) % m;
        }
    }
    return out;
}

QByteArray TBraskCrypt::Encrypt(const QByteArray& text, int key) const {
    try {
        return Transform(text, key, false);
    } catch (const std::exception& e) {
        untGlobal::ShowError(QStringLiteral("durante la criptazione della stringa"),
                             QString::fromLocal8Bit(e.what()));
        return {};
    }
}

QByteArray TBraskCrypt::Decrypt(const QByteArray& text, int key) const {
    try {
        const int m = modulus();
        // Starts at the complement of the encrypting shift and counts down while Encrypt counts
        // up, so the two cancel at each byte. With m = 100 and key 4317, index 0 is scrambled to
        // index 17; here the shift starts at 83, and 83 + 17 = 100 wraps back to 0.
        return Transform(text, m - (((key % m) + m) % m), true);
    } catch (const std::exception& e) {
        untGlobal::ShowError(QStringLiteral("durante la decriptazione della stringa"),
                             QString::fromLocal8Bit(e.what()));
        return {};
    }
}

namespace brask_layout {

QByteArray markerTemplate(const QByteArray& key) {
    return QByteArrayLiteral("[!]_START_[!]-=#|") + key + QByteArrayLiteral("|#=-[!]_END_[!]");
}

QByteArray markerLine(const TBraskCrypt& crypt, const QByteArray& key) {
    // Each Encrypt call starts afresh from the key, so a given marker has the same bytes wherever
    // it stands in a file.
    return QByteArrayLiteral("\r\n") + crypt.Encrypt(markerTemplate(key), kKey) + QByteArrayLiteral("\r\n");
}

} // namespace brask_layout
