/*
 * Turns a plain Enter or Return into a click on the push or tool button that has the focus.
 * installButtonKeys hangs one filter object on the application, whose eventFilter then sees events
 * before their receivers do; returning false lets an event go on as usual, returning true ends it
 * there.
 */
#include "platform/forms/button_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace forms {

namespace {

class ButtonKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // The numeric keypad's Enter carries KeypadModifier, so that one is masked out; with
        // Shift, Ctrl or Alt the key passes on.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // Key events go to the focus widget; check boxes and radio buttons
        // keep Enter for the window.
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) ||
            !button->hasFocus() || !button->isEnabled())
            return false;
        // A held key sends repeats: they are swallowed too but click nothing, so one press gives
        // one click.
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

void installButtonKeys(QCoreApplication* app) {
    const QString name = QStringLiteral("forms.buttonKeys");
    // The child's object name is the mark of an earlier installation; a second filter would be a
    // second object on the same events.
    if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new ButtonKeys(app);
    filter->setObjectName(name);
    app->installEventFilter(filter);
}

} // namespace forms
