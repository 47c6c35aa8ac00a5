#pragma once
// Operations with priorities and dependencies, run by queues with a
// concurrency limit on the global dispatch pool.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Operation : public std::enable_shared_from_this<Operation> {
 public:
  // The phone's numbers.
  enum class QueuePriority : int { VeryLow = -8, Low = -4, Normal = 0, High = 4, VeryHigh = 8 };

  Operation();
  virtual ~Operation();
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  // The work; long work checks isCancelled() now and then.
  virtual void main() {}

  // Runs the operation on the calling thread (queues call this). A cancelled
  // operation finishes without running main().
  void start();
  // Marks the operation; a waiting one becomes ready and finishes at once.
  void cancel();
  bool isCancelled() const;
  bool isExecuting() const;
  bool isFinished() const;
  // All dependencies finished (or cancelled itself).
  bool isReady() const;

  void addDependency(const std::shared_ptr<Operation>& operation);
  void removeDependency(const std::shared_ptr<Operation>& operation);
  std::vector<std::shared_ptr<Operation>> dependencies() const;

  void setQueuePriority(QueuePriority priority);
  QueuePriority queuePriority() const;
  // Runs once the operation has finished, on the thread that finished it.
  void setCompletionBlock(std::function<void()> block);

  void waitUntilFinished();

  struct State;  // opaque; shared with the queues

 private:
  friend class OperationQueue;
  std::shared_ptr<State> state_;
};

class BlockOperation : public Operation {
 public:
  static std::shared_ptr<BlockOperation> blockOperationWithBlock(std::function<void()> block);
  void addExecutionBlock(std::function<void()> block);
  void main() override;

 private:
  std::vector<std::function<void()>> blocks_;
};

class OperationQueue {
 public:
  // As many at once as the pool has threads.
  static constexpr int kDefaultMaxConcurrentOperationCount = -1;

  OperationQueue();
  ~OperationQueue();
  OperationQueue(const OperationQueue&) = delete;
  OperationQueue& operator=(const OperationQueue&) = delete;

  // An operation belongs to one queue and runs once; adding it again, or a
  // finished one, is refused with a log line.
  void addOperation(const std::shared_ptr<Operation>& operation);
  void addOperationWithBlock(std::function<void()> block);

  void setMaxConcurrentOperationCount(int count);
  int maxConcurrentOperationCount() const;
  // A suspended queue starts nothing new; running operations go on.
  void setSuspended(bool suspended);
  bool isSuspended() const;
  // Sets isCancelled on every operation of the queue, running ones included.
  void cancelAllOperations();

  // The operations not finished yet, in the order they were added.
  std::vector<std::shared_ptr<Operation>> operations() const;
  std::size_t operationCount() const;
  void waitUntilAllOperationsAreFinished();

  void setName(std::string name);
  std::string name() const;

  struct State;  // opaque

 private:
  std::shared_ptr<State> state_;
};

}  // namespace platform
