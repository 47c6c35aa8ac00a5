// The unlock screen's verdict: from the finger lifted after the right
// pattern to the verdict back on the main thread (the pattern's salted
// PBKDF2-HMAC-SHA256 checked on a worker), with a pattern kept by the lock's
// store. Beside it, in the same run, OpenSSL's bare PBKDF2 with the same
// salt and count and the constant-time compare. The screen's run also
// reports its longest turn of work on the main loop.
#include "BenchWorld.h"
#include "auth/QZGestureEnterViewController.h"
#include "auth/QZLockControl.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Platform.h"
#include "platform/core/Testing.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/MainLoopWatch.h"
#include "support/RunLoopDriving.h"
#include "BenchFolder.h"

#include <benchmark/benchmark.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

constexpr const char* kUnlockPattern = "01258";

struct UnlockWorld {
  BenchFolder folder{"gesture-unlock-bench"};
  std::shared_ptr<platform::ui::ViewController> root;
  QZLockRecord record;
  bool ready = false;

  UnlockWorld() {
    if (!folder.made()) return;
    platform::InitOptions options;
    options.appHome = folder.path() + "/home";
    options.resourcesPath = folder.path();
    platform::init(options);
    auto lock = QZLockControl::shared();
    if (!lock->setLockPassword(kUnlockPattern)) return;
    lock->setIsSetDone(true);
    auto parsed = QZLockControl::parseRecord(lock->lockRecord().value_or(""));
    if (!parsed) return;
    record = *parsed;
    auto window = DIVadovOduZedorida::getAppDelegate()->window();
    root = platform::ui::ViewController::init();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    ready = true;
  }
};

UnlockWorld& unlockWorld() {
  UnlockWorld& w = bench_world::held<UnlockWorld>();
  return w;
}

// One right pattern drawn on a new unlock screen; the seconds from the lift
// to the verdict on main, or a negative number when no right verdict came.
double liftToVerdictOnce(UnlockWorld& w, double& longestTurn) {
  auto unlock = QZGestureEnterViewController::init();
  w.root->presentViewControllerAnimatedCompletion(unlock, false, nullptr);
  bool told = false, right = false;
  std::chrono::steady_clock::time_point verdictAt;
  unlock->setVerdictObserver([&](bool verdict) {
    verdictAt = std::chrono::steady_clock::now();
    right = verdict;
    told = true;
  });
  auto& view = *unlock->lockView();
  for (char c : std::string(kUnlockPattern)) {
    const auto origin = PPLockView::dotOrigin(c - '0');
    view.moveFingerTo({origin.x + PPLockView::kCentreOffset, origin.y + PPLockView::kCentreOffset});
  }
  module_entry::MainLoopWatch watch;
  const auto lifted = std::chrono::steady_clock::now();
  view.liftFinger();
  if (!platform::testing::runUntil([&] { return told; }, 10) || !right) return -1;
  longestTurn = std::max(longestTurn, watch.longestTurn());
  platform::testing::runUntil([&] { return !w.root->presentedViewController() && !w.root->isTransitioning(); }, 5);
  return std::chrono::duration<double>(verdictAt - lifted).count();
}

double barePbkdf2Once(const UnlockWorld& w) {
  const std::string pattern = kUnlockPattern;
  unsigned char out[32];
  const auto start = std::chrono::steady_clock::now();
  PKCS5_PBKDF2_HMAC(pattern.data(), static_cast<int>(pattern.size()), w.record.salt.data(),
                    static_cast<int>(w.record.salt.size()), static_cast<int>(w.record.rounds), EVP_sha256(), sizeof out,
                    out);
  benchmark::DoNotOptimize(CRYPTO_memcmp(out, w.record.hash.data(), sizeof out));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LiftToVerdictOnMain(benchmark::State& state) {
  auto& w = unlockWorld();
  if (!w.ready) {
    state.SkipWithError("the bench's world could not be set up");
    return;
  }
  double longestTurn = 0;
  for (auto _ : state) {
    const double seconds = liftToVerdictOnce(w, longestTurn);
    if (seconds < 0) {
      state.SkipWithError("no right verdict");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["longest_turn_ms"] = longestTurn * 1000;
  state.counters["rounds"] = w.record.rounds;
}
BENCHMARK(BM_LiftToVerdictOnMain)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

void BM_BarePbkdf2SameSaltAndCount(benchmark::State& state) {
  auto& w = unlockWorld();
  if (!w.ready) {
    state.SkipWithError("the bench's world could not be set up");
    return;
  }
  for (auto _ : state) state.SetIterationTime(barePbkdf2Once(w));
  state.counters["rounds"] = w.record.rounds;
}
BENCHMARK(BM_BarePbkdf2SameSaltAndCount)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

// The two alternately, so that a busy machine weighs on both alike: the
// iteration time is the screen's, the counter the ratio of the totals.
void BM_LiftToVerdictOverBarePbkdf2(benchmark::State& state) {
  auto& w = unlockWorld();
  if (!w.ready) {
    state.SkipWithError("the bench's world could not be set up");
    return;
  }
  double lift = 0, bare = 0, longestTurn = 0;
  for (auto _ : state) {
    bare += barePbkdf2Once(w);
    const double seconds = liftToVerdictOnce(w, longestTurn);
    if (seconds < 0) {
      state.SkipWithError("no right verdict");
      return;
    }
    lift += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["ratio"] = bare > 0 ? lift / bare : 0;
  state.counters["longest_turn_ms"] = longestTurn * 1000;
}
BENCHMARK(BM_LiftToVerdictOverBarePbkdf2)->Unit(benchmark::kMillisecond)->Iterations(40)->UseManualTime();

}  // namespace

BENCH_WORLD_MAIN()
