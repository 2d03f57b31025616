// Showing a folder and counting folders through the data controls alone.
// A folder shown is compared with the least a bare query must do for what a
// grid shows (the identifiers of every row in order and every column of the
// first screen of rows, on an open connection), a count with bare queries
// stepping the same rows. Each benchmark times both in the same iteration
// and reports "ratio" = data controls / bare query (the target is at most 2),
// and "rss_growth_kB" where it walks rows a grid never shows. The window
// itself is timed by bench_folder_click.
//
// The files: a DBSMS.MDB with 100,000 messages (10% outbox, 80% sent, 10%
// deleted) and a RUBRICA.MDB with 50,000 contacts, made once in a temporary
// folder from the program's schema.
#include "bench/support/sample_databases.h"
#include "platform/jet/data_control.h"
#include "platform/jet/data_grid_model.h"
#include "platform/jet/sqlite_handle.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

constexpr int kMessages = 100000;
constexpr int kContacts = 50000;
constexpr int kScreenRows = 30;

struct Files {
    QTemporaryDir dir;
    QString dbsms = dir.filePath("DBSMS.MDB");
    QString rubrica = dir.filePath("RUBRICA.MDB");

    Files() {
        bench::makeMessages(dbsms, kMessages);
        bench::makeContacts(rubrica, kContacts);
    }
};

Files& files() {
    static Files f;
    return f;
}

using Clock = std::chrono::steady_clock;
double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Bind, Refresh, and the first screen of the grid, every column as text.
int showThroughDataControl(const QString& path, const char* source) {
    jet::DataControl dc;
    jet::DataGridModel model(dc);
    dc.setConnect("ACCESS");
    dc.setDatabaseName(path);
    dc.setRecordSource(QString::fromLatin1(source));
    dc.refresh();
    const int rows = std::min(kScreenRows, model.rowCount());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            benchmark::DoNotOptimize(model.data(model.index(r, c)));
    return model.rowCount();
}

// sql is "SELECT * FROM table rest".
void runPair(benchmark::State& state, const QString& path, const char* sql) {
    const QString text = QString::fromLatin1(sql);
    const QString table = text.section(u' ', 3, 3);
    const QString rest = text.section(u' ', 4);
    sqlite3* bare = bench::openBare(path);
    double jetTime = 0, bareTime = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        const int n = showThroughDataControl(path, sql);
        auto t1 = Clock::now();
        const int m = bench::bareList(bare, table, rest, {}, kScreenRows);
        auto t2 = Clock::now();
        if (n != m)
            state.SkipWithError("the two fetches disagree");
        jetTime += seconds(t1 - t0);
        bareTime += seconds(t2 - t1);
        state.SetIterationTime(seconds(t1 - t0));
    }
    sqlite3_close_v2(bare);
    state.counters["ratio"] = jetTime / bareTime;
    state.counters["bare_ms"] = 1000 * bareTime / double(state.iterations());
}

void BM_ShowSentFolder(benchmark::State& state) {
    runPair(state, files().dbsms, "SELECT * FROM MESSAGGI WHERE TIPO=2 ORDER BY DATA DESC");
}
BENCHMARK(BM_ShowSentFolder)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ShowOutbox(benchmark::State& state) {
    runPair(state, files().dbsms, "SELECT * FROM MESSAGGI WHERE TIPO=1 ORDER BY DATA DESC");
}
BENCHMARK(BM_ShowOutbox)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ShowAddressBook(benchmark::State& state) {
    runPair(state, files().rubrica, "SELECT * FROM DESTINATARI  ORDER BY CATEGORIA ASC,COGNOMENOME ASC");
}
BENCHMARK(BM_ShowAddressBook)->UseManualTime()->Unit(benchmark::kMillisecond);

