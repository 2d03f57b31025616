#include "desktop/password.h"

#include "common/module1.h"
#include "platform/forms/boxes.h"
#include "platform/jet/jet_error.h"

#include <QLineEdit>

namespace desktop {

// "Esci", the close box and Escape all reject: the caller ends the program.
PasswordWindow::PasswordWindow(PasswordPrompt& prompt, QWidget* parent)
    : PasswordDialog("PASSWORD", QStringLiteral("Password"), QString(), parent), prompt_(prompt) {}

void PasswordWindow::onConferma() {
    if (prompt_.conferma(text2()->text())) {
        accept();
        return;
    }
    text2()->setFocus();
}

StartupOutcome askStartupPassword(QWidget* parent) {
    PasswordPrompt prompt;
    try {
        if (!prompt.load())
            return StartupOutcome::Continue;
    } catch (const jet::JetError& e) {
        forms::MsgBox(e.userText(), forms::vbCritical | forms::vbOKOnly, common::programTitle());
        return StartupOutcome::EndProgram;
    }
    PasswordWindow window(prompt, parent);
    return window.exec() == QDialog::Accepted ? StartupOutcome::Continue : StartupOutcome::EndProgram;
}

} // namespace desktop
