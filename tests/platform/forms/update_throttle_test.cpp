#include "platform/forms/update_throttle.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using forms::UpdateThrottle;

namespace {

// Lets the event loop run until the condition holds or two seconds pass.
template <class F> bool eventually(F&& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return condition();
}

} // namespace

TEST(UpdateThrottle, ARequestRunsAtOnceThenRequestsWithinTheIntervalRunOnceAtItsEnd) {
    int runs = 0;
    int state = 0;
    int shown = -1;
    UpdateThrottle throttle(
        [&] {
            ++runs;
            shown = state;
        },
        30);
    state = 1;
    throttle.request();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(shown, 1);
    for (int i = 2; i <= 5; ++i) {
        state = i;
        throttle.request();
    }
    EXPECT_EQ(runs, 1) << "within the interval nothing runs at once";
    ASSERT_TRUE(eventually([&] { return runs == 2; }));
    EXPECT_EQ(shown, 5) << "the last state shows";
    // Nothing was left pending.
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 80)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(runs, 2);
}

TEST(UpdateThrottle, FlushRunsAtOnceAndDropsThePendingRun) {
    int runs = 0;
    UpdateThrottle throttle([&] { ++runs; }, 30);
    throttle.request();
    throttle.request();
    throttle.flush();
    EXPECT_EQ(runs, 2);
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 80)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(runs, 2);
}
