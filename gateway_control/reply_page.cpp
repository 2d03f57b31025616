#include "gateway_control/reply_page.h"

namespace orvanta {

QString ReplyPage::text() const {
    if (head_.isEmpty() && tail_.isEmpty())
        return body_;
    return head_ + body_ + tail_;
}

QString ReplyPage::cutFrame(qsizetype head, qsizetype tail) {
    if (!head_.isEmpty() || !tail_.isEmpty())
        body_ = text();
    head_ = body_.left(head);
    // Removing from the front of an unshared string moves its start only.
    body_.remove(0, head_.size());
    if (body_.size() >= tail) {
        tail_ = body_.right(tail);
        body_.chop(tail);
    } else {
        tail_.clear();
    }
    return body_;
}

} // namespace orvanta
