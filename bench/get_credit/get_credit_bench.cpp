// Usage: bench_get_credit [count] [rounds]  (defaults 1000 and 7)
// Times count GetCredit calls of the control against the simulator over
// HTTPS and the same count of exchanges made by a bare libcurl loop with one
// reused handle, over several rounds, and prints the median of each and
// their ratio (target: at most 1.3).

#include "gateway_control/orvanta_activex.h"
#include "gateway_control/orvanta_config.h"
#include "platform/automation/automation_error.h"
#include "platform/net/http_client.h"
#include "tests/support/gateway_sim_process.h"
#include "tests/support/temp_dir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <curl/curl.h>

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

size_t collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

qint64 median(std::vector<qint64> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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

    const std::string url = sim.scriptUrl(true).toStdString();
    const std::string ca = sim.certPath().toStdString();
    const std::string body = request.toStdString();
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    std::string reply;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_perform(curl); // the bare loop opens its connection outside the clock too

    std::vector<qint64> controlTimes, bareTimes, clientTimes, configTimes;
    QElapsedTimer clock;
    for (int r = 0; r < rounds; ++r) {
        clock.start();
        try {
            for (int i = 0; i < count; ++i)
                getCredit();
        } catch (const automation::AutomationError& e) {
            std::fprintf(stderr, "GetCredit failed: %s\n", qPrintable(e.description()));
            return 1;
        }
        controlTimes.push_back(clock.nsecsElapsed());

        clock.start();
        for (int i = 0; i < count; ++i) {
            reply.clear();
            const CURLcode result = curl_easy_perform(curl);
            if (result != CURLE_OK || reply.compare(16, 2, "01") != 0) {
                std::fprintf(stderr, "bare exchange %d failed: %s\n", i, curl_easy_strerror(result));
                return 1;
            }
        }
        bareTimes.push_back(clock.nsecsElapsed());

        // Where the control's share goes: the HTTP client alone, and reading the settings.
        clock.start();
        for (int i = 0; i < count; ++i) {
            net::HttpClient client;
            client.setSecureProtocols(63);
            client.setUrl(sim.scriptUrl(true));
            client.setTimeout(20000);
            QString page;
            if (!client.exchange(request, page))
                return 1;
        }
        clientTimes.push_back(clock.nsecsElapsed());
        clock.start();
        for (int i = 0; i < count; ++i)
            orvanta::OrvantaConfig::load();
        configTimes.push_back(clock.nsecsElapsed());
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    const double c = static_cast<double>(median(controlTimes)) / 1e6;
    const double b = static_cast<double>(median(bareTimes)) / 1e6;
    std::printf("%d GetCredit calls over HTTPS: control %.1f ms, bare libcurl loop %.1f ms, ratio %.2f "
                "(median of %d rounds; target <= 1.30)\n",
                count, c, b, b > 0 ? c / b : 0.0, rounds);
    std::printf("  of which: the HTTP client alone %.1f ms, reading the settings once per call %.1f ms\n",
                static_cast<double>(median(clientTimes)) / 1e6,
                static_cast<double>(median(configTimes)) / 1e6);
    return 0;
}
