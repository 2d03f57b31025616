// BraskUninstaller: starts the suite's engine in removal mode with the
// uninstall script named on the command line.
#include "platform/forms/button_keys.h"
#include "platform/forms/display.h"
#include "platform/forms/italian_texts.h"
#include "platform/forms/widget_presenter.h"
#include "platform/system/native_path.h"
#include "uninstaller/frm_main.h"
#include "uninstaller/global.h"

#include <QApplication>

#include <memory>

namespace {

int g_argc = 0;
char** g_argv = nullptr;

// The window is never shown and a run that goes well shows no box, so the
// application object is made only where a display opens: without one the
// program works all the same, its boxes going to standard error.
bool startWindows() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    static const bool canOpen = forms::displayCanOpen();
    if (!canOpen)
        return false;
    auto* app = new QApplication(g_argc, g_argv);
    forms::installButtonKeys(app);
    forms::installItalianTexts(app);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    g_argc = argc;
    g_argv = argv;
    QCoreApplication::setApplicationName(QStringLiteral("BraskUninstaller"));
    forms::setPresenter(forms::presenterOrReport(startWindows, forms::widgetPresenter()));

    std::unique_ptr<frmMain> form;
    Global::setFormHooks({[&] {
                              if (!startWindows())
                                  return;
                              form = std::make_unique<frmMain>();
                              form->repaint();
                          },
                          [&] {
                              if (form)
                                  form->stopTimer();
                              form.reset();
                          }});
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(platform::system::fromNativePath(argv[i]));
    return Global::Main(arguments, platform::system::runningProgram());
}
