// automation-host: runs a script of automation commands from standard input
// against registered servers, one answer line per command on standard output.
#include "platform/automation/automation_error.h"
#include "platform/automation/create_object.h"
#include "platform/automation/property_page.h"
#include "platform/forms/property_frame.h"
#include "platform/forms/widget_presenter.h"
#include "tools/automation-host/script_host.h"

#include <QApplication>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// The property frame of a control, with the pages it names, as a
// development host opens it.
void showPages(const std::shared_ptr<automation::DispatchObject>& object) {
    auto* named = dynamic_cast<automation::SpecifyPropertyPages*>(object.get());
    if (!named)
        throw automation::AutomationError::runtime(automation::ErrNotSupported, object->className());
    QList<std::shared_ptr<automation::DispatchObject>> pages;
    for (const automation::Guid& clsid : named->propertyPages())
        pages.append(automation::createObject(clsid.toString()));
    forms::PropertyFrame frame(QStringLiteral("Proprietà di ") + object->className(), {object}, pages);
    frame.run();
}

} // namespace

int main(int argc, char** argv) {
    // Scripts run headless as often as not: without a display the windows
    // go to the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    forms::installWidgetPresenter();

    ScriptHost host([](const QString& line) {
        const QByteArray bytes = line.toUtf8();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    });
    host.setPagesHandler(showPages);
    std::string line;
    while (std::getline(std::cin, line))
        host.feed(QString::fromUtf8(line.data(), qsizetype(line.size())));
    host.finish();
    return 0;
}
