/*
 * Runs one process-wide loop as two GLib sources on the default main context, one for queued
 * blocks and one for timers. GLib asks a source through its prepare and check callbacks whether it
 * has work, and the dispatch callback then does it, timed by measuredTurn and reported to the
 * observer. Timers are kept twice in Impl, in a set ordered by time and in a map by id, under one
 * mutex that is released before a callback runs. With a manual clock, advance pops and fires the
 * timers itself, moving the clock to each.
 */
#include "platform/core/RunLoop.h"

#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Saturating.h"

#include <glib.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>

namespace platform {

// Each key in the heap has an entry with the same fireTime and seq, so both containers must change
// together under the mutex.
struct RunLoop::Impl {
  struct Entry {
    double anchor;    // first planned fire time
    double interval;  // 0 for a one-shot timer
    // Fire times are worked out as anchor + count * interval, so rounding errors do not add up
    // over many repeats.
    std::uint64_t count = 0;  // repeats planned so far
    double fireTime;
    std::uint64_t seq;
    RunLoopMode mode;
    // Shared, so a callback stays alive while it runs even if it cancels its own timer.
    std::shared_ptr<std::function<void()>> fn;
  };
  struct Key {
    double fireTime;
    std::uint64_t seq;
    TimerId id;
    // Timers with equal fire times fire in the order they were scheduled, as seq decides.
    bool operator<(const Key& o) const { return std::tie(fireTime, seq, id) < std::tie(o.fireTime, o.seq, o.id); }
  };
  struct Due {
    double fireTime;
    std::shared_ptr<std::function<void()>> fn;
  };

  mutable std::mutex mutex;
  std::set<Key> heap;
  std::unordered_map<TimerId, Entry> entries;
  std::uint64_t nextSeq = 1;
  TimerId nextId = 1;
  std::atomic<RunLoopMode> mode{RunLoopMode::Default};

  bool eligible(RunLoopMode m) const { return m == RunLoopMode::Common || m == mode.load(); }

  // The first timer the current mode allows (under the lock).
  const Key* firstEligible(double limit, std::uint64_t maxSeq) const {
    for (const Key& k : heap) {
      if (k.fireTime > limit) return nullptr;
      const Entry& e = entries.at(k.id);
      // Timers newer than the caller's snapshot or held back by the mode are passed over and stay
      // in the heap.
      if (k.seq <= maxSeq && eligible(e.mode)) return &k;
    }
    return nullptr;
  }

  // Takes the first allowed timer due by `limit` out of the heap; a
  // repeating one goes back at its next planned time after `now`.
  std::optional<Due> popDue(double limit, std::uint64_t maxSeq, double now) {
    std::lock_guard lock(mutex);
    const Key* k = firstEligible(limit, maxSeq);
    if (!k) return std::nullopt;
    // Copied, because k points into the set and the erase would leave it dangling.
    Key key = *k;
    heap.erase(heap.find(key));
    auto it = entries.find(key.id);
    Due due{key.fireTime, it->second.fn};
    Entry& e = it->second;
    if (e.interval > 0) {
      double after = std::max(now, key.fireTime);
      // Missed repeats are not made up: one fire, then the next planned time.
      auto n = platform::saturatingCast<std::uint64_t>(std::floor((after - e.anchor) / e.interval)) + 1;
      // With anchor 10, interval 2 and `after` at 15.5, n is floor(2.75) + 1 = 3, so the next fire
      // is at 16 and those of 12 and 14 are dropped. Taking at least count + 1 moves the timer on
      // even when rounding makes the quotient come out low.
      e.count = std::max(e.count + 1, n);
      e.fireTime = e.anchor + static_cast<double>(e.count) * e.interval;
      heap.insert({e.fireTime, e.seq, key.id});
    } else {
      entries.erase(it);
    }
    return due;
  }

