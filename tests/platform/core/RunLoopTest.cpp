/*
 * Drives the main run loop from tests and checks where and when queued blocks and timers run. The
 * fixture supplies a fresh home, locale, time zone and log capture, and a test can swap in a
 * manual clock. Blocks and timers get their turn while runUntil spins the loop, so each test
 * schedules its work first and then waits on a condition with a time limit.
 */
#include "platform/core/AppHome.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Locale.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Timer.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace platform;
namespace pt = platform::testing;

using RunLoopTest = PlatformTest;

TEST_F(RunLoopTest, FixtureGivesAFreshHomeLocaleZoneAndManualClock) {
  EXPECT_EQ(AppHome::root(), appHome());
  // rfind with position 0 can match only at the start, so this checks that the documents path
  // begins with the home path.
  EXPECT_EQ(AppHome::documents().rfind(appHome(), 0), 0u);
  EXPECT_EQ(Locale::current().localeIdentifier(), "zh_CN");
  EXPECT_EQ(TimeZone::current().name(), "Asia/Shanghai");
  useManualClock(Date(1420247107));
  EXPECT_EQ(Date::now().timeIntervalSince1970(), 1420247107);
  advance(60);
  EXPECT_EQ(Date::now().timeIntervalSince1970(), 1420247167);
  log::warning("test", "seen by the capture");
  EXPECT_TRUE(logs().contains("seen by the capture"));
}

TEST_F(RunLoopTest, RunUntilGivesUpAtItsRealTimeLimit) {
  SKIP_WHERE_TIME_IS_STRETCHED();
  auto begin = std::chrono::steady_clock::now();
  EXPECT_FALSE(pt::runUntil([] { return false; }, 0.2));
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  EXPECT_GE(took, 0.2);
  // Given up, and not long after: ten times the limit.
  EXPECT_LT(took, 2.0);
}

TEST_F(RunLoopTest, NestedRunInsideABlockStillServesTheQueueAndTimers) {
  bool inner = false, timer = false, outer = false;
  dispatch::mainQueue().async([&] {
    dispatch::mainQueue().async([&] { inner = true; });
    performAfterDelay(this, "t", 0.01, [&] { timer = true; });
    // A block that waits on the loop (as a modal flow does).
    outer = pt::runUntil([&] { return inner && timer; }, 2);
  });
  ASSERT_TRUE(pt::runUntil([&] { return outer; }, 3));
}

TEST_F(RunLoopTest, TimerScheduledFromAWorkerFiresOnMain) {
  std::atomic<bool> onMain{false}, fired{false};
  std::shared_ptr<Timer> timer;
  std::thread([&] {
    timer = Timer::scheduledTimerWithTimeInterval(0.02, false, [&] {
      onMain = dispatch::isMainThread();
      fired = true;
    });
  }).join();
  // The worker is joined by now, so `timer` is set and keeps the timer alive while the loop runs.
  ASSERT_TRUE(pt::runUntil([&] { return fired.load(); }));
  EXPECT_TRUE(onMain);
}

TEST_F(RunLoopTest, ManualClockAdvanceFromAWorkerLeavesFiringToMain) {
  useManualClock();
  std::atomic<bool> fired{false};
  auto timer = Timer::scheduledTimerWithTimeInterval(10, false, [&] { fired = dispatch::isMainThread(); });
  std::thread([&] { manualClock().advance(10); }).join();
  // The clock has reached the due time, yet nothing has fired, because the main thread has not run
  // its loop since. Firing on the worker would store false and make the wait below time out.
  EXPECT_FALSE(fired);
  EXPECT_TRUE(pt::runUntil([&] { return fired.load(); }, 1));
}
