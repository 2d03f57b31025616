/*
 * The window side of the shared helpers: it moves, centres and fades windows, shows progress, and
 * connects the hooks of unt_global to Qt. installWindowHooks has to run before the shared helpers
 * can close windows, change the cursor or open a document. The window helpers accept null pointers
 * and report exceptions through ShowError.
 */
#include "installer_wrapper/unt_global_windows.h"

#include "installer_wrapper/unt_global.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <exception>

namespace untGlobal {

namespace {

template <typename F> void reported(const QString& step, F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        ShowError(step, QString::fromLocal8Bit(e.what()));
    }
}

} // namespace

bool IsFormOpen(const QWidget* window) {
    try {
        if (!window)
            return false;
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == window->objectName() && w->isVisible())
                return true;
        return false;
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("durante la ricerca delle finestre aperte"),
                  QString::fromLocal8Bit(e.what()));
        return false;
    }
}

void DragWindow(QWidget* window) {
    reported(QStringLiteral("durante lo spostamento della finestra"), [&] {
        // windowHandle() is null until the widget has a native window, so a window not yet shown
        // is left alone.
        if (window && settings().windowDragging && window->windowHandle())
            window->windowHandle()->startSystemMove();
    });
}

void CenterWindow(QWidget* window) {
    reported(QStringLiteral("durante la centratura della finestra"), [&] {
        if (!window)
            return;
        QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        // Adding the area's origin keeps the window on its own screen: with an area starting at
        // 1920 and 1920 wide, a window 800 wide goes to 1920 + 560 = 2480.
        window->move(area.left() + (area.width() - window->width()) / 2,
                     area.top() + (area.height() - window->height()) / 2);
    });
}

void SetWindowAlpha(QWidget* window, int value) {
    reported(QStringLiteral("durante la gestione della trasparenza della finestra"), [&] {
        if (!window)
            return;
        // With transparency off the window is made fully opaque again, whatever the value.
        window->setWindowOpacity(settings().windowTransparency ? qBound(0, value, 255) / 255.0 : 1.0);
    });
}

void UpdateProgress(QProgressBar* bar, QLabel* label, qint64 value, qint64 total) {
    reported(
        QStringLiteral("durante l'aggiornamento della barra di progressione (%1/%2)").arg(value).arg(total),
        [&] {
            // PercentOf can go above 100 when more is processed than announced, so the result is
            // clamped for the bar and the label.
            const int percent = qBound(0, PercentOf(value, total), 100);
            if (bar)
                bar->setValue(percent);
            if (label) {
                const QString text = QString::number(percent) + QLatin1Char('%');
                // Repaints only when the shown percentage changes, so frequent calls stay cheap.
                if (label->text() != text) {
                    label->setText(text);
                    label->repaint();
                }
            }
            // Lets the windows respond during a long operation. Their handlers can run inside this
            // call, so callers must be ready for that.
            QCoreApplication::processEvents();
        });
}

void installWindowHooks(std::function<void()> startWindows) {
    // Only the windows close here, nothing quits: a quit would also end the
    // loop of every box still to come, such as the closing message that
    // follows a failed extraction. The program ends when the flow returns. A
    // run that never made its application object has no window and no
    // cursor to change.
    setCloseAllWindows([] {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::closeAllWindows();
    });
    setBusyCursorHook([](bool busy) {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        // Qt stacks override cursors, so each true must be matched by one false or the busy cursor
        // stays.
        if (busy)
            QApplication::setOverrideCursor(Qt::BusyCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    setShellOpen([startWindows](const QString& target) {
        // Runs before the test below, so that it can still create the application object. It is
        // called on every open and must tolerate repeats.
        if (startWindows)
            startWindows();
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return false;
        return QDesktopServices::openUrl(QUrl::fromUserInput(target));
    });
}

} // namespace untGlobal
