#pragma once
// The main of the benches that lay out text: the tests' pinned fonts, the
// application's pictures, and a home of its own removed at the end.
#include "BenchFolder.h"
#include "platform/core/Platform.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

inline int textBenchMain(int argc, char** argv, const char* name) {
  setenv("FONTCONFIG_FILE", BENCH_SOURCE_DIR "/tests/fonts.conf", 0);
  platform::InitOptions options;
  options.resourcesPath = BENCH_SOURCE_DIR "/app/resources";
  BenchFolder home{name};
  options.appHome = home.path();
  platform::init(options);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
