/*
 * Checks on which thread and in what order queued blocks run, on serial, global and main queues,
 * and what delays, nesting and release do. Blocks for the main queue wait until the main thread is
 * driven, by runUntil, runFor or drainMainQueue, so a test must not simply block there. Blocks
 * capture the tests' locals by reference, so these must live until the blocks have finished.
 */
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace platform;

TEST(Dispatch, SerialQueueRunsBlocksInOrderOnOneThread) {
  auto queue = dispatch::serialQueue("com.timeline.queue");
  std::vector<int> order;
  std::set<std::thread::id> threads;
  for (int i = 0; i < 200; ++i)
    queue->async([&, i] {
      order.push_back(i);
      threads.insert(std::this_thread::get_id());
    });
  std::string label;
  // The sync waits behind all 200 blocks on the serial queue. That is why order and threads need
  // no lock and can be read right after it.
  queue->sync([&] { label = dispatch::currentQueueLabel(); });
  ASSERT_EQ(order.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
  EXPECT_EQ(threads.size(), 1u);
  EXPECT_EQ(label, "com.timeline.queue");
  EXPECT_FALSE(queue->isCurrent());
}

TEST(Dispatch, BlockSentToMainFromAWorkerRunsOnTheMainThread) {
  ASSERT_TRUE(dispatch::isMainThread());
  std::atomic<bool> onMain{false}, ran{false};
  dispatch::globalQueue().async([&] {
    EXPECT_FALSE(dispatch::isMainThread());
    dispatch::mainQueue().async([&] {
      // Stored before ran, so that a loop which sees ran also finds this answer.
      onMain = dispatch::isMainThread();
      ran = true;
    });
  });
  ASSERT_TRUE(platform::testing::runUntil([&] { return ran.load(); }));
  EXPECT_TRUE(onMain);
}

TEST(Dispatch, MainQueueIsFifoAndSyncFromMainRunsInline) {
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) dispatch::mainQueue().async([&, i] { order.push_back(i); });
  // Run at once, ahead of the five blocks waiting. Queuing it would leave the main thread waiting
  // for itself.
  dispatch::mainQueue().sync([&] { order.push_back(-1); });
  EXPECT_EQ(order, (std::vector<int>{-1}));
  // Returns how many blocks it ran: the five, as the inline one never joined the queue.
  EXPECT_EQ(dispatch::drainMainQueue(), 5u);
  EXPECT_EQ(order, (std::vector<int>{-1, 0, 1, 2, 3, 4}));
}

TEST(Dispatch, SyncToMainFromAWorkerWaitsForTheMainLoop) {
  std::atomic<bool> done{false};
  int value = 0;
  std::thread worker([&] {
    dispatch::mainQueue().sync([&] { value = dispatch::isMainThread() ? 42 : -1; });
    done = true;
  });
  // The loop must turn before the join. Joining first would stop the main thread while the worker
  // waits for it to run the block.
  ASSERT_TRUE(platform::testing::runUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(value, 42);
}

TEST(Dispatch, PerformOnMainThread) {
  bool inlineRan = false;
  dispatch::performOnMainThread([&] { inlineRan = true; }, true);
  EXPECT_TRUE(inlineRan);
  bool queued = false;
  dispatch::performOnMainThread([&] { queued = true; }, false);
  EXPECT_FALSE(queued) << "without waiting it is queued for the next turn";
  EXPECT_TRUE(platform::testing::runUntil([&] { return queued; }));
}

TEST(Dispatch, GlobalQueuesRunConcurrentlyOnAPool) {
  // Two blocks that wait for each other finish only when both run at once.
  std::atomic<int> arrived{0};
  std::atomic<int> finished{0};
  for (int i = 0; i < 2; ++i)
    dispatch::globalQueue(dispatch::Priority::High).async([&] {
      ++arrived;
      // The time limit turns a failure into a result: if the queue ran one block at a time, the
      // first would give up after two seconds and finished would stop at 1.
      if (platform::testing::pollUntil([&] { return arrived == 2; }, std::chrono::seconds(2), std::chrono::milliseconds(1)))
        ++finished;
    });
  ASSERT_TRUE(platform::testing::runUntil([&] { return finished == 2; }));
  bool onQueue = false;
  dispatch::globalQueue(dispatch::Priority::Low).sync([&] { onQueue = dispatch::globalQueue(dispatch::Priority::Low).isCurrent(); });
  EXPECT_TRUE(onQueue);
}

TEST(Dispatch, AfterOnBackgroundQueuesFollowsTheClock) {
  std::atomic<bool> ran{false};
  auto queue = dispatch::serialQueue("delayed");
  std::weak_ptr<dispatch::Queue> watch = queue;
  queue->after(0.05, [&] { ran = queue ? true : false; });
  EXPECT_TRUE(platform::testing::runUntil([&] { return ran.load(); }, 2));

  // Under a manual clock the 30 seconds pass only through advance, so the short real wait before
  // it must leave the block unrun.
  auto clock = std::make_shared<ManualClock>();
  Clock::install(clock);
  std::atomic<bool> late{false};
  dispatch::globalQueue().after(30, [&] { late = true; });
  platform::testing::runFor(0.05);
  EXPECT_FALSE(late);
  clock->advance(30);
  EXPECT_TRUE(platform::testing::runUntil([&] { return late.load(); }, 2));
  Clock::install(nullptr);
}

TEST(Dispatch, SerialQueueReleasedInsideItsOwnBlockEndsCleanly) {
  std::atomic<bool> done{false};
  {
    auto queue = dispatch::serialQueue("self-release");
    // The block owns the queue too. Once the scope has ended, its reset drops the last reference,
    // so the queue is destroyed from within its own block and must not wait for that block to end.
    // Setting done afterwards also needs the running block to survive the reset.
    queue->async([q = queue, &done]() mutable {
      q.reset();
      done = true;
    });
  }
  EXPECT_TRUE(platform::testing::runUntil([&] { return done.load(); }));
}

TEST(Dispatch, OnceRunsOnceAcrossThreads) {
  dispatch::OnceFlag flag;
  std::atomic<int> calls{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([&] { dispatch::once(flag, [&] { ++calls; }); });
  // After the joins no call can still be on its way, so the count is final.
  for (auto& t : threads) t.join();
  EXPECT_EQ(calls, 1);
}

TEST(DispatchDeathTest, SyncOntoTheSerialQueueOneRunsOnIsAFatalStop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        auto queue = dispatch::serialQueue("com.db.queue");
        queue->sync([&] { queue->sync([] {}); });
      },
      "sync onto serial queue \"com.db.queue\".*deadlock");
}
