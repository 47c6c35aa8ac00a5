#pragma once
// How long the main loop went without coming round: a high-priority GLib
// timer on the main context every 2 ms notes, between its runs, the real
// time and the main thread's own processor time. The longest processor
// time between two runs is the longest turn of work on the main thread;
// the real time also counts the waits of a machine whose processors are
// all busy, so it is kept only to be reported.
//
// A turn is judged against a bare turn measured in the same test on the
// same machine (anchorTurn): a fixed piece of the work a turn does. A bound
// counted in bare turns means the same on a slower or busier host as on
// this one, where a bound in seconds fails there for no fault of the code.
// A test sets its bound at about five times what it measures here, so that
// the faults it is there for (work of the data's size on the main thread:
// a parse, a decode, a layout of everything) show and a host's own
// differences do not. The figures in milliseconds belong to the benches.
#include <glib.h>
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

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
  // The bare turn, allocating all along, slows about forty times there; a
  // turn's allocations deep in a library's stack cost more to record than
  // the bare turn's near the top, so bounds in bare turns get twice the room.
  static constexpr double kInstrumentedBoundSlack = 2;
#else
  static constexpr double kInstrumentedSlowdown = 1;
  static constexpr double kInstrumentedBoundSlack = 1;
#endif

  MainLoopWatch() {
    anchorAtStart_ = anchorTurn();
    last_ = g_get_monotonic_time();
    lastCpu_ = threadCpu();
    source_ = g_timeout_add_full(G_PRIORITY_HIGH, kIntervalMs, &MainLoopWatch::tick, this, nullptr);
  }
  ~MainLoopWatch() { stop(); }
  // Ends the watch, its figures kept.
  void stop() {
    if (source_) g_source_remove(source_);
    source_ = 0;
  }
  MainLoopWatch(const MainLoopWatch&) = delete;
  MainLoopWatch& operator=(const MainLoopWatch&) = delete;

  // Seconds of the main thread's processor time in the longest turn.
  double longestTurn() const { return longestCpu_ / 1e6 / kInstrumentedSlowdown; }
  // Seconds of real time in the longest gap, less the interval.
  double longestGap() const { return std::max<gint64>(0, longest_ - kIntervalMs * 1000) / 1e6; }

  // Seconds of this thread's processor time for one bare turn: strings
  // made, hashed, sorted and looked up in a map, about 3 ms in a test here.
  // The median of a few runs, so one preempted run does not count.
  static double anchorTurn() {
    std::array<gint64, 5> runs{};
    for (gint64& run : runs) {
      const gint64 from = threadCpu();
      anchorWork();
      run = threadCpu() - from;
    }
    std::sort(runs.begin(), runs.end());
    return static_cast<double>(std::max<gint64>(runs[runs.size() / 2], 1)) / 1e6;
  }
  // That the longest turn stayed within `anchors` bare turns; the figures
  // go with a failure, and are printed either way for the log. The bare
  // turn is taken when the watch starts and again now, the larger counting
  // (a host that grew busy since).
  ::testing::AssertionResult longestTurnWithin(double anchors, const char* what = "the main loop") {
    const gint64 longest = longestCpu_;
    const double anchor = std::max(anchorAtStart_, anchorTurn());
    // The bare turn just taken is the test's, not a turn of the loop.
    lastCpu_ = threadCpu();
    const double turns = static_cast<double>(longest) / 1e6 / anchor;
    const double bound = anchors * kInstrumentedBoundSlack;
    char figures[200];
    std::snprintf(figures, sizeof figures, "longest turn of %s: %.1f ms, %.1f bare turns of %.2f ms (bound %.0f)", what,
                  static_cast<double>(longest) / 1e3, turns, anchor * 1e3, bound);
    std::printf("%s\n", figures);
    if (turns < bound) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << figures;
  }
  // That the longest turn stayed within `times` the longest turn of `bare`,
  // a watch over the same work done without the code under test in the same
  // test (what a library takes of the main thread itself).
  ::testing::AssertionResult longestTurnWithinOf(const MainLoopWatch& bare, double times,
                                                 const char* what = "the main loop") const {
    const double bound = times * kInstrumentedBoundSlack;
    char figures[200];
    std::snprintf(figures, sizeof figures, "longest turn of %s: %.1f ms, %.2f times the bare %.1f ms (bound %.1f)", what,
                  static_cast<double>(longestCpu_) / 1e3,
                  static_cast<double>(longestCpu_) / static_cast<double>(std::max<gint64>(bare.longestCpu_, 1)),
                  static_cast<double>(bare.longestCpu_) / 1e3, bound);
    std::printf("%s\n", figures);
    if (static_cast<double>(longestCpu_) < bound * static_cast<double>(bare.longestCpu_))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << figures;
  }

 private:
  static void anchorWork() {
    std::map<std::string, size_t> byName;
    std::vector<std::string> names;
    names.reserve(2000);
    for (int i = 0; i < 2000; ++i) names.push_back("row " + std::to_string(i * 7919 % 2000) + std::string(i % 24, 'x'));
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) byName[n] = std::hash<std::string>{}(n);
    size_t sum = 0;
    for (int i = 0; i < 2000; i += 3) sum += byName.count("row " + std::to_string(i) + std::string(i % 24, 'x'));
    // Kept, so the work is not left out as unused.
    anchorSink_ = anchorSink_ + sum + byName.size();
  }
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

  static inline volatile size_t anchorSink_ = 0;
  double anchorAtStart_ = 0;
  guint source_ = 0;
  gint64 last_ = 0, lastCpu_ = 0;
  gint64 longest_ = 0, longestCpu_ = 0;
};

}  // namespace module_entry
