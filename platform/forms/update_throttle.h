#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace forms {

// Runs a window's refresh at the pace of a screen, not of the state behind
// it: a request runs the refresh at once when the last run is older than the
// interval, else once when the interval is over, so a loop that changes its
// state a thousand times a second repaints a few dozen times, and the last
// state always shows.
class UpdateThrottle {
public:
    // 40 ms: 25 refreshes a second, smooth to the eye.
    explicit UpdateThrottle(std::function<void()> refresh, int intervalMs = 40);
    UpdateThrottle(const UpdateThrottle&) = delete;
    UpdateThrottle& operator=(const UpdateThrottle&) = delete;

    void request();
    // Runs the refresh at once; a pending one is dropped.
    void flush();

    // For a caller that offers moments of its own to refresh in (a loop that
    // regularly waits): defer records a request and starts no timer, and
    // runIfDue, at such a moment, runs the refresh when one is wanted and
    // the interval is over, else leaves it to the next moment (a request
    // left to the timer too). flush still shows the last state at the end.
    void defer() { deferred_ = true; }
    void runIfDue();

private:
    std::function<void()> refresh_;
    int intervalMs_;
    QElapsedTimer lastRun_;
    QTimer pending_;
    bool deferred_ = false;
};

} // namespace forms
