#include "common/text_box_binding.h"

#include "common/module1.h"
#include "platform/forms/named_button.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

namespace common {

TextBoxBinding::TextBoxBinding(QLineEdit* box, int kind) : QObject(box), box_(box), kind_(kind) {
    box->installEventFilter(this);
}

TextBoxBinding* TextBoxBinding::bind(QLineEdit* box, int kind) {
    return new TextBoxBinding(box, kind);
}

void TextBoxBinding::setBackColour(QLineEdit* box, const QVariant& vbColour) {
    const qint64 v = vbColour.toLongLong();
    QPalette p = box->palette();
    p.setColor(QPalette::Base, QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)));
    box->setPalette(p);
}

void TextBoxBinding::focusNext() {
    // The queued Tab of the key filter: the box moves the focus on itself.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(box_, &tab);
}

bool TextBoxBinding::eventFilter(QObject* watched, QEvent* event) {
    if (watched != box_)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        setBackColour(box_, common::module1().COL_FOCUS);
        break;
    case QEvent::FocusOut: {
        setBackColour(box_, QVariant(common::module1().COL_NORMALE));
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // The focus has already moved on: towards "Esci" the user leaves
        // the window, and the box's check must not hold them back.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            !forms::isCancelButton(QApplication::focusWidget()))
            emit userLeft();
        break;
    }
    case QEvent::KeyPress: {
        if (kind_ == kFocusColoursOnly)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (common::applyKeyFilter(box_->text(), box_->cursorPosition(), 13, kind_).focusNext)
                focusNext();
            return true;
        }
        const QString typed = key->text();
        if (typed.size() != 1 || typed[0].unicode() < 32 || box_->isReadOnly())
            return false;
        // Characters beyond the 8-bit code page reach the filter as refused
        // letters, as they always did.
        const int code = typed[0].unicode() > 255 ? 256 : typed[0].unicode();
        QString text = box_->text();
        int cursor = box_->cursorPosition();
        if (box_->hasSelectedText()) {
            cursor = box_->selectionStart();
            text.remove(cursor, box_->selectedText().size());
        }
        if (text.size() >= box_->maxLength()) {
            box_->setText(text);
            box_->setCursorPosition(cursor);
            return true;
        }
        common::FilteredText out = common::applyKeyFilter(text, cursor, code, kind_);
        if (code == 256 && out.text.size() > text.size())
            out.text[cursor] = typed[0]; // a letter the filter lets through stays as typed
        box_->setText(out.text);
        box_->setCursorPosition(out.cursor);
        if (out.focusNext)
            focusNext();
        return true;
    }
    default:
        break;
    }
    return false;
}

} // namespace common
