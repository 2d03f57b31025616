#pragma once

#include <QWidget>

class QLabel;
class TFormMain;

// The wrapper's main window. It is never shown: its first show event runs
// the whole flow, which ends by closing every window.
class TFormMainWindow : public QWidget {
    Q_OBJECT
public:
    TFormMainWindow(TFormMain& form, QStringList arguments);

    // Runs the flow once the message loop is running.
    void start();

    QLabel* labMsg = nullptr;
    QLabel* labTitle = nullptr;

private:
    TFormMain& form_;
    QStringList arguments_;
};
