// Usage: bench_ravok_extract [megabytes] [rounds]  (defaults 200 and 5)
// Builds a package whose engine is the stand-in engine grown to the given
// size (the bytes past its image do not stop it from running) and runs the
// whole Ravok program on it, as a user starts a package: start, single-copy
// check, package check, extraction, the engine's run, removal of the working
// folder, end. Against cp of the same engine file. Prints min / median / max
// over the rounds of both times, their ratio and the program's peak memory.
// Targets: at 200 MB a ratio of at most 1.5 and a peak below the payload
// plus 64 MB. A second case puts the working folder on another file system
// (BENCH_OTHER_FS, else /dev/shm), where the kernel cannot copy from file
// to file; it is skipped with a line saying so when there is none.
#include "bench/support/spread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
    bool ok = false;
    double ms = 0;
    double peakMb = 0;
};

// Runs program to its end, timing it and reading its peak resident memory.
Run run(const QString& program, const QStringList& args) {
    std::vector<std::string> words{program.toStdString()};
    for (const QString& a : args)
        words.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    Run r;
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return r;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return r;
    r.ms = clock.nsecsElapsed() / 1e6;
    r.peakMb = double(usage.ru_maxrss) / 1024.0;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

// Runs the package with its working folder in tmp, round by round, against
// cp of the engine into the same folder; prints the spreads.
bool measure(const std::string& label, const QString& package, const QString& engine, const QString& tmp,
             int rounds) {
    qputenv("TMPDIR", tmp.toLocal8Bit());
    const QString log = qEnvironmentVariable("STAND_IN_ENGINE_LOG");
    ::sync();
    std::vector<double> ravokMs, cpMs, ratio, peakMb;
    for (int r = 0; r < rounds; ++r) {
        QFile::remove(log);
        const Run ravok = run(package, {});
        if (!ravok.ok || !QFile::exists(log) ||
            !QDir(tmp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty()) {
            std::fprintf(stderr, "%s, round %d: the program did not run the engine and clean up\n",
                         label.c_str(), r + 1);
            return false;
        }
        const QString copy = tmp + QStringLiteral("/copy");
        const Run cp = run(QStringLiteral("/bin/cp"), {engine, copy});
        QFile::remove(copy);
        if (!cp.ok)
            return false;
        ravokMs.push_back(ravok.ms);
        cpMs.push_back(cp.ms);
        ratio.push_back(ravok.ms / cp.ms);
        peakMb.push_back(ravok.peakMb);
    }
    std::printf("%s:\n", label.c_str());
    bench::printSpread("Ravok ms", ravokMs, "ms");
    bench::printSpread("cp ms", cpMs, "ms");
    bench::printSpread("ratio", ratio, "");
    bench::printSpread("Ravok peak memory", peakMb, "MB");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? std::max(1LL, QByteArray(argv[1]).toLongLong()) : 200;
    const int rounds = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 5;
    QTemporaryDir dir;
    const QString engine = dir.filePath("engine");
    if (!QFile::copy(QStringLiteral(PROGRAM_DIR "/stand-in-engine"), engine))
        return 1;
    {
        QFile f(engine);
        if (!f.open(QIODevice::Append))
            return 1;
        QByteArray chunk(1 << 20, '\0');
        for (int i = 0; i < chunk.size(); ++i)
            chunk[i] = char((i * 131) ^ (i >> 7));
        while (f.size() < megabytes << 20)
            f.write(chunk.left(int(std::min<qint64>(chunk.size(), (megabytes << 20) - f.size()))));
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    const QString package = dir.filePath("setup");
    QProcess builder;
    builder.start(
        QStringLiteral(PROGRAM_DIR "/package-builder"),
        {"--wrapper", PROGRAM_DIR "/Ravok", "--out", package, "--package-name", "Bench", "--engine", engine});
    if (!builder.waitForFinished(-1) || builder.exitCode() != 0) {
        std::fprintf(stderr, "the package builder failed\n");
        return 1;
    }

    // The program's surroundings, as the installer tests give it: its own
    // runtime folder, the engine's log, no box shown.
    const QString runtime = dir.filePath("run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    qputenv("STAND_IN_ENGINE_LOG", dir.filePath("engine.log").toLocal8Bit());
    qputenv("FORMS_NONINTERACTIVE", dir.filePath("boxes.log").toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");

    const QString tmp = dir.filePath("tmp");
    QDir().mkpath(tmp);
    std::printf("whole Ravok program on a %lld MB package against cp, %d rounds (min / median / max; "
                "targets: ratio <= 1.5, peak < %lld MB)\n",
                megabytes, rounds, megabytes + 64);
    if (!measure("working folder beside the package", package, engine, tmp, rounds))
        return 1;

    // The working folder on another file system than the package, where the
    // kernel cannot copy from file to file: BENCH_OTHER_FS, else /dev/shm.
    const QString otherRoot = qEnvironmentVariable("BENCH_OTHER_FS", QStringLiteral("/dev/shm"));
    QTemporaryDir other(otherRoot + QStringLiteral("/bench_ravok_XXXXXX"));
    struct stat here {
    }, there{};
    if (!other.isValid() || ::stat(QFile::encodeName(package).constData(), &here) != 0 ||
        ::stat(QFile::encodeName(other.path()).constData(), &there) != 0 || here.st_dev == there.st_dev) {
        std::printf("working folder on another file system: skipped, %s is not a writable folder on another "
                    "file system than %s (set BENCH_OTHER_FS to one, e.g. a tmpfs)\n",
                    qPrintable(otherRoot), qPrintable(dir.path()));
        return 0;
    }
    if (!measure("working folder on another file system (" + otherRoot.toStdString() + ")", package, engine,
                 other.path(), rounds))
        return 1;
    return 0;
}
