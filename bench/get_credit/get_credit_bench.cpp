// Usage: bench_get_credit [count] [rounds]  (defaults 1000 and 7)
// Times count GetCredit calls of the control against the simulator over
// HTTPS and the same count of exchanges made by a bare libcurl loop with one
// reused handle, over several rounds, and prints each side's median and the
// ratio's min/median/max (target: at most 1.1). Within a round the sides
// take turns in blocks of a few calls, so that a busy machine slows both
// alike.

#include "bench/support/bare_exchange.h"
#include "gateway_control/orvanta_activex.h"
#include "gateway_control/orvanta_config.h"
#include "platform/automation/automation_error.h"
#include "platform/net/http_client.h"
#include "tests/support/gateway_sim_process.h"
#include "tests/support/temp_dir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    GatewaySimProcess sim({QStringLiteral("--user"), kUser, QStringLiteral("--password"), kPassword,
                           QStringLiteral("--credit"), QStringLiteral("1000000"), QStringLiteral("--serial"),
                           kSerial});
    if (!sim.ready()) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    test_support::TempDir dir;
    const QString config = dir.file(QStringLiteral("Orvanta.ini"));
    {
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(("[Gateway]\nHost=" + sim.host(true) + "\nSerial=" + kSerial + "\nCAFile=" + sim.certPath() +
                 "\n")
                    .toUtf8());
    }
    qputenv("ORVANTA_CONFIG", config.toLocal8Bit());

    auto control = orvanta::OrvantaActiveX::create();
    auto put = [&](const char* name, const automation::Variant& v) {
        control->invoke(QString::fromLatin1(name), automation::InvokeKind::PropertyPut, {v});
    };
    put("UserName", automation::Variant::string(kUser));
    put("Password", automation::Variant::string(kPassword));
    auto getCredit = [&] {
        return control->invoke(QStringLiteral("GetCredit"), automation::InvokeKind::Method).toDouble();
    };
    // The first call runs the browser test and opens the connection.
    try {
        if (getCredit() <= 0) {
            std::fprintf(stderr, "unexpected credit\n");
            return 1;
        }
    } catch (const automation::AutomationError& e) {
        std::fprintf(stderr, "GetCredit failed: %s\n", qPrintable(e.description()));
        return 1;
    }
    const QString request =
        control->invoke(QStringLiteral("LastRequest"), automation::InvokeKind::PropertyGet).toString();

    const std::string body = request.toStdString();
    bench::BareExchange bare(sim.scriptUrl(true).toStdString(), sim.certPath().toStdString());
    bare.post(body); // the bare loop opens its connection outside the clock too

    constexpr int kBlock = 50;
    std::vector<std::int64_t> controlTimes, bareTimes, clientTimes, configTimes;
    std::vector<double> ratios;
    QElapsedTimer clock;
    for (int r = 0; r < rounds; ++r) {
        std::int64_t controlNs = 0, bareNs = 0, clientNs = 0, configNs = 0;
        for (int done = 0; done < count; done += kBlock) {
            const int n = std::min(kBlock, count - done);
            clock.start();
            try {
                for (int i = 0; i < n; ++i)
                    getCredit();
            } catch (const automation::AutomationError& e) {
                std::fprintf(stderr, "GetCredit failed: %s\n", qPrintable(e.description()));
                return 1;
            }
            controlNs += clock.nsecsElapsed();

            clock.start();
            for (int i = 0; i < n; ++i) {
                if (!bare.post(body) || bare.reply().compare(16, 2, "01") != 0) {
                    std::fprintf(stderr, "bare exchange failed: %s\n", bare.error());
                    return 1;
                }
            }
            bareNs += clock.nsecsElapsed();

            // Where the control's share goes: the HTTP client alone, and reading the settings.
            clock.start();
            for (int i = 0; i < n; ++i) {
                net::HttpClient client;
                client.setSecureProtocols(63);
                client.setUrl(sim.scriptUrl(true));
                client.setTimeout(20000);
                QString page;
                if (!client.exchange(request, page))
                    return 1;
            }
            clientNs += clock.nsecsElapsed();
            clock.start();
            for (int i = 0; i < n; ++i)
                orvanta::OrvantaConfig::load();
            configNs += clock.nsecsElapsed();
        }
        controlTimes.push_back(controlNs);
        bareTimes.push_back(bareNs);
        clientTimes.push_back(clientNs);
        configTimes.push_back(configNs);
        ratios.push_back(static_cast<double>(controlNs) / static_cast<double>(bareNs));
    }

    std::sort(ratios.begin(), ratios.end());
    std::printf("%d GetCredit calls over HTTPS: control %.1f ms, bare libcurl loop %.1f ms (medians of %d "
                "rounds)\n",
                count, bench::medianMs(controlTimes), bench::medianMs(bareTimes), rounds);
    std::printf("  ratio min %.3f / median %.3f / max %.3f (target <= 1.10)\n", ratios.front(),
                ratios[ratios.size() / 2], ratios.back());
    std::printf("  of which: the HTTP client alone %.1f ms, reading the settings once per call %.1f ms\n",
                bench::medianMs(clientTimes), bench::medianMs(configTimes));
    return 0;
}
