#pragma once

#include "platform/forms/unseen_boxes.h"

#include <functional>

// A program that makes its application object only when a window must show
// asks first whether a display opens at all: Qt, finding none, aborts the
// process with a text that names no cause.
namespace forms {

// Whether Qt's platform would open: the platform named by QT_QPA_PLATFORM or
// Qt's default, its X server (DISPLAY) reachable.
bool displayCanOpen();

// The presenter a program installs: `startWindows` makes the application
// object and says whether there is one; without, the box is reported
// (reportUnseenBox). A box on screen when the display goes away (Qt then
// ends the process) is reported as the process ends.
Presenter presenterOrReport(std::function<bool()> startWindows, Presenter show);

} // namespace forms