  // Whether a timer is due, and the wait until the next (for GLib).
  bool ready(gint* timeout) {
    Clock& clock = Clock::current();
    double now = clock.monotonic();
    bool manual = clock.isManual();
    std::lock_guard lock(mutex);
    const Key* k = firstEligible(INFINITY, UINT64_MAX);
    // -1 tells GLib that this source sets no limit to the sleep.
    if (timeout) *timeout = -1;
    if (!k) return false;
    if (k->fireTime <= now) {
      if (timeout) *timeout = 0;
      return true;
    }
    // Sleeping does not move a manual clock, so no timeout is given for it.
    if (!manual && timeout) {
      // Rounded up: 0.4 ms left becomes 1, where 0 would make the loop spin until the timer is
      // due.
      double ms = std::ceil((k->fireTime - now) * 1000.0);
      *timeout = ms > INT_MAX ? INT_MAX : platform::saturatingCast<gint>(ms);
    }
    return false;
  }
};

namespace {

// GLib allocates this block and hands out a GSource pointer, so base must stay the first member
// for the casts to hold.
struct LoopSource {
  GSource base;
  RunLoop::Impl* impl;
};

gboolean timerPrepare(GSource* s, gint* timeout) { return reinterpret_cast<LoopSource*>(s)->impl->ready(timeout); }
gboolean timerCheck(GSource* s) { return reinterpret_cast<LoopSource*>(s)->impl->ready(nullptr); }
// The longest outermost turn, in nanoseconds.
std::atomic<long long> g_longestTurn{0};
thread_local int t_turnDepth = 0;

template <class Work>
void measuredTurn(Work&& work) {
  // A nested loop's turn is not timed by itself, as the outer turn's time already contains it.
  if (t_turnDepth++ > 0) {
    work();
    --t_turnDepth;
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  work();
  --t_turnDepth;
  const long long took =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
  long long seen = g_longestTurn.load();
  // Raises the maximum without a lock: a failed exchange reloads `seen`, and the loop ends once
  // the stored value is at least `took`.
  while (took > seen && !g_longestTurn.compare_exchange_weak(seen, took)) {
  }
}

// Turns that ran queued work or fired timers, for telling what keeps an idle
// program awake.
std::atomic<long long> g_runLoopWakeups{0};

std::function<void()>& runLoopWorkObserver() {
  static std::function<void()> observer;
  return observer;
}

void runLoopWorkDone() {
  ++g_runLoopWakeups;
  if (auto& observer = runLoopWorkObserver()) observer();
}

gboolean timerDispatch(GSource*, GSourceFunc, gpointer) {
  std::size_t fired = 0;
  measuredTurn([&] { fired = RunLoop::main().fireDueTimers(); });
  if (fired > 0) runLoopWorkDone();
  // Keeps the source attached; G_SOURCE_REMOVE would end timer dispatch for good.
  return G_SOURCE_CONTINUE;
}
GSourceFuncs timerFuncs = {timerPrepare, timerCheck, timerDispatch, nullptr, nullptr, nullptr};

gboolean queuePrepare(GSource*, gint* timeout) {
  *timeout = -1;
  return dispatch::detail::mainQueueHasWork();
}
gboolean queueCheck(GSource*) { return dispatch::detail::mainQueueHasWork(); }
gboolean queueDispatch(GSource*, GSourceFunc, gpointer) {
  std::size_t ran = 0;
  measuredTurn([&] { ran = dispatch::detail::runMainQueueBatch(); });
  if (ran > 0) runLoopWorkDone();
  return G_SOURCE_CONTINUE;
}
GSourceFuncs queueFuncs = {queuePrepare, queueCheck, queueDispatch, nullptr, nullptr, nullptr};

// Ends a sleeping iteration, so that prepare works out the timeout again.
void wakeMain() { g_main_context_wakeup(g_main_context_default()); }

}  // namespace

RunLoop::RunLoop() : impl_(new Impl) {}
RunLoop::~RunLoop() { delete impl_; }

RunLoop& RunLoop::main() {
  // Never destroyed: worker threads may still post while the process exits.
  static RunLoop* loop = [] {
    auto* l = new RunLoop;
    // The hook looks up main() only when the clock is advanced; a call during this initialiser
    // would re-enter it.
    ManualClock::setAdvanceHook([](ManualClock& clock, double seconds) { RunLoop::main().advance(clock, seconds); });
    l->attach();
    return l;
  }();
  return *loop;
}

void RunLoop::attach() {
  static std::once_flag once;
  std::call_once(once, [this] {
    GMainContext* ctx = g_main_context_default();
    for (auto* funcs : {&queueFuncs, &timerFuncs}) {
      GSource* s = g_source_new(funcs, sizeof(LoopSource));
      reinterpret_cast<LoopSource*>(s)->impl = impl_;
      // Nested loops (a test waiting inside a block) keep both sources served.
      g_source_set_can_recurse(s, TRUE);
      g_source_set_name(s, funcs == &timerFuncs ? "platform timers" : "platform main queue");
      g_source_attach(s, ctx);
      // The context took its own reference on attaching, so the source lives on.
      g_source_unref(s);
    }
  });
}

bool RunLoop::iterate(bool mayBlock) { return g_main_context_iteration(nullptr, mayBlock ? TRUE : FALSE); }

void RunLoop::setWorkObserver(std::function<void()> observer) { runLoopWorkObserver() = std::move(observer); }

RunLoopMode RunLoop::currentMode() const { return impl_->mode.load(); }

void RunLoop::setCurrentMode(RunLoopMode mode) {
  // Common describes timers and is no state of the loop, so it is stored as Default.
  impl_->mode.store(mode == RunLoopMode::Tracking ? RunLoopMode::Tracking : RunLoopMode::Default);
  wakeMain();
}

RunLoop::TimerId RunLoop::scheduleTimer(double fireTime, double interval, RunLoopMode mode, std::function<void()> fire) {
  TimerId id;
  {
    std::lock_guard lock(impl_->mutex);
    id = impl_->nextId++;
    std::uint64_t seq = impl_->nextSeq++;
    Impl::Entry e{fireTime, interval > 0 ? interval : 0, 0, fireTime, seq, mode,
                  std::make_shared<std::function<void()>>(std::move(fire))};
    impl_->entries.emplace(id, std::move(e));
    impl_->heap.insert({fireTime, seq, id});
  }
  // The new timer may be due before the end of the current sleep.
  wakeMain();
  return id;
}

void RunLoop::cancelTimer(TimerId id) {
  // Declared before the lock, as locals are destroyed in reverse order: a captured object whose
  // destructor calls the loop then does not deadlock.
  std::shared_ptr<std::function<void()>> fn;  // released outside the lock
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->entries.find(id);
  if (it == impl_->entries.end()) return;
  impl_->heap.erase({it->second.fireTime, it->second.seq, id});
  fn = std::move(it->second.fn);
  impl_->entries.erase(it);
}

// A one-shot timer is already gone when its callback runs, while a repeating one still counts as
// scheduled there.
bool RunLoop::isScheduled(TimerId id) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->entries.count(id) > 0;
}

std::optional<double> RunLoop::fireTimeOf(TimerId id) const {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->entries.find(id);
  if (it == impl_->entries.end()) return std::nullopt;
  return it->second.fireTime;
}

std::size_t RunLoop::timerCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->entries.size();
}

