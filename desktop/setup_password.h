#pragma once

#include "desktop/password_dialog.h"
#include "desktop/startup_password.h"

namespace desktop {

// SETUP_PASSWORD: sets, changes or removes the start-up password.
//
// A password that is set shows as a fixed mask, never as its text (which is
// not stored). The mask counts as one unit: the first key that edits the box
// replaces it whole, so "Conferma" without an edit keeps the password and an
// emptied box removes it.
class SetupPasswordWindow : public PasswordDialog {
    Q_OBJECT
public:
    // Runs the load; JetError when utenti cannot be read.
    explicit SetupPasswordWindow(QWidget* parent = nullptr);
    bool edited() const { return edited_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onConferma() override;

    PasswordSetup setup_;
    bool edited_ = false;
};

// The main window's menu entry "Password": shows the window modally; the
// change counts from the next start. Failures are reported in a box.
void openSetupPassword(QWidget* parent);

} // namespace desktop
