/*
 * Runs operations on the global dispatch pool, with one mutex for each operation and one for each
 * queue. A queue's pump() picks ready operations and hands them to the pool, where start() does
 * the work and finish() frees the slot and pumps again. Operations reach their queue through
 * listeners: finishing, cancelling or dropping a dependency calls notify(), which pumps the queue
 * and passes the news to dependents. Where both locks are held, the queue's is taken before the
 * operation's; nesting them the other way round can deadlock.
 */
#include "platform/core/OperationQueue.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>
#include <set>
#include <thread>

namespace platform {

struct Operation::State {
  enum class Status { Pending, Executing, Finished };

  mutable std::mutex mutex;
  std::condition_variable finished;
  Status status = Status::Pending;
  bool cancelled = false;
  bool queued = false;
  QueuePriority priority = QueuePriority::Normal;
  std::vector<std::shared_ptr<Operation>> dependencies;
  std::function<void()> completion;
  // Told when the operation finishes or may have become ready.
  std::vector<std::function<void()>> listeners;

  void listen(std::function<void()> fn) {
    std::lock_guard lock(mutex);
    listeners.push_back(std::move(fn));
  }

  // Calls a copy with the mutex released, because a listener that pumps a queue comes back through
  // isReady(), which locks this mutex again.
  void notify() {
    std::vector<std::function<void()>> copy;
    {
      std::lock_guard lock(mutex);
      copy = listeners;
    }
    for (auto& fn : copy) fn();
  }
};

Operation::Operation() : state_(std::make_shared<State>()) {}
Operation::~Operation() = default;

void Operation::start() {
  bool run;
  {
    std::lock_guard lock(state_->mutex);
    // Only a pending operation gets past here, so main() runs at most once however often start()
    // is called.
    if (state_->status != State::Status::Pending) return;
    run = !state_->cancelled;
    state_->status = run ? State::Status::Executing : State::Status::Finished;
  }
  if (run) {
    main();
    std::lock_guard lock(state_->mutex);
    state_->status = State::Status::Finished;
  }
  // Waiters wake before the completion block is taken, so waitUntilFinished() may return while the
  // block is still running.
  state_->finished.notify_all();
  std::function<void()> completion;
  {
    std::lock_guard lock(state_->mutex);
    // Taken out under the lock but called without it, so the block can call methods of this
    // operation.
    completion = std::move(state_->completion);
  }
  if (completion) completion();
  state_->notify();
}

void Operation::cancel() {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->cancelled || state_->status == State::Status::Finished) return;
    state_->cancelled = true;
  }
  state_->notify();
}

bool Operation::isCancelled() const {
  std::lock_guard lock(state_->mutex);
  return state_->cancelled;
}

bool Operation::isExecuting() const {
  std::lock_guard lock(state_->mutex);
  return state_->status == State::Status::Executing;
}

bool Operation::isFinished() const {
  std::lock_guard lock(state_->mutex);
  return state_->status == State::Status::Finished;
}

bool Operation::isReady() const {
  std::vector<std::shared_ptr<Operation>> deps;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->cancelled) return true;
    // Copied so that two operations' locks are not held at once: isFinished() locks the
    // dependency's own mutex.
    deps = state_->dependencies;
  }
  return std::all_of(deps.begin(), deps.end(), [](const auto& d) { return d->isFinished(); });
}

void Operation::addDependency(const std::shared_ptr<Operation>& operation) {
  if (!operation || operation.get() == this) return;
  {
    std::lock_guard lock(state_->mutex);
    state_->dependencies.push_back(operation);
  }
  // Weak, so a long-lived dependency does not keep its dependents' state alive. The news goes on
  // through this operation's own listeners, which is how its queue gets pumped even when the
  // dependency runs in another queue.
  std::weak_ptr<State> me = state_;
  operation->state_->listen([me] {
    if (auto s = me.lock()) s->notify();
  });
}

void Operation::removeDependency(const std::shared_ptr<Operation>& operation) {
  {
    std::lock_guard lock(state_->mutex);
    auto& deps = state_->dependencies;
    deps.erase(std::remove(deps.begin(), deps.end(), operation), deps.end());
  }
  // The removed dependency may have been the last one unfinished, so the queue has to look again.
  state_->notify();
}

std::vector<std::shared_ptr<Operation>> Operation::dependencies() const {
  std::lock_guard lock(state_->mutex);
  return state_->dependencies;
}

void Operation::setQueuePriority(QueuePriority priority) {
  std::lock_guard lock(state_->mutex);
  state_->priority = priority;
}

Operation::QueuePriority Operation::queuePriority() const {
  std::lock_guard lock(state_->mutex);
  return state_->priority;
}

// Replaces an earlier block. start() takes the block once, so one set after that is stored but not
// run.
void Operation::setCompletionBlock(std::function<void()> block) {
  std::lock_guard lock(state_->mutex);
  state_->completion = std::move(block);
}

void Operation::waitUntilFinished() {
  std::unique_lock lock(state_->mutex);
  state_->finished.wait(lock, [&] { return state_->status == State::Status::Finished; });
}

std::shared_ptr<BlockOperation> BlockOperation::blockOperationWithBlock(std::function<void()> block) {
  auto op = std::make_shared<BlockOperation>();
  op->addExecutionBlock(std::move(block));
  return op;
}

// Blocks have to be added before the operation runs: `blocks_` has no lock, and growing it while
// main() iterates would invalidate the loop.
void BlockOperation::addExecutionBlock(std::function<void()> block) { blocks_.push_back(std::move(block)); }

