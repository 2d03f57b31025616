#pragma once

#include "desktop/startup_password.h"

#include <QDialog>

class QLineEdit;

namespace desktop {

// PASSWORD: the prompt the main window's load shows before the main window.
class PasswordWindow : public QDialog {
    Q_OBJECT
public:
    PasswordWindow(PasswordPrompt& prompt, QWidget* parent = nullptr);

private:
    void onConferma();

    PasswordPrompt& prompt_;
    QLineEdit* text2_;
};

enum class StartupOutcome { Continue, EndProgram };

// The main window's entry: when utenti holds a password, asks for it until it
// is typed right (Continue) or the user gives up with "Esci" or the close box
// (EndProgram: the caller ends the program before showing anything). With no
// password, Continue at once. A table that cannot be read is reported and
// ends the program too: an unreadable table must not let anyone in.
StartupOutcome askStartupPassword(QWidget* parent);

} // namespace desktop
