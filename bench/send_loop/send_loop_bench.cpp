// Usage: bench_send_loop [count] [rounds]  (defaults 1000 and 3)
// Times the send button of the main window, shown on the offscreen platform,
// over an outbox of count messages sent through the control to the simulator
// over HTTPS, against the very requests the loop made (each send and the
// credit query after it), replayed by a bare libcurl loop over one reused
// handle; over several rounds, and prints the median of each and their ratio
// (target: at most 1.5).
//
// A third loop shows what the disk alone costs: the same bare replay, doing
// beside it only what the rule "no message goes twice" asks of any client,
// one commit on the disk between a send's reply and the next send (the
// outcome of the one and the mark of the next), flushed on a helper thread
// while the credit is asked for. Its ratio to the bare replay is the least
// any send loop that keeps the rule can reach on this machine's disk.

#include "bench/support/bare_exchange.h"
#include "common/module1.h"
#include "desktop/desktop.h"
#include "desktop/desktop_window.h"
#include "gateway_control/orvanta_activex.h"
#include "platform/jet/sqlite_handle.h"
#include "tests/support/gateway_sim_process.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using test_support::GatewaySimProcess;

namespace {

const QString kUser = QStringLiteral("bench");
const QString kPassword = QStringLiteral("bench-password");
const QString kSerial = QStringLiteral("BENCH0123456789ABCDE");

QString readSchema(const char* name) {
    QFile f(QStringLiteral(JET_SCHEMA_DIR "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void fillOutbox(const QString& path, int count) {
    jet::Connection c = jet::Connection::open(path);
    c.exec(QStringLiteral("DELETE FROM MESSAGGI"));
    c.exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < count; ++i)
        c.exec(
            QStringLiteral("INSERT INTO MESSAGGI (DATA, DESTINATARIO, CELLULARE, TESTO, MITTENTE, TIPO, "
                           "TIPOINVIO) VALUES ('2024-03-05 10:00:00', 'Rossi', '+39333%1', 'Messaggio %1', "
                           "'Studio', 1, 0)")
                .arg(1000000 + i));
    c.exec(QStringLiteral("COMMIT"));
}

// The outbox rows' commits of the rule, on the program's own file and with
// its journal settings, each flushed on a helper thread.
class DiskRule {
public:
    explicit DiskRule(const QString& path) {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_,
                           "UPDATE MESSAGGI SET TIPO=2, DATAINVIO='2024-03-05 10:00:01', "
                           "IDINVIO='ORDER', ERRINVIO=0 WHERE rowid=?",
                           -1, &settle_, nullptr);
        sqlite3_prepare_v2(db_, "UPDATE MESSAGGI SET ERRINVIO=13 WHERE rowid=?", -1, &mark_, nullptr);
        worker_ = std::thread([this] { work(); });
    }
    ~DiskRule() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        worker_.join();
        sqlite3_finalize(settle_);
        sqlite3_finalize(mark_);
        sqlite3_close_v2(db_);
    }

    // The outbox in the loop's order; the first row marked, on the disk.
    void start() {
        rows_.clear();
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db_, "SELECT rowid FROM MESSAGGI WHERE TIPO=1 ORDER BY rowid", -1, &q, nullptr);
        while (sqlite3_step(q) == SQLITE_ROW)
            rows_.push_back(sqlite3_column_int64(q, 0));
        sqlite3_finalize(q);
        next_ = 0;
        commit(-1, 0);
    }
    // Before a send leaves: its mark is on the disk.
    void beforeSend() {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [this] { return !pending_; });
    }
    // After a send's reply: its outcome and the next row's mark go to the
    // disk behind the caller's back.
    void afterSend() {
        {
            std::lock_guard<std::mutex> lock(m_);
            pending_ = true;
            job_ = next_;
        }
        ++next_;
        cv_.notify_all();
    }

