#pragma once

#include <QProxyStyle>

class QAbstractItemView;

namespace forms {

// The application's style for a grid, less one measure it throws away: where
// the style selects whole cells, a cell with neither check box nor picture
// has its text part as large as the cell whatever the text, so the text is
// not laid out to place it (drawing it lays it out anyway). Everything else,
// and every other cell, is the application's style unchanged.
class GridStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Over base, which it owns.
    GridStyle(QStyle* base, QObject* parent);

    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override;
};

// Gives the grid a GridStyle of its own over a new instance of the style it
// has; leaves it as it is when that style cannot be made again (a style
// sheet's, or one the style factory does not know).
void useGridStyle(QAbstractItemView* grid);

} // namespace forms
