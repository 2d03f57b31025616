/*
 * A helper thread runs one piece of work at a time: start() hands it over in work_, run() executes
 * it with the mutex released and then empties work_, and wait() blocks until it is empty and
 * returns the result.
 */
#include "platform/jet/log_sync.h"

#include "platform/jet/sqlite_handle.h"

#include <sqlite3.h>

namespace jet {

LogSync::LogSync() : worker_([this](std::stop_token stop) { run(stop); }) {}

LogSync::~LogSync() {
    wait();
    worker_.request_stop();
}

void LogSync::start(const Connection& connection) {
    const Connection* c = &connection;
    start([c] { return sync(*c); });
}

void LogSync::start(std::function<bool()> work) {
    wait();
    std::lock_guard lock(mutex_);
    ok_ = true;
    work_ = std::move(work);
    changed_.notify_all();
}

bool LogSync::sync(const Connection& connection) {
    sqlite3_file* file = connection.logFile();
    return !file || file->pMethods->xSync(file, SQLITE_SYNC_NORMAL) == SQLITE_OK;
}

bool LogSync::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !work_; });
    return ok_;
}

void LogSync::run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (changed_.wait(lock, stop, [this] { return bool(work_); })) {
        // work_ stays set while the copy runs, so wait() keeps blocking although the mutex is
        // free.
        std::function<bool()> work = work_;
        lock.unlock();
        const bool ok = work();
        lock.lock();
        ok_ = ok;
        work_ = nullptr;
        changed_.notify_all();
    }
}

} // namespace jet
