/*
 * Spares an item view the text layout that the base style does to place a cell's parts. GridStyle
 * answers the three item geometry questions itself for plain cells and passes the rest to its
 * base; useGridStyle puts such a style on one view.
 */
#include "platform/forms/grid_style.h"

#include <QAbstractItemView>
#include <QStyleFactory>
#include <QStyleOptionViewItem>

namespace forms {

GridStyle::GridStyle(QStyle* base, QObject* parent) : QProxyStyle(base) {
    setParent(parent);
}

QRect GridStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const {
    if (element == SE_ItemViewItemCheckIndicator || element == SE_ItemViewItemDecoration ||
        element == SE_ItemViewItemText) {
        const auto* cell = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        const auto parts = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
        // The shortcut holds only for this combination of layout options; a cell that differs in
        // one of them goes to the base style.
        if (cell && cell->showDecorationSelected && !(cell->features & parts) &&
            cell->direction == Qt::LeftToRight && cell->decorationPosition == QStyleOptionViewItem::Left &&
            cell->decorationAlignment == Qt::AlignCenter) {
            const QRect& r = cell->rect;
            if (element == SE_ItemViewItemText)
                return r;
            // A cell at (10, 20) of 80 by 30 gives an empty rectangle at (10, 35).
            if (element == SE_ItemViewItemDecoration)
                return QRect(r.x(), r.y() + r.height() / 2, 0, 0); // empty, centred on the left edge
            return QRect();
        }
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

void useGridStyle(QAbstractItemView* grid) {
    QStyle* own = grid->style();
    // QProxyStyle takes ownership of its base, so the style in use, which others may share, cannot
    // be passed; a fresh instance is made by name.
    QStyle* base = QStyleFactory::create(own->name());
    // The class is compared as well, since the factory's style must be of the same class as the
    // view's own to stand in for it.
    if (!base || qstrcmp(base->metaObject()->className(), own->metaObject()->className()) != 0) {
        delete base;
        return;
    }
    // setStyle takes no ownership; the grid as parent deletes the style.
    grid->setStyle(new GridStyle(base, grid));
}

} // namespace forms
