/*
 * Paints small 32 by 32 pictures in code, so no image files have to be loaded. LoadResPicture
 * checks the number first, then draws on a transparent canvas, with two of the numbers sharing one
 * bubble routine. Nothing is cached: a call paints a new pixmap. QPixmap needs a running
 * QGuiApplication, so none of this can be used during static initialisation.
 */
#include "gateway_control/page_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace orvanta {

namespace {

constexpr int kSize = 32;

QPixmap canvas() {
    QPixmap p(kSize, kSize);
    // A new QPixmap starts with undefined pixels; without the fill they would show around the
    // drawing.
    p.fill(Qt::transparent);
    return p;
}

void bubble(QPainter& g, const QColor& fill, const QString& mark) {
    QPainterPath path;
    path.addRoundedRect(2, 2, 28, 20, 6, 6);
    path.moveTo(8, 21);
    path.lineTo(6, 30);
    path.lineTo(15, 21);
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(fill);
    // The tail starts at y 21, inside the body that ends at y 22, so simplified() can merge the
    // two into one outline with no line across the joint.
    g.drawPath(path.simplified());
    g.setFont(QFont(QStringLiteral("Sans Serif"), 11, QFont::Bold));
    g.drawText(QRect(2, 2, 28, 20), Qt::AlignCenter, mark);
}

} // namespace

QPixmap LoadResPicture(int id) {
    // Returning here keeps a painter from being opened for an unknown number, and is why the
    // switch needs no default.
    if (id < 101 || id > 105)
        return QPixmap();
    QPixmap p = canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    switch (id) {
    case 101: // book with a question mark
        g.setPen(QPen(Qt::black, 1));
        g.setBrush(QColor(0, 70, 160));
        g.drawRect(6, 3, 20, 26);
        g.setBrush(Qt::white);
        g.drawRect(8, 25, 18, 3);
        g.setPen(Qt::white);
        g.setFont(QFont(QStringLiteral("Sans Serif"), 13, QFont::Bold));
        g.drawText(QRect(6, 2, 20, 22), Qt::AlignCenter, QStringLiteral("?"));
        break;
    case 102:
        bubble(g, QColor(255, 255, 200), QStringLiteral("i"));
        break;
    case 103:
        bubble(g, QColor(200, 230, 255), QStringLiteral("?"));
        break;
    case 104: // envelope
        g.setPen(QPen(Qt::black, 1));
        g.setBrush(QColor(250, 240, 210));
        g.drawRect(2, 7, 28, 18);
        g.drawLine(2, 7, 16, 18);
        g.drawLine(30, 7, 16, 18);
        break;
    case 105: // the product logo
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(0, 0, 204));
        g.drawRoundedRect(1, 1, 30, 30, 7, 7);
        g.setPen(Qt::white);
        g.setFont(QFont(QStringLiteral("Sans Serif"), 15, QFont::Bold));
        g.drawText(QRect(1, 1, 30, 30), Qt::AlignCenter, QStringLiteral("O"));
        break;
    }
    return p;
}

QCursor LoadResCursor(int id) {
    return id == 101 ? QCursor(Qt::PointingHandCursor) : QCursor();
}

} // namespace orvanta