// A name search in the address book (the pane's query, the typed text bound
// as a Jet pattern) against SQLite's own LIKE doing the grid's least work.
void BM_SearchAddressBook(benchmark::State& state) {
    const QString path = files().rubrica;
    sqlite3* bare = bench::openBare(path);
    double jetTime = 0, bareTime = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        jet::DataControl dc;
        jet::DataGridModel model(dc);
        dc.setDatabaseName(path);
        dc.setRecordSource(
            "SELECT * FROM DESTINATARI WHERE  COGNOMENOME LIKE ? ORDER BY CATEGORIA ASC,COGNOMENOME ASC");
        dc.setParameters({QStringLiteral("*cognome12*")});
        dc.refresh();
        for (int r = 0; r < std::min(kScreenRows, model.rowCount()); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                benchmark::DoNotOptimize(model.data(model.index(r, c)));
        auto t1 = Clock::now();
        const int m =
            bench::bareList(bare, QStringLiteral("DESTINATARI"),
                            QStringLiteral("WHERE COGNOMENOME LIKE ? ORDER BY CATEGORIA ASC,COGNOMENOME ASC"),
                            {QStringLiteral("%cognome12%")}, kScreenRows);
        auto t2 = Clock::now();
        if (m != model.rowCount())
            state.SkipWithError("the two searches disagree");
        jetTime += seconds(t1 - t0);
        bareTime += seconds(t2 - t1);
        state.SetIterationTime(seconds(t1 - t0));
    }
    sqlite3_close_v2(bare);
    state.counters["ratio"] = jetTime / bareTime;
    state.counters["bare_ms"] = 1000 * bareTime / double(state.iterations());
}
BENCHMARK(BM_SearchAddressBook)->UseManualTime()->Unit(benchmark::kMillisecond);

// The folder counts: each folder bound, refreshed, moved to its last row and
// counted, against bare queries stepping the identifiers of the same rows.
void BM_CountFolders(benchmark::State& state) {
    const QString path = files().dbsms;
    sqlite3* bareDb = bench::openBare(path);
    const char* const sql[] = {"SELECT * FROM MESSAGGI WHERE TIPO=1", "SELECT * FROM MESSAGGI WHERE TIPO=2",
                               "SELECT * FROM MESSAGGI WHERE TIPO=3"};
    double jetTime = 0, bareTime = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        int total = 0;
        jet::DataControl temp;
        temp.setConnect("ACCESS");
        temp.setDatabaseName(path);
        for (const char* q : sql) {
            temp.setRecordSource(QString::fromLatin1(q));
            temp.refresh();
            if (!temp.recordset().eof())
                temp.recordset().moveLast();
            total += temp.recordset().recordCount();
        }
        auto t1 = Clock::now();
        int bare = 0;
        for (int tipo = 1; tipo <= 3; ++tipo)
            bare += bench::bareList(bareDb, QStringLiteral("MESSAGGI"),
                                    QStringLiteral("WHERE TIPO=%1").arg(tipo), {}, 0);
        auto t2 = Clock::now();
        if (total != kMessages || bare != kMessages)
            state.SkipWithError("wrong count");
        jetTime += seconds(t1 - t0);
        bareTime += seconds(t2 - t1);
        state.SetIterationTime(seconds(t1 - t0));
    }
    sqlite3_close_v2(bareDb);
    state.counters["ratio"] = jetTime / bareTime;
    state.counters["bare_ms"] = 1000 * bareTime / double(state.iterations());
}
BENCHMARK(BM_CountFolders)->UseManualTime()->Unit(benchmark::kMillisecond);

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// A grid scrolled through the whole sent folder: the rows it read are not
// kept, so memory stays that of the key set (8 bytes a row) and a bounded
// row cache, whatever the number of rows scrolled past.
void BM_ScrollSentFolder(benchmark::State& state) {
    const QString path = files().dbsms;
    long growth = 0;
    for (auto _ : state) {
        jet::DataControl dc;
        jet::DataGridModel model(dc);
        dc.setDatabaseName(path);
        dc.setRecordSource("SELECT * FROM MESSAGGI WHERE TIPO=2 ORDER BY DATA DESC");
        dc.refresh();
        for (int r = 0; r < kScreenRows; ++r)
            benchmark::DoNotOptimize(model.data(model.index(r, 3)));
        const long before = residentKb();
        for (int r = 0; r < model.rowCount(); ++r)
            benchmark::DoNotOptimize(model.data(model.index(r, 3)));
        growth = residentKb() - before;
    }
    state.counters["rss_growth_kB"] = double(growth);
}
BENCHMARK(BM_ScrollSentFolder)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
