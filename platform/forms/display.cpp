#include "platform/forms/display.h"

#include <QGuiApplication>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#ifdef FORMS_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace forms {

namespace {

const BoxRequest* g_onScreen = nullptr;

#ifdef FORMS_HAVE_XCB
// The connection that answered, kept for the process's life (see below).
xcb_connection_t* g_keptConnection = nullptr;
#endif

// Qt made in a child of its own: whatever fails there (the process dies)
// fails there alone.
bool platformOpensInChild() {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // Qt's own complaint would only repeat, less clearly, what is said here.
        std::freopen("/dev/null", "w", stderr);
        static int argc = 1;
        static char name[] = "display-probe";
        static char* argv[] = {name, nullptr};
        QGuiApplication probe(argc, argv);
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool xServerAnswers() {
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return false;
#ifdef FORMS_HAVE_XCB
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const bool ok = connection && xcb_connection_has_error(connection) == 0;
    // An X server with no client left resets itself and refuses clients
    // meanwhile (Xvfb does, unless told not to): closing this connection now
    // could make Qt's own, a moment later, fail. A connection that answered
    // is kept for the process's life.
    if (connection && !ok)
        xcb_disconnect(connection);
    if (ok)
        g_keptConnection = connection;
    return ok;
#else
    return platformOpensInChild();
#endif
}

void reportBoxStillOnScreen() {
    if (g_onScreen)
        reportUnseenBox(*g_onScreen);
}

QtMessageHandler g_previousHandler = nullptr;

// Qt aborts the process after a fatal message (a display that went between
// the look for it and Qt's own start is one): with a box on its way, the
// box is said and the program ends with status 1 instead.
void endOnFatalWithTheBox(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg || !g_onScreen) {
        if (g_previousHandler)
            g_previousHandler(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(message));
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(message));
    reportUnseenBox(*g_onScreen);
    std::_Exit(1);
}

} // namespace

bool displayCanOpen() {
    const QByteArray named = qgetenv("QT_QPA_PLATFORM");
    const QByteArray platform = named.split(';').first().split(':').first().trimmed();
    if (platform == "offscreen" || platform == "minimal")
        return true;
    if (platform == "xcb")
        return xServerAnswers();
    if (!platform.isEmpty() || qgetenv("XDG_SESSION_TYPE") == "wayland")
        return platformOpensInChild();
    // Qt's default here is X11.
    return xServerAnswers();
}

Presenter presenterOrReport(std::function<bool()> startWindows, Presenter show) {
    static const bool installed = [] {
        g_previousHandler = qInstallMessageHandler(endOnFatalWithTheBox);
        return std::atexit(reportBoxStillOnScreen) == 0;
    }();
    (void)installed;
    return [startWindows = std::move(startWindows), show = std::move(show)](const BoxRequest& request) {
        // From here on the box is as good as shown: if Qt gives up on the
        // display while it starts or while the box is up, the box is said.
        const BoxRequest* outer = g_onScreen;
        g_onScreen = &request;
        BoxAnswer answer = startWindows() ? show(request) : reportUnseenBox(request);
        g_onScreen = outer;
        return answer;
    };
}

} // namespace forms
