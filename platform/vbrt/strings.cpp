/*
 * Counts the blanks at either end and copies what lies between; a text of blanks only becomes
 * empty.
 */
#include "platform/vbrt/strings.h"

namespace vbrt {

QString LTrim(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return s.mid(i);
}

QString RTrim(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.left(n);
}

QString Trim(const QString& s) {
    return LTrim(RTrim(s));
}

} // namespace vbrt
