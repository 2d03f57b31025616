// Usage: bench_send_queue [rounds]  (default 5)
// Queues 300, 1,000 and 3,000 messages in three shapes (send groups of ten
// numbers sharing a text; one message a group, each its own text; one group
// of one text for every number, each added alone) and sends each queue to the
// simulator over HTTPS in one request. Prints min / median / max over the
// rounds of the queueing time a message, of the time the control spends
// building the request and applying the reply (its own work) against the
// exchange itself, and of that own work a message.
// Targets: own work below the exchange (a ratio below 1); queueing and own
// work a message flat from 300 to 3,000 messages.

#include "bench/support/spread.h"
#include "gateway_control/frm_web_browser.h"
#include "gateway_control/orvanta_activex.h"
#include "gateway_control/quor_send_messages.h"
#include "gateway_control/start.h"
#include "platform/automation/automation_error.h"
#include "platform/automation/variant.h"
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

enum class Shape { GroupsOfTen, OneAGroup, OneGroup };

QString phone(int i) {
    return QStringLiteral("+39333%1").arg(i, 7, 10, QLatin1Char('0'));
}

const QDateTime kNow = automation::zeroDate();

// Fills the queue with count messages of the given shape.
void fill(orvanta::QuorSendMessages& q, int count, Shape shape) {
    const QString sender = QStringLiteral("Studio");
    if (shape != Shape::GroupsOfTen) {
        for (int i = 0; i < count; ++i)
            q.AddMessage(phone(i),
                         shape == Shape::OneGroup
                             ? QStringLiteral("La riunione e' spostata alle 10.")
                             : QStringLiteral("Avviso numero %1: la riunione e' spostata alle 10.").arg(i),
                         sender, kNow);
        return;
    }
    for (int first = 0; first < count; first += kGroupSize) {
        QList<Variant> phones;
        for (int i = first; i < std::min(count, first + kGroupSize); ++i)
            phones.append(Variant::string(phone(i)));
        q.AddGroupMessage(phones,
                          QStringLiteral("Avviso numero %1: la riunione e' spostata alle 10.").arg(first),
                          sender, kNow);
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

    const std::pair<Shape, const char*> shapes[] = {{Shape::GroupsOfTen, "groups of ten numbers"},
                                                    {Shape::OneAGroup, "one message a group"},
                                                    {Shape::OneGroup, "one group of one text"}};
    for (const auto& [shape, name] : shapes) {
        for (int count : {300, 1000, 3000}) {
            std::vector<double> queueUs, ratio, ownUs;
            for (int r = 0; r < rounds; ++r) {
                q->Clear();
                QElapsedTimer t;
                t.start();
                fill(*q, count, shape);
                queueUs.push_back(t.nsecsElapsed() / 1e3 / count);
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
                                 qPrintable(orvanta::Start::state().lastRespose.text().left(200)));
                    return 1;
                }
                const double ownNs = double(t.nsecsElapsed() - exchangeNs);
                if (q->CountMessageForward() != count) {
                    std::fprintf(stderr, "only %d of %d messages forwarded\n", q->CountMessageForward(),
                                 count);
                    return 1;
                }
                ratio.push_back(ownNs / double(exchangeNs));
                ownUs.push_back(ownNs / 1e3 / count);
            }
            std::printf("%s, %d messages (min / median / max of %d rounds)\n", name, count, rounds);
            bench::printSpread("queueing a message", queueUs, "us");
            bench::printSpread("own work / exchange", ratio, "");
            bench::printSpread("own work a message", ownUs, "us");
        }
    }
    orvanta::QuorSendMessages::setDefaultTransport(nullptr);
    return 0;
}
