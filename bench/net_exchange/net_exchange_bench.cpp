// Usage: bench_net_exchange [count]  (default 1000)
// Prints the time of count HTTPS exchanges with the simulator through
// HttpClient (one reused handle per thread) and through a fresh libcurl
// handle per exchange, and their ratio.

#include "platform/net/http_client.h"
#include "tests/support/gateway_sim_process.h"

#include <QElapsedTimer>

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using test_support::GatewaySimProcess;

namespace {

// libcurl takes a returned count other than the size it passed as a write error and aborts the
// transfer, so the whole block is reported as consumed. Without a callback the replies would go to
// stdout, among the printed figures.
size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

// The user and password digested here must stay the same as the --user and --password values main
// gives the simulator.
QString creditRequest() {
    return QStringLiteral("CMD=2&UID=") +
           GatewaySimProcess::encode(GatewaySimProcess::digest(QStringLiteral("u"))) +
           QStringLiteral("&PWD=") +
           GatewaySimProcess::encode(GatewaySimProcess::digest(QStringLiteral("p"))) +
           QStringLiteral("&SERIAL=") + GatewaySimProcess::encode(QStringLiteral("S"));
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    GatewaySimProcess sim({QStringLiteral("--user"), QStringLiteral("u"), QStringLiteral("--password"),
                           QStringLiteral("p"), QStringLiteral("--credit"), QStringLiteral("1000000")});
    if (!sim.ready()) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    const QString request = creditRequest();

    QElapsedTimer clock;
    clock.start();
    // The client is built and configured anew on each pass, so that cost is inside the clock, as
    // is opening the first connection; only the handle beneath it carries over.
    for (int i = 0; i < count; ++i) {
        net::HttpClient client;
        client.setSecureProtocols(63);
        client.setCaFile(sim.certPath());
        client.setUrl(sim.scriptUrl(true));
        client.setTimeout(20000);
        QString reply;
        if (!client.exchange(request, reply) || client.statusText() != QLatin1String("OK")) {
            std::fprintf(stderr, "exchange %d failed: %s\n", i, qPrintable(client.errorText()));
            return 1;
        }
    }
    const qint64 reused = clock.elapsed();

    // Converted before the clock restarts, and kept alive through the loop because
    // CURLOPT_POSTFIELDS stores only the pointer to the body.
    const std::string url = sim.scriptUrl(true).toStdString();
    const std::string ca = sim.certPath().toStdString();
    const std::string body = request.toStdString();
    clock.restart();
    for (int i = 0; i < count; ++i) {
        // A new easy handle starts with an empty connection cache, so each pass pays for its own
        // TCP connection and TLS handshake.
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        const CURLcode result = curl_easy_perform(curl);
        // Freed before the result is tested, so the failure path leaks no handle; closing the
        // connection also counts towards the time.
        curl_easy_cleanup(curl);
        if (result != CURLE_OK) {
            std::fprintf(stderr, "fresh exchange %d failed: %s\n", i, curl_easy_strerror(result));
            return 1;
        }
    }
    const qint64 fresh = clock.elapsed();

    // Below 1 means reuse is faster: 300 ms against 1200 ms prints 0.25. Times are whole
    // milliseconds, so a very short run can give 0 for the fresh side, and the ratio is then
    // printed as 0.00 instead of dividing by zero.
    std::printf("%d HTTPS exchanges: reused handle %lld ms, fresh handle %lld ms, ratio %.2f\n", count,
                static_cast<long long>(reused), static_cast<long long>(fresh),
                fresh > 0 ? static_cast<double>(reused) / static_cast<double>(fresh) : 0.0);
    return 0;
}
