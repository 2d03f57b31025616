// Usage: bench_send_loop [count] [rounds]  (defaults 1000 and 3)
// Times the send button of the main window, shown on the offscreen platform,
// over an outbox of count messages sent through the control to the simulator
// over HTTPS, against the very requests the loop made (each send and the
// credit query after it), replayed by a bare libcurl loop over one reused
// handle; over several rounds, and prints the median of each and their ratio
// (target: at most 1.5).

#include "bench/support/bare_exchange.h"
#include "desktop/common/module1.h"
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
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

    desktop::resetModule1();
    desktop::initSharedState(dir.path());
    desktop::module1().ACC_LOGIN = kUser;
    desktop::module1().ACC_PASSWORD = kPassword;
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

    std::vector<std::int64_t> loopTimes, bareTimes;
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
        if (r == 0)
            std::printf("the loop made %zu requests for %d messages\n", bodies.size(), count);
    }

    const double l = bench::medianMs(loopTimes);
    const double b = bench::medianMs(bareTimes);
    std::printf("%d outbox messages over HTTPS: send loop %.1f ms, bare libcurl loop of the same requests "
                "%.1f ms, ratio %.2f (median of %d rounds; target <= 1.50)\n",
                count, l, b, b > 0 ? l / b : 0.0, rounds);
    return 0;
}
