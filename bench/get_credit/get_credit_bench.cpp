// Usage: bench_get_credit [count] [rounds]  (defaults 1000 and 7)
// Times count GetCredit calls of the control against the simulator over
// HTTPS and the same count of exchanges made by a bare libcurl loop with one
// reused handle, over several rounds, and prints each side's median and the
// ratio's min/median/max (target: at most 1.1). Within a round the sides
// take turns in blocks of 100 calls, so that a busy machine slows both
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

    // One call of each side; false when it failed.
    auto controlCall = [&] {
        try {
            getCredit();
            return true;
        } catch (const automation::AutomationError& e) {
            std::fprintf(stderr, "GetCredit failed: %s\n", qPrintable(e.description()));
            return false;
        }
    };
    auto bareCall = [&] {
        if (bare.post(body) && bare.reply().compare(16, 2, "01") == 0)
            return true;
        std::fprintf(stderr, "bare exchange failed: %s\n", bare.error());
        return false;
    };
    // Where the control's share goes: the HTTP client alone, and reading the settings.
    auto clientCall = [&] {
        net::HttpClient client;
        client.setSecureProtocols(63);
        client.setUrl(sim.scriptUrl(true));
        client.setTimeout(20000);
        QString page;
        return client.exchange(request, page);
    };
    auto configCall = [] {
        orvanta::OrvantaConfig::load();
        return true;
    };
    // The first calls after a side's turn began wake its connection and are
    // left out of the clock, so that taking turns costs no side anything.
    constexpr int kBlock = 100;
    constexpr int kWarmUp = 3;
    QElapsedTimer clock;
    auto block = [&](auto& call, int n, std::int64_t& ns) {
        for (int i = 0; i < kWarmUp; ++i)
            if (!call())
                return false;
        clock.start();
        for (int i = 0; i < n; ++i)
            if (!call())
                return false;
        ns += clock.nsecsElapsed();
        return true;
    };
    std::vector<std::int64_t> controlTimes, bareTimes, clientTimes, configTimes;
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) {
        std::int64_t controlNs = 0, bareNs = 0, clientNs = 0, configNs = 0;
        for (int done = 0; done < count; done += kBlock) {
            const int n = std::min(kBlock, count - done);
            if (!block(controlCall, n, controlNs) || !block(bareCall, n, bareNs) ||
                !block(clientCall, n, clientNs) || !block(configCall, n, configNs))
                return 1;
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
