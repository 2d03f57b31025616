/*
 * Runs the dialog that sets, changes or removes the start-up password. The constructor loads the
 * present state and shows the mask when a password is set. From then on edited_ decides what the
 * box's text means: while it is false the text is the mask, and once it is true it is the user's
 * own entry. The event filter and the textEdited signal raise that flag, and onConferma passes it
 * on with the text.
 */
#include "desktop/setup_password.h"

#include "desktop/common/module1.h"
#include "desktop/common/text_box_binding.h"
#include "platform/forms/boxes.h"
#include "platform/forms/named_button.h"
#include "platform/jet/jet_error.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace desktop {

namespace {
// Stands for a password that is set; its characters are no part of it.
const QString kMask = QStringLiteral("********");
} // namespace

SetupPasswordWindow::SetupPasswordWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SETUP_PASSWORD"));
    setWindowTitle(QStringLiteral("Impostazione password"));
    // May throw JetError, which leaves the constructor and is caught in openSetupPassword.
    setup_.load();

    auto* label1 = new QLabel(QStringLiteral("Questa funzione imposta una password all'avvio del programma"));
    label1->setObjectName(QStringLiteral("Label1"));
    auto* label2 = new QLabel(QStringLiteral("Password"));
    label2->setObjectName(QStringLiteral("Label2"));
    text2_ = new QLineEdit;
    text2_->setObjectName(QStringLiteral("Text2"));
    text2_->setEchoMode(QLineEdit::Password);
    // The menu could paste or delete without a key press, and so get past the filter that removes
    // the mask as a whole.
    text2_->setContextMenuPolicy(Qt::NoContextMenu);
    address_book::TextBoxBinding::bind(text2_, 0);
    // Installed after the binding, so it sees each key first.
    text2_->installEventFilter(this);
    if (setup_.isSet())
        text2_->setText(kMask);
    else
        edited_ = true; // an empty box has no mask to keep
    // Also catches user edits that arrive without a key press. setText does not emit textEdited,
    // so filling in the mask above would not count as an edit.
    connect(text2_, &QLineEdit::textEdited, this, [this] { edited_ = true; });

    auto* conferma = forms::namedButton("MyButton1", QStringLiteral("Conferma"));
    auto* esci = forms::cancelButton("MyButton2", QStringLiteral("Esci"));

    auto* row = new QHBoxLayout;
    row->addWidget(label2);
    row->addWidget(text2_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(conferma);
    buttons->addWidget(esci);
    auto* top = new QVBoxLayout(this);
    top->addWidget(label1);
    top->addLayout(row);
    top->addLayout(buttons);

    connect(conferma, &QPushButton::clicked, this, &SetupPasswordWindow::onConferma);
    connect(esci, &QPushButton::clicked, this, &QDialog::reject);
}

// Returning false lets the box handle the key as usual. With the mask shown, typing a clears the
// box, sets edited_ and lets the key through, so the box then holds just a. Once edited_ is true
// the filter no longer steps in.
bool SetupPasswordWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != text2_ || edited_ || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // These keys move, confirm or leave and change no text. Shift, Control and Alt are listed
    // because they send a key press of their own before the key they modify.
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
        return false;
    default:
        break;
    }
    text2_->clear();
    // Set by hand, because clear is a change by the program and textEdited reports those of the
    // user.
    edited_ = true;
    // Backspace and Delete have done their work by removing the mask.
    return key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
}

void SetupPasswordWindow::onConferma() {
    try {
        // Without the flag an untouched mask would be stored as the new password.
        setup_.conferma(text2_->text(), edited_);
    } catch (const std::exception& e) {
        const auto* jetError = dynamic_cast<const jet::JetError*>(&e);
        // The protection's errors are the library's English: detail only.
        forms::MsgBox(jetError ? jetError->userText()
                               : QStringLiteral("Impossibile salvare la password.\n\nDettaglio: ") +
                                     QString::fromLocal8Bit(e.what()),
                      forms::vbExclamation | forms::vbOKOnly, programTitle());
        return;
    }
    accept();
}

void openSetupPassword(QWidget* parent) {
    try {
        // Built inside the try because the constructor already reads the table.
        SetupPasswordWindow window(parent);
        window.exec();
    } catch (const jet::JetError& e) {
        forms::MsgBox(e.userText(), forms::vbExclamation | forms::vbOKOnly, programTitle());
    }
}

} // namespace desktop
