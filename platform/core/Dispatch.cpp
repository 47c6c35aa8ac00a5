#include "platform/core/Dispatch.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"

#include <glib.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <future>
#include <map>
#include <new>
#include <thread>
#include <vector>

namespace platform::dispatch {
namespace {

// Which queue the calling thread serves: an identity token and its label.
thread_local const void* tQueueToken = nullptr;
thread_local const std::string* tQueueLabel = nullptr;

struct CurrentQueue {
  const void* savedToken;
  const std::string* savedLabel;
  CurrentQueue(const void* token, const std::string* label) : savedToken(tQueueToken), savedLabel(tQueueLabel) {
    tQueueToken = token;
    tQueueLabel = label;
  }
  ~CurrentQueue() {
    tQueueToken = savedToken;
    tQueueLabel = savedLabel;
  }
};

std::atomic<std::thread::id>& mainThreadId() {
  static std::atomic<std::thread::id> id{std::this_thread::get_id()};
  return id;
}
// Static initialisation runs on the process's first thread.
[[maybe_unused]] const bool kMainThreadNoted = (mainThreadId(), true);

void nameThread(const std::string& label) {
  std::string name = label.substr(0, 15);
  pthread_setname_np(pthread_self(), name.c_str());
}

// Closed when the process exits. Libraries clean their globals up in their
// own exit handlers (OpenSSL frees its method tables, for one), and a worker
// still running a block then would use freed memory. The gate's exit handler
// is registered after theirs, so it runs first: it lets running blocks end,
// for a short while, and from then on the workers drop what they are given.
class ExitGate {
 public:
  ExitGate() { std::atexit([] { exitGate().close(); }); }

  // False once the gate is closed: the block is not to run.
  bool enter() {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    ++running_;
    ++tDepth;
    return true;
  }
  void leave() {
    std::lock_guard lock(mutex_);
    --running_;
    --tDepth;
    if (closed_) ended_.notify_all();
  }
  bool isClosed() {
    std::lock_guard lock(mutex_);
    return closed_;
  }
  static ExitGate& exitGate();

 private:
  void close() {
    std::unique_lock lock(mutex_);
    closed_ = true;
    // A block that called exit itself does not wait for itself.
    ended_.wait_for(lock, std::chrono::seconds(1), [this] { return running_ <= tDepth; });
  }

  static thread_local int tDepth;
  std::mutex mutex_;
  std::condition_variable ended_;
  int running_ = 0;
  bool closed_ = false;
};

thread_local int ExitGate::tDepth = 0;

ExitGate& ExitGate::exitGate() {
  // Made with the first worker, after the libraries have set up their own
  // exit handlers; never destroyed, since workers may outlive the handlers.
  static auto* gate = new ExitGate;
  return *gate;
}

// Runs `block` unless the process is exiting.
void runGated(const Block& block) {
  if (!block || !ExitGate::exitGate().enter()) return;
  struct Leave {
    ~Leave() { ExitGate::exitGate().leave(); }
  } leave;
  block();
}

// Runs delayed blocks meant for background queues under the system clock.
class Delayer {
 public:
  void add(double deadline, Block block) {
    std::lock_guard lock(mutex_);
    if (!started_) {
      started_ = true;
      ExitGate::exitGate();
      std::thread([this] { run(); }).detach();
    }
    waiting_.emplace(deadline, std::move(block));
    cv_.notify_one();
  }

