#pragma once

#include <QString>

// One running copy per instance name: an exclusive lock on a file in the
// user's runtime folder. The lock goes with the process, so a crashed copy
// never blocks the next start. Only a lock that another process holds counts
// as a running copy: a place that cannot be had (missing, read-only, a link,
// another user's) gives way to the next place of runtimeFolders(), so no
// other user can block a start.
namespace platform::system {

class SingleInstance {
public:
    enum class State {
        Acquired,        // this object holds the lock: no other copy of the name runs
        AnotherCopyRuns, // another process holds it
        NoLockFolder,    // no place for the lock could be had
    };

    explicit SingleInstance(const QString& instanceName);
    ~SingleInstance();
    SingleInstance(SingleInstance&& other) noexcept;
    SingleInstance& operator=(SingleInstance&& other) noexcept;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    State state() const { return state_; }
    bool acquired() const { return state_ == State::Acquired; }
    // Where the lock lives; with NoLockFolder, the first place tried.
    QString lockFolder() const { return lockFolder_; }
    QString lockPath() const { return lockPath_; }

private:
    int fd_ = -1;
    State state_ = State::NoLockFolder;
    QString lockFolder_;
    QString lockPath_;
};

} // namespace platform::system
