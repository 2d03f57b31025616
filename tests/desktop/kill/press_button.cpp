// A library a test preloads into the real program (LD_PRELOAD): once the
// program's window shows an enabled button whose caption is PRESS_BUTTON, it
// presses it, as a user would, and when the button's work returns the
// program ends. The program itself is not changed for the test.
#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace {

void watchForButton() {
    const QString caption = qEnvironmentVariable("PRESS_BUTTON");
    if (caption.isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, caption] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            for (QPushButton* b : top->findChildren<QPushButton*>())
                if (b->text() == caption && b->isVisible() && b->isEnabled()) {
                    poll->stop();
                    b->click();
                    QCoreApplication::quit();
                    return;
                }
        }
    });
    poll->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForButton)
