// automation-host: runs a script of automation commands from standard input
// against registered servers, one answer line per command on standard output.
#include "platform/automation/automation_error.h"
#include "platform/automation/create_object.h"
#include "platform/automation/property_page.h"
#include "platform/forms/button_keys.h"
#include "platform/forms/italian_texts.h"
#include "platform/forms/property_frame.h"
#include "platform/forms/widget_presenter.h"
#include "tools/automation-host/script_host.h"
#include "tools/tool_options.h"

#include <QApplication>

#include <cstdio>
#include <deque>
#include <iostream>
#include <string>
#include <thread>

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
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs automation commands read from standard input, one answer line each on standard output."));
    parseToolOptions(parser, app.arguments());
    forms::installWidgetPresenter();
    forms::installButtonKeys(&app);
    forms::installItalianTexts(&app);

    ScriptHost host([](const QString& line) {
        const QByteArray bytes = line.toUtf8();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    });
    host.setPagesHandler(showPages);
    // Lines are read on a thread of their own and run here, one after the
    // other: the windows a script opened (a help window) keep answering
    // between lines and while the script waits for its next one. A line that
    // comes while one runs (a frame waiting for a person runs an event loop
    // of its own) waits for it to end.
    // The script ends the host, not its last window.
    app.setQuitOnLastWindowClosed(false);
    std::deque<QString> pending;
    bool running = false;
    bool ended = false;
    auto drain = [&] {
        if (running)
            return;
        running = true;
        while (!pending.empty()) {
            const QString next = pending.front();
            pending.pop_front();
            host.feed(next);
        }
        running = false;
        if (ended) {
            host.finish();
            QCoreApplication::quit();
        }
    };
    std::thread reader([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString text = QString::fromUtf8(line.data(), qsizetype(line.size()));
            QMetaObject::invokeMethod(
                &app,
                [&, text] {
                    pending.push_back(text);
                    drain();
                },
                Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(
            &app,
            [&] {
                ended = true;
                drain();
            },
            Qt::QueuedConnection);
    });
    app.exec();
    reader.join();
    return 0;
}
