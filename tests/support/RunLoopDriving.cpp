#include "support/RunLoopDriving.h"

#include "platform/core/Dispatch.h"
#include "platform/core/RunLoop.h"

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace platform::testing {
namespace {

using Steady = std::chrono::steady_clock;

// Waits at most a slice so the deadline is met even when nothing wakes the
// loop; real time on purpose, the installed clock may be a manual one.
void iterateUntil(Steady::time_point deadline) {
  RunLoop::main();
  GMainContext* ctx = g_main_context_default();
  if (g_main_context_pending(ctx)) {
    g_main_context_iteration(ctx, FALSE);
    return;
  }
  auto left = deadline - Steady::now();
  if (left <= Steady::duration::zero()) return;
  // A one-shot wake-up bounds the blocking iteration.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
  guint id = g_timeout_add(static_cast<guint>(std::min<long long>(std::max<long long>(ms, 1), 10)),
                           [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr);
  g_main_context_iteration(ctx, TRUE);
  if (GSource* s = g_main_context_find_source_by_id(ctx, id)) g_source_destroy(s);
}

bool runUntilDeadline(const std::function<bool()>& condition, double timeout) {
  auto deadline = Steady::now() + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(timeout));
  for (;;) {
    if (condition()) return true;
    if (Steady::now() >= deadline) return condition();
    iterateUntil(deadline);
  }
}

}  // namespace

double waitScale() {
  static const double scale = [] {
    const char* text = std::getenv("TEST_WAIT_SCALE");
    double value = text ? std::strtod(text, nullptr) : 1;
    return value >= 1 && value <= 100 ? value : 1;
  }();
  return scale;
}

std::chrono::milliseconds scaledWait(std::chrono::milliseconds timeout) {
  return std::chrono::milliseconds(static_cast<long long>(static_cast<double>(timeout.count()) * waitScale()));
}

bool pollUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds every) {
  const auto deadline = Steady::now() + scaledWait(timeout);
  for (;;) {
    if (condition()) return true;
    if (Steady::now() >= deadline) return condition();
    std::this_thread::sleep_for(every);
  }
}

bool runUntil(const std::function<bool()>& condition, double timeout) {
  return runUntilDeadline(condition, timeout * waitScale());
}

// A span of time, not a wait for something: never stretched.
void runFor(double seconds) {
  runUntilDeadline([] { return false; }, seconds);
}

void drainMainQueue() { dispatch::drainMainQueue(); }

}  // namespace platform::testing
