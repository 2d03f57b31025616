// Pelmar: the SMS desktop program.
#include "desktop/module1_main.h"
#include "platform/forms/button_keys.h"
#include "platform/forms/display.h"
#include "platform/forms/italian_texts.h"
#include "platform/forms/widget_presenter.h"
#include "platform/system/paths.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    platform::system::forgetMissingRuntimeFolder();
    // Qt, finding no display, aborts the process with a text that names no
    // cause; the program's windows cannot do without one.
    if (!forms::displayCanOpen()) {
        std::fputs("Pelmar\nNessuno schermo disponibile: il programma ha bisogno di un display "
                   "(DISPLAY non impostato o server non raggiungibile).\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelmar"));
    forms::installWidgetPresenter();
    forms::installButtonKeys(&app);
    forms::installItalianTexts(&app);
    return desktop::Main(app);
}
