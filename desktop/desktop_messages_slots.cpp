// The main window's message commands: send, refresh, delete, empty the
// folder and the viewer, wired to the logic of desktop_send.cpp,
// desktop_delete.cpp and the window VISMSG.
#include "desktop/desktop_window.h"
#include "desktop/vismsg_window.h"

#include <QFrame>
#include <QProgressBar>

namespace desktop {

// While a loop runs, its progress shows in fbarra, at the screen's pace
// rather than at every row, with the panels (see syncThrottle_).
class DesktopWindow::ProgressWiring {
public:
    explicit ProgressWiring(DesktopWindow& w) : w_(w), before_(w.progressShown_) { w_.progressShown_ = true; }
    ~ProgressWiring() { w_.progressShown_ = before_; }
    ProgressWiring(const ProgressWiring&) = delete;
    ProgressWiring& operator=(const ProgressWiring&) = delete;

private:
    DesktopWindow& w_;
    bool before_; // a click inside a loop's click leaves the bar to the loop's
};

void DesktopWindow::showProgress() {
    barra->setRange(0, std::max(0, logic_.progressMaximum()));
    barra->setValue(std::min(logic_.progressValue(), barra->maximum()));
    fbarra->setVisible(logic_.progressVisible());
}

void DesktopWindow::MyButton2_Click() {
    ProgressWiring wiring(*this);
    logic_.MyButton2_Click();
}

void DesktopWindow::MyButton4_Click() {
    ProgressWiring wiring(*this);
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
