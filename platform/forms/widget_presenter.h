#pragma once

namespace forms {

// Makes boxes real dialogs (QMessageBox, QInputDialog). Programs call this
// once after creating their QApplication.
void installWidgetPresenter();

} // namespace forms
