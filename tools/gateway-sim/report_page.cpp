/*
 * The constructor shares out the items so that the page comes to exactly size_ bytes, and the text
 * is then made in pieces. next() copies from pending_ and calls refill() whenever that is used up;
 * refill() makes one piece and moves step_ on. Both must count the same separators, or size() no
 * longer matches the bytes delivered.
 */
#include "report_page.h"

#include <algorithm>
#include <cstdio>

namespace {

// Every item has the same width: a fixed date and a number of fixed length.
constexpr size_t kItemWidth = 35; // "2026-12-18,10:15:30,+393330000000,3"

} // namespace

ReportPage::ReportPage(std::string head, std::string tail, std::vector<std::string> orderIds, size_t size,
                       int recipients)
    : head_(std::move(head)), tail_(std::move(tail)), ids_(std::move(orderIds)),
      recipients_(static_cast<size_t>(std::max(1, recipients))) {
    if (ids_.empty())
        ids_.push_back("0");
    // The least page: every line with one item.
    size_t fixed = head_.size() + tail_.size();
    for (size_t i = 0; i < ids_.size(); ++i)
        fixed += (i ? 2 : 0) + ids_[i].size() + 1;
    const size_t least = fixed + ids_.size() * kItemWidth;
    // A smaller request is raised to the least page, so the unsigned subtractions below cannot
    // wrap.
    size_ = std::max(size, least);
    // Items after the first of each line take their ';' with them.
    const size_t more = (size_ - least) / (kItemWidth + 1);
    // With ids "1" and "2", empty head and tail and size 200, least is 76, more is 3 and pad_ is
    // 16: the lines get 3 and 2 items.
    itemsPerLine_.assign(ids_.size(), 1 + more / ids_.size());
    for (size_t i = 0; i < more % ids_.size(); ++i)
        ++itemsPerLine_[i];
    pad_ = size_ - least - more * (kItemWidth + 1);
}

std::string ReportPage::item(size_t number) const {
    char text[kItemWidth + 1];
    // The second remainder keeps the number to seven digits, so the width holds for any count of
    // recipients.
    std::snprintf(text, sizeof text, "2026-12-18,10:15:30,+39333%07zu,3", number % recipients_ % 10000000);
    return std::string(text, kItemWidth);
}

void ReportPage::refill() {
    pending_.clear();
    pendingAt_ = 0;
    switch (step_) {
    case Step::Head:
        pending_ = head_;
        step_ = Step::LineStart;
        break;
    case Step::LineStart:
        if (line_ > 0)
            pending_ = "\r\n";
        pending_ += ids_[line_] + "\t";
        itemInLine_ = 0;
        step_ = Step::Items;
        break;
    case Step::Items: {
        // A few thousand items at a time.
        const size_t end = std::min(itemsPerLine_[line_], itemInLine_ + 2000);
        pending_.reserve((end - itemInLine_) * (kItemWidth + 1));
        for (; itemInLine_ < end; ++itemInLine_) {
            if (itemInLine_ > 0)
                pending_ += ';';
            pending_ += item(itemInLine_);
        }
        if (itemInLine_ == itemsPerLine_[line_]) {
            ++line_;
            step_ = line_ < ids_.size() ? Step::LineStart : Step::Pad;
        }
        break;
    }
    case Step::Pad:
        // The rest is less than one more item with its ';', so at most 35 bytes, the tab included.
        if (pad_ > 0) {
            pending_.assign(pad_, 'x');
            pending_[0] = '\t';
        }
        step_ = Step::Tail;
        break;
    case Step::Tail:
        pending_ = tail_;
        step_ = Step::Done;
        break;
    case Step::Done:
        break;
    }
}

std::string ReportPage::next(size_t max) {
    std::string out;
    while (out.size() < max) {
        // A piece may be empty, such as a pad of 0, so only Step::Done ends the page.
        if (pendingAt_ == pending_.size()) {
            if (step_ == Step::Done)
                break;
            refill();
            continue;
        }
        const size_t n = std::min(max - out.size(), pending_.size() - pendingAt_);
        out.append(pending_, pendingAt_, n);
        pendingAt_ += n;
    }
    return out;
}
