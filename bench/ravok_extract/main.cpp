// bench_ravok_extract [MEGABYTES]: builds a package whose engine payload has
// the given size (default 200), extracts it as the wrapper does and copies
// the same payload with cp. Prints the time ratio (target: at most 2) and
// the peak memory of the extraction (target: below the payload + 64 MB).
#include "installer_wrapper/frm_main.h"
#include "installer_wrapper/unt_global.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    QTemporaryDir dir;
    const QString engine = dir.filePath("engine.bin");
    {
        QFile f(engine);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray chunk(1 << 20, '\0');
        for (int i = 0; i < chunk.size(); ++i)
            chunk[i] = char((i * 131) ^ (i >> 7));
        for (qint64 i = 0; i < megabytes; ++i)
            f.write(chunk);
    }
    const QString package = dir.filePath("setup");
    if (!run(QStringLiteral(PROGRAM_DIR "/package-builder"),
             {"--wrapper", PROGRAM_DIR "/Ravok", "--out", package, "--package-name", "Bench", "--engine",
              engine}))
        return 1;
    run("sync", {});

    const long before = peakKilobytes();
    untGlobal::settings().applicationTitle = kApplicationTitle;
    // The median of a few rounds of each, so that one round that meets the
    // page cache's write-back does not decide the figure.
    constexpr int kRounds = 5;
    QList<double> extractRounds, copyRounds;
    for (int round = 0; round < kRounds; ++round) {
        TFormMain form(package);
        form.FormCreate();
        QElapsedTimer timer;
        timer.start();
        if (!form.ExtractPackage(package, 0, dir.path()))
            return 1;
        extractRounds.append(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        if (!run("cp", {engine, dir.filePath("copy.bin")}))
            return 1;
        copyRounds.append(double(timer.nsecsElapsed()) / 1e6);
    }
    const long peak = peakKilobytes();
    std::sort(extractRounds.begin(), extractRounds.end());
    std::sort(copyRounds.begin(), copyRounds.end());
    const double extractMs = extractRounds[kRounds / 2];
    const double copyMs = copyRounds[kRounds / 2];

    const double ratio = extractMs / copyMs;
    const double peakMb = double(peak) / 1024.0;
    const double limitMb = double(megabytes) + 64.0;
    std::printf("payload %lld MB: extract %.1f ms, cp %.1f ms (medians), ratio %.2f (target <= 2)\n",
                megabytes, extractMs, copyMs, ratio);
    std::printf("peak memory %.1f MB (before extraction %.1f MB), limit %.1f MB\n", peakMb,
                double(before) / 1024.0, limitMb);
    return ratio <= 2.0 && peakMb < limitMb ? 0 : 3;
}
