#pragma once

#include "platform/forms/boxes.h"

namespace forms {

// Makes boxes real dialogs (QMessageBox, QInputDialog). Programs call this
// once after creating their QApplication.
void installWidgetPresenter();
// The same presenter, for a program that installs it inside its own.
Presenter widgetPresenter();

} // namespace forms
