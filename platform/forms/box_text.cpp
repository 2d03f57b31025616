#include "platform/forms/box_text.h"

#include "platform/forms/forms_log.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

namespace forms {

QString fittedBoxText(const QString& text, const QFont& font, int maxWidth) {
    QString shown = text;
    // The programs end their lines with a carriage return alone, as their
    // boxes always took them; Qt breaks lines only at a line feed.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    const QFontMetrics metrics(font);
    bool cut = false;
    static const QRegularExpression word(QStringLiteral("[^\\s]+"));
    QString result;
    qsizetype last = 0;
    for (auto it = word.globalMatch(shown); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result += shown.mid(last, m.capturedStart() - last);
        QString piece = m.captured();
        if (metrics.horizontalAdvance(piece) > maxWidth) {
            piece = metrics.elidedText(piece, Qt::ElideMiddle, maxWidth);
            cut = true;
        }
        result += piece;
        last = m.capturedEnd();
    }
    result += shown.mid(last);
    if (cut)
        qCInfo(lcForms).noquote() << "box text shortened to fit the screen; in full:" << text;
    return result;
}

int boxTextWidth() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int width = screen ? screen->availableGeometry().width() : 1024;
    // The icon, the margins and the frame take the rest.
    return qMax(200, width * 6 / 10);
}

} // namespace forms
