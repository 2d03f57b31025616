#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One running copy per user and thing: an exclusive lock on a file named
// after the thing's device and inode, in a folder of this user's own under
// /tmp. Nothing of it comes from the environment, so copies started from a
// desktop session, a remote shell or su, or by any path to the same file,
// all meet at the same lock. The lock goes with the process, so a killed
// copy never blocks the next start.
//
// /tmp is sticky: once the user's folder is there, no other user can remove
// or replace it. A name that another user took first (a folder, a file or a
// link) is passed over for the next of a short row of names; a copy locks in
// every one of the row that is the user's, so copies that took different
// rows of names still meet. Only a lock that another process of this user
// holds counts as a running copy: another user can neither block a start
// nor be blocked.
namespace platform::system {

class SingleInstance {
public:
    enum class State {
        Acquired,        // this object holds the lock: no other copy of the thing runs
        AnotherCopyRuns, // another process of this user holds it
        NoLockFolder,    // no place for the lock could be had
    };

    // `thing` is the file or folder the copies share (links followed).
    explicit SingleInstance(const QString& thing);
    // The same with `lockRoot` in place of /tmp, for tests.
    SingleInstance(const QString& thing, const QString& lockRoot);
    ~SingleInstance();
    SingleInstance(SingleInstance&& other) noexcept;
    SingleInstance& operator=(SingleInstance&& other) noexcept;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    State state() const { return state_; }
    bool acquired() const { return state_ == State::Acquired; }
    // The first of the user's folders the lock lives in; with NoLockFolder,
    // the first place tried.
    QString lockFolder() const { return lockFolder_; }
    QString lockPath() const { return lockPath_; }

    // The user's lock folders under `lockRoot`, in the order they are tried.
    static QStringList lockFolders(const QString& lockRoot);

private:
    struct Held {
        int fd;
        QByteArray path;
    };
    void release();

    QList<Held> held_;
    State state_ = State::NoLockFolder;
    QString lockFolder_;
    QString lockPath_;
};

} // namespace platform::system
