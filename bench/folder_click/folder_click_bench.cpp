// Usage: bench_folder_click [rounds]  (default 7)
// The main window, shown on the offscreen platform over a DBSMS.MDB of
// 100,000 messages (10,000 in the outbox, 80,000 sent, 10,000 deleted): a
// mouse click on each folder of the tree, timed until the window has
// repainted, against the least a bare query must do for what the window then
// shows: the row identifiers of the whole folder in its order and every
// column of the first screen of rows, on a connection already open.
// Prints min / median / max over the rounds.
//
// It also shows what drawing alone costs: a bare Qt table view of the grid's
// size, font and column widths, over a model that only hands out the texts
// of the first screen, repainted after each click. The bare query plus that
// repaint is the floor: the least a Qt window can do for a click.
//
// Targets: a click on the 10,000-row folders at most 1.3 times the floor of
// the same round; on "Inviata" (80,000 rows) at most 2 times the bare query.

#include "bench/support/sample_databases.h"
#include "bench/support/spread.h"
#include "common/module1.h"
#include "desktop/desktop.h"
#include "desktop/desktop_window.h"
#include "tests/support/temp_dir.h"

#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kMessages = 100000;

QTreeWidgetItem* findNode(QTreeWidget* tree, const QString& name) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(name))
            return *it;
    return nullptr;
}

// The grid that shows the folder: the visible one of the three.
QTableView* shownGrid(desktop::DesktopWindow& w) {
    for (QTableView* g : {w.sms1, w.sms2, w.SMS3})
        if (g->isVisible())
            return g;
    return nullptr;
}

// The texts of a folder's first screen and nothing else: a model whose cost
// is next to nothing, so that its view's repaint is Qt's drawing alone.
class ScreenModel : public QAbstractTableModel {
public:
    void take(const QAbstractItemModel& shown, int screenRows) {
        beginResetModel();
        rows_ = shown.rowCount();
        columns_ = shown.columnCount();
        screen_ = std::min(screenRows, rows_);
        texts_.clear();
        for (int r = 0; r < screen_; ++r)
            for (int c = 0; c < columns_; ++c)
                texts_.push_back(shown.data(shown.index(r, c)).toString());
        headers_.clear();
        for (int c = 0; c < columns_; ++c)
            headers_.push_back(shown.headerData(c, Qt::Horizontal).toString());
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || index.row() >= screen_)
            return {};
        return texts_[size_t(index.row() * columns_ + index.column())];
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole || o != Qt::Horizontal || section >= columns_)
            return {};
        return headers_[size_t(section)];
    }

private:
    int rows_ = 0, columns_ = 0, screen_ = 0;
    std::vector<QString> texts_, headers_;
};

