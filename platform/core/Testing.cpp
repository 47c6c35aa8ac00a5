/*
 * Keeps the reset hooks by name and runs them on request, and holds the factor for time limits in
 * an atomic.
 */
#include "platform/core/Testing.h"

#include "platform/core/NamedHooks.h"
#include "platform/core/TimeLimitScale.h"

#include <atomic>

namespace platform::testing {
namespace {

detail::NamedHooks& resets() {
  static auto* hooks = new detail::NamedHooks;
  return *hooks;
}

std::atomic<double> limitScale{1};

}  // namespace

void registerSingletonReset(const std::string& name, std::function<void()> reset) {
  resets().set(name, std::move(reset));
}

void resetSingletons() { resets().runAll(); }

// NaN fails the comparison too, so the stored factor is at least 1.
void setTimeLimitScale(double factor) { limitScale = factor >= 1 ? factor : 1; }

double timeLimitScale() { return limitScale; }

}  // namespace platform::testing
