#pragma once

#include <QPushButton>

namespace forms {

// A push button under the control name the window's code uses for it. It
// never becomes a dialog's default button: Enter moves to the next field in
// these windows and must not press a button on the way.
QPushButton* namedButton(const char* name, const QString& caption, QWidget* parent = nullptr);

} // namespace forms
