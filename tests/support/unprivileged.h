#pragma once

#include <QString>

#include <functional>

namespace test_support {

// Runs `body` as an ordinary user, whom file permissions bind: at once when
// the tests already run as one, else (as root, whom no permission stops, as
// in CI) in a child process that has dropped to the user "nobody". `folder`
// is handed to that user first so the body can reach its files. A failure
// inside the body, or the child not ending well, fails the calling test.
void runUnprivileged(const QString& folder, const std::function<void()>& body);

} // namespace test_support
