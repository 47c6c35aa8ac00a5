#pragma once
// Timers on the main run loop, and delayed calls keyed by owner.
#include "platform/core/Date.h"
#include "platform/core/RunLoop.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

class Timer : public std::enable_shared_from_this<Timer> {
 public:
  using Callback = std::function<void(Timer&)>;

  // Scheduled on the main run loop, which keeps the timer (and what `fn`
  // captures) until it is invalidated; a one-shot timer is invalidated once
  // it has fired. A repeating timer fires every `interval` seconds counted
  // from the start, without drift; missed fires collapse into one.
  static std::shared_ptr<Timer> scheduledTimerWithTimeInterval(double interval, bool repeats, Callback fn,
                                                               RunLoopMode mode = RunLoopMode::Default);
  static std::shared_ptr<Timer> scheduledTimerWithTimeInterval(double interval, bool repeats, std::function<void()> fn,
                                                               RunLoopMode mode = RunLoopMode::Default);

  ~Timer();

  // Stops the timer and releases its callable; any thread.
  void invalidate();
  bool isValid() const;
  // Calls the callable now; a one-shot timer is then invalidated, a
  // repeating one keeps its schedule.
  void fire();

  double timeInterval() const { return interval_; }
  bool repeats() const { return repeats_; }
  // The next planned fire date (the distant past once invalid).
  Date fireDate() const;

 private:
  Timer(double interval, bool repeats, Callback fn);
  void fireFromLoop();

  double interval_;
  bool repeats_;
  mutable std::mutex mutex_;
  std::shared_ptr<Callback> fn_;
  RunLoop::TimerId id_ = 0;
};

// Runs `fn` on the main run loop after `delay` seconds (0 = the next turn),
// keeping its captures alive until then. `owner` is an address used only as
// a key, so the cancel works from destructors.
void performAfterDelay(const void* owner, const std::string& key, double delay, std::function<void()> fn);
// Cancels every pending call of `owner`, or only those under `key`.
void cancelPreviousPerformRequests(const void* owner);
void cancelPreviousPerformRequests(const void* owner, const std::string& key);

}  // namespace platform
