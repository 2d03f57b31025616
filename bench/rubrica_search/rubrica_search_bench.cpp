// Search-as-you-type in the main window's address-book pane over 50,000
// contacts. One iteration is one key stroke sent to the real search box of
// the real window (offscreen): its key-down, key-press and key-up each run
// the pane's query, and the grid repaints. "ratio" is the time per key over
// one bare sqlite3 query of the same pattern fetching every row and column
// (target: at most 4); "ms_per_key" is what the user waits for each key.
#include "desktop/common/module1.h"
#include "desktop/desktop_window.h"
#include "platform/jet/sqlite_handle.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

namespace {

constexpr int kContacts = 50000;

QString readSchema(const char* name) {
    QFile f(QStringLiteral(JET_SCHEMA_DIR "/") + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the schema %s", name);
    return QString::fromUtf8(f.readAll());
}

struct Files {
    QTemporaryDir dir;
    QString rubrica;
    Files() {
        rubrica = dir.filePath("RUBRICA.MDB");
        jet::Connection c = jet::Connection::create(rubrica);
        c.exec(readSchema("rubrica.sql"));
        c.exec("BEGIN");
        jet::Statement ins(c, "INSERT INTO DESTINATARI (COGNOMENOME, SOCIETA, CELLULARE, CATEGORIA, ID_CAT, "
                              "SOSPESO) VALUES (?,?,?,?,?,?)");
        for (int i = 0; i < kContacts; ++i) {
            ins.bind(1, QStringLiteral("Cognome%1 Nome").arg((i * 7919) % kContacts));
            ins.bind(2, QStringLiteral("Società %1").arg(i % 300));
            ins.bind(3, QStringLiteral("+39347%1").arg(i, 7, 10, QChar('0')));
            ins.bind(4, QStringLiteral(" Categoria %1").arg(i % 12));
            ins.bind(5, i % 12);
            ins.bind(6, i % 20 == 0);
            ins.step();
            ins.reset();
        }
        c.exec("COMMIT");
    }
};

using Clock = std::chrono::steady_clock;
double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

int bareSearch(const QString& path, const QString& text) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db, "SELECT * FROM DESTINATARI WHERE COGNOMENOME LIKE ? ORDER BY CATEGORIA ASC,COGNOMENOME ASC", -1,
        &st, nullptr);
    const QByteArray pattern = ("%" + text + "%").toUtf8();
    sqlite3_bind_text(st, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        ++rows;
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return rows;
}

void key(QLineEdit* box, QChar c) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &release);
    QApplication::processEvents();
}

void BM_SearchAsYouType(benchmark::State& state) {
    static Files files;
    desktop::resetModule1();
    desktop::Module1& m = desktop::module1();
    m.CONNECT_DB = QStringLiteral("ACCESS");
    m.PATH_RUBRICA = files.rubrica;
    m.FLAG_RICERCA = qint16(1);
    desktop::DesktopWindow window(files.dir.path());
    window.frubrica->show();
    window.show();
    window.Text1->setFocus();
    window.filtro_rub();
    QApplication::processEvents();

    const QString typing = QStringLiteral("cognome123");
    int at = 0;
    double keyTime = 0, bareTime = 0;
    for (auto _ : state) {
        if (at == typing.size()) {
            state.PauseTiming();
            window.Text1->clear();
            at = 0;
            state.ResumeTiming();
        }
        const auto t0 = Clock::now();
        key(window.Text1, typing[at++]);
        const auto t1 = Clock::now();
        const int bare = bareSearch(files.rubrica, window.Text1->text());
        const auto t2 = Clock::now();
        if (bare != window.RIGHIR->model()->rowCount())
            state.SkipWithError("the pane and the bare query disagree");
        keyTime += seconds(t1 - t0);
        bareTime += seconds(t2 - t1);
        state.SetIterationTime(seconds(t1 - t0));
    }
    state.counters["ratio"] = keyTime / bareTime;
    state.counters["ms_per_key"] = 1000 * keyTime / double(state.iterations());
    state.counters["bare_ms"] = 1000 * bareTime / double(state.iterations());
}
BENCHMARK(BM_SearchAsYouType)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
