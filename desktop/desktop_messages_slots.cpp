// The main window's message commands: send, refresh, delete, empty the
// folder and the viewer, wired to the logic of desktop_send.cpp,
// desktop_delete.cpp and the window VISMSG.
#include "desktop/desktop_window.h"
#include "desktop/vismsg_window.h"

#include <QFrame>
#include <QMetaObject>
#include <QProgressBar>

namespace desktop {

namespace {

// While a loop runs, its progress shows in fbarra, at the screen's pace
// rather than at every row.
class ProgressWiring {
public:
    ProgressWiring(Desktop& logic, QFrame* panel, QProgressBar* bar)
        : show_([&logic, panel, bar] {
              bar->setRange(0, std::max(0, logic.progressMaximum()));
              bar->setValue(std::min(logic.progressValue(), bar->maximum()));
              panel->setVisible(logic.progressVisible());
          }) {
        connection_ = QObject::connect(&logic, &Desktop::progressChanged, panel, [this, &logic] {
            if (logic.loopRunning() && logic.progressVisible())
                show_.request();
            else
                show_.flush();
        });
    }
    ~ProgressWiring() { QObject::disconnect(connection_); }
    ProgressWiring(const ProgressWiring&) = delete;
    ProgressWiring& operator=(const ProgressWiring&) = delete;

private:
    forms::UpdateThrottle show_;
    QMetaObject::Connection connection_;
};

} // namespace

void DesktopWindow::MyButton2_Click() {
    ProgressWiring wiring(logic_, fbarra, barra);
    logic_.MyButton2_Click();
}

void DesktopWindow::MyButton4_Click() {
    ProgressWiring wiring(logic_, fbarra, barra);
    logic_.MyButton4_Click();
    applyLayout();
}

void DesktopWindow::MyButton3_Click() {
    if (!canOpenWindows())
        return;
    logic_.MyButton3_Click();
}

void DesktopWindow::canc_Click() {
    if (!canOpenWindows())
        return;
    logic_.canc_Click();
}

void DesktopWindow::messageDblClick(MessageGrid) {
    if (!canOpenWindows())
        return;
    VisMsgWindow viewer(logic_.MSG.recordset(), this);
    viewer.exec();
}

} // namespace desktop
