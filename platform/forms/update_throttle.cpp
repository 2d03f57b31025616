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
    const qint64 since = lastRun_.isValid() ? lastRun_.elapsed() : intervalMs_;
    if (since >= intervalMs_)
        flush();
    else
        pending_.start(int(intervalMs_ - since));
}

void UpdateThrottle::flush() {
    pending_.stop();
    lastRun_.start();
    refresh_();
}

} // namespace forms
