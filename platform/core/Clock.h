#pragma once
// The injectable clock. Dates, timers, delayed calls, animations and
// schedules read it; tests install a manual clock that moves only when told.
#include <atomic>
#include <functional>
#include <memory>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since 1970.
  virtual double now() const = 0;
  // Seconds on a clock that never jumps back.
  virtual double monotonic() const = 0;
  virtual bool isManual() const { return false; }

  // The installed clock (the system clock until another is installed). A
  // replaced clock stays alive, so a reference another thread still holds
  // remains valid.
  static Clock& current();
  static void install(std::shared_ptr<Clock> clock);
};

class SystemClock : public Clock {
 public:
  double now() const override;
  double monotonic() const override;
};

// Moves only when told. `advance` hands over to the run loop's hook (set by
// the run loop), which steps to each due timer in order and fires it.
class ManualClock : public Clock {
 public:
  explicit ManualClock(double start = 1700000000.0) : now_(start), monotonic_(1000.0) {}
  double now() const override { return now_.load(); }
  double monotonic() const override { return monotonic_.load(); }
  bool isManual() const override { return true; }

  // Moves both readings by `seconds` (with the hook's timer firing).
  void advance(double seconds);
  // Moves without firing anything: for the hook itself.
  void step(double seconds) {
    now_.fetch_add(seconds);
    monotonic_.fetch_add(seconds);
  }
  void setNow(double seconds) { now_.store(seconds); }

  using AdvanceHook = std::function<void(ManualClock&, double seconds)>;
  static void setAdvanceHook(AdvanceHook hook);

 private:
  // Read from any thread while the main thread steps them.
  std::atomic<double> now_;
  std::atomic<double> monotonic_;
};

}  // namespace platform
