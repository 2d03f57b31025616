// Usage: bench_send_queue [rounds]  (default 5)
// Queues 300, 1,000 and 3,000 messages in send groups of ten numbers and
// sends each queue to the simulator over HTTPS in one request. Prints, as
// medians over the rounds, the time of the exchange itself and the time the
// control spends building the request and applying the reply, their ratio,
// and that time per message (flat when it grows linearly with the queue).
// Target: a ratio below 1.

#include "gateway_control/frm_web_browser.h"
#include "gateway_control/orvanta_activex.h"
#include "gateway_control/quor_send_messages.h"
#include "gateway_control/start.h"
#include "platform/automation/automation_error.h"
#include "tests/support/gateway_sim_process.h"
#include "tests/support/temp_dir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using automation::Variant;

namespace {

constexpr int kGroupSize = 10;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Fills the queue with count messages: groups of ten numbers sharing a text.
void fill(orvanta::QuorSendMessages& q, int count) {
    for (int first = 0; first < count; first += kGroupSize) {
        QList<Variant> phones;
        for (int i = first; i < std::min(count, first + kGroupSize); ++i)
            phones.append(Variant::string(QStringLiteral("+39333%1").arg(i, 7, 10, QLatin1Char('0'))));
        q.AddGroupMessage(phones,
                          QStringLiteral("Avviso numero %1: la riunione e' spostata alle 10.").arg(first),
                          QStringLiteral("Studio"), automation::zeroDate());
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Loopback only: a proxy from the environment would stand between us and the simulator.
    for (const char* name :
         {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString serial = QStringLiteral("SERIALE0123456789ABC");
    test_support::GatewaySimProcess sim(
        {QStringLiteral("--user"), QStringLiteral("u"), QStringLiteral("--password"), QStringLiteral("p"),
         QStringLiteral("--credit"), QStringLiteral("100000000"), QStringLiteral("--serial"), serial});
    if (!sim.ready()) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    test_support::TempDir dir;
    QFile ini(dir.file(QStringLiteral("Orvanta.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write(
        ("[Gateway]\nHost=" + sim.host(true) + "\nSerial=" + serial + "\nCAFile=" + sim.certPath() + "\n")
            .toUtf8());
    ini.close();
    qputenv("ORVANTA_CONFIG", ini.fileName().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());

    auto control = orvanta::OrvantaActiveX::create();
    auto put = [&](const char* name, const Variant& v) {
        control->invoke(QString::fromLatin1(name), automation::InvokeKind::PropertyPut, {v});
    };
    put("AutomaticProxy", Variant::boolean(false));
    put("UserName", Variant::string(QStringLiteral("u")));
    put("Password", Variant::string(QStringLiteral("p")));
    auto q = orvanta::Start::state().messagesToSend;

    // The exchange is timed on its own; the rest of SendMessage is the control's work.
    qint64 exchangeNs = 0;
    orvanta::QuorSendMessages::setDefaultTransport([&](const QString& request) {
        QElapsedTimer t;
        t.start();
        const QString reply = orvanta::Start::state().webBrowser->getUrl(request);
        exchangeNs += t.nsecsElapsed();
        return reply;
    });

    std::printf("%8s %12s %12s %12s %8s %14s\n", "messages", "queue ms", "exchange ms", "own ms", "ratio",
                "own us/message");
    for (int count : {300, 1000, 3000}) {
        std::vector<double> queueMs, exchangeMs, ownMs;
        for (int r = 0; r < rounds; ++r) {
            q->Clear();
            QElapsedTimer t;
            t.start();
            fill(*q, count);
            queueMs.push_back(t.nsecsElapsed() / 1e6);
            exchangeNs = 0;
            t.restart();
            try {
                if (!q->SendMessage(orvanta::QuorSendMessages::defaultTransport())) {
                    std::fprintf(stderr, "nothing was sent\n");
                    return 1;
                }
            } catch (const automation::AutomationError& e) {
                std::fprintf(stderr, "send failed: %s (cause %d, page \"%s\")\n", e.what(),
                             orvanta::Start::state().webBrowser->m_iErrTestConnection,
                             qPrintable(orvanta::Start::state().lastRespose.left(200)));
                return 1;
            }
            const double totalMs = t.nsecsElapsed() / 1e6;
            if (q->CountMessageForward() != count) {
                std::fprintf(stderr, "only %d of %d messages forwarded\n", q->CountMessageForward(), count);
                return 1;
            }
            exchangeMs.push_back(exchangeNs / 1e6);
            ownMs.push_back(totalMs - exchangeNs / 1e6);
        }
        const double own = median(ownMs), exchange = median(exchangeMs);
        std::printf("%8d %12.2f %12.2f %12.2f %8.3f %14.3f\n", count, median(queueMs), exchange, own,
                    own / exchange, own * 1000.0 / count);
    }
    orvanta::QuorSendMessages::setDefaultTransport(nullptr);
    return 0;
}
