#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

#include <functional>

namespace forms {

// Window positions and sizes are given in twips, laid out for a caption font
// whose average character is 6 pixels wide and 13 pixels high (a classic 8 pt
// dialog font at 96 dpi): 15 twips a pixel for that font. The windows draw in
// the application's font instead, which on Linux is wider and taller, and
// may be made larger still by the user; so a twip grows with the ratio of the
// real font's metrics to those, and a caption laid out to fit still fits.
// The ratio never goes below 1: a smaller font leaves the layout as designed.
constexpr int kTwipsPerPixel = 15;

struct TwipsScale {
    qreal x = 1;
    qreal y = 1;
};

// The ratio for a font; without one, for the application's font.
TwipsScale twipsScale(const QFont& font);
TwipsScale twipsScale();

// Horizontal (X) and vertical (Y) conversions at the application font's
// ratio. Pixels to twips is the inverse, for code that keeps its layout in
// twips (the main window's resize rules).
int twipsToPixelsX(int twips);
int twipsToPixelsY(int twips);
int pixelsToTwipsX(int pixels);
int pixelsToTwipsY(int pixels);
QRect twipsRect(int left, int top, int width, int height);
QSize twipsSize(int width, int height);

// The application's font standing in for a design font of pointSize points
// (8.25 is the caption font the twips were laid out for); a larger design
// size grows in proportion.
QFont designFont(qreal pointSize = 8.25, bool bold = false);

} // namespace forms

class QWidget;

namespace forms {

// Places a widget that shows a caption (a label, check box or button) at
// rect, a pixel rectangle from twipsRect, grown to the widget's size hint
// where its text needs more room than the design gave it. Set the text and
// the font first.
void placeCaption(QWidget* widget, const QRect& rect);

// size, no larger than the work area of the window's screen less room for
// the window manager's frame: a window grown with a large font still shows
// whole on a small screen.
QSize boundedToScreen(const QWidget* window, const QSize& size);

// Fixes a window's size at size, grown to what its layout needs to show
// every child whole. Call it once the children and their texts are in place.
void setFixedSizeAtLeast(QWidget* window, const QSize& size);

// Runs settle once, just before window is first shown. Geometry that needs
// the font's metrics waits there: the first metrics load the whole font
// configuration, which a run that never shows the window does not pay.
void atFirstShow(QWidget* window, std::function<void()> settle);

} // namespace forms
