#include "platform/core/OperationQueue.h"

#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// Records the order in which operations ran.
struct Journal {
  std::mutex mutex;
  std::vector<std::string> names;
  void add(const std::string& n) {
    std::lock_guard lock(mutex);
    names.push_back(n);
  }
};

std::shared_ptr<BlockOperation> op(Journal& j, std::string name) {
  return BlockOperation::blockOperationWithBlock([&j, name] { j.add(name); });
}

}  // namespace

TEST(OperationQueue, DependenciesAndPrioritiesDecideTheOrder) {
  Journal j;
  OperationQueue queue;
  queue.setMaxConcurrentOperationCount(1);
  queue.setSuspended(true);
  auto upload = op(j, "upload");
  auto thumb = op(j, "thumb");
  auto low = op(j, "low");
  auto high = op(j, "high");
  upload->addDependency(thumb);  // the upload task waits for its picture
  low->setQueuePriority(Operation::QueuePriority::Low);
  high->setQueuePriority(Operation::QueuePriority::VeryHigh);
  upload->setQueuePriority(Operation::QueuePriority::VeryHigh);
  for (auto& o : {upload, low, thumb, high}) queue.addOperation(o);
  EXPECT_EQ(queue.operationCount(), 4u);
  EXPECT_FALSE(upload->isReady());
  queue.setSuspended(false);
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_EQ(j.names, (std::vector<std::string>{"high", "thumb", "upload", "low"}));
  EXPECT_TRUE(upload->isFinished());
  EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueue, MaxConcurrencyIsKept) {
  OperationQueue queue;
  queue.setMaxConcurrentOperationCount(2);
  std::atomic<int> now{0}, peak{0};
  for (int i = 0; i < 8; ++i)
    queue.addOperationWithBlock([&] {
      int n = ++now;
      for (int p = peak; n > p && !peak.compare_exchange_weak(p, n);) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      --now;
    });
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_EQ(peak, 2);
}

TEST(OperationQueue, CancelAllMarksRunningAndSkipsWaitingOperations) {
  OperationQueue queue;
  queue.setMaxConcurrentOperationCount(1);
  std::atomic<bool> started{false};
  std::atomic<bool> sawCancel{false};
  auto running = std::make_shared<BlockOperation>();
  std::weak_ptr<BlockOperation> weakRunning = running;
  running->addExecutionBlock([&, weakRunning] {
    started = true;
    auto self = weakRunning.lock();
    sawCancel = platform::testing::pollUntil([&] { return self->isCancelled(); }, std::chrono::seconds(2),
                                             std::chrono::milliseconds(1));
  });
  bool waitingRan = false;
  bool completionRan = false;
  auto waiting = BlockOperation::blockOperationWithBlock([&] { waitingRan = true; });
  waiting->setCompletionBlock([&] { completionRan = true; });
  auto blocked = BlockOperation::blockOperationWithBlock([] {});
  blocked->addDependency(std::make_shared<BlockOperation>());  // never runs: only a cancel frees it
  queue.addOperation(running);
  queue.addOperation(waiting);
  queue.addOperation(blocked);
  while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  queue.cancelAllOperations();
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_TRUE(sawCancel);
  EXPECT_FALSE(waitingRan);
  EXPECT_TRUE(completionRan) << "a cancelled operation still finishes";
  EXPECT_TRUE(waiting->isCancelled() && waiting->isFinished() && blocked->isFinished());

  // A finished operation cannot run again.
  queue.addOperation(waiting);
  EXPECT_EQ(queue.operationCount(), 0u);
}

// The running operation ends the moment it sees its cancel; none of the many
// waiting ones may start in the meantime, however long the cancelling takes.
TEST(OperationQueue, CancelAllStartsNoWaitingOperationWhileCancelling) {
  for (int round = 0; round < 20; ++round) {
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    std::atomic<bool> started{false};
    auto running = std::make_shared<BlockOperation>();
    std::weak_ptr<BlockOperation> weakRunning = running;
    running->addExecutionBlock([&, weakRunning] {
      started = true;
      auto self = weakRunning.lock();
      while (!self->isCancelled()) std::this_thread::yield();
    });
    std::atomic<int> ran{0};
    queue.addOperation(running);
    for (int i = 0; i < 200; ++i) queue.addOperationWithBlock([&] { ++ran; });
    while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    queue.cancelAllOperations();
    queue.waitUntilAllOperationsAreFinished();
    ASSERT_EQ(ran.load(), 0) << "round " << round;
  }
}
