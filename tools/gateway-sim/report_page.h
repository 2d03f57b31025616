#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A valid delivery-report reply page of an exact size, made a little at a time
// as the client reads it, so that a page of hundreds of megabytes is never
// held: one line for each order asked about, each with its share of report
// items whose numbers cycle through a given count of recipients. What the
// items cannot fill to the size goes after a second tab of the last line,
// where the client reads nothing.
class ReportPage {
public:
    ReportPage(std::string head, std::string tail, std::vector<std::string> orderIds, size_t size,
               int recipients);

    size_t size() const { return size_; }
    // The next bytes of the page, at most max of them; empty at its end.
    std::string next(size_t max);

private:
    void refill();
    std::string item(size_t number) const;

    std::string head_, tail_;
    std::vector<std::string> ids_;
    size_t size_ = 0;
    size_t recipients_ = 1;
    std::vector<size_t> itemsPerLine_;
    size_t pad_ = 0;

    // Where the making stands.
    enum class Step { Head, LineStart, Items, Pad, Tail, Done } step_ = Step::Head;
    size_t line_ = 0;
    size_t itemInLine_ = 0;
    std::string pending_;
    size_t pendingAt_ = 0;
};
