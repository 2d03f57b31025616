#pragma once

#include "desktop/account.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace desktop {

// account: the account dialog's widgets over account.h.
class AccountWindow : public QDialog {
    Q_OBJECT
public:
    explicit AccountWindow(QWidget* parent = nullptr);
    AccountWindow(const common::PasswordProtection& protection, QWidget* parent);

    // Made by the constructor as children of the dialog, so Qt deletes them with it.
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* MyButton1 = nullptr;
    QPushButton* MyButton2 = nullptr;

    void MyButton1_Click();

private:
    AccountDialog logic_;
};

} // namespace desktop