// Gives the bare view the shown grid's look: size, font, column widths, row
// height and headers.
void copyLook(const QTableView& grid, QTableView& bare) {
    bare.setFont(grid.font());
    bare.resize(grid.size());
    bare.verticalHeader()->setVisible(grid.verticalHeader()->isVisible());
    bare.verticalHeader()->setDefaultSectionSize(grid.rowHeight(0));
    bare.horizontalHeader()->setVisible(grid.horizontalHeader()->isVisible());
    for (int c = 0; c < bare.model()->columnCount(); ++c)
        bare.setColumnWidth(c, grid.columnWidth(c));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    test_support::TempDir dir;
    const QString dbsms = dir.file(QStringLiteral("DBSMS.MDB"));
    bench::makeMessages(dbsms, kMessages);
    bench::makeContacts(dir.file(QStringLiteral("RUBRICA.MDB")), 0);

    common::resetModule1();
    common::initSharedState(dir.path());
    desktop::DesktopWindow w(dir.path());
    if (!w.load()) {
        std::fprintf(stderr, "the main window did not load\n");
        return 1;
    }
    w.show();
    QApplication::processEvents();
    sqlite3* bare = bench::openBare(dbsms);

    struct Folder {
        const char* name;
        int tipo;
        int rows = 0;
        std::vector<double> clickMs, afterHandlerMs, bareMs, ratio, drawMs, floorMs, floorRatio, overFloor;
    };
    Folder folders[] = {{"In uscita", 1, 0, {}, {}, {}, {}, {}, {}, {}, {}},
                        {"Inviata", 2, 0, {}, {}, {}, {}, {}, {}, {}, {}},
                        {"Eliminata", 3, 0, {}, {}, {}, {}, {}, {}, {}, {}}};
    ScreenModel screenModel;
    QTableView bareView;
    bareView.setModel(&screenModel);
    for (int r = 0; r < rounds; ++r) {
        for (Folder& f : folders) {
            QTreeWidgetItem* node = findNode(w.treeMail, QString::fromUtf8(f.name));
            if (!node) {
                std::fprintf(stderr, "no folder %s in the tree\n", f.name);
                return 1;
            }
            const QPoint at = w.treeMail->visualItemRect(node).center();
            QElapsedTimer clock;
            clock.start();
            QTest::mouseClick(w.treeMail->viewport(), Qt::LeftButton, {}, at);
            const double handled = clock.nsecsElapsed() / 1e6;
            // What the click left to the event loop: the column fit, the
            // layout and the one repaint.
            QApplication::processEvents();
            const double click = clock.nsecsElapsed() / 1e6;
            f.afterHandlerMs.push_back(click - handled);

            QTableView* grid = shownGrid(w);
            if (!grid) {
                std::fprintf(stderr, "no grid shown for %s\n", f.name);
                return 1;
            }
            const int screen = std::max(1, grid->viewport()->height() / std::max(1, grid->rowHeight(0)) + 1);
            clock.restart();
            const int rows =
                bench::bareList(bare, QStringLiteral("MESSAGGI"),
                                QStringLiteral("WHERE TIPO=%1 ORDER BY DATA DESC").arg(f.tipo), {}, screen);
            const double yardstick = clock.nsecsElapsed() / 1e6;
            if (rows != grid->model()->rowCount()) {
                std::fprintf(stderr, "%s: the window shows %d rows, the bare query %d\n", f.name,
                             grid->model()->rowCount(), rows);
                return 1;
            }
            f.rows = rows;
            f.clickMs.push_back(click);
            f.bareMs.push_back(yardstick);
            f.ratio.push_back(click / yardstick);

            screenModel.take(*grid->model(), screen);
            copyLook(*grid, bareView);
            bareView.show();
            QApplication::processEvents();
            bareView.update();
            clock.restart();
            QApplication::processEvents();
            const double draw = clock.nsecsElapsed() / 1e6;
            f.drawMs.push_back(draw);
            f.floorMs.push_back(yardstick + draw);
            f.floorRatio.push_back((yardstick + draw) / yardstick);
            f.overFloor.push_back(click / (yardstick + draw));
        }
    }
    sqlite3_close_v2(bare);
    std::printf(
        "a mouse click on each folder of the shown window until it has repainted, against the bare list "
        "query and the floor (that query and a bare view's repaint), %d rounds (min / median / max)\n"
        "targets: on the 10,000-row folders the click at most 1.3 times the floor; on Inviata at most 2 "
        "times the bare query\n",
        rounds);
    for (const Folder& f : folders) {
        std::printf("%s (%d rows)\n", f.name, f.rows);
        bench::printSpread("click until repainted", f.clickMs, "ms");
        bench::printSpread("  of it, after the handler", f.afterHandlerMs,
                           "ms (column fit, layout, repaint)");
        bench::printSpread("bare list query", f.bareMs, "ms");
        bench::printSpread("bare view's repaint", f.drawMs, "ms");
        bench::printSpread("floor (query + repaint)", f.floorMs, "ms");
        bench::printSpread("click / bare query", f.ratio, "");
        bench::printSpread("floor / bare query", f.floorRatio, "");
        bench::printSpread("click / floor", f.overFloor, "");
    }
    return 0;
}
