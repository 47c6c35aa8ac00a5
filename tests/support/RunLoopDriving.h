#pragma once
// Driving the main run loop from tests, in real time.
#include <functional>

namespace platform::testing {

// Iterates the main context until `condition` holds or `timeout` seconds of
// real time pass; returns the condition (assert on it).
bool runUntil(const std::function<bool()>& condition, double timeout = 5.0);
// Iterates the main context for `seconds` of real time.
void runFor(double seconds);
// Runs every block queued on the main queue, and what they queue.
void drainMainQueue();

}  // namespace platform::testing
