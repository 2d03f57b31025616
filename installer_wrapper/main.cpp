// Ravok: the self-extracting launcher of the installer suite.
#include "installer_wrapper/frm_choose_lang_window.h"
#include "installer_wrapper/frm_main.h"
#include "installer_wrapper/unt_global.h"
#include "installer_wrapper/unt_global_windows.h"
#include "platform/forms/boxes.h"
#include "platform/forms/button_keys.h"
#include "platform/forms/display.h"
#include "platform/system/native_path.h"
#include "platform/system/paths.h"
#include "platform/system/single_instance.h"

#include <QApplication>
#include <QFileInfo>

namespace {

int g_argc = 0;
char** g_argv = nullptr;

// Most runs show nothing at all: one language, no failure, the engine's own
// windows. Qt's graphical half (the platform plugin and the rest of the
// application object's start) costs more than everything else the launcher
// does beside the copy, so the application object is made only when a box
// or a window must show; the flow itself needs none.
//
// It is left for the process's end to free: Qt's font database, on being
// torn down, loads the whole font configuration even when no text was ever
// drawn. Every window and the lock are gone before.
//
// False when no display opens: the boxes then go to standard error.
bool startWindows() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    static const bool canOpen = forms::displayCanOpen();
    if (!canOpen)
        return false;
    auto* app = new QApplication(g_argc, g_argv);
    forms::installButtonKeys(app);
    app->setQuitOnLastWindowClosed(false);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    platform::system::forgetMissingRuntimeFolder();
    g_argc = argc;
    g_argv = argv;
    forms::setPresenter(forms::presenterOrReport(startWindows, presentRavokBox));
    untGlobal::installWindowHooks([] { startWindows(); });
    QCoreApplication::setApplicationName(kApplicationTitle);

    // What the application object would give as its file: the running
    // program, links resolved.
    const QString self = platform::system::runningProgram();
    // The instance is the running file itself, by whatever path or link it
    // was started: copies of one package in other files run side by side.
    platform::system::SingleInstance instance(QStringLiteral("/proc/self/exe"));
    switch (instance.state()) {
    case platform::system::SingleInstance::State::Acquired:
        break;
    case platform::system::SingleInstance::State::AnotherCopyRuns:
        untGlobal::MsgBox(QFileInfo(self).fileName() +
                              QStringLiteral(" già avviato. Impossibile avviarne una seconda istanza."),
                          untGlobal::mbExclamation, untGlobal::ExtractFileNameOnly(self, false));
        return 1;
    case platform::system::SingleInstance::State::NoLockFolder:
        untGlobal::MsgBox(QStringLiteral("Impossibile creare la cartella ") + instance.lockFolder() +
                              QStringLiteral("\r\n\r\n") + untGlobal::kCannotContinue,
                          untGlobal::mbCritical, kApplicationTitle);
        return 1;
    }

    TFormMain form(self);
    form.versionInfo = std::make_unique<TVersionInfo>(self);
    untGlobal::settings().applicationTitle = kApplicationTitle;

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(platform::system::fromNativePath(argv[i]));
    // The main window would never be shown, so the flow runs without it; it
    // closes every window its boxes left open on every way out.
    form.FormCreate();
    const bool installed = form.FormShow(arguments);
    form.FormDestroy();
    return installed && !untGlobal::AnyFailureReported() && !forms::anyBoxUnseen() ? 0 : 1;
}
