// Usage: bench_startup [rounds]  (default 5)
// The desktop program from the start of its process to its main window shown
// and painted on the offscreen platform, with the empty databases of the
// build and with 100,000 messages and 50,000 contacts. Prints min / median /
// max over the rounds.
//
// The gateway control is registered and the program has its application
// code, as in an installed copy; the control's gateway is a closed local port
// (the start sends nothing).
//
// The program timed is this file itself run in a second mode, which starts
// exactly as the desktop program's main does and reports the moment the main
// window has finished its first paint: the desktop program has no such
// report of its own. It is copied into each case's folder, the databases
// beside it, as the program lives beside its databases.
#include "bench/support/sample_databases.h"
#include "bench/support/spread.h"
#include "desktop/desktop_window.h"
#include "desktop/module1_main.h"
#include "platform/forms/widget_presenter.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kShownMode = "--report-shown";

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// In the program mode: once the main window has painted, the moment goes to
// the file named on the command line and the process ends there.
class ShownReport : public QObject {
public:
    explicit ShownReport(QString file) : file_(std::move(file)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!armed_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            qobject_cast<desktop::DesktopWindow*>(static_cast<QWidget*>(watched)->window())) {
            armed_ = true;
            // After the paint of the whole window, which this event begins.
            QTimer::singleShot(0, [this] {
                const std::int64_t at = nowNs();
                QFile f(file_);
                if (f.open(QIODevice::WriteOnly))
                    f.write(QByteArray::number(qlonglong(at)));
                f.close();
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    QString file_;
    bool armed_ = false;
};

int programMode(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelmar"));
    forms::installWidgetPresenter();
    ShownReport report(QString::fromLocal8Bit(argv[2]));
    app.installEventFilter(&report);
    return desktop::Main(app);
}

// One start of the program copy in folder; the milliseconds to its shown window, or -1.
double startOnce(const QString& folder) {
    const std::string program = (folder + QStringLiteral("/bench_startup")).toStdString();
    const std::string report = (folder + QStringLiteral("/shown.txt")).toStdString();
    QFile::remove(QString::fromStdString(report));
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(kShownMode),
                            const_cast<char*>(report.c_str()), nullptr};
    const std::int64_t start = nowNs();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    QFile f(QString::fromStdString(report));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return double(f.readAll().toLongLong() - start) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == kShownMode)
        return programMode(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QCoreApplication app(argc, argv);
    test_support::TempDir dir;
    const QString self = QCoreApplication::applicationFilePath();
    struct Case {
        const char* name;
        int messages, contacts;
    };
    const Case cases[] = {{"empty databases", 0, 0}, {"100,000 messages, 50,000 contacts", 100000, 50000}};
    for (const Case& c : cases) {
        const QString folder = dir.file(QString::fromLatin1(c.name).left(5));
        QDir().mkpath(folder + QStringLiteral("/run"));
        QFile::setPermissions(folder + QStringLiteral("/run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::copy(self, folder + QStringLiteral("/bench_startup"));
        if (c.messages == 0) {
            for (const char* f : {"DBSMS.MDB", "RUBRICA.MDB"})
                QFile::copy(QStringLiteral(PROGRAM_DIR "/") + QLatin1String(f),
                            folder + u'/' + QLatin1String(f));
        } else {
            bench::makeMessages(folder + QStringLiteral("/DBSMS.MDB"), c.messages);
            bench::makeContacts(folder + QStringLiteral("/RUBRICA.MDB"), c.contacts);
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_RUNTIME_DIR", (folder + QStringLiteral("/run")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("/config")).toLocal8Bit());
        qputenv("REGISTRY_FILE", (folder + QStringLiteral("/registry.ini")).toLocal8Bit());
        qputenv("FORMS_NONINTERACTIVE", (folder + QStringLiteral("/boxes.jsonl")).toLocal8Bit());
        qunsetenv("PELMAR_CONFIG");
        {
            QFile ini(folder + QStringLiteral("/Pelmar.ini"));
            QFile gateway(folder + QStringLiteral("/Orvanta.ini"));
            if (!ini.open(QIODevice::WriteOnly) || !gateway.open(QIODevice::WriteOnly))
                return 1;
            ini.write("[Gateway]\nApplicationCode=ABCDE12345\n");
            gateway.write("[Gateway]\nHost=127.0.0.1:9\n");
        }
        qputenv("ORVANTA_CONFIG", (folder + QStringLiteral("/Orvanta.ini")).toLocal8Bit());
        if (QProcess::execute(QStringLiteral(PROGRAM_DIR "/regsvr"),
                              {QStringLiteral(PROGRAM_DIR "/libOrvanta.so")}) != 0) {
            std::fprintf(stderr, "the gateway control could not be registered\n");
            return 1;
        }
        startOnce(folder); // the program's files into the page cache, outside the figures
        std::vector<double> ms;
        for (int r = 0; r < rounds; ++r) {
            const double t = startOnce(folder);
            if (t < 0) {
                std::fprintf(stderr, "%s: the program did not show its main window\n", c.name);
                return 1;
            }
            ms.push_back(t);
        }
        std::printf("%s (%d rounds, min / median / max)\n", c.name, rounds);
        bench::printSpread("start to shown window", ms, "ms");
        QFile boxes(folder + QStringLiteral("/boxes.jsonl"));
        if (boxes.exists() && boxes.size() > 0)
            std::printf("  boxes the program showed: %s\n",
                        boxes.open(QIODevice::ReadOnly) ? boxes.readAll().left(300).constData() : "?");
    }
    return 0;
}
