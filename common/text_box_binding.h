#pragma once

#include <QObject>

class QLineEdit;

// The two things every filtered text box of the desktop and the address book
// does: its back colour follows the focus (COL_FOCUS on entry, COL_NORMALE on
// exit) and its key presses go through filtro_tasti of the given kind, Enter
// moving the focus to the next control. A box of kind kFocusColoursOnly only
// takes the colours; its keys are its own.
namespace common {

class TextBoxBinding : public QObject {
    Q_OBJECT
public:
    static constexpr int kFocusColoursOnly = -1;

    // The binding is owned by the box.
    static TextBoxBinding* bind(QLineEdit* box, int kind);

    // A VB colour value (&HBBGGRR) as the box's back colour.
    static void setBackColour(QLineEdit* box, const QVariant& vbColour);

signals:
    // The focus left the box by the user's doing (not because another
    // window, a message box for one, became active).
    void userLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TextBoxBinding(QLineEdit* box, int kind);
    void focusNext();
    QLineEdit* box_;
    int kind_;
};

} // namespace common
