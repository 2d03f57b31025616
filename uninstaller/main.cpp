// BraskUninstaller: starts the suite's engine in removal mode with the
// uninstall script named on the command line.
#include "platform/forms/button_keys.h"
#include "platform/forms/italian_texts.h"
#include "platform/forms/widget_presenter.h"
#include "uninstaller/frm_main.h"
#include "uninstaller/global.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("BraskUninstaller"));
    forms::installWidgetPresenter();
    forms::installButtonKeys(&app);
    forms::installItalianTexts(&app);

    // Both hooks capture this pointer by reference, so they may run only while main is active;
    // Global::Main calls them before it returns.
    std::unique_ptr<frmMain> form;
    Global::setFormHooks({[&] {
                              form = std::make_unique<frmMain>();
                              form->repaint();
                          },
                          [&] {
                              // The timer is stopped before the window is destroyed, and the test
                              // allows an unload with no window loaded.
                              if (form)
                                  form->stopTimer();
                              form.reset();
                          }});
    QStringList arguments = app.arguments();
    // The first argument is the program's own name; left in, it would become part of the script
    // path.
    arguments.removeFirst();
    return Global::Main(arguments, QCoreApplication::applicationFilePath());
}
