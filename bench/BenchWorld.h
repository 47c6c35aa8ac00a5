#pragma once
// A bench's world, made on its first use and ended by the bench's main once
// the benchmarks have run (BENCH_WORLD_MAIN): a world left to the exit
// handlers would be torn down after singletons it reaches (the audio
// player, the caches, the stores) were gone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace bench_world {

// The ends of the worlds made, in the order they were made.
inline std::vector<std::function<void()>>& ends() {
  static auto* list = new std::vector<std::function<void()>>();
  return *list;
}

// The one world of type `World`, made with `args` on the first call.
template <class World, class... Args>
World& held(Args&&... args) {
  static World* world = [&] {
    auto owned = std::make_shared<std::unique_ptr<World>>(std::make_unique<World>(std::forward<Args>(args)...));
    World* made = owned->get();
    ends().push_back([owned] { owned->reset(); });
    return made;
  }();
  return *world;
}

// The newest world first.
inline void endAll() {
  while (!ends().empty()) {
    auto end = std::move(ends().back());
    ends().pop_back();
    end();
  }
}

inline int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  endAll();
  benchmark::Shutdown();
  return 0;
}

// The middle of the samples (the upper one of an even count); 0 for none.
inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

}  // namespace bench_world

#define BENCH_WORLD_MAIN() \
  int main(int argc, char** argv) { return bench_world::main(argc, argv); }
