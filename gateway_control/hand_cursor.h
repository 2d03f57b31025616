#pragma once

#include <QCursor>

namespace orvanta {

// HandCursor: the one pointing-hand picture that every window of the control
// shares, loaded again by each window as it starts.
QCursor& HandCursor();
void loadHandCursor();

// The application-wide mouse pointer of the links: the hand while the mouse
// is over a link, the default again once it crosses a window's background.
// Only the pointer the control set is ever taken back.
void setHandPointer();
void setDefaultPointer();

} // namespace orvanta
