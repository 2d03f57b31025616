#pragma once

#include "desktop/password_dialog.h"
#include "desktop/startup_password.h"

namespace desktop {

// PASSWORD: the prompt the main window's load shows before the main window.
class PasswordWindow : public PasswordDialog {
    Q_OBJECT
public:
    PasswordWindow(PasswordPrompt& prompt, QWidget* parent = nullptr);

private:
    void onConferma() override;

    PasswordPrompt& prompt_;
};

enum class StartupOutcome { Continue, EndProgram };

// The main window's entry: when utenti holds a password, asks for it until it
// is typed right (Continue) or the user gives up with "Esci" or the close box
// (EndProgram: the caller ends the program before showing anything). With no
// password, Continue at once. A table that cannot be read is reported and
// ends the program too: an unreadable table must not let anyone in.
StartupOutcome askStartupPassword(QWidget* parent);

} // namespace desktop
