#include "desktop/desktop_pane.h"

#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace desktop {

DesktopPane::DesktopPane(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
    // Every pixel is its own: neither the picture nor the window's
    // background beneath it is drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

const QPixmap& DesktopPane::frame(const QStyleOptionGroupBox& option) {
    // The frame's place depends on the title's font and placing, not on its
    // text: the panes of one size share the picture.
    const QString key = QStringLiteral("DesktopPane:%1x%2:%3:%4:%5:%6:%7:%8:%9")
                            .arg(width())
                            .arg(height())
                            .arg(devicePixelRatioF())
                            .arg(font().key())
                            .arg(palette().cacheKey())
                            .arg(int(option.state))
                            .arg(style()->name())
                            .arg(option.text.isEmpty())
                            .arg(int(option.textAlignment));
    static QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    const qreal ratio = devicePixelRatioF();
    picture = QPixmap(size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(palette().color(backgroundRole()));
    QPainter painter(&picture);
    // What a painter on the widget starts with.
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.setBrush(palette().brush(backgroundRole()));
    QStyleOptionGroupBox frameOnly = option;
    frameOnly.subControls = QStyle::SC_GroupBoxFrame;
    style()->drawComplexControl(QStyle::CC_GroupBox, &frameOnly, &painter, this);
    painter.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

void DesktopPane::paintEvent(QPaintEvent*) {
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    QPainter painter(this);
    painter.drawPixmap(0, 0, frame(option));
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.setBrush(palette().brush(backgroundRole()));
    option.subControls &= ~QStyle::SC_GroupBoxFrame;
    style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
}

} // namespace desktop
