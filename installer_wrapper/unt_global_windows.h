#pragma once

#include <QtGlobal>

#include <functional>

class QLabel;
class QProgressBar;
class QWidget;

// The window helpers of the suite's shared unit.
namespace untGlobal {

bool IsFormOpen(const QWidget* window);
void DragWindow(QWidget* window);
void CenterWindow(QWidget* window);
void SetWindowAlpha(QWidget* window, int value);
void UpdateProgress(QProgressBar* bar, QLabel* label, qint64 value, qint64 total);

// Connects the flow's hooks (closing all windows, the busy cursor, the
// shell's open action) to the application's windows. startWindows makes the
// graphical application object where the program runs without one until a
// window must show.
void installWindowHooks(std::function<void()> startWindows = {});

} // namespace untGlobal
