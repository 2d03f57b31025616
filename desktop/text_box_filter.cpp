/*
 * Gives a line edit its focus colours and passes its key presses to filtro_tasti. Each filter
 * object watches one box: focus events repaint the background, and a key press is turned into a
 * character code whose answering keystrokes are posted back to the same box. The attach functions
 * choose between both behaviours and the colours alone.
 */
#include "desktop/text_box_filter.h"

#include "desktop/module1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringEncoder>

namespace desktop {

// Red is in the lowest byte: 0x794E1F gives red 0x1F, green 0x4E and blue 0x79.
QColor colourOf(qint64 bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The euro sign, U+20AC, gives 128 in windows-1252. Without that codec, characters up to 255 keep
// their own number and the euro sign gives 256.
int keyAsciiOf(QChar ch) {
    if (ch.unicode() < 128)
        return ch.unicode();
    QStringEncoder e("windows-1252");
    if (!e.isValid())
        return ch.unicode() <= 255 ? ch.unicode() : 256;
    const QByteArray b = e.encode(QString(ch));
    // A question mark here stands for a character that could not be encoded, since a real one has
    // returned above as ASCII.
    if (e.hasError() || b.size() != 1 || b[0] == '?')
        return 256;
    return static_cast<unsigned char>(b[0]);
}

// The box is the parent and deletes the filter with itself, so the attach functions need not keep
// the pointer.
TextBoxFilter::TextBoxFilter(QLineEdit* box, int kind, bool focusColours)
    : QObject(box), box_(box), kind_(kind), focusColours_(focusColours) {
    box->installEventFilter(this);
}

void TextBoxFilter::paint(const QVariant& colour) {
    bool ok = false;
    const qint64 v = colour.toLongLong(&ok);
    // A value that is no number leaves the present colour in place.
    if (!ok)
        return;
    QPalette p = box_->palette();
    p.setColor(QPalette::Base, colourOf(v));
    box_->setPalette(p);
}

bool TextBoxFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != box_)
        return false;
    if (focusColours_ && event->type() == QEvent::FocusIn)
        paint(module1().COL_FOCUS);
    else if (focusColours_ && event->type() == QEvent::FocusOut)
        paint(QVariant(qint64(module1().COL_NORMALE)));
    if (kind_ < 0 || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Stays -1 for keys without text, such as the arrows. The Left, Delete and Tab queued below
    // carry no text either, so they pass straight to the box when they come back through this
    // filter; a queued Char is filtered again.
    int code = -1;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        code = 13;
    else if (!key->text().isEmpty())
        code = keyAsciiOf(key->text().at(0));
    if (code < 0)
        return false;
    // The box inserts the character itself; the filter's keystrokes then
    // take it out or replace it, after this event, in the order queued.
    for (const QueuedKey& k : filtro_tasti(code, kind_)) {
        // Allocated on the heap because postEvent takes ownership and deletes the event after
        // delivery.
        QKeyEvent* queued = nullptr;
        switch (k.kind) {
        case QueuedKey::Left:
            queued = new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
            break;
        case QueuedKey::Delete:
            queued = new QKeyEvent(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            break;
        case QueuedKey::Tab:
            queued = new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            break;
        case QueuedKey::Char:
            queued = new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(k.ch));
            break;
        }
        QCoreApplication::postEvent(box_, queued);
    }
    // Enter only moves on: the box (or a dialog's default button) must not
    // act on it as well.
    return code == 13;
}

void attachKeyFilter(QLineEdit* box, int kind) {
    // A negative kind would switch the key filter off in TextBoxFilter, so it becomes 0 here.
    new TextBoxFilter(box, kind < 0 ? 0 : kind, true);
}

void attachFocusColours(QLineEdit* box) {
    new TextBoxFilter(box, -1, true);
}

} // namespace desktop
