#include "desktop/module1_main.h"

#include "common/module1.h"
#include "desktop/account_protection.h"
#include "desktop/desktop_window.h"
#include "desktop/splash.h"
#include "platform/forms/boxes.h"
#include "platform/system/single_instance.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace desktop {

namespace {

void takeScreenshot(DesktopWindow& window, const QString& file) {
    QScreen* screen = window.screen();
    // With no screen the picture is empty and saving it gives no usable image, but the text file
    // is still written and the window still closes.
    const QPixmap picture = screen ? screen->grabWindow(window.winId()) : QPixmap();
    picture.save(file, "PNG");
    QFile info(file + QStringLiteral(".txt"));
    if (info.open(QIODevice::WriteOnly)) {
        const QRect g = window.geometry();
        info.write(QStringLiteral("title=%1\nobject=%2\nvisible=%3\nactive=%4\nwidth=%5\nheight=%6\n"
                                  "platform=%7\ncaption=%8\n")
                       .arg(window.windowTitle(), window.objectName())
                       .arg(window.isVisible() ? 1 : 0)
                       .arg(window.isActiveWindow() ? 1 : 0)
                       .arg(g.width())
                       .arg(g.height())
                       .arg(QGuiApplication::platformName(), window.logic().captionOGGI)
                       .toUtf8());
        for (int n = 1; n <= 5; ++n)
            info.write(QStringLiteral("panel%1=%2\n").arg(n).arg(window.logic().panel(n)).toUtf8());
    }
    window.close();
}

} // namespace

int Main(QApplication& app) {
    // The main window's close ends the program, not the splash's.
    app.setQuitOnLastWindowClosed(false);
    // One copy at a time works on a program folder's data files.
    platform::system::SingleInstance instance(QCoreApplication::applicationDirPath());
    if (instance.state() == platform::system::SingleInstance::State::AnotherCopyRuns) {
        forms::MsgBox(QStringLiteral("Procedura in esecuzione."), forms::vbCritical | forms::vbOKOnly,
                      common::programTitle());
        return 0;
    }
    // No place for the lock at all: said as such, never taken for a running
    // copy.
    if (!instance.acquired()) {
        forms::MsgBox(QStringLiteral("Impossibile creare la cartella ") + instance.lockFolder(),
                      forms::vbCritical | forms::vbOKOnly, common::programTitle());
        return 1;
    }

    SPLASH splash;
    splash.show();
    QCoreApplication::processEvents();

    const QString folder = QCoreApplication::applicationDirPath();
    common::initSharedState(folder);
    loadStartAccount(accountProtection());

    DesktopWindow window(folder, &splash);
    if (!window.load())
        return 1;
    window.show();

    const QString screenshot = qEnvironmentVariable("PELMAR_SCREENSHOT");
    if (!screenshot.isEmpty())
        QTimer::singleShot(1500, &window, [&window, screenshot] { takeScreenshot(window, screenshot); });
    return app.exec();
}

} // namespace desktop
