/*
 * Shows and withdraws the control's hand pointer through Qt's application-wide stack of override
 * cursors, keeping at most one entry of its own there.
 */
#include "gateway_control/hand_cursor.h"

#include "gateway_control/page_icons.h"

#include <QGuiApplication>

namespace orvanta {

namespace {
bool handShown = false;
} // namespace

QCursor& HandCursor() {
    static QCursor cursor = LoadResCursor(101);
    return cursor;
}

void loadHandCursor() {
    HandCursor() = LoadResCursor(101);
}

void setHandPointer() {
    if (handShown) {
        // Swaps the top entry; a second push would need a second restore.
        QGuiApplication::changeOverrideCursor(HandCursor());
    } else {
        QGuiApplication::setOverrideCursor(HandCursor());
        handShown = true;
    }
}

void setDefaultPointer() {
    if (!handShown)
        return;
    QGuiApplication::restoreOverrideCursor();
    handShown = false;
}

} // namespace orvanta
