/*
 * Holds the process-wide clock and the hook that drives manual clocks, both behind one mutex.
 * current() hands out a plain reference that callers read without the lock, which is why install()
 * parks the outgoing clock instead of freeing it. ManualClock::advance() goes through the hook
 * when one is set and otherwise just steps the readings.
 */
#include "platform/core/Clock.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace platform {
namespace {

std::mutex& clockMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<Clock>& installed() {
  static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
  return clock;
}

ManualClock::AdvanceHook& advanceHook() {
  static ManualClock::AdvanceHook hook;
  return hook;
}

}  // namespace

Clock& Clock::current() {
  std::lock_guard lock(clockMutex());
  return *installed();
}

void Clock::install(std::shared_ptr<Clock> clock) {
  std::lock_guard lock(clockMutex());
  // Kept for the process: worker threads may still read the old clock.
  static auto* retired = new std::vector<std::shared_ptr<Clock>>;
  retired->push_back(installed());
  // Null brings back a fresh SystemClock, so current() has something to dereference.
  installed() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

double SystemClock::now() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

double SystemClock::monotonic() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void ManualClock::advance(double seconds) {
  ManualClock::AdvanceHook hook;
  {
    std::lock_guard lock(clockMutex());
    // Copied out and called unlocked: a hook that reads Clock::current() would otherwise deadlock
    // on this mutex.
    hook = advanceHook();
  }
  if (hook) hook(*this, seconds);
  else step(seconds);
}

void ManualClock::setAdvanceHook(AdvanceHook hook) {
  std::lock_guard lock(clockMutex());
  advanceHook() = std::move(hook);
}

}  // namespace platform
