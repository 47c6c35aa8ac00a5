/*
 * Runs callbacks on the main run loop, either through a Timer object or as delayed calls filed
 * under an owner's address. A timer is valid while fn_ is set. The closure given to the loop holds
 * the timer, which therefore lives until that entry goes. Callables are copied under the mutex and
 * run outside it, since the mutex isn't recursive and a callback may invalidate its own timer.
 * Delayed calls leave the pending table when they fire or are cancelled.
 */
#include "platform/core/Timer.h"

#include "platform/core/Clock.h"

#include <algorithm>
#include <map>
#include <vector>

namespace platform {

Timer::Timer(double interval, bool repeats, Callback fn)
    : interval_(interval), repeats_(repeats), fn_(std::make_shared<Callback>(std::move(fn))) {}

Timer::~Timer() {
  if (id_) RunLoop::main().cancelTimer(id_);
}

std::shared_ptr<Timer> Timer::scheduledTimerWithTimeInterval(double interval, bool repeats, Callback fn,
                                                             RunLoopMode mode) {
  // A repeating timer of no length would spin the loop.
  if (repeats) interval = std::max(interval, 0.0001);
  interval = std::max(interval, 0.0);
  std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(fn)));
  double fireTime = Clock::current().monotonic() + interval;
  // Held until id_ is stored: a fire on the loop's thread waits here, so its reset of id_ can't be
  // overwritten by a stale id.
  std::lock_guard lock(timer->mutex_);
  // The loop keeps the timer while it is scheduled.
  timer->id_ = RunLoop::main().scheduleTimer(fireTime, repeats ? interval : 0, mode,
                                             [timer] { timer->fireFromLoop(); });
  return timer;
}

std::shared_ptr<Timer> Timer::scheduledTimerWithTimeInterval(double interval, bool repeats, std::function<void()> fn,
                                                             RunLoopMode mode) {
  return scheduledTimerWithTimeInterval(interval, repeats, Callback([fn = std::move(fn)](Timer&) { if (fn) fn(); }), mode);
}

void Timer::invalidate() {
  RunLoop::TimerId id;
  std::shared_ptr<Callback> fn;  // dropped after the lock is gone
  {
    std::lock_guard lock(mutex_);
    id = id_;
    id_ = 0;
    // Leaves fn_ null, which makes the timer invalid; a second call finds id 0 and cancels
    // nothing.
    fn = std::move(fn_);
  }
  // May drop the loop's reference to this timer: touch no member after it.
  if (id) RunLoop::main().cancelTimer(id);
}

bool Timer::isValid() const {
  std::lock_guard lock(mutex_);
  return fn_ != nullptr;
}

void Timer::fire() {
  std::shared_ptr<Callback> fn;
  {
    std::lock_guard lock(mutex_);
    fn = fn_;
  }
  if (!fn) return;
  auto keep = shared_from_this();
  if (*fn) (*fn)(*this);
  // Cancels the entry still planned, so that a one-shot timer fired by hand doesn't run again.
  if (!repeats_) invalidate();
}

void Timer::fireFromLoop() {
  auto keep = shared_from_this();
  std::shared_ptr<Callback> fn;
  {
    std::lock_guard lock(mutex_);
    fn = fn_;
    // The loop has already dropped a one-shot entry.
    if (!repeats_) id_ = 0;
  }
  if (!fn) return;
  if (*fn) (*fn)(*this);
  if (!repeats_) {
    // The local fn still holds the callable, so its captures are destroyed after this lock is
    // released.
    std::lock_guard lock(mutex_);
    fn_.reset();
  }
}

Date Timer::fireDate() const {
  RunLoop::TimerId id;
  {
    std::lock_guard lock(mutex_);
    id = id_;
  }
  auto t = id ? RunLoop::main().fireTimeOf(id) : std::nullopt;
  if (!t) return Date(0);
  Clock& clock = Clock::current();
  // Moves the monotonic fire time onto the wall clock: now 1000, monotonic 50 and fire time 53
  // give 1003.
  return Date(clock.now() + (*t - clock.monotonic()));
}

namespace {

struct PendingCall {
  std::string key;
  // Tells apart calls that share owner and key; the closure can capture it before the timer id
  // exists.
  std::uint64_t call;
  RunLoop::TimerId timer;
};

struct PendingCalls {
  std::mutex mutex;
  std::map<const void*, std::vector<PendingCall>> byOwner;
  std::uint64_t nextCall = 1;

  void forget(const void* owner, std::uint64_t call) {
    std::lock_guard lock(mutex);
    auto it = byOwner.find(owner);
    if (it == byOwner.end()) return;
    auto& calls = it->second;
    calls.erase(std::remove_if(calls.begin(), calls.end(), [&](const PendingCall& c) { return c.call == call; }),
                calls.end());
    if (calls.empty()) byOwner.erase(it);
  }

  template <class Pred>
  void cancel(const void* owner, Pred matches) {
    std::vector<RunLoop::TimerId> timers;
    {
      std::lock_guard lock(mutex);
      auto it = byOwner.find(owner);
      if (it == byOwner.end()) return;
      auto& calls = it->second;
      for (const auto& c : calls)
        if (matches(c)) timers.push_back(c.timer);
      calls.erase(std::remove_if(calls.begin(), calls.end(), matches), calls.end());
      if (calls.empty()) byOwner.erase(it);
    }
    // Cancelled outside the lock, because dropping a closure may run destructors that come back to
    // this table.
    for (auto id : timers) RunLoop::main().cancelTimer(id);
  }
};

PendingCalls& pendingCalls() {
  // Never deleted, so destructors running at exit can still cancel.
  static auto* p = new PendingCalls;
  return *p;
}

}  // namespace

void performAfterDelay(const void* owner, const std::string& key, double delay, std::function<void()> fn) {
  auto& pending = pendingCalls();
  double fireTime = Clock::current().monotonic() + std::max(0.0, delay);
  // Covers both scheduling and filing: a call that fires at once waits in forget() until its entry
  // is there to remove.
  std::lock_guard lock(pending.mutex);
  std::uint64_t call = pending.nextCall++;
  auto id = RunLoop::main().scheduleTimer(fireTime, 0, RunLoopMode::Default, [owner, call, fn = std::move(fn)] {
    pendingCalls().forget(owner, call);
    if (fn) fn();
  });
  pending.byOwner[owner].push_back({key, call, id});
}

void cancelPreviousPerformRequests(const void* owner) {
  pendingCalls().cancel(owner, [](const PendingCall&) { return true; });
}

void cancelPreviousPerformRequests(const void* owner, const std::string& key) {
  pendingCalls().cancel(owner, [&](const PendingCall& c) { return c.key == key; });
}

}  // namespace platform