private:
    void commit(long long settled, long long marked) {
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        if (settled >= 0 && settled < static_cast<long long>(rows_.size()))
            run(settle_, rows_[settled]);
        if (marked < static_cast<long long>(rows_.size()))
            run(mark_, rows_[marked]);
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }
    static void run(sqlite3_stmt* s, sqlite3_int64 row) {
        sqlite3_bind_int64(s, 1, row);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    void work() {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            cv_.wait(lock, [this] { return stop_ || job_ >= 0; });
            if (stop_)
                return;
            const long long job = job_;
            job_ = -1;
            lock.unlock();
            commit(job, job + 1);
            lock.lock();
            pending_ = false;
            cv_.notify_all();
        }
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* settle_ = nullptr;
    sqlite3_stmt* mark_ = nullptr;
    std::vector<sqlite3_int64> rows_;
    long long next_ = 0;
    std::mutex m_;
    std::condition_variable cv_;
    long long job_ = -1;
    bool pending_ = false;
    bool stop_ = false;
    std::thread worker_;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    GatewaySimProcess sim({QStringLiteral("--user"), kUser, QStringLiteral("--password"), kPassword,
                           QStringLiteral("--credit"), QStringLiteral("100000000"), QStringLiteral("--flags"),
                           QStringLiteral("NNN"), QStringLiteral("--serial"), kSerial});
    if (!sim.ready()) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    test_support::TempDir dir;
    {
        QFile f(dir.file(QStringLiteral("Orvanta.ini")));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(("[Gateway]\nHost=" + sim.host(true) + "\nSerial=" + kSerial + "\nCAFile=" + sim.certPath() +
                 "\n")
                    .toUtf8());
    }
    qputenv("ORVANTA_CONFIG", dir.file(QStringLiteral("Orvanta.ini")).toLocal8Bit());
    qunsetenv("PELMAR_CONFIG");
    {
        QSettings ini(dir.file(QStringLiteral("Pelmar.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Gateway/ApplicationCode"), QStringLiteral("ABCDE12345"));
    }
    const QString dbsms = dir.file(QStringLiteral("DBSMS.MDB"));
    jet::Connection::create(dbsms).exec(readSchema("dbsms.sql"));
    jet::Connection::create(dir.file(QStringLiteral("RUBRICA.MDB"))).exec(readSchema("rubrica.sql"));

    common::resetModule1();
    common::initSharedState(dir.path());
    common::module1().ACC_LOGIN = kUser;
    common::module1().ACC_PASSWORD = kPassword;
    desktop::DesktopWindow w(dir.path());
    desktop::Desktop& d = w.logic();
    d.controlFactory = [] { return orvanta::OrvantaActiveX::create(); };
    if (!w.load()) {
        std::fprintf(stderr, "the main window did not load\n");
        return 1;
    }
    w.show();
    // One message first: the gateway window is loaded and the browser test
    // and the connection are done outside the clock.
    fillOutbox(dbsms, 1);
    d.calcola(0);
    w.MyButton2_Click();

    bench::BareExchange bare(sim.scriptUrl(true).toStdString(), sim.certPath().toStdString());

    DiskRule rule(dbsms);
    std::vector<std::int64_t> loopTimes, bareTimes, ruleTimes;
    QElapsedTimer clock;
    for (int r = 0; r < rounds; ++r) {
        fillOutbox(dbsms, count);
        d.calcola(0);
        sim.reset(); // the request log only
        clock.start();
        w.MyButton2_Click();
        loopTimes.push_back(clock.nsecsElapsed());
        std::vector<std::string> bodies;
        for (const QString& b : sim.requestBodies())
            bodies.push_back(b.toStdString());
        int sends = 0;
        for (const std::string& b : bodies)
            sends += b.rfind("CMD=14&", 0) == 0;
        if (sends != count) {
            std::fprintf(stderr, "the loop sent %d of %d messages\n", sends, count);
            return 1;
        }
        bare.post(bodies.front()); // the bare loop opens its connection outside the clock too
        clock.start();
        for (const std::string& b : bodies) {
            if (!bare.post(b) || bare.reply().find("<html") == std::string::npos) {
                std::fprintf(stderr, "bare exchange failed: %s\n", bare.error());
                return 1;
            }
        }
        bareTimes.push_back(clock.nsecsElapsed());

        fillOutbox(dbsms, count);
        rule.start();
        clock.start();
        for (const std::string& b : bodies) {
            const bool send = b.rfind("CMD=14&", 0) == 0;
            if (send)
                rule.beforeSend();
            if (!bare.post(b)) {
                std::fprintf(stderr, "bare exchange failed: %s\n", bare.error());
                return 1;
            }
            if (send)
                rule.afterSend();
        }
        rule.beforeSend();
        ruleTimes.push_back(clock.nsecsElapsed());
        if (r == 0)
            std::printf("the loop made %zu requests for %d messages\n", bodies.size(), count);
    }

    const double l = bench::medianMs(loopTimes);
    const double b = bench::medianMs(bareTimes);
    const double floor = bench::medianMs(ruleTimes);
    std::printf("%d outbox messages over HTTPS: send loop %.1f ms, bare libcurl loop of the same requests "
                "%.1f ms, ratio %.2f (median of %d rounds; target <= 1.50)\n",
                count, l, b, b > 0 ? l / b : 0.0, rounds);
    std::printf("the bare loop with one commit on the disk before each send: %.1f ms, ratio %.2f to the bare "
                "loop; the send loop is %.2f of it\n",
                floor, b > 0 ? floor / b : 0.0, floor > 0 ? l / floor : 0.0);
    return 0;
}
