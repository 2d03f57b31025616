// Usage: rubrica_search_bench [rounds]  (default 3)
// Search as the user types in the main window's address-book pane over
// 50,000 contacts. Each key stroke goes to the real search box of the shown
// window (offscreen) and is timed until the grid has repainted. The pane runs
// its search on key down, on key press (both see the text as it was) and on
// key up (the new text). The yardstick is one bare query doing the work of the
// pane's list for the new text: the identifiers of every matching contact in
// the pane's order and every column of the first screen of rows, with
// SQLite's own LIKE, on a connection already open. Prints min / median / max
// over every key of every round. Target: a key at most 2 times its yardstick.
#include "bench/support/sample_databases.h"
#include "bench/support/spread.h"
#include "common/module1.h"
#include "desktop/desktop_window.h"
#include "tests/support/temp_dir.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kContacts = 50000;

void key(QLineEdit* box, QChar c) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &release);
    QApplication::processEvents(); // the repaint of the grid
}

int bareSearch(sqlite3* db, const QString& text, int screenRows) {
    static const QString rest =
        QStringLiteral("WHERE COGNOMENOME LIKE ? ORDER BY CATEGORIA ASC,COGNOMENOME ASC");
    if (text.trimmed().isEmpty())
        return bench::bareList(db, QStringLiteral("DESTINATARI"),
                               QStringLiteral("ORDER BY CATEGORIA ASC,COGNOMENOME ASC"), {}, screenRows);
    return bench::bareList(db, QStringLiteral("DESTINATARI"), rest, {u'%' + text + u'%'}, screenRows);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    test_support::TempDir dir;
    const QString rubrica = dir.file(QStringLiteral("RUBRICA.MDB"));
    bench::makeContacts(rubrica, kContacts);

    common::resetModule1();
    common::Module1& m = common::module1();
    m.CONNECT_DB = QStringLiteral("ACCESS");
    m.PATH_RUBRICA = rubrica;
    m.FLAG_RICERCA = qint16(1);
    desktop::DesktopWindow window(dir.path());
    window.frubrica->show();
    window.show();
    window.Text1->setFocus();
    window.filtro_rub();
    QApplication::processEvents();
    sqlite3* bare = bench::openBare(rubrica);
    const int screen =
        std::max(1, window.RIGHIR->viewport()->height() / std::max(1, window.RIGHIR->rowHeight(0)) + 1);

    const QString typing = QStringLiteral("cognome123");
    std::vector<double> keyMs, bareMs, ratio;
    for (int r = 0; r < rounds; ++r) {
        window.Text1->clear();
        QApplication::processEvents();
        for (QChar c : typing) {
            QElapsedTimer clock;
            clock.start();
            key(window.Text1, c);
            const double k = clock.nsecsElapsed() / 1e6;
            const QString after = window.Text1->text();
            clock.restart();
            const int rows = bareSearch(bare, after, screen);
            const double b = clock.nsecsElapsed() / 1e6;
            if (rows != window.RIGHIR->model()->rowCount()) {
                std::fprintf(stderr, "\"%s\": the pane shows %d rows, the bare query %d\n", qPrintable(after),
                             window.RIGHIR->model()->rowCount(), rows);
                return 1;
            }
            keyMs.push_back(k);
            bareMs.push_back(b);
            ratio.push_back(k / b);
        }
    }
    sqlite3_close_v2(bare);
    std::printf("search as you type over %d contacts, %d keys (min / median / max; target: ratio <= 2)\n",
                kContacts, int(keyMs.size()));
    bench::printSpread("key ms", keyMs, "ms");
    bench::printSpread("bare ms", bareMs, "ms");
    bench::printSpread("ratio", ratio, "");
    return 0;
}
