#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Timer.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

class ManualClockTest : public ::testing::Test {
 protected:
  void SetUp() override { Clock::install(clock); }
  void TearDown() override { Clock::install(nullptr); }
  double elapsed() const { return clock->monotonic() - start; }

  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1700000000.0);
  double start = clock->monotonic();
};

}  // namespace

TEST_F(ManualClockTest, RepeatingTimerFiresAtEachIntervalWithoutWaiting) {
  std::vector<double> fires;
  auto timer = Timer::scheduledTimerWithTimeInterval(10, true, [&] { fires.push_back(elapsed()); });
  clock->advance(9.99);
  EXPECT_TRUE(fires.empty());
  clock->advance(0.02);
  EXPECT_EQ(fires, (std::vector<double>{10}));
  clock->advance(15);  // to 25.01: one more fire at 20, planned times, no drift
  EXPECT_EQ(fires, (std::vector<double>{10, 20}));
  EXPECT_DOUBLE_EQ(timer->fireDate().timeIntervalSince1970(), 1700000030.0);
  timer->invalidate();
  clock->advance(100);
  EXPECT_EQ(fires.size(), 2u);
  EXPECT_FALSE(timer->isValid());
}

TEST_F(ManualClockTest, AdvanceFiresInTimeOrderThenCreationOrderAndDrainsTheMainQueue) {
  std::vector<std::string> order;
  auto poll = Timer::scheduledTimerWithTimeInterval(10, true, [&] { order.push_back("poll"); });
  performAfterDelay(this, "tap", 0.3, [&] {
    order.push_back("tap");
    // Queued from a timer: runs before the next timer.
    dispatch::mainQueue().async([&] { order.push_back("tap-block"); });
  });
  auto anim = Timer::scheduledTimerWithTimeInterval(0.25, false, [&] { order.push_back("anim"); });
  auto sameA = Timer::scheduledTimerWithTimeInterval(5, false, [&] { order.push_back("5a"); });
  auto sameB = Timer::scheduledTimerWithTimeInterval(5, false, [&] { order.push_back("5b"); });
  dispatch::mainQueue().after(7, [&] { order.push_back("after7"); });
  clock->advance(10);
  EXPECT_EQ(order, (std::vector<std::string>{"anim", "tap", "tap-block", "5a", "5b", "after7", "poll"}));
  EXPECT_DOUBLE_EQ(elapsed(), 10);
  poll->invalidate();
}

TEST_F(ManualClockTest, TimerScheduledInsideACallbackFiresWithinTheSameAdvance) {
  std::vector<double> fires;
  auto outer = Timer::scheduledTimerWithTimeInterval(1, false, [&] {
    fires.push_back(elapsed());
    performAfterDelay(this, "inner", 2, [&] { fires.push_back(elapsed()); });
  });
  clock->advance(5);
  EXPECT_EQ(fires, (std::vector<double>{1, 3}));
}

TEST_F(ManualClockTest, DefaultTimerWaitsOutTrackingThenFiresOnce) {
  int defaults = 0, commons = 0;
  auto def = Timer::scheduledTimerWithTimeInterval(1, true, [&] { ++defaults; });
  auto common = Timer::scheduledTimerWithTimeInterval(1, true, [&] { ++commons; }, RunLoopMode::Common);
  RunLoop::main().setCurrentMode(RunLoopMode::Tracking);
  clock->advance(3.5);
  EXPECT_EQ(defaults, 0);
  EXPECT_EQ(commons, 3);
  RunLoop::main().setCurrentMode(RunLoopMode::Default);
  EXPECT_EQ(RunLoop::main().fireDueTimers(), 1u);
  EXPECT_EQ(defaults, 1);  // the missed fires collapse into one
  clock->advance(0.5);     // next planned time is 4, not 4.5
  EXPECT_EQ(defaults, 2);
  def->invalidate();
  common->invalidate();
}

TEST_F(ManualClockTest, InvalidateInsideOwnCallbackAndReleaseOfCaptures) {
  auto payload = std::make_shared<int>(7);
  std::weak_ptr<int> watch = payload;
  int fires = 0;
  std::weak_ptr<Timer> weakTimer;
  {
    auto timer = Timer::scheduledTimerWithTimeInterval(1, true, [&fires, payload](Timer& t) {
      if (++fires == 2) t.invalidate();
    });
    weakTimer = timer;
    payload.reset();
  }
  EXPECT_FALSE(watch.expired()) << "the run loop keeps a scheduled timer and its captures";
  clock->advance(10);
  EXPECT_EQ(fires, 2);
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(weakTimer.expired());
}

TEST_F(ManualClockTest, FireByHandKeepsTheScheduleOfARepeatingTimer) {
  int repeating = 0, once = 0;
  auto rep = Timer::scheduledTimerWithTimeInterval(10, true, [&] { ++repeating; });
  auto one = Timer::scheduledTimerWithTimeInterval(10, false, [&] { ++once; });
  rep->fire();
  one->fire();
  EXPECT_EQ(repeating, 1);
  EXPECT_EQ(once, 1);
  EXPECT_TRUE(rep->isValid());
  EXPECT_FALSE(one->isValid());
  clock->advance(10);
  EXPECT_EQ(repeating, 2);
  EXPECT_EQ(once, 1);
  rep->invalidate();
}

TEST_F(ManualClockTest, CancelPreviousPerformRequestsByOwnerAndKey) {
  int a = 0, b = 0, other = 0;
  int ownerA = 0, ownerB = 0;
  performAfterDelay(&ownerA, "a", 1, [&] { ++a; });
  performAfterDelay(&ownerA, "b", 1, [&] { ++b; });
  performAfterDelay(&ownerB, "a", 1, [&] { ++other; });
  cancelPreviousPerformRequests(&ownerA, "a");
  clock->advance(2);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(other, 1);

  performAfterDelay(&ownerA, "a", 1, [&] { ++a; });
  performAfterDelay(&ownerA, "b", 1, [&] { ++b; });
  cancelPreviousPerformRequests(&ownerA);
  clock->advance(2);
  EXPECT_EQ(a + b, 1);
  EXPECT_EQ(RunLoop::main().timerCount(), 0u);
}

TEST(Timer, ZeroDelayRunsOnTheNextTurnUnderTheSystemClock) {
  bool ran = false;
  performAfterDelay(nullptr, "now", 0, [&] { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_TRUE(platform::testing::runUntil([&] { return ran; }, 1));
}

TEST(Timer, SystemClockTimerWaitsForItsTime) {
  auto begin = Clock::current().monotonic();
  double firedAt = 0;
  auto timer = Timer::scheduledTimerWithTimeInterval(0.05, false, [&] { firedAt = Clock::current().monotonic(); });
  ASSERT_TRUE(platform::testing::runUntil([&] { return firedAt > 0; }, 2));
  EXPECT_GE(firedAt - begin, 0.05);
}
