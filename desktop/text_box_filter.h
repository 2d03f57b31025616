#pragma once

#include <QColor>
#include <QObject>

class QLineEdit;
class QWidget;

// The text boxes' shared behaviour: the key filter filtro_tasti of Module1
// on their key presses (its keystrokes queued to the box, processed after
// the key event in the order queued) and the focus colours COL_FOCUS and
// COL_NORMALE on entry and exit.
namespace desktop {

class TextBoxFilter : public QObject {
    Q_OBJECT
public:
    // kind < 0: no key filter, only the focus colours.
    TextBoxFilter(QLineEdit* box, int kind, bool focusColours);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paint(const QVariant& colour);

    QLineEdit* box_;
    int kind_;
    bool focusColours_;
};

// Key filter of the given kind and the focus colours.
void attachKeyFilter(QLineEdit* box, int kind);
// Focus colours only.
void attachFocusColours(QLineEdit* box);

// A colour of the system's form (&HBBGGRR).
QColor colourOf(qint64 bgr);

// The character's code in the system's 8-bit code page; 256 for one it has
// no code for.
int keyAsciiOf(QChar ch);

} // namespace desktop
