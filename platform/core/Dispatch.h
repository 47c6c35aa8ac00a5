#pragma once
// Dispatch queues: the main queue (FIFO, served by the main run loop), the
// global concurrent queues (one pool of max(2, cores) threads, by priority)
// and serial queues (a thread each).
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform::dispatch {

using Block = std::function<void()>;

enum class Priority { High, Default, Low, Background };

class Queue {
 public:
  virtual ~Queue() = default;
  virtual void async(Block block) = 0;
  // Runs `block` and returns when it has run. Onto the main queue from the
  // main thread it runs inline; onto the serial queue the caller runs on it
  // is a fatal stop (it would deadlock).
  virtual void sync(const Block& block) = 0;
  // Runs `block` on this queue once `seconds` have passed on the installed
  // clock (under the manual clock: when it is advanced that far).
  virtual void after(double seconds, Block block) = 0;
  virtual const std::string& label() const = 0;
  // True when the calling code runs on this queue.
  virtual bool isCurrent() const = 0;
};

Queue& mainQueue();
Queue& globalQueue(Priority priority = Priority::Default);
// A new serial queue with its own thread; the thread ends, after the queued
// blocks, when the last reference goes.
std::shared_ptr<Queue> serialQueue(const std::string& label);

// The label of the queue the calling code runs on ("" on a plain thread).
std::string currentQueueLabel();

using OnceFlag = std::once_flag;
template <class F>
void once(OnceFlag& flag, F&& fn) {
  std::call_once(flag, std::forward<F>(fn));
}

bool isMainThread();
// Makes the calling thread the main thread (platform::init does this).
void setMainThread();

// With `wait` from the main thread the block runs inline; without `wait` it
// is queued for the next turn of the main loop.
void performOnMainThread(Block block, bool wait);

// Runs the blocks on the main queue until it is empty, including blocks they
// queue (main thread). Returns how many ran.
std::size_t drainMainQueue();

namespace detail {
// For the run loop's main-queue source.
bool mainQueueHasWork();
std::size_t runMainQueueBatch();
}  // namespace detail

}  // namespace platform::dispatch

namespace platform {
using dispatch::isMainThread;
using dispatch::performOnMainThread;
}  // namespace platform
