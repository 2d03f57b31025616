// regsvr [-u] LIBRARY: registers an in-process server library, or with -u
// unregisters it, by calling its DllRegisterServer or DllUnregisterServer.
#include "platform/automation/inproc_server.h"
#include "tools/tool_options.h"

#include <QCoreApplication>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Registers an in-process server library."));
    const QCommandLineOption unregisterOption(QStringLiteral("u"),
                                              QStringLiteral("unregister it instead (also /u)"));
    parser.addOption(unregisterOption);
    parser.addPositionalArgument(QStringLiteral("LIBRARY"), QStringLiteral("the server library"));
    parseToolOptions(parser, app.arguments());
    bool unregister = parser.isSet(unregisterOption);
    QStringList libraries = parser.positionalArguments();
    // Qt's parser takes "/u" for a positional argument, so it is picked out here. removeAll stands
    // on the left of || so that it runs even when -u was given too: "-u /u lib.so" still leaves
    // one library.
    unregister = libraries.removeAll(QStringLiteral("/u")) > 0 || unregister;
    if (libraries.size() != 1) {
        std::fprintf(stderr, "usage: regsvr [-u] LIBRARY\n");
        return 2;
    }
    const QByteArray library = libraries.first().toLocal8Bit();
    // Points into library's buffer, which must stay alive and unchanged until the last message is
    // printed.
    const char* path = library.constData();
    // dlopen looks a bare name up in the library path; a file given on the
    // command line is meant as that file.
    std::string file = path;
    // A bare "server.so" becomes "./server.so"; a name with a slash stays as it is.
    if (file.find('/') == std::string::npos)
        file = "./" + file;
    // Gives an absolute path with links resolved, in memory that the caller must free. Null mostly
    // means that the file does not exist.
    char* real = realpath(file.c_str(), nullptr);
    if (!real) {
        qCCritical(lcTools).noquote() << "regsvr:" << libraries.first() + QStringLiteral(": no such file");
        return 1;
    }
    // RTLD_NOW makes unresolved functions fail here, with a message, instead of in the middle of
    // the registration. RTLD_LOCAL keeps the library's symbols from serving libraries loaded
    // later.
    void* handle = dlopen(real, RTLD_NOW | RTLD_LOCAL);
    // Freed before the test, so both outcomes are covered.
    std::free(real);
    if (!handle) {
        qCCritical(lcTools).noquote() << "regsvr: cannot load" << libraries.first() + u':' << dlerror();
        return 1;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    // Both entry points are called through the same function type, so one pointer serves for
    // either.
    auto fn = reinterpret_cast<automation::DllRegisterServerFn>(dlsym(handle, entry));
    if (!fn) {
        qCCritical(lcTools).noquote() << "regsvr:" << libraries.first() << "has no entry point" << entry;
        return 1;
    }
    const automation::HResult hr = fn();
    // Any result other than kOk counts as failure, other success codes included.
    if (hr != automation::kOk) {
        // The cast to unsigned prints negative results as hex digits: -1 shows as 0xFFFFFFFF, and
        // 5 is padded to 0x00000005.
        qCCritical(lcTools).noquote()
            << "regsvr:" << entry << "in" << libraries.first() << "failed"
            << QStringLiteral("(0x%1)").arg(
                   QString::number(unsigned(hr), 16).toUpper().rightJustified(8, u'0'));
        return 1;
    }
    std::printf("%s in %s succeeded.\n", entry, path);
    return 0;
}
