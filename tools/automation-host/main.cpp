// automation-host: runs a script of automation commands from standard input
// against registered servers, one answer line per command on standard output.
#include "tools/automation-host/script_host.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    // A host has a message loop on its thread; the controls it drives run
    // their timers and let it turn while they wait.
    QCoreApplication app(argc, argv);
    ScriptHost host([](const QString& line) {
        std::fputs(line.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    });
    std::string line;
    while (std::getline(std::cin, line))
        host.feed(QString::fromUtf8(line.data(), qsizetype(line.size())));
    host.finish();
    return 0;
}
