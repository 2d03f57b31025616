// Usage: bench_folder_click [rounds]  (default 7)
// The main window, shown on the offscreen platform over a DBSMS.MDB of
// 100,000 messages (10,000 in the outbox, 80,000 sent, 10,000 deleted): a
// mouse click on each folder of the tree, timed until the window has
// repainted, against the least a bare query must do for what the window then
// shows: the row identifiers of the whole folder in its order and every
// column of the first screen of rows, on a connection already open.
// Prints min / median / max over the rounds. Target: a click at most 2 times
// its bare yardstick.

#include "bench/support/sample_databases.h"
#include "bench/support/spread.h"
#include "desktop/common/module1.h"
#include "desktop/desktop.h"
#include "desktop/desktop_window.h"
#include "tests/support/temp_dir.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    test_support::TempDir dir;
    const QString dbsms = dir.file(QStringLiteral("DBSMS.MDB"));
    bench::makeMessages(dbsms, kMessages);
    bench::makeContacts(dir.file(QStringLiteral("RUBRICA.MDB")), 0);

    desktop::resetModule1();
    desktop::initSharedState(dir.path());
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
        std::vector<double> clickMs, paintMs, bareMs, ratio;
    };
    Folder folders[] = {{"In uscita", 1, 0, {}, {}, {}, {}},
                        {"Inviata", 2, 0, {}, {}, {}, {}},
                        {"Eliminata", 3, 0, {}, {}, {}, {}}};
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
            QApplication::processEvents(); // the repaint the click asked for
            const double click = clock.nsecsElapsed() / 1e6;
            f.paintMs.push_back(click - handled);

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
        }
    }
    sqlite3_close_v2(bare);
    std::printf("folder click in the shown window against the bare list query, %d rounds "
                "(min / median / max; target: ratio <= 2)\n",
                rounds);
    for (const Folder& f : folders) {
        std::printf("%s (%d rows)\n", f.name, f.rows);
        bench::printSpread("click ms", f.clickMs, "ms");
        bench::printSpread("  of which the repaint", f.paintMs, "ms");
        bench::printSpread("bare ms", f.bareMs, "ms");
        bench::printSpread("ratio", f.ratio, "");
    }
    return 0;
}
