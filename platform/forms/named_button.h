#pragma once

#include <QPushButton>

namespace forms {

// A push button under the control name the window's code uses for it. It
// never becomes a dialog's default button: Enter moves to the next field in
// these windows and must not press a button on the way.
QPushButton* namedButton(const char* name, const QString& caption, QWidget* parent = nullptr);

// A named button that leaves its window ("Esci", "Annulla"). Taking the focus
// it runs no check of the field the focus leaves: a field whose check fails
// must never keep the user in the window.
QPushButton* cancelButton(const char* name, const QString& caption, QWidget* parent = nullptr);
// True for a button made by cancelButton; a field's check on leaving asks it
// of the widget that takes the focus.
bool isCancelButton(const QWidget* widget);

} // namespace forms
