#include "desktop/account_window.h"

#include "common/module1.h"
#include "common/text_box_binding.h"
#include "desktop/account_protection.h"
#include "desktop/password_dialog.h"
#include "platform/forms/boxes.h"
#include "platform/forms/named_button.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace desktop {

// Uses the program's own protection; the other constructor lets the caller supply one.
AccountWindow::AccountWindow(QWidget* parent) : AccountWindow(accountProtection(), parent) {}

AccountWindow::AccountWindow(const common::PasswordProtection& protection, QWidget* parent)
    : QDialog(parent), logic_(protection) {
    setObjectName(QStringLiteral("account"));
    setWindowTitle(QStringLiteral("Account"));
    setModal(true);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2 = passwordBox("Text2", this);
    MyButton1 = forms::namedButton("MyButton1", QStringLiteral("Conferma"), this);
    MyButton2 = forms::cancelButton("MyButton2", QStringLiteral("Esci"), this);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Utente"), Text1);
    form->addRow(QStringLiteral("Password"), Text2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MyButton1);
    buttons->addWidget(MyButton2);
    form->addRow(buttons);
    common::TextBoxBinding::bind(Text1, 0);
    common::TextBoxBinding::bind(Text2, 0);
    connect(MyButton1, &QPushButton::clicked, this, &AccountWindow::MyButton1_Click);
    connect(MyButton2, &QPushButton::clicked, this, &QDialog::reject);
    const common::Account account = logic_.load();
    Text1->setText(account.login);
    Text2->setText(account.password);
}

void AccountWindow::MyButton1_Click() {
    QString error;
    if (!logic_.confirm({Text1->text(), Text2->text()}, &error)) {
        forms::MsgBox(QStringLiteral("Impossibile salvare l'account:\n") + error,
                      forms::vbExclamation | forms::vbOKOnly, common::programTitle());
        return;
    }
    accept();
}

} // namespace desktop