void BlockOperation::main() {
  for (auto& block : blocks_)
    if (block) block();
}

// Shared because pool tasks can outlive the OperationQueue: each task holds the state until its
// operation has been through finish().
struct OperationQueue::State : std::enable_shared_from_this<OperationQueue::State> {
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::list<std::shared_ptr<Operation>> operations;  // not finished, in order of adding
  // Operations picked by pump() and not yet through finish(). They stay in `operations` meanwhile,
  // which keeps these addresses valid; this set stops pump() from picking one twice.
  std::set<const Operation*> started;
  int running = 0;
  int maxConcurrent = kDefaultMaxConcurrentOperationCount;
  bool suspended = false;
  std::string name;

  int limit() const {
    if (maxConcurrent >= 0) return maxConcurrent;
    // hardware_concurrency() may return 0 when the number is unknown, which gives 2 here; 8 stays
    // 8.
    return static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
  }

  // Starts ready operations, highest priority first, while the limit allows.
  void pump() {
    std::vector<std::shared_ptr<Operation>> toStart;
    {
      std::lock_guard lock(mutex);
      while (!suspended && running < limit()) {
        std::shared_ptr<Operation> best;
        for (const auto& op : operations) {
          if (started.count(op.get()) || !op->isReady()) continue;
          // Strictly greater, so equal priorities keep the order of adding: with Normal, High,
          // High waiting and two free slots, the two High ones are picked, the first added first.
          if (!best || op->queuePriority() > best->queuePriority()) best = op;
        }
        if (!best) break;
        started.insert(best.get());
        ++running;
        toStart.push_back(best);
      }
    }
    for (auto& op : toStart) {
      dispatch::globalQueue().async([self = shared_from_this(), op] {
        op->start();
        self->finish(op);
      });
    }
  }

  void finish(const std::shared_ptr<Operation>& op) {
    {
      std::lock_guard lock(mutex);
      --running;
      started.erase(op.get());
      operations.remove(op);
    }
    changed.notify_all();
    // The slot is free only now: the pump set off by notify() in start() still counted this
    // operation as running.
    pump();
  }
};

OperationQueue::OperationQueue() : state_(std::make_shared<State>()) {}
OperationQueue::~OperationQueue() = default;

void OperationQueue::addOperation(const std::shared_ptr<Operation>& operation) {
  if (!operation) return;
  {
    std::lock_guard lock(operation->state_->mutex);
    if (operation->state_->queued || operation->state_->status != Operation::State::Status::Pending) {
      log::error("OperationQueue", "operation refused: it is already in a queue or has run");
      return;
    }
    // Stays set after the operation has run. This lock is released before the queue's is taken,
    // which keeps to the lock order.
    operation->state_->queued = true;
  }
  {
    std::lock_guard lock(state_->mutex);
    state_->operations.push_back(operation);
  }
  std::weak_ptr<State> queue = state_;
  operation->state_->listen([queue] {
    if (auto q = queue.lock()) q->pump();
  });
  // Comes after the listener is in place, so a change that happened before it was registered is
  // still noticed.
  state_->pump();
}

void OperationQueue::addOperationWithBlock(std::function<void()> block) {
  addOperation(BlockOperation::blockOperationWithBlock(std::move(block)));
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
  {
    std::lock_guard lock(state_->mutex);
    // A count of 0 lets nothing start. Lowering the limit does not stop running operations: going
    // from 4 to 2 with four running, the next one starts after three have finished.
    state_->maxConcurrent = count < 0 ? kDefaultMaxConcurrentOperationCount : count;
  }
  state_->pump();
}

int OperationQueue::maxConcurrentOperationCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->maxConcurrent;
}

void OperationQueue::setSuspended(bool suspended) {
  {
    std::lock_guard lock(state_->mutex);
    state_->suspended = suspended;
  }
  if (!suspended) state_->pump();
}

bool OperationQueue::isSuspended() const {
  std::lock_guard lock(state_->mutex);
  return state_->suspended;
}

void OperationQueue::cancelAllOperations() {
  // Every operation is marked while the queue is held, so one that finishes
  // meanwhile cannot start a waiting one that is not marked yet; the
  // listeners (which may pump this queue) are told afterwards.
  std::vector<std::shared_ptr<Operation>> marked;
  {
    std::lock_guard lock(state_->mutex);
    for (const auto& op : state_->operations) {
      std::lock_guard opLock(op->state_->mutex);
      // A finished operation can still be listed here, since start() sets its status before
      // finish() removes it.
      if (op->state_->cancelled || op->state_->status == Operation::State::Status::Finished) continue;
      op->state_->cancelled = true;
      marked.push_back(op);
    }
  }
  for (auto& op : marked) op->state_->notify();
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const {
  std::lock_guard lock(state_->mutex);
  return {state_->operations.begin(), state_->operations.end()};
}

std::size_t OperationQueue::operationCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->operations.size();
}

// Also waits for operations held back by suspension or a limit of 0. Must not be called from an
// operation of this queue, which stays listed until it returns.
void OperationQueue::waitUntilAllOperationsAreFinished() {
  std::unique_lock lock(state_->mutex);
  state_->changed.wait(lock, [&] { return state_->operations.empty(); });
}

void OperationQueue::setName(std::string name) {
  std::lock_guard lock(state_->mutex);
  state_->name = std::move(name);
}

std::string OperationQueue::name() const {
  std::lock_guard lock(state_->mutex);
  return state_->name;
}

}  // namespace platform
