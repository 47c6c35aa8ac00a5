// A chat of 20,600 stored messages: one older page of ten read into it
// while it shows 500, 5,000 and 20,000 (the pull at the top, the page read
// on the history queue, its rows put in front of the shown ones and the
// window laid out), the chat opened, and the return to it from a screen
// over it while it shows 500, 5,000 and 20,000; each with the main thread's
// longest turn. Beside them, in the same run, the bare SQLite query of ten
// rows at that depth plus pango measuring their texts at the bubble's
// width: what a page's own rows cost.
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

// One timed step: `start` run and `done` waited for, the window laid out;
// the main thread's longest turn of it goes into `longest`. Called and
// left with the timing paused; false when `done` never came.
template <class Start, class Done>
bool timedStep(benchmark::State& state, ChatBenchWorld& w, Start start, Done done, double& longest) {
  std::optional<module_entry::MainLoopWatch> watch(std::in_place);
  state.ResumeTiming();
  start();
  const bool came = platform::testing::runUntil(done, 30);
  w.window->layoutIfNeeded();
  state.PauseTiming();
  platform::testing::runFor(0.005);
  longest = std::max(longest, watch->longestTurn());
  return came;
}

// The chat alone on screen with the benchmark's argument of messages read;
// nothing (the benchmark told) when it could not be set up.
std::shared_ptr<JXChatViewController> chatAtDepth(benchmark::State& state, ChatBenchWorld& w) {
  if (auto chat = w.ready ? w.chatShowing(static_cast<int>(state.range(0)), true) : nullptr) return chat;
  state.SkipWithError("the chat could not be set up");
  return nullptr;
}

void BM_OlderPageAtDepth(benchmark::State& state) {
  ChatBenchWorld& w = depthBenchWorld();
  auto chat = chatAtDepth(state, w);
  if (!chat) return;
  auto& table = *chat->bubbleTable();
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    table.setContentOffset({0, 0});
    w.window->layoutIfNeeded();
    const size_t before = chat->recordsList().size();
    if (!timedStep(
            state, w, [&] { chat->scrollViewDidEndDecelerating(table); },
            [&] { return chat->pendingWork() == 0 && chat->recordsList().size() > before; }, longest)) {
      state.SkipWithError("the page did not come");
      return;
    }
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(chat->bubbleArray().size());
  state.counters["longestTurnMs"] = longest * 1000;
}

// The chat opened over its 20,600 stored messages: pushed, its first page
// read and laid out, and the server's answer taken, with the main thread's
// longest turn of it.
void BM_OpenLongChat(benchmark::State& state) {
  ChatBenchWorld& w = depthBenchWorld();
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.nav->popToRootViewControllerAnimated(false);
    w.chats.clear();
    platform::testing::drainMainQueue();
    w.window->layoutIfNeeded();
    bool open = false;
    if (!w.ready || !timedStep(
                        state, w, [&] { open = w.chatShowing(10) != nullptr; }, [&] { return open; }, longest)) {
      state.SkipWithError("the chat did not open");
      return;
    }
    state.ResumeTiming();
  }
  state.counters["longestTurnMs"] = longest * 1000;
}

// Back to the chat showing 500, 5,000 and 20,000 messages from a screen
// pushed over it: the loaded messages read again and shown, with the main
// thread's longest turn of it.
void BM_BackToLongChat(benchmark::State& state) {
  ChatBenchWorld& w = depthBenchWorld();
  auto chat = chatAtDepth(state, w);
  if (!chat) return;
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.nav->pushViewControllerAnimated(platform::ui::ViewController::init(), false);
    w.window->layoutIfNeeded();
    platform::testing::drainMainQueue();
    if (!timedStep(
            state, w, [&] { w.nav->popViewControllerAnimated(false); }, [&] { return chat->pendingWork() == 0; },
            longest)) {
      state.SkipWithError("the chat did not come back");
      return;
    }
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
BENCHMARK(BM_OpenLongChat)->Iterations(1)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackToLongChat)->Arg(500)->Arg(5000)->Arg(20000)->Iterations(1)->Repetitions(5)->UseRealTime()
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
