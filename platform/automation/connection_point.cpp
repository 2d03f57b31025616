/*
 * Keeps event sinks under increasing cookies and calls them in that order, which is the order they
 * were advised in.
 */
#include "platform/automation/connection_point.h"

#include <vector>

namespace automation {

int ConnectionPoint::advise(std::shared_ptr<EventSink> sink) {
    const int cookie = next_++;
    sinks_.emplace(cookie, std::move(sink));
    return cookie;
}

void ConnectionPoint::unadvise(int cookie) {
    sinks_.erase(cookie);
}

// Walks a copy of the cookies, since a sink may advise or unadvise during its call and so
// invalidate an iterator. A sink added meanwhile waits for the next event.
void ConnectionPoint::fire(DispatchObject& source, const QString& name, DispId dispid, Args& args) {
    std::vector<int> cookies;
    for (const auto& [cookie, sink] : sinks_)
        cookies.push_back(cookie);
    for (int cookie : cookies) {
        auto it = sinks_.find(cookie);
        if (it == sinks_.end())
            continue;
        auto sink = it->second; // held for the call, in case the sink unadvises itself
        sink->onEvent(source, name, dispid, args);
    }
}

} // namespace automation