std::size_t RunLoop::fireDueTimers() {
  std::uint64_t maxSeq;
  {
    std::lock_guard lock(impl_->mutex);
    // The newest seq handed out so far. Timers created by the callbacks get higher ones, so they
    // cannot keep this turn going.
    maxSeq = impl_->nextSeq - 1;
  }
  std::size_t fired = 0;
  for (;;) {
    // Read again for each timer, so one that falls due during an earlier callback still fires in
    // this turn.
    double now = Clock::current().monotonic();
    auto due = impl_->popDue(now, maxSeq, now);
    if (!due) break;
    if (due->fn && *due->fn) (*due->fn)();
    ++fired;
  }
  return fired;
}

void RunLoop::advance(ManualClock& clock, double seconds) {
  if (!dispatch::isMainThread()) {
    // Timers fire on the main thread: let its loop find them due.
    clock.step(seconds);
    wakeMain();
    return;
  }
  double target = clock.monotonic() + std::max(0.0, seconds);
  for (;;) {
    // No seq bound here, so timers scheduled by the callbacks fire too if due by the target.
    // Advancing from 0 by 10 with a timer first due at 3 and repeating every 3 fires at 3, 6 and
    // 9, then lands on 10.
    auto due = impl_->popDue(target, UINT64_MAX, clock.monotonic());
    if (!due) break;
    // A callback may have moved the clock past this time already, so it is only stepped forwards.
    if (due->fireTime > clock.monotonic()) clock.step(due->fireTime - clock.monotonic());
    if (due->fn && *due->fn) (*due->fn)();
    dispatch::drainMainQueue();
  }
  if (target > clock.monotonic()) clock.step(target - clock.monotonic());
  dispatch::drainMainQueue();
}

}  // namespace platform

namespace platform::testing {
double longestMainLoopTurn() { return static_cast<double>(g_longestTurn.load()) / 1e9; }
void resetLongestMainLoopTurn() { g_longestTurn.store(0); }
long long mainLoopWakeups() { return g_runLoopWakeups.load(); }
}  // namespace platform::testing
