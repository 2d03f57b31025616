/*
 * Judges whether a text is a number and reads one from its start. The two keep different rules:
 * IsNumeric wants the whole text to fit and follows the locale's separators, while Val stops at
 * the first character that does not fit and takes only a point. Under Italian settings "1.234,5"
 * is numeric, yet Val reads 1.234 from it.
 */
#include "platform/vbrt/numeric.h"

#include "platform/vbrt/regional.h"

#include <charconv>
#include <cmath>
#include <string>

namespace vbrt {

namespace {

bool isRadixLiteral(const QString& t) {
    if (t.size() < 3 || t[0] != u'&')
        return false;
    const QChar kind = t[1].toUpper();
    const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
    if (!base)
        return false;
    bool ok = false;
    t.mid(2).toULongLong(&ok, base);
    // At most eight hexadecimal digits or eleven octal ones: "&HFFFFFFFF" passes, "&H100000000"
    // fails.
    return ok && t.size() <= 2 + (base == 16 ? 8 : 11);
}

} // namespace

bool IsNumeric(const QString& text) {
    return IsNumeric(text, regionalSettings());
}

bool IsNumeric(const QString& text, const QLocale& regional) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (isRadixLiteral(t))
        return true;
    const QChar dec = regional.decimalPoint().at(0);
    const QChar group = regional.groupSeparator().isEmpty() ? QChar() : regional.groupSeparator().at(0);
    qsizetype i = 0;
    if (t[i] == u'+' || t[i] == u'-')
        ++i;
    bool digits = false, seenDec = false;
    // Group signs count only after a digit and before the decimal sign, at any spacing: Italian
    // "1.23.4" passes, while "1,2.3" stops at the point and fails.
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        // ASCII digits only, since isDigit also accepts those of other scripts.
        if (c.isDigit() && c.unicode() < 128)
            digits = true;
        else if (c == dec && !seenDec)
            seenDec = true;
        else if (c == group && !seenDec && digits)
            continue;
        else
            break;
    }
    if (!digits)
        return false;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E' || t[i] == u'd' || t[i] == u'D')) {
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        const qsizetype start = i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
            ++i;
        // An exponent letter with no digits fails the text here; Val merely drops it.
        if (i == start)
            return false;
    }
    return i == t.size();
}

double Val(const QString& text) {
    QString s;
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            s.append(c);
    if (s.size() >= 2 && s[0] == u'&') {
        const QChar kind = s[1].toUpper();
        const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
        if (base) {
            qsizetype j = 2;
            QString digits;
            // The first eight signs serve octal, all sixteen hexadecimal.
            while (j < s.size() && QStringLiteral("0123456789ABCDEF").left(base).contains(s[j].toUpper()))
                digits.append(s[j++]);
            bool ok = false;
            // Sixteen hexadecimal digits fill 64 bits, so the cut keeps a longer text from
            // overflowing. With no digits ok is false and the result 0.
            const qulonglong v = digits.left(16).toULongLong(&ok, base);
            return ok ? double(v) : 0;
        }
    }
    // Built in bytes and read with from_chars: locale-free, and Val runs
    // on every reply that carries a number.
    std::string num;
    num.reserve(static_cast<size_t>(s.size()));
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        // A plus is dropped, as from_chars accepts only a leading minus.
        if (s[i] == u'-')
            num.push_back('-');
        ++i;
    }
    bool seenDot = false, digits = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isDigit() && c.unicode() < 128) {
            num.push_back(static_cast<char>(c.unicode()));
            digits = true;
        } else if (c == u'.' && !seenDot) {
            num.push_back('.');
            seenDot = true;
        } else
            break;
    }
    if (!digits)
        return 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        // Kept apart until a digit follows: "1D3" becomes "1e3", while "1e" or "1e+" stays 1.
        std::string exp = "e";
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exp.push_back(static_cast<char>(s[j++].unicode()));
        const qsizetype start = j;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128)
            exp.push_back(static_cast<char>(s[j++].unicode()));
        if (j > start)
            num += exp;
    }
    double v = 0;
    const auto [end, error] = std::from_chars(num.data(), num.data() + num.size(), v);
    // A number out of range, such as "1e999", gives 0 and not infinity.
    return error == std::errc() && end == num.data() + num.size() && std::isfinite(v) ? v : 0;
}

} // namespace vbrt
