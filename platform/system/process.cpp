#include "platform/system/process.h"
#include "platform/system/native_path.h"

#include "platform/system/system_log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace platform::system {

namespace {

// A local static is built on first use, so it is ready whenever the first caller arrives.
StartObserver& observer() {
    static StartObserver o;
    return o;
}

// Spawns the program; returns its pid, or -1 when it could not be started
// (posix_spawn reports a failed exec as an error of its own).
pid_t spawn(const QString& program, const QStringList& arguments) {
    if (observer())
        observer()(program, arguments);
    if (program.isEmpty())
        return -1;
    std::vector<QByteArray> storage;
    storage.reserve(size_t(arguments.size()) + 1);
    storage.push_back(nativePath(program));
    for (const QString& a : arguments)
        storage.push_back(nativePath(a));
    std::vector<char*> argv;
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, storage.front().constData(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        qCWarning(lcSystem) << "cannot start" << program << ":" << std::strerror(rc);
        return -1;
    }
    return pid;
}

} // namespace

void setStartObserver(StartObserver o) {
    observer() = std::move(o);
}

ProcessResult runAndWait(const QString& program, const QStringList& arguments) {
    ProcessResult result;
    const pid_t pid = spawn(program, arguments);
    if (pid < 0)
        return result;
    result.started = true;
    int status = 0;
    pid_t done;
    do {
        // A signal can interrupt the wait; without the retry the exit status would be lost.
        done = waitpid(pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    if (done == pid && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

bool startDetached(const QString& program, const QStringList& arguments) {
    return spawn(program, arguments) >= 0;
}

} // namespace platform::system