 private:
  void run() {
    nameThread("dispatch.after");
    std::unique_lock lock(mutex_);
    for (;;) {
      if (waiting_.empty()) {
        cv_.wait(lock);
        continue;
      }
      double wait = waiting_.begin()->first - Clock::current().monotonic();
      if (wait > 0) {
        cv_.wait_for(lock, std::chrono::duration<double>(std::min(wait, 3600.0)));
        continue;
      }
      Block block = std::move(waiting_.begin()->second);
      waiting_.erase(waiting_.begin());
      lock.unlock();
      runGated(block);
      block = nullptr;
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::multimap<double, Block> waiting_;
  bool started_ = false;
};

Delayer& delayer() {
  static auto* d = new Delayer;
  return *d;
}

// `run` executes on the target queue's side once the delay has passed.
void scheduleBackgroundAfter(double seconds, Block run) {
  Clock& clock = Clock::current();
  double deadline = clock.monotonic() + std::max(0.0, seconds);
  if (clock.isManual())
    RunLoop::main().scheduleTimer(deadline, 0, RunLoopMode::Common, std::move(run));
  else
    delayer().add(deadline, std::move(run));
}

void syncByWaiting(Queue& queue, const Block& block) {
  // While the process exits the workers run nothing: the caller runs it.
  if (ExitGate::exitGate().isClosed()) {
    block();
    return;
  }
  std::promise<void> done;
  queue.async([&] {
    block();
    done.set_value();
  });
  done.get_future().wait();
}

class MainQueue final : public Queue {
 public:
  void async(Block block) override {
    {
      std::lock_guard lock(mutex_);
      blocks_.push_back(std::move(block));
    }
    RunLoop::main();  // attached on first use
    g_main_context_wakeup(g_main_context_default());
  }

  void sync(const Block& block) override {
    if (isMainThread()) {
      block();
      return;
    }
    syncByWaiting(*this, block);
  }

  void after(double seconds, Block block) override {
    double deadline = Clock::current().monotonic() + std::max(0.0, seconds);
    RunLoop::main().scheduleTimer(deadline, 0, RunLoopMode::Common, std::move(block));
  }

  const std::string& label() const override { return label_; }
  bool isCurrent() const override { return isMainThread(); }

  bool hasWork() {
    std::lock_guard lock(mutex_);
    return !blocks_.empty();
  }

  bool runOne() {
    Block block;
    {
      std::lock_guard lock(mutex_);
      if (blocks_.empty()) return false;
      block = std::move(blocks_.front());
      blocks_.pop_front();
    }
    if (block) block();
    return true;
  }

  std::size_t pending() {
    std::lock_guard lock(mutex_);
    return blocks_.size();
  }

 private:
  std::mutex mutex_;
  std::deque<Block> blocks_;
  std::string label_ = "main";
};

MainQueue& theMainQueue() {
  static auto* q = new MainQueue;
  return *q;
}

class GlobalQueue;

// One pool of threads for every global queue; higher priorities go first.
class Pool;
Pool& pool();

class Pool {
 public:
  void submit(int priority, Block block, const GlobalQueue* queue) {
    std::lock_guard lock(mutex_);
    if (threads_ == 0) start();
    queues_[priority].push_back({std::move(block), queue});
    cv_.notify_one();
  }

 private:
  struct Item {
    Block block;
    const GlobalQueue* queue;
  };

  void start() {
    ExitGate::exitGate();
    static const int forkHandler = pthread_atfork(nullptr, nullptr, [] { pool().remakeLockInChild(); });
    (void)forkHandler;
    unsigned n = std::max(2u, std::thread::hardware_concurrency());
    threads_ = n;
    for (unsigned i = 0; i < n; ++i) std::thread([this] { work(); }).detach();
  }

  void work();

  // A forked child has none of the parent's workers; a lock or a wait that
  // one of them was in the middle of would hold the child up for ever, so
  // the child gets both anew (its queued blocks stay queued, as before).
  void remakeLockInChild() {
    new (&mutex_) std::mutex;
    new (&cv_) std::condition_variable;
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Item> queues_[4];
  unsigned threads_ = 0;
};

Pool& pool() {
  static auto* p = new Pool;
  return *p;
}

class GlobalQueue final : public Queue {
 public:
  GlobalQueue(int priority, std::string label) : priority_(priority), label_(std::move(label)) {}

  void async(Block block) override { pool().submit(priority_, std::move(block), this); }

  // A concurrent queue has no order to keep: the block runs on the caller.
  void sync(const Block& block) override {
    CurrentQueue current(this, &label_);
    block();
  }

  void after(double seconds, Block block) override {
    scheduleBackgroundAfter(seconds, [this, block = std::move(block)]() mutable { async(std::move(block)); });
  }

  const std::string& label() const override { return label_; }
  bool isCurrent() const override { return tQueueToken == this; }

 private:
  int priority_;
  std::string label_;
};

void Pool::work() {
  nameThread("dispatch.global");
  std::unique_lock lock(mutex_);
  for (;;) {
    auto it = std::find_if(std::begin(queues_), std::end(queues_), [](const auto& q) { return !q.empty(); });
    if (it == std::end(queues_)) {
      cv_.wait(lock);
      continue;
    }
    Item item = std::move(it->front());
    it->pop_front();
    lock.unlock();
    {
      CurrentQueue current(item.queue, &item.queue->label());
      runGated(item.block);
    }
    item.block = nullptr;  // captures released before the lock is taken again
    lock.lock();
  }
}

class SerialQueue final : public Queue, public std::enable_shared_from_this<SerialQueue> {
 public:
  explicit SerialQueue(std::string label) : state_(std::make_shared<State>()) {
    ExitGate::exitGate();
    state_->label = std::move(label);
    thread_ = std::thread([state = state_] { run(*state); });
  }

  ~SerialQueue() override {
    {
      std::lock_guard lock(state_->mutex);
      state_->stopping = true;
    }
    state_->cv.notify_one();
    // The last reference may go inside one of its own blocks.
    if (thread_.get_id() == std::this_thread::get_id())
      thread_.detach();
    else
      thread_.join();
  }

  void async(Block block) override {
    {
      std::lock_guard lock(state_->mutex);
      state_->blocks.push_back(std::move(block));
    }
    state_->cv.notify_one();
  }

  void sync(const Block& block) override {
    if (tQueueToken == state_.get())
      log::fatal("dispatch", "sync onto serial queue \"" + state_->label + "\" from a block running on it would deadlock");
    syncByWaiting(*this, block);
  }

  void after(double seconds, Block block) override {
    // The queue stays alive until the block has been queued on it.
    scheduleBackgroundAfter(seconds, [self = shared_from_this(), block = std::move(block)]() mutable {
      self->async(std::move(block));
    });
  }

  const std::string& label() const override { return state_->label; }
  bool isCurrent() const override { return tQueueToken == state_.get(); }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<Block> blocks;
    bool stopping = false;
    std::string label;
  };

  static void run(State& state) {
    nameThread(state.label);
    CurrentQueue current(&state, &state.label);
    std::unique_lock lock(state.mutex);
    for (;;) {
      if (state.blocks.empty()) {
        if (state.stopping) return;
        state.cv.wait(lock);
        continue;
      }
      Block block = std::move(state.blocks.front());
      state.blocks.pop_front();
      lock.unlock();
      runGated(block);
      block = nullptr;
      lock.lock();
    }
  }

  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace

Queue& mainQueue() { return theMainQueue(); }

Queue& globalQueue(Priority priority) {
  static auto* queues = new GlobalQueue[4]{{0, "global.high"}, {1, "global.default"}, {2, "global.low"}, {3, "global.background"}};
  int index = std::clamp(static_cast<int>(priority), 0, 3);
  return queues[index];
}

std::shared_ptr<Queue> serialQueue(const std::string& label) { return std::make_shared<SerialQueue>(label); }

std::string currentQueueLabel() {
  if (tQueueLabel) return *tQueueLabel;
  if (isMainThread()) return theMainQueue().label();
  return {};
}

bool isMainThread() { return std::this_thread::get_id() == mainThreadId().load(); }

void setMainThread() { mainThreadId().store(std::this_thread::get_id()); }

void performOnMainThread(Block block, bool wait) {
  if (wait)
    theMainQueue().sync(block);
  else
    theMainQueue().async(std::move(block));
}

std::size_t drainMainQueue() {
  std::size_t ran = 0;
  while (theMainQueue().runOne()) ++ran;
  return ran;
}

namespace detail {

bool mainQueueHasWork() { return theMainQueue().hasWork(); }

std::size_t runMainQueueBatch() {
  // Only what was queued before this turn; later blocks wait for the next,
  // so a block that queues itself cannot starve the loop.
  std::size_t n = theMainQueue().pending();
  std::size_t ran = 0;
  while (ran < n && theMainQueue().runOne()) ++ran;
  return ran;
}

}  // namespace detail

}  // namespace platform::dispatch
