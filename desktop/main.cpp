// Pelmar: the SMS desktop program.
#include "desktop/module1_main.h"
#include "platform/forms/widget_presenter.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelmar"));
    forms::installWidgetPresenter();
    return desktop::Main(app);
}
