#pragma once

#include <QCursor>
#include <QPixmap>

namespace orvanta {

// The library's pictures: icons 101 (book with a question mark), 102 (speech
// bubble with an "i"), 103 (speech bubble with a question mark), 104
// (envelope) and 105 (the product logo); a null pixmap for any other id.
QPixmap LoadResPicture(int id);
// Cursor 101: the pointing hand.
QCursor LoadResCursor(int id);

} // namespace orvanta
