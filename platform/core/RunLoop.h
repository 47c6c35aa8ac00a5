#pragma once
// The main run loop: GLib's default main context with two sources of ours,
// the main queue and one timer source. Timers wait in one heap ordered by
// fire time, then creation order. With the system clock the loop sleeps
// until the next one is due; with the manual clock `ManualClock::advance`
// steps to each due time in order, fires it and drains the main queue.
#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

class ManualClock;

// Default: normal running; Tracking: while a scroll view is dragged;
// Common: a timer in this mode fires in both.
enum class RunLoopMode { Default, Tracking, Common };

class RunLoop {
 public:
  using TimerId = std::uint64_t;

  static RunLoop& main();

  // Attaches the main-queue and timer sources to the default main context.
  // Idempotent, any thread; main() attaches on first use.
  void attach();

  // One iteration of the main context (main thread). True when a source ran.
  bool iterate(bool mayBlock);

  // Called on the main thread after each turn that ran queued blocks or
  // fired timers (the display redraws then, and only then). One observer.
  void setWorkObserver(std::function<void()> observer);

  RunLoopMode currentMode() const;
  // Default or Tracking. Leaving Tracking lets waiting Default timers fire.
  void setCurrentMode(RunLoopMode mode);

  // Schedules `fire` at `fireTime` on the clock's monotonic reading;
  // repeats every `interval` seconds when `interval` > 0, each next time
  // counted from the planned one so repeats do not drift. Any thread.
  TimerId scheduleTimer(double fireTime, double interval, RunLoopMode mode, std::function<void()> fire);
  // Safe from inside the timer's own callback and from any thread.
  void cancelTimer(TimerId id);
  bool isScheduled(TimerId id) const;
  std::optional<double> fireTimeOf(TimerId id) const;
  std::size_t timerCount() const;

  // Fires every timer due now that the current mode allows, in order
  // (main thread). Timers scheduled meanwhile wait for the next turn.
  std::size_t fireDueTimers();

  // The manual clock's advance: steps to each due time up to the target,
  // fires that timer and drains the main queue, then lands on the target.
  void advance(ManualClock& clock, double seconds);

  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  struct Impl;  // opaque; shared with the GLib sources

 private:
  RunLoop();
  ~RunLoop();
  Impl* impl_;
};

}  // namespace platform

namespace platform::testing {
// The longest time one turn of the main loop spent on queued work (a batch
// of the main queue, or the due timers), in seconds of real time, since the
// last reset. A turn run inside another (a nested loop) counts with the
// outer one.
double longestMainLoopTurn();
void resetLongestMainLoopTurn();
// The turns of the main loop that ran queued blocks or fired timers since
// the process started: what wakes an idle program.
long long mainLoopWakeups();
}  // namespace platform::testing
