// The unlock screen's verdict: from the finger lifted after the right
// pattern to the verdict back on the main thread (the pattern's salted
// PBKDF2-HMAC-SHA256 checked on a worker), with a pattern kept by the lock's
// store. Beside it, in the same run, OpenSSL's bare PBKDF2 with the same
// salt and count and the constant-time compare. The screen's run also
// reports its longest turn of work on the main loop.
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
  static UnlockWorld w;
  return w;
}

void BM_LiftToVerdictOnMain(benchmark::State& state) {
  auto& w = unlockWorld();
  if (!w.ready) {
    state.SkipWithError("the bench's world could not be set up");
    return;
  }
  double longestTurn = 0;
  for (auto _ : state) {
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
    if (!platform::testing::runUntil([&] { return told; }, 10) || !right) {
      state.SkipWithError("no right verdict");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(verdictAt - lifted).count());
    longestTurn = std::max(longestTurn, watch.longestTurn());
    platform::testing::runUntil([&] { return !w.root->presentedViewController() && !w.root->isTransitioning(); }, 5);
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
  const std::string pattern = kUnlockPattern;
  unsigned char out[32];
  for (auto _ : state) {
    PKCS5_PBKDF2_HMAC(pattern.data(), static_cast<int>(pattern.size()), w.record.salt.data(),
                      static_cast<int>(w.record.salt.size()), static_cast<int>(w.record.rounds), EVP_sha256(),
                      sizeof out, out);
    benchmark::DoNotOptimize(CRYPTO_memcmp(out, w.record.hash.data(), sizeof out));
  }
  state.counters["rounds"] = w.record.rounds;
}
BENCHMARK(BM_BarePbkdf2SameSaltAndCount)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
