// A long text in a chat showing 10 and 65 messages: 520 characters typed
// into the input box one key at a time (each key handled, the screen laid
// out and drawn), and the return key sending them (two messages: the text
// cut into pieces of 500) through the server's answers, the screen drawn;
// the return key also with 5,000 characters in chats of 10 and 540.
// The counters give the longest key, the longest of the keys that grew the
// box a line (which moves the table above it) and the main thread's longest
// turn of the send. Beside them, in the same run, bare pango laying out the
// whole text once at the bubble's width and once at the input box's.
#include "BareChatWork.h"
#include "ChatBenchWorld.h"
#include "platform/ui/Snapshot.h"
#include "support/MainLoopWatch.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <optional>

namespace {

constexpr int kLongTextStored = 545;
constexpr const char* kLongTextGroup = "g-long-text-bench";
constexpr int kLongTextLength = 520;

// 520 characters as a long message holds them: Chinese text, words,
// expressions, links and a mention. `typed`: as keys type them, without the
// mention's "@", which would open the member picker over the chat (as it
// does for a user) and leave the other keys to a box no screen hears.
std::string longText(bool typed = false, int length = kLongTextLength) {
  const std::string piece =
      std::string(typed ? "" : "@") +
      "张三 下午三点的会改到明天上午十点了[呵呵]，议程见 http://wiki.example.com/meeting/42 [赞]"
      "请大家提前看一下材料[玫瑰][心]，有问题在群里说[鼓掌]。另外周报模板更新了[ok]，地址 "
      "http://docs.example.com/weekly?tpl=2 [偷笑]填完发我[太阳][咖啡]谢谢大家的配合[拥抱]今天辛苦了，早点休息哦。";
  const auto characters = platform::ui::TextInput::composedCharacters(piece);
  std::string s;
  for (int i = 0; i < length; ++i) s += characters[static_cast<size_t>(i) % characters.size()];
  return s;
}

// Ended by main once the benchmarks have run: torn down by the exit
// handlers, the chat would lay its table out again (its box gives up the
// keys) after singletons its cells use were gone.
std::unique_ptr<ChatBenchWorld> longTextWorld;

ChatBenchWorld& longTextBenchWorld() {
  if (!longTextWorld)
    longTextWorld = std::make_unique<ChatBenchWorld>("chat-long-text-bench", kLongTextGroup, kLongTextStored,
                                                     "：收到，我马上看一下。");
  return *longTextWorld;
}

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// One key: handled by the box and the screen, the window laid out and drawn.
void typeKey(ChatBenchWorld& w, JXChatViewController& chat, const std::string& key) {
  chat.contentView()->insertText(key);
  w.window->layoutIfNeeded();
  benchmark::DoNotOptimize(platform::ui::snapshotView(w.window, 1).get());
}

void BM_TypeLongTextKeyByKey(benchmark::State& state) {
  ChatBenchWorld& w = longTextBenchWorld();
  auto chat = w.ready ? w.chatShowing(static_cast<int>(state.range(0))) : nullptr;
  if (!chat) {
    state.SkipWithError("the chat could not be set up");
    return;
  }
  const auto keys = platform::ui::TextInput::composedCharacters(longText(true));
  chat->contentView()->becomeFirstResponder();
  double longest = 0, longestLine = 0;
  int lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    chat->contentView()->setText("");
    chat->changeTextViewFrame(*chat->contentView());
    w.window->layoutIfNeeded();
    state.ResumeTiming();
    for (const auto& key : keys) {
      const double height = chat->contentView()->frame().size.height;
      const double start = threadSeconds();
      typeKey(w, *chat, key);
      const double took = threadSeconds() - start;
      longest = std::max(longest, took);
      if (chat->contentView()->frame().size.height == height) continue;
      ++lines;
      longestLine = std::max(longestLine, took);
    }
  }
  state.counters["keys"] = static_cast<double>(keys.size());
  state.counters["longestKeyMs"] = longest * 1000;
  state.counters["lineKeys"] = lines;
  state.counters["longestLineKeyMs"] = longestLine * 1000;
  chat->contentView()->setText("");
  chat->changeTextViewFrame(*chat->contentView());
  if (w.nav->topViewController() != chat) state.SkipWithError("a key took the chat off the screen");
}

void BM_ReturnSendsLongText(benchmark::State& state) {
  ChatBenchWorld& w = longTextBenchWorld();
  auto chat = w.ready ? w.chatShowing(static_cast<int>(state.range(0))) : nullptr;
  if (!chat) {
    state.SkipWithError("the chat could not be set up");
    return;
  }
  const std::string text = longText(false, static_cast<int>(state.range(1)));
  chat->contentView()->becomeFirstResponder();
  const size_t shown = chat->bubbleArray().size();
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    chat->contentView()->setText(text);
    chat->changeTextViewFrame(*chat->contentView());
    w.window->layoutIfNeeded();
    benchmark::DoNotOptimize(platform::ui::snapshotView(w.window, 1).get());
    const size_t listed = chat->recordsList().size();
    std::optional<module_entry::MainLoopWatch> watch(std::in_place);
    state.ResumeTiming();
    typeKey(w, *chat, "\n");
    std::vector<std::shared_ptr<RecordDataModel>> sent(chat->recordsList().begin() + static_cast<std::ptrdiff_t>(listed),
                                                       chat->recordsList().end());
    auto answered = [&] {
      for (const auto& r : sent)
        if (r->msgRequestState() == RecordDataModel::kRequestInProgress) return false;
      return !sent.empty();
    };
    if (!platform::testing::runUntil(answered, 10)) {
      state.SkipWithError("the send was not answered");
      return;
    }
    platform::testing::drainMainQueue();
    w.window->layoutIfNeeded();
    benchmark::DoNotOptimize(platform::ui::snapshotView(w.window, 1).get());
    state.PauseTiming();
    platform::testing::runFor(0.01);
    longest = std::max(longest, watch->longestTurn());
    watch.reset();
    state.counters["pieces"] = static_cast<double>(sent.size());
    for (const auto& r : sent)
      if (!chatBenchDeleteMessage(*chat, r)) {
        state.SkipWithError("the message could not be deleted");
        return;
      }
    if (chat->bubbleArray().size() != shown) {
      state.SkipWithError("the chat did not go back to its size");
      return;
    }
    w.window->layoutIfNeeded();
    state.ResumeTiming();
  }
  state.counters["longestTurnMs"] = longest * 1000;
}

// The bare anchor: pango laying out the whole text at the bubble's width and at the box's.
void BM_BarePangoLongText(benchmark::State& state) {
  const std::string text = longText(false, static_cast<int>(state.range(0)));
  BarePango pango;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pango.measure(text.c_str(), 204));
    benchmark::DoNotOptimize(pango.measure(text.c_str(), 220));
  }
}

}  // namespace

BENCHMARK(BM_TypeLongTextKeyByKey)->Arg(10)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeLongTextKeyByKey)->Arg(65)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReturnSendsLongText)->Args({10, kLongTextLength})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReturnSendsLongText)->Args({65, kLongTextLength})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReturnSendsLongText)->Args({10, 5000})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReturnSendsLongText)->Args({540, 5000})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePangoLongText)->Arg(kLongTextLength)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarePangoLongText)->Arg(5000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  longTextWorld.reset();
  benchmark::Shutdown();
  return 0;
}
