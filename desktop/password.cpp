/*
 * Asks for the start-up password and turns the answer into whether the program goes on.
 * askStartupPassword loads the prompt first and opens the window only when a password is set. The
 * window hands the typed text to the prompt and is accepted only on a match, so any other way of
 * closing it means the program ends.
 */
#include "desktop/password.h"

#include "desktop/common/module1.h"
#include "desktop/common/text_box_binding.h"
#include "platform/forms/boxes.h"
#include "platform/forms/named_button.h"
#include "platform/jet/jet_error.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace desktop {

// Keeps a reference to the prompt, which must be loaded already and must outlive the window.
PasswordWindow::PasswordWindow(PasswordPrompt& prompt, QWidget* parent) : QDialog(parent), prompt_(prompt) {
    setObjectName(QStringLiteral("PASSWORD"));
    setWindowTitle(QStringLiteral("Password"));
    auto* label = new QLabel(QStringLiteral("Password"));
    label->setObjectName(QStringLiteral("Label2"));
    text2_ = new QLineEdit;
    text2_->setObjectName(QStringLiteral("Text2"));
    text2_->setEchoMode(QLineEdit::Password);
    address_book::TextBoxBinding::bind(text2_, 0);
    auto* conferma = forms::namedButton("MyButton1", QStringLiteral("Conferma"));
    auto* esci = forms::cancelButton("MyButton2", QStringLiteral("Esci"));

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(text2_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(conferma);
    buttons->addWidget(esci);
    auto* top = new QVBoxLayout(this);
    top->addLayout(row);
    top->addLayout(buttons);

    connect(conferma, &QPushButton::clicked, this, &PasswordWindow::onConferma);
    // "Esci", the close box and Escape all reject: the caller ends the program.
    connect(esci, &QPushButton::clicked, this, &QDialog::reject);
}

// The prompt has shown its own message for a wrong password, so here the dialog just stays open
// and the cursor returns to the box.
void PasswordWindow::onConferma() {
    if (prompt_.conferma(text2_->text())) {
        accept();
        return;
    }
    text2_->setFocus();
}

StartupOutcome askStartupPassword(QWidget* parent) {
    PasswordPrompt prompt;
    try {
        if (!prompt.load())
            return StartupOutcome::Continue;
    } catch (const jet::JetError& e) {
        forms::MsgBox(e.userText(), forms::vbCritical | forms::vbOKOnly, programTitle());
        return StartupOutcome::EndProgram;
    }
    // Declared after the prompt, so it is destroyed before the object it refers to.
    PasswordWindow window(prompt, parent);
    return window.exec() == QDialog::Accepted ? StartupOutcome::Continue : StartupOutcome::EndProgram;
}

} // namespace desktop
