#pragma once

#include <QDialog>

class QLineEdit;

namespace desktop {

// A masked box with room for a password of kPasswordRoom characters at its
// font, so a password of the usual lengths shows all its dots. Longer ones
// scroll as any text box does.
inline constexpr int kPasswordRoom = 20;
QLineEdit* passwordBox(const char* objectName, QWidget* parent = nullptr);

// What the two start-up password windows share: an optional explanation
// (Label1), the "Password" box (Label2, Text2, keys through filtro_tasti of
// kind 0) and the buttons "Conferma" (MyButton1, runs onConferma) and "Esci"
// (MyButton2). "Esci", Escape and the close box reject the dialog.
class PasswordDialog : public QDialog {
    Q_OBJECT
protected:
    PasswordDialog(const char* objectName, const QString& caption, const QString& explanation,
                   QWidget* parent);

    QLineEdit* text2() const { return text2_; }
    virtual void onConferma() = 0;

private:
    QLineEdit* text2_;
};

} // namespace desktop
