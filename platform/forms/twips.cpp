/*
 * Turns twip layouts into pixel geometry that grows with the application font. twipsScale measures
 * a font and yields the two ratios, which the conversion and rectangle helpers multiply in through
 * scaled and divide out through unscaled. The later functions work in pixels on live widgets: they
 * let a size hint or a layout's minimum enlarge a designed size, or cap it to the screen.
 * atFirstShow delays such work until the window gets its show event.
 */
#include "platform/forms/twips.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace forms {

namespace {

class FirstShow : public QObject {
public:
    FirstShow(QWidget* window, std::function<void()> settle) : QObject(window), settle_(std::move(settle)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Show) {
            // Removed before settle runs, so that a show event raised from inside settle, or a
            // later one, does not run it again.
            watched->removeEventFilter(this);
            const auto settle = std::move(settle_);
            deleteLater();
            settle();
        }
        return false;
    }

private:
    std::function<void()> settle_;
};

constexpr qreal kDesignCharWidth = 6;
constexpr qreal kDesignCharHeight = 13;
constexpr qreal kDesignPointSize = 8.25;

// The cast cuts toward zero, so a round trip may lose twips: at scale 1, 100 twips give 6 pixels,
// and 6 pixels give back 90.
int scaled(int twips, qreal scale) {
    return static_cast<int>(twips * scale / kTwipsPerPixel);
}

int unscaled(int pixels, qreal scale) {
    return static_cast<int>(pixels * kTwipsPerPixel / scale);
}

} // namespace

TwipsScale twipsScale(const QFont& font) {
    // Every layout call asks; the metrics are measured once per font.
    static QFont measured;
    static TwipsScale cached;
    static bool have = false;
    if (have && font == measured && font.resolveMask() == measured.resolveMask())
        return cached;
    const QFontMetricsF fm(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const qreal average = fm.horizontalAdvance(letters) / letters.size();
    // An average of 7.5 pixels gives x = 1.25; one of 5 would give 0.83 and is raised to 1.
    cached = TwipsScale{std::max<qreal>(1, average / kDesignCharWidth),
                        std::max<qreal>(1, fm.height() / kDesignCharHeight)};
    measured = font;
    have = true;
    return cached;
}

TwipsScale twipsScale() {
    return twipsScale(QApplication::font());
}

int twipsToPixelsX(int twips) {
    return scaled(twips, twipsScale().x);
}

int twipsToPixelsY(int twips) {
    return scaled(twips, twipsScale().y);
}

int pixelsToTwipsX(int pixels) {
    return unscaled(pixels, twipsScale().x);
}

int pixelsToTwipsY(int pixels) {
    return unscaled(pixels, twipsScale().y);
}

QRect twipsRect(int left, int top, int width, int height) {
    const TwipsScale s = twipsScale();
    return QRect(scaled(left, s.x), scaled(top, s.y), scaled(width, s.x), scaled(height, s.y));
}

QSize twipsSize(int width, int height) {
    const TwipsScale s = twipsScale();
    return QSize(scaled(width, s.x), scaled(height, s.y));
}

QFont designFont(qreal pointSize, bool bold) {
    QFont font = QApplication::font();
    // pointSizeF is -1 for a font sized in pixels, which then scales by its pixel size. A 10 point
    // font asked for 16.5 becomes 20 points, as 16.5 / 8.25 is 2.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * pointSize / kDesignPointSize);
    else
        font.setPixelSize(qRound(font.pixelSize() * pointSize / kDesignPointSize));
    font.setBold(bold);
    return font;
}

} // namespace forms

namespace forms {

void placeCaption(QWidget* widget, const QRect& rect) {
    const QSize hint = widget->sizeHint();
    widget->setGeometry(QRect(rect.topLeft(), rect.size().expandedTo(hint)));
}

QSize boundedToScreen(const QWidget* window, const QSize& size) {
    const QScreen* screen = window->screen();
    if (!screen)
        return size;
    // A title bar and the borders, which are not known before the window
    // is shown.
    const QSize frame(16, 40);
    return size.boundedTo(screen->availableGeometry().size() - frame);
}

void setFixedSizeAtLeast(QWidget* window, const QSize& size) {
    QSize needed = window->minimumSizeHint();
    QLayout* layout = window->layout();
    if (layout) {
        layout->activate();
        needed = layout->totalMinimumSize();
        const int width = std::max(size.width(), needed.width());
        // Wrapped text needs more height the narrower the window is, so the height is taken at the
        // width the window will really get.
        if (layout->hasHeightForWidth())
            needed.setHeight(std::max(needed.height(), layout->totalHeightForWidth(width)));
    }
    window->setFixedSize(size.expandedTo(needed));
}

void atFirstShow(QWidget* window, std::function<void()> settle) {
    new FirstShow(window, std::move(settle));
}

} // namespace forms
