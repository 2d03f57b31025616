#include "desktop/setup_password.h"

#include "common/module1.h"
#include "platform/forms/boxes.h"
#include "platform/jet/jet_error.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace desktop {

namespace {
// Stands for a password that is set; its characters are no part of it.
const QString kMask = QStringLiteral("********");
} // namespace

SetupPasswordWindow::SetupPasswordWindow(QWidget* parent)
    : PasswordDialog("SETUP_PASSWORD", QStringLiteral("Impostazione password"),
                     QStringLiteral("Questa funzione imposta una password all'avvio del programma"), parent) {
    setup_.load();
    QLineEdit* box = text2();
    box->setContextMenuPolicy(Qt::NoContextMenu);
    // Installed after the binding, so it sees each key first.
    box->installEventFilter(this);
    if (setup_.isSet())
        box->setText(kMask);
    else
        edited_ = true; // an empty box has no mask to keep
    connect(box, &QLineEdit::textEdited, this, [this] { edited_ = true; });
}

bool SetupPasswordWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != text2() || edited_ || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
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
    text2()->clear();
    edited_ = true;
    // Backspace and Delete have done their work by removing the mask.
    return key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
}

void SetupPasswordWindow::onConferma() {
    try {
        setup_.conferma(text2()->text(), edited_);
    } catch (const std::exception& e) {
        const auto* jetError = dynamic_cast<const jet::JetError*>(&e);
        // The protection's errors are the library's English: detail only.
        forms::MsgBox(jetError ? jetError->userText()
                               : QStringLiteral("Impossibile salvare la password.\n\nDettaglio: ") +
                                     QString::fromLocal8Bit(e.what()),
                      forms::vbExclamation | forms::vbOKOnly, common::programTitle());
        return;
    }
    accept();
}

void openSetupPassword(QWidget* parent) {
    try {
        SetupPasswordWindow window(parent);
        window.exec();
    } catch (const jet::JetError& e) {
        forms::MsgBox(e.userText(), forms::vbExclamation | forms::vbOKOnly, common::programTitle());
    }
}

} // namespace desktop
