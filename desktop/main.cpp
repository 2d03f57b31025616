// Pelmar: the SMS desktop program.
#include "desktop/module1_main.h"
#include "platform/forms/button_keys.h"
#include "platform/forms/italian_texts.h"
#include "platform/forms/widget_presenter.h"
#include "platform/system/paths.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::system::forgetMissingRuntimeFolder();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelmar"));
    forms::installWidgetPresenter();
    forms::installButtonKeys(&app);
    forms::installItalianTexts(&app);
    return desktop::Main(app);
}
