#include "platform/forms/update_throttle.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>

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

// Lets the event loop run for a while.
void runLoop(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A refresh that counts its runs and shows the state its caller set.
struct Refresh {
    int runs = 0;
    int state = 0;
    int shown = -1;
    std::function<void()> run() {
        return [this] {
            ++runs;
            shown = state;
        };
    }
};

} // namespace

TEST(UpdateThrottle, ARequestRunsAtOnceThenRequestsWithinTheIntervalRunOnceAtItsEnd) {
    Refresh r;
    UpdateThrottle throttle(r.run(), 30);
    r.state = 1;
    throttle.request();
    EXPECT_EQ(r.runs, 1);
    EXPECT_EQ(r.shown, 1);
    for (int i = 2; i <= 5; ++i) {
        r.state = i;
        throttle.request();
    }
    EXPECT_EQ(r.runs, 1) << "within the interval nothing runs at once";
    ASSERT_TRUE(eventually([&] { return r.runs == 2; }));
    EXPECT_EQ(r.shown, 5) << "the last state shows";
    // Nothing was left pending.
    runLoop(80);
    EXPECT_EQ(r.runs, 2);
}

TEST(UpdateThrottle, FlushRunsAtOnceAndDropsThePendingRun) {
    int runs = 0;
    UpdateThrottle throttle([&] { ++runs; }, 30);
    throttle.request();
    throttle.request();
    throttle.flush();
    EXPECT_EQ(runs, 2);
    runLoop(80);
    EXPECT_EQ(runs, 2);
}

TEST(UpdateThrottle, DeferredRequestsRunOnlyWhenTheCallerOffersAMomentAndTheIntervalIsOver) {
    Refresh r;
    UpdateThrottle throttle(r.run(), 30);
    throttle.runIfDue();
    EXPECT_EQ(r.runs, 0) << "nothing was asked for";
    r.state = 1;
    throttle.defer();
    EXPECT_EQ(r.runs, 0) << "a deferred request never runs by itself";
    throttle.runIfDue();
    EXPECT_EQ(r.shown, 1);
    r.state = 2;
    throttle.defer();
    throttle.runIfDue();
    EXPECT_EQ(r.runs, 1) << "within the interval";
    runLoop(60);
    EXPECT_EQ(r.runs, 1) << "no timer was started";
    throttle.runIfDue();
    EXPECT_EQ(r.shown, 2);
    // A request left to the timer before is run by the moment that finds it due.
    r.state = 3;
    throttle.request();
    QElapsedTimer busy; // the loop does not run meanwhile
    busy.start();
    while (busy.elapsed() < 40) {
    }
    throttle.runIfDue();
    EXPECT_EQ(r.runs, 3);
    EXPECT_EQ(r.shown, 3);
    runLoop(60);
    EXPECT_EQ(r.runs, 3) << "the timer's run was taken";
    // One the moment finds not yet due waits for the next moment, not the timer.
    throttle.flush();
    r.state = 4;
    throttle.request();
    throttle.runIfDue();
    runLoop(60);
    EXPECT_EQ(r.runs, 4);
    throttle.runIfDue();
    EXPECT_EQ(r.runs, 5);
    EXPECT_EQ(r.shown, 4);
}
