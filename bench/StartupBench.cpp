// Process start to start page loaded: the application (headless, on the
// display this runs on) beside a bare GTK + WebKit program loading the same
// page. Run under a display, e.g. `xvfb-run -a build/bench/startup_bench`.
#include "BenchFolder.h"
#include "support/ChildProcess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string kBuild = BENCH_BINARY_DIR;

// The seconds from starting `args` to its stdout line holding `needle`, or a
// negative value when that line does not come.
double secondsUntilLine(const std::vector<std::string>& args, const std::string& needle) {
  auto start = std::chrono::steady_clock::now();
  testsupport::ChildProcess child(args);
  if (!child.started() || !child.waitForLine(needle, std::chrono::seconds(60))) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void run(benchmark::State& state, const std::vector<std::string>& args) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display (run under xvfb-run -a)");
    return;
  }
  // This display is the app's too: no virtual display of its own.
  setenv("LORVIST_UNDER_XVFB", "1", 1);
  for (auto _ : state) {
    double s = secondsUntilLine(args, "start page loaded");
    if (s < 0) {
      state.SkipWithError("the start page did not load");
      return;
    }
    state.SetIterationTime(s);
  }
}

void BM_ApplicationStartup(benchmark::State& state) {
  // One home for every start of the run, removed when the bench ends.
  static BenchFolder home{"startup-bench-home"};
  if (!home.made()) {
    state.SkipWithError("no temporary folder for the application's home");
    return;
  }
  run(state, {kBuild + "/app/lorvist", "--headless", "--keep-running", "--home", home.path()});
}

void BM_BareWebKitStartup(benchmark::State& state) {
  run(state, {kBuild + "/bench/startup_bare_webkit", kBuild + "/app/resources/www/index.html"});
}

}  // namespace

// Each process start is one iteration; the medians are the figures to compare.
BENCHMARK(BM_ApplicationStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BareWebKitStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
