#pragma once
// Driving the main run loop from tests, in real time.
#include <chrono>
#include <functional>

namespace platform::testing {

// Iterates the main context until `condition` holds or `timeout` seconds of
// real time pass; returns the condition (assert on it).
bool runUntil(const std::function<bool()>& condition, double timeout = 5.0);
// Iterates the main context for `seconds` of real time.
void runFor(double seconds);
// Runs every block queued on the main queue, and what they queue.
void drainMainQueue();

// Instrumented builds run many times slower than plain ones: their runs
// (scripts/sanitize.sh) stretch every wait for something by
// TEST_WAIT_SCALE (1 in a plain run). runUntil stretches its own timeout;
// other waits (a child's line, the window, a server's answer) go through
// scaledWait.
double waitScale();
std::chrono::milliseconds scaledWait(std::chrono::milliseconds timeout);
// Looks at `condition` every `every` without running the main loop (from
// any thread: a block on a queue, a parent waiting for its child's store)
// until it holds or the stretched `timeout` passes; returns the condition.
bool pollUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds every = std::chrono::milliseconds(10));
// A test that measures time itself (a main-loop turn, a real-time limit)
// tells nothing where time is stretched: it calls this first and is
// skipped there, left to the plain run.
#define SKIP_WHERE_TIME_IS_STRETCHED()                                      \
  do {                                                                      \
    if (::platform::testing::waitScale() > 1)                               \
      GTEST_SKIP() << "measures time itself: left to the plain run";        \
  } while (false)

}  // namespace platform::testing
