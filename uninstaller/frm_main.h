#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// The uninstaller's window: loaded while it works, never shown.
class frmMain : public QWidget {
    Q_OBJECT
public:
    frmMain();

    void Form_Load() {}
    void Timer_Timer();
    void ToggleLabel2();
    void stopTimer();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Image1 = nullptr;
    QTimer* Timer = nullptr;
};
