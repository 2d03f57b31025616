#pragma once

#include <QString>

// One running copy per instance name: an exclusive lock on a file in the
// user's runtime folder. The lock goes with the process, so a crashed copy
// never blocks the next start.
namespace platform::system {

class SingleInstance {
public:
    explicit SingleInstance(const QString& instanceName);
    ~SingleInstance();
    SingleInstance(SingleInstance&& other) noexcept;
    SingleInstance& operator=(SingleInstance&& other) noexcept;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this object holds the lock: no other copy of the name runs.
    bool acquired() const { return fd_ >= 0; }
    QString lockPath() const { return lockPath_; }

private:
    int fd_ = -1;
    QString lockPath_;
};

} // namespace platform::system
