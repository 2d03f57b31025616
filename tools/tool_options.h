#pragma once

#include "tools/tools_log.h"

#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

// Reads a tool's command line into `parser`, which holds the tool's options
// already. --help prints them and ends the program with status 0; an
// unknown option or one without its value ends it with status 2, after the
// reason and a pointer to --help on standard error.
inline void parseToolOptions(QCommandLineParser& parser, const QStringList& arguments) {
    const QCommandLineOption help = parser.addHelpOption();
    const bool parsed = parser.parse(arguments);
    if (parsed && parser.isSet(help))
        parser.showHelp(0);
    if (!parsed) {
        const QString tool = arguments.isEmpty() ? QString() : arguments.first().section(u'/', -1);
        std::fprintf(stderr, "%s: %s (see --help)\n", qUtf8Printable(tool),
                     qUtf8Printable(parser.errorText()));
        std::exit(2);
    }
}
