#pragma once

#include <QString>

namespace orvanta {

// The last reply page the transport received (LastRespose), kept as the
// body getUrl hands on and the frame cut from around it. The body shares
// its text with the caller's copy, so a large page is held once, not once
// as the page and again as its body.
class ReplyPage {
public:
    ReplyPage() = default;
    explicit ReplyPage(QString page) : body_(std::move(page)) {}

    // The page as it came, unaltered.
    QString text() const;
    bool isEmpty() const { return head_.isEmpty() && body_.isEmpty() && tail_.isEmpty(); }

    // Cuts the frame: the first head characters, then the last tail of the
    // rest when at least that many remain. Returns the body. Cheap when the
    // page is held here alone: the text is cut in place, not copied.
    QString cutFrame(qsizetype head, qsizetype tail);

private:
    QString head_;
    QString body_;
    QString tail_;
};

} // namespace orvanta
