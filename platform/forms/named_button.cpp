/*
 * Makes push buttons with an object name and without auto-default, and marks those that leave
 * their window with a dynamic property that isCancelButton reads back.
 */
#include "platform/forms/named_button.h"

namespace forms {

QPushButton* namedButton(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

namespace {
const char* const kLeavesWindow = "leavesWindow";
}

QPushButton* cancelButton(const char* name, const QString& caption, QWidget* parent) {
    QPushButton* b = namedButton(name, caption, parent);
    b->setProperty(kLeavesWindow, true);
    return b;
}

// A null widget gives false, and so does one without the property, whose invalid value converts to
// false.
bool isCancelButton(const QWidget* widget) {
    return widget && widget->property(kLeavesWindow).toBool();
}

} // namespace forms
