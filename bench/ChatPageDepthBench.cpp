// One older page of ten read into a chat that already shows 500, 5,000 and
// 20,000 messages: the pull at the top, the page read on the history queue,
// its rows put in front of the shown ones and the window laid out, with the
// main thread's longest turn of it. Beside it, in the same run, the bare
// SQLite query of the same ten rows at that depth plus pango measuring
// their texts at the bubble's width: what a page's own rows cost.
#include "BareChatWork.h"
#include "ChatBenchWorld.h"
#include "platform/ui/TableView.h"
#include "support/MainLoopWatch.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

constexpr int kDepthStored = 20600;
constexpr const char* kDepthGroup = "g-page-depth-bench";
constexpr const char* kDepthText = "：好的，明天上午十点在三楼会议室见，我会带上新版本的发布计划。";

// Ended by main once the benchmarks have run (its chats' cells use singletons
// the exit handlers would have taken first).
std::unique_ptr<ChatBenchWorld> depthWorld;

ChatBenchWorld& depthBenchWorld() {
  if (!depthWorld) depthWorld = std::make_unique<ChatBenchWorld>("chat-page-depth-bench", kDepthGroup, kDepthStored, kDepthText);
  return *depthWorld;
}

void BM_OlderPageAtDepth(benchmark::State& state) {
  ChatBenchWorld& w = depthBenchWorld();
  auto chat = w.ready ? w.chatShowing(static_cast<int>(state.range(0)), true) : nullptr;
  if (!chat) {
    state.SkipWithError("the chat could not be set up");
    return;
  }
  auto& table = *chat->bubbleTable();
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    table.setContentOffset({0, 0});
    w.window->layoutIfNeeded();
    const size_t before = chat->recordsList().size();
    std::optional<module_entry::MainLoopWatch> watch(std::in_place);
    state.ResumeTiming();
    chat->scrollViewDidEndDecelerating(table);
    if (!platform::testing::runUntil([&] { return chat->pendingWork() == 0 && chat->recordsList().size() > before; }, 30)) {
      state.SkipWithError("the page did not come");
      return;
    }
    w.window->layoutIfNeeded();
    state.PauseTiming();
    platform::testing::runFor(0.005);
    longest = std::max(longest, watch->longestTurn());
    watch.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(chat->bubbleArray().size());
  state.counters["longestTurnMs"] = longest * 1000;
}

// The bare anchor: the page's ten rows queried at the same depth, each text measured.
void BM_BarePageAtDepth(benchmark::State& state) {
  BareStoreReader store(depthBenchWorld().ready ? JXDataBaseDao::sharedDatabaseDaoInstance()->databasePath() : std::nullopt);
  if (!store.db()) {
    state.SkipWithError("the store could not be set up");
    return;
  }
  BarePango pango;
  int rows = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rows = bareHistoryPage(store.db(), pango, kDepthGroup, static_cast<int>(state.range(0)), 204));
  state.counters["rows"] = rows;
}

}  // namespace

BENCHMARK(BM_OlderPageAtDepth)->Arg(500)->Arg(5000)->Arg(20000)->Iterations(1)->Repetitions(5)->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePageAtDepth)->Arg(500)->Arg(5000)->Arg(20000)->Repetitions(5)->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  depthWorld.reset();
  benchmark::Shutdown();
  return 0;
}
