// Usage: bench_reply_memory [rounds]  (default 3)
// The peak resident memory of a process that makes one gateway request, over
// HTTPS against the simulator, whose valid reply page is 100 MB and 400 MB
// (MiB), beside the same process with a reply of 1 KiB (what loading the
// libraries and one exchange cost anyway). Two kinds of request:
//  - the transport alone (frmWebBrowser::getUrl), with a page of filler;
//  - a whole delivery-report query as a host makes it (GetStatusNotify of
//    the report list, through the dispatch interface) whose reply is a valid
//    report page: three orders, one of them limited to two numbers, each
//    line's numbers cycling through 1000 recipients, so that the reply is
//    large and the reports kept few. The child checks the reports it got.
// Each request runs in a process of its own, so that its peak is its alone.
// Prints min / median / max over the rounds. Target: a peak below twice the
// reply plus 64 MB.

#include "bench/support/spread.h"
#include "gateway_control/frm_web_browser.h"
#include "gateway_control/orvanta_activex.h"
#include "gateway_control/quor_notified_messages.h"
#include "gateway_control/start.h"
#include "platform/automation/automation_error.h"
#include "tests/support/gateway_sim_process.h"
#include "tests/support/temp_dir.h"

#include <QCoreApplication>
#include <QFile>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr qint64 kMiB = 1024 * 1024;
// The reply page's frame around the body: 16 characters before, 20 after.
constexpr qint64 kFrame = 36;

// The numbers of each line of a report page cycle through this many.
constexpr int kRecipients = 1000;

std::shared_ptr<orvanta::OrvantaActiveX> newControl() {
    auto control = orvanta::OrvantaActiveX::create();
    control->invoke(QStringLiteral("AutomaticProxy"), automation::InvokeKind::PropertyPut,
                    {automation::Variant::boolean(false)});
    return control;
}

// The child of the transport: one request, its reply checked for its size.
int request(qint64 size) {
    auto control = newControl();
    try {
        const QString body = orvanta::Start::state().webBrowser->getUrl(QStringLiteral("CMD=2&UID=bench"));
        if (body.size() != size - kFrame || !body.startsWith(QLatin1String("01 "))) {
            std::fprintf(stderr, "a body of %lld characters, not %lld\n", static_cast<long long>(body.size()),
                         static_cast<long long>(size - kFrame));
            return 2;
        }
    } catch (const automation::AutomationError& e) {
        std::fprintf(stderr, "the request failed: %s\n", qPrintable(e.description()));
        return 2;
    }
    return 0;
}

// The child of the whole query: three orders asked about, the reports
// checked against the page the simulator makes.
int statusQuery(qint64 size) {
    auto control = newControl();
    try {
        auto list = orvanta::Start::state().messagesToNotify;
        list->AddMessage(QStringLiteral("A"));
        list->AddMessage(QStringLiteral("B"), QStringLiteral("+393330000001"));
        list->AddMessage(QStringLiteral("B"), QStringLiteral("+393330000002"));
        list->AddMessage(QStringLiteral("C"));
        if (!list->invoke(QStringLiteral("GetStatusNotify"), automation::InvokeKind::Method).toBool()) {
            std::fprintf(stderr, "GetStatusNotify returned false\n");
            return 2;
        }
        const auto a = list->order(QStringLiteral("A")), b = list->order(QStringLiteral("B")),
                   c = list->order(QStringLiteral("C"));
        // A small page has fewer items a line than there are recipients.
        const int each = size < kMiB ? a->reports().size() : kRecipients;
        const bool right =
            each > 0 && a->reports().size() == each && c->reports().size() == each &&
            b->reports().size() == 2 &&
            b->report(QStringLiteral("+393330000002"))->status() == orvanta::ORVANTA_STATE_DELIVERED &&
            a->status() == orvanta::ORVANTA_ORDERID_CORRECTED;
        if (!right) {
            std::fprintf(stderr, "reports: %d, %d, %d\n", a->reports().size(), b->reports().size(),
                         c->reports().size());
            return 2;
        }
    } catch (const automation::AutomationError& e) {
        std::fprintf(stderr, "the query failed: %s\n", qPrintable(e.description()));
        return 2;
    }
    return 0;
}

struct Run {
    bool ok = false;
    double peakMb = 0;
};

Run spawnRequest(const char* kind, qint64 size) {
    std::vector<std::string> words{QCoreApplication::applicationFilePath().toStdString(), kind,
                                   std::to_string(size)};
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    Run r;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return r;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return r;
    r.peakMb = double(usage.ru_maxrss) / 1024.0;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--request")
        return request(std::atoll(argv[2]));
    if (argc == 3 && std::string(argv[1]) == "--status")
        return statusQuery(std::atoll(argv[2]));
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    test_support::GatewaySimProcess sim(QStringList{});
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
        f.write(("[Gateway]\nHost=" + sim.host(true) + "\nCAFile=" + sim.certPath() +
                 "\nSerial=ABCDEFGHIJ0123456789\n")
                    .toUtf8());
    }
    qputenv("ORVANTA_CONFIG", config.toLocal8Bit());

    std::printf("peak resident memory of one request, %d rounds (min / median / max)\n", rounds);
    bool met = true;
    struct Kind {
        const char* title;
        const char* option;
        std::string recipients; // for the simulator's page: empty for filler
    };
    for (const Kind& kind : {Kind{"the transport alone (getUrl)", "--request", {}},
                             Kind{"a whole GetStatusNotify", "--status", std::to_string(kRecipients)}}) {
        std::printf("%s\n", kind.title);
        for (const qint64 mb : {qint64(0), qint64(100), qint64(400)}) {
            const qint64 size = mb == 0 ? 1024 : mb * kMiB;
            std::vector<double> peaks;
            for (int i = 0; i < rounds; ++i) {
                test_support::GatewaySimProcess::Form form{{"size", std::to_string(size)}, {"count", "1"}};
                if (!kind.recipients.empty())
                    form["recipients"] = kind.recipients;
                sim.fault(form);
                const Run r = spawnRequest(kind.option, size);
                if (!r.ok) {
                    std::fprintf(stderr, "the request of %lld bytes failed\n", static_cast<long long>(size));
                    return 1;
                }
                peaks.push_back(r.peakMb);
            }
            if (mb == 0) {
                bench::printSpread("reply of 1 KiB", peaks, "MB");
                continue;
            }
            const double limit = 2.0 * double(mb) + 64;
            const std::string label = "reply of " + std::to_string(mb) + " MB";
            bench::printSpread(label.c_str(), peaks, "MB");
            const double median = bench::spread(peaks).median;
            std::printf("  %-28s %10.3f (limit %.0f MB: %s)\n", "peak / reply", median / double(mb), limit,
                        median < limit ? "met" : "NOT MET");
            met = met && median < limit;
        }
    }
    return met ? 0 : 3;
}
