/*
 * Runs a test body under a user id that file permissions apply to, forking first when the caller
 * is root. The child reports through its exit code, because failures recorded in its copy of the
 * test state do not reach the parent.
 */
#include "tests/support/unprivileged.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

namespace {

void runBody(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "exception: " << e.what();
    } catch (...) {
        ADD_FAILURE() << "unknown exception";
    }
}

} // namespace

void runUnprivileged(const QString& folder, const std::function<void()>& body) {
    if (geteuid() != 0) {
        runBody(body);
        return;
    }
    const passwd* user = getpwnam("nobody");
    ASSERT_NE(user, nullptr) << "no user \"nobody\" to run as";
    const uid_t uid = user->pw_uid;
    const gid_t gid = user->pw_gid;
    ASSERT_EQ(chown(folder.toLocal8Bit().constData(), uid, gid), 0) << folder.toStdString();
    // Output still buffered at the fork would be printed by both processes.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Groups go first: after setuid() the process no longer has the right to change them.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0 || geteuid() == 0)
            _exit(2);
        runBody(body);
        std::fflush(stdout);
        // _exit() keeps the child from running the remaining tests and the parent's exit handlers.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the run as \"nobody\" failed (wait status " << status << "); its failures are printed above";
}

} // namespace test_support
