// Showing a folder and counting folders through the data controls, against a
// bare sqlite3 query that fetches the same rows. Each benchmark times both in
// the same iteration and reports "ratio" = data controls / bare query (the
// target is at most 2), and "rss_growth_kB" where it walks rows a grid never
// shows.
//
// The files: a DBSMS.MDB with 100,000 messages (10% outbox, 80% sent, 10%
// deleted) and a RUBRICA.MDB with 50,000 contacts, made once in a temporary
// folder from the program's schema.
#include "platform/jet/data_control.h"
#include "platform/jet/data_grid_model.h"
#include "platform/jet/sqlite_handle.h"

#include <QDateTime>
#include <QFile>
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

QString readSchema(const char* name) {
    QFile f(QStringLiteral(JET_SCHEMA_DIR "/") + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the schema %s", name);
    return QString::fromUtf8(f.readAll());
}

struct Files {
    QTemporaryDir dir;
    QString dbsms;
    QString rubrica;

    Files() {
        dbsms = dir.filePath("DBSMS.MDB");
        rubrica = dir.filePath("RUBRICA.MDB");
        {
            jet::Connection c = jet::Connection::create(dbsms);
            c.exec(readSchema("dbsms.sql"));
            c.exec("BEGIN");
            jet::Statement ins(
                c, "INSERT INTO MESSAGGI (DATA, DESTINATARIO, CELLULARE, TESTO, MITTENTE, TIPO, "
                   "TIPOINVIO, NOTIFICA, STATO, IDINVIO, ERRINVIO) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
            const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
            for (int i = 0; i < kMessages; ++i) {
                const int tipo = i % 10 == 0 ? 1 : (i % 10 == 1 ? 3 : 2);
                ins.bind(1, start.addSecs(qint64(i) * 97));
                ins.bind(2, QStringLiteral("Destinatario %1").arg(i));
                ins.bind(3, QStringLiteral("+39333%1").arg(i, 7, 10, QChar('0')));
                ins.bind(4, QString(120, QChar(u'a' + i % 26)));
                ins.bind(5, QStringLiteral("Studio"));
                ins.bind(6, tipo);
                ins.bind(7, i % 7 == 0 ? 1 : 0);
                ins.bind(8, i % 4);
                ins.bind(9, QStringLiteral("Inviato"));
                ins.bind(10, QStringLiteral("ORD%1").arg(i));
                ins.bind(11, 0);
                ins.step();
                ins.reset();
            }
            c.exec("COMMIT");
        }
        jet::Connection c = jet::Connection::create(rubrica);
        c.exec(readSchema("rubrica.sql"));
        c.exec("BEGIN");
        jet::Statement ins(c, "INSERT INTO DESTINATARI (COGNOMENOME, SOCIETA, CELLULARE, CATEGORIA, ID_CAT, "
                              "SOSPESO, BAMBINI) VALUES (?,?,?,?,?,?,?)");
        for (int i = 0; i < kContacts; ++i) {
            ins.bind(1, QStringLiteral("Cognome%1 Nome").arg((i * 7919) % kContacts));
            ins.bind(2, QStringLiteral("Società %1").arg(i % 300));
            ins.bind(3, QStringLiteral("+39347%1").arg(i, 7, 10, QChar('0')));
            ins.bind(4, QStringLiteral(" Categoria %1").arg(i % 12));
            ins.bind(5, i % 12);
            ins.bind(6, i % 20 == 0);
            ins.bind(7, i % 3 == 0);
            ins.step();
            ins.reset();
        }
        c.exec("COMMIT");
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

// The bare query: open, prepare, step every row and read every column.
int bareFetch(const QString& path, const char* sql, bool readColumns) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (readColumns)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        ++rows;
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return rows;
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

// "ratio" compares with the bare query of the whole folder (what Refresh must
// answer for: the count and every row); "ratio_screen" with a bare query cut
// to the first screen by LIMIT, which no data control can be, since it has to
// know the rows it does not show.
void runPair(benchmark::State& state, const QString& path, const char* sql) {
    const QByteArray limited = QByteArray(sql) + " LIMIT " + QByteArray::number(kScreenRows);
    double jetTime = 0, bareTime = 0, screenTime = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        const int n = showThroughDataControl(path, sql);
        auto t1 = Clock::now();
        const int m = bareFetch(path, sql, true);
        auto t2 = Clock::now();
        bareFetch(path, limited.constData(), true);
        auto t3 = Clock::now();
        if (n != m)
            state.SkipWithError("the two fetches disagree");
        jetTime += seconds(t1 - t0);
        bareTime += seconds(t2 - t1);
        screenTime += seconds(t3 - t2);
        state.SetIterationTime(seconds(t1 - t0));
    }
    state.counters["ratio"] = jetTime / bareTime;
    state.counters["ratio_screen"] = jetTime / screenTime;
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
// as a Jet pattern) against SQLite's own LIKE over the same rows.
void BM_SearchAddressBook(benchmark::State& state) {
    const QString path = files().rubrica;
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
        const int m = bareFetch(path,
                                "SELECT * FROM DESTINATARI WHERE COGNOMENOME LIKE '%cognome12%' "
                                "ORDER BY CATEGORIA ASC,COGNOMENOME ASC",
                                true);
        auto t2 = Clock::now();
        if (m != model.rowCount())
            state.SkipWithError("the two searches disagree");
        jetTime += seconds(t1 - t0);
        bareTime += seconds(t2 - t1);
        state.SetIterationTime(seconds(t1 - t0));
    }
    state.counters["ratio"] = jetTime / bareTime;
    state.counters["bare_ms"] = 1000 * bareTime / double(state.iterations());
}
BENCHMARK(BM_SearchAddressBook)->UseManualTime()->Unit(benchmark::kMillisecond);

// The folder counts: each folder bound, refreshed, moved to its last row and
// counted, against the bare query stepping the same rows.
void BM_CountFolders(benchmark::State& state) {
    const QString path = files().dbsms;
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
        for (const char* q : sql)
            bare += bareFetch(path, q, false);
        auto t2 = Clock::now();
        if (total != kMessages || bare != kMessages)
            state.SkipWithError("wrong count");
        jetTime += seconds(t1 - t0);
        bareTime += seconds(t2 - t1);
        state.SetIterationTime(seconds(t1 - t0));
    }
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
