#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct sqlite3_file;

namespace jet {

class Connection;

// Puts on the disk what a connection committed without waiting for it
// (Connection::deferLogFlush), on a helper thread, so that the caller can do
// other work meanwhile. Between start() and wait() the connection must not
// be used: the helper works on its log file.
class LogSync {
public:
    LogSync();
    ~LogSync();
    LogSync(const LogSync&) = delete;
    LogSync& operator=(const LogSync&) = delete;

    // Waits for a sync still running, then starts one for the connection.
    void start(const Connection& connection);
    // The same for work of the caller's that ends with such a sync (a
    // commit, then the sync): true when it succeeded. Until wait() returns,
    // the caller leaves alone whatever the work uses.
    void start(std::function<bool()> work);
    // Puts on the disk what the connection committed; for work on the helper.
    static bool sync(const Connection& connection);
    // Returns once the sync is done: true when everything the connection
    // committed before start() is on the disk, or when none was started.
    bool wait();

private:
    void run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::function<bool()> work_; // what runs on the helper, empty when idle
    bool ok_ = true;
    std::jthread worker_;
};

} // namespace jet
