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
    wait();
    sqlite3_file* file = connection.logFile();
    std::lock_guard lock(mutex_);
    ok_ = true;
    file_ = file;
    changed_.notify_all();
}

bool LogSync::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return file_ == nullptr; });
    return ok_;
}

void LogSync::run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (changed_.wait(lock, stop, [this] { return file_ != nullptr; })) {
        sqlite3_file* file = file_;
        lock.unlock();
        const bool ok = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL) == SQLITE_OK;
        lock.lock();
        ok_ = ok;
        file_ = nullptr;
        changed_.notify_all();
    }
}

} // namespace jet
