#pragma once
// How long the main loop went without coming round: a high-priority GLib
// timer on the main context every 2 ms notes, between its runs, the real
// time and the main thread's own processor time. The longest processor
// time between two runs is the longest turn of work on the main thread;
// the real time also counts the waits of a machine whose processors are
// all busy, so it is kept only to be reported.
#include <glib.h>
#include <time.h>

#include <algorithm>

namespace module_entry {

class MainLoopWatch {
 public:
  static constexpr int kIntervalMs = 2;
#if defined(__SANITIZE_ADDRESS__)
  // An AddressSanitizer build does the same work slower: about three times
  // in general, but the sanitizer script also records a whole stack on
  // every allocation (for its leak reports), which makes allocation-heavy
  // turns (parsing, laying out text) fifteen times slower and more. Turns
  // are counted in the plain build's seconds, so the tests' guards mean
  // the same in both builds.
  static constexpr double kInstrumentedSlowdown = 15;
#else
  static constexpr double kInstrumentedSlowdown = 1;
#endif

  MainLoopWatch() {
    last_ = g_get_monotonic_time();
    lastCpu_ = threadCpu();
    source_ = g_timeout_add_full(G_PRIORITY_HIGH, kIntervalMs, &MainLoopWatch::tick, this, nullptr);
  }
  ~MainLoopWatch() { g_source_remove(source_); }
  MainLoopWatch(const MainLoopWatch&) = delete;
  MainLoopWatch& operator=(const MainLoopWatch&) = delete;

  // Seconds of the main thread's processor time in the longest turn.
  double longestTurn() const { return longestCpu_ / 1e6 / kInstrumentedSlowdown; }
  // Seconds of real time in the longest gap, less the interval.
  double longestGap() const { return std::max<gint64>(0, longest_ - kIntervalMs * 1000) / 1e6; }

 private:
  static gint64 threadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<gint64>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
  }
  static gboolean tick(gpointer self) {
    auto* w = static_cast<MainLoopWatch*>(self);
    gint64 now = g_get_monotonic_time(), cpu = threadCpu();
    w->longest_ = std::max(w->longest_, now - w->last_);
    w->longestCpu_ = std::max(w->longestCpu_, cpu - w->lastCpu_);
    w->last_ = now;
    w->lastCpu_ = cpu;
    return G_SOURCE_CONTINUE;
  }

  guint source_ = 0;
  gint64 last_ = 0, lastCpu_ = 0;
  gint64 longest_ = 0, longestCpu_ = 0;
};

}  // namespace module_entry
