/*
 * Compares GridStyle with the application's own style, which it must match exactly. One sample
 * table, filled with varied cells, serves both tests: the first asks each style for the rectangles
 * of a cell's parts, the second compares pictures of the whole grid before and after the switch.
 * The sample has to be shown and its events processed before anything is measured, since the cell
 * rectangles come from the laid-out view.
 */
#include "platform/forms/grid_style.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// initViewItemOption is protected in QTableView; the using-declaration makes it public so that a
// test can fill an option the way the view does.
struct Grid : QTableView {
    using QTableView::initViewItemOption;
};
// The same opening for the delegate's protected initStyleOption.
struct Delegate : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
};

// A grid with the kinds of cell a window shows: short, long (cut), empty,
// missing, two-line and aligned texts, a picture, a check box, a colour.
struct Sample {
    // Declared before the grid, so it is destroyed after it and the view does not outlive its
    // model.
    QStandardItemModel model{4, 6};
    Grid grid;
    Sample() {
        const QIcon picture = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
        const QString texts[] = {QStringLiteral("Studio"), QString(120, u'a'), QString(),
                                 QStringLiteral("due\nrighe")};
        for (int r = 0; r < 4; ++r) {
            model.setData(model.index(r, 0), texts[r]);
            model.setData(model.index(r, 1), QStringLiteral("Destinatario %1").arg(r * 1234));
            // Pictures go to the odd rows and, further down, check boxes to the even ones, so each
            // of these columns also has cells without the part.
            model.setData(model.index(r, 2), r % 2 ? QVariant(picture) : QVariant(), Qt::DecorationRole);
            model.setData(model.index(r, 3), QStringLiteral("Consegnato"));
            model.setData(model.index(r, 3), QColor(0, 255, 0), Qt::BackgroundRole);
            model.setData(model.index(r, 4), 42 * r);
            model.setData(model.index(r, 4), int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
            model.setData(model.index(r, 5), QStringLiteral("spunta"));
            if (r % 2 == 0)
                model.setData(model.index(r, 5), Qt::Checked, Qt::CheckStateRole);
        }
        grid.setModel(&model);
        grid.horizontalHeader()->resizeSection(0, 90); // the long text is cut
        // Heights run from 21 to 24. Centring a part leaves an odd remainder in some rows and an
        // even one in others, so a difference in rounding would show.
        for (int r = 0; r < 4; ++r)
            grid.setRowHeight(r, 21 + r); // odd and even heights
        grid.resize(700, 200);
        grid.show();
        grid.setCurrentIndex(model.index(1, 1));
        QApplication::processEvents();
    }
};

} // namespace

// Every cell's parts are where the application's own style puts them.
TEST(GridStyle, ACellsPartsAreWhereTheApplicationStyleHasThem) {
    Sample s;
    // Two separate instances of the same style: one goes into GridStyle, the other stays untouched
    // as the reference.
    forms::GridStyle grid(QStyleFactory::create(QApplication::style()->name()), nullptr);
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(QApplication::style()->name()));
    Delegate delegate;
    const QStyle::SubElement parts[] = {QStyle::SE_ItemViewItemCheckIndicator,
                                        QStyle::SE_ItemViewItemDecoration, QStyle::SE_ItemViewItemText,
                                        QStyle::SE_ItemViewItemFocusRect};
    // Right-to-left layout mirrors the parts, so the positions are compared in both directions.
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
        for (int r = 0; r < s.model.rowCount(); ++r)
            for (int c = 0; c < s.model.columnCount(); ++c) {
                // The order matters: the view fills in the general settings first, direction
                // included, so the rectangle and direction are set after it. The delegate then
                // adds the cell's own text, picture, check state and alignment.
                QStyleOptionViewItem option;
                s.grid.initViewItemOption(&option);
                option.rect = s.grid.visualRect(s.model.index(r, c));
                option.direction = direction;
                delegate.initStyleOption(&option, s.model.index(r, c));
                for (QStyle::SubElement part : parts)
                    EXPECT_EQ(grid.subElementRect(part, &option, &s.grid),
                              plain->subElementRect(part, &option, &s.grid))
                        << "row " << r << " column " << c << " part " << part << " direction " << direction;
            }
}

// The grid drawn in it is the grid drawn in the application's style, pixel
// for pixel, cut texts and the selected row included.
TEST(GridStyle, TheGridLooksTheSame) {
    Sample s;
    // Taken before the new style is installed, as the picture to match.
    const QImage stock = s.grid.grab().toImage();
    forms::useGridStyle(&s.grid);
    ASSERT_NE(qobject_cast<forms::GridStyle*>(s.grid.style()), nullptr);
    QApplication::processEvents();
    const QImage styled = s.grid.grab().toImage();
    // Two null images compare equal, so an empty grab would otherwise pass as a match.
    ASSERT_FALSE(stock.isNull());
    EXPECT_EQ(styled, stock);
}
