/*
 * request and runIfDue both end in flush, the one place that calls the refresh; lastRun_ times the
 * interval from the start of that call, and pending_ or deferred_ marks a refresh still owed.
 */
#include "platform/forms/update_throttle.h"

#include <utility>

namespace forms {

UpdateThrottle::UpdateThrottle(std::function<void()> refresh, int intervalMs)
    : refresh_(std::move(refresh)), intervalMs_(intervalMs) {
    pending_.setSingleShot(true);
    QObject::connect(&pending_, &QTimer::timeout, &pending_, [this] { flush(); });
}

void UpdateThrottle::request() {
    if (pending_.isActive())
        return;
    // At 40 ms, a request 15 ms after the last run waits 25 ms; the first request finds no clock
    // running and refreshes at once.
    const qint64 since = lastRun_.isValid() ? lastRun_.elapsed() : intervalMs_;
    if (since >= intervalMs_)
        flush();
    else
        pending_.start(int(intervalMs_ - since));
}

void UpdateThrottle::runIfDue() {
    if (!deferred_ && !pending_.isActive())
        return;
    if (!lastRun_.isValid() || lastRun_.elapsed() >= intervalMs_) {
        flush();
        return;
    }
    // From here on the caller's moments take the place of the timer.
    pending_.stop();
    deferred_ = true;
}

void UpdateThrottle::flush() {
    pending_.stop();
    deferred_ = false;
    lastRun_.start();
    refresh_();
}

} // namespace forms
