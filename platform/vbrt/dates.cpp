/*
 * Turns dates into text and back in the regional order. Both directions settle day and month
 * through one check of the locale's short format, and the overloads without a locale pass in the
 * thread's settings. Reading tries the ISO pattern first, then the regional one, and a single
 * validity check ends both paths.
 */
#include "platform/vbrt/dates.h"

#include "platform/vbrt/regional.h"

#include <QRegularExpression>

namespace vbrt {

namespace {

// True when the regional short date puts the month first (United States).
bool monthFirst(const QLocale& regional) {
    // The order is read off the format's letters: in "M/d/yy" the M stands at 0 and the d at 2, so
    // the month is first.
    const QString f = regional.dateFormat(QLocale::ShortFormat);
    return f.indexOf(u'M') >= 0 && f.indexOf(u'M') < f.indexOf(u'd');
}

} // namespace

QString DateText(const QDateTime& value) {
    return DateText(value, regionalSettings());
}

QString DateText(const QDateTime& value, const QLocale& regional) {
    const QString date = value.date().toString(monthFirst(regional) ? QStringLiteral("M/d/yyyy")
                                                                    : QStringLiteral("dd/MM/yyyy"));
    if (value.time() == QTime(0, 0))
        return date;
    return date + u' ' + value.time().toString(QStringLiteral("HH:mm:ss"));
}

std::optional<QDateTime> ReadDate(const QString& text) {
    return ReadDate(text, regionalSettings());
}

std::optional<QDateTime> ReadDate(const QString& text, const QLocale& regional) {
    // Groups 4 to 6 hold the time in both patterns, so the code after the branches can read either
    // match.
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    static const QRegularExpression local(QStringLiteral(
        "^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2,4})(?:\\s+(\\d{1,2})[:.](\\d{2})(?:[:.](\\d{2}))?)?$"));
    const QString t = text.trimmed();
    if (t.size() > 64)
        return std::nullopt;
    int y = 0, m = 0, d = 0;
    QRegularExpressionMatch match = iso.match(t);
    if (match.hasMatch()) {
        y = match.captured(1).toInt();
        m = match.captured(2).toInt();
        d = match.captured(3).toInt();
    } else {
        match = local.match(t);
        if (!match.hasMatch())
            return std::nullopt;
        const int a = match.captured(1).toInt(), b = match.captured(2).toInt();
        d = monthFirst(regional) ? b : a;
        m = monthFirst(regional) ? a : b;
        y = match.captured(3).toInt();
        // Counted in digits, not by value: "29" gives 2029 and "30" gives 1930, while a
        // three-digit year stays as typed.
        if (match.captured(3).size() <= 2)
            y += y < 30 ? 2000 : 1900; // the run time's two-digit year window
    }
    const QDate date(y, m, d);
    // Groups that took no part read as 0, so a bare date gets midnight.
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

bool IsDate(const QString& text) {
    return ReadDate(text).has_value();
}

} // namespace vbrt
