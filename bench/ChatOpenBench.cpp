// Opening a chat over 5,000 stored messages to its visible cells laid out:
// the screen made and pushed, its first page of 10 read on the history
// queue, the rows measured and the table laid out. Beside it, on the same
// file in the same run, the bare SQLite query of the same 10 rows plus pango
// measuring their texts at the bubble's width. The timeline request that
// follows the first page is waited for outside the timing. The same chat
// is opened again and again, and apart, each time after a memory warning
// (nothing kept from the last open). The anchor's work is also done beside
// each open (outside its time): the opens' median against the anchor's,
// taken through the same minutes, is the ratio counter. Apart, the first
// page's texts alone, measured as its rows measure them.
#include "BareChatWork.h"
#include "BenchWorld.h"
#include "FakeImBenchSignIn.h"
#include "dazarur_common/Classes/Views/QZExpressionLabel.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/GroupListDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Platform.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/Window.h"
#include "support/FakeImServer.h"
#include "support/RunLoopDriving.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench_world::median;

constexpr int kStoredMessages = 5000;
constexpr const char* kChatBenchGroup = "g-bench";
constexpr const char* kChatBenchText = "消息：明天上午十点在三楼会议室讨论新版本的发布计划，请准时参加。";


struct ChatBenchWorld {
  std::unique_ptr<platform::testing::FakeImServer> im;
  std::shared_ptr<GroupDataModel> group;
  std::shared_ptr<platform::ui::NavigationController> nav;
  std::shared_ptr<platform::ui::Window> window;
  std::string home;
  bool ready = false;

  ChatBenchWorld() {
    // The server knows the conversation without new messages: its answer changes nothing.
    group = fakeImBenchGroupChat("chat-open-bench", kChatBenchGroup, kStoredMessages, kChatBenchText, home, im);
    if (!group) return;

    auto root = platform::ui::ViewController::init();
    nav = platform::ui::NavigationController::initWithRootViewController(root);
    window = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    ready = true;
  }
  ~ChatBenchWorld() {
    if (window) window->setRootViewController(nullptr);
    nav.reset();
    window.reset();
    if (im) im->stop();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
};

ChatBenchWorld& chatBenchWorld() {
  ChatBenchWorld& w = bench_world::held<ChatBenchWorld>();
  return w;
}

// `work` done twice, the second pass timed (warm, as the anchor's own
// benchmark meets it): its microseconds.
template <typename Work>
double secondPassUs(Work work) {
  work();
  const auto started = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
}

// With `cold`, every open starts after a memory warning: the texts kept
// from the last open are gone, as for a chat not opened lately.
void chatBenchOpen(benchmark::State& state, bool cold) {
  ChatBenchWorld& w = chatBenchWorld();
  if (!w.ready) {
    state.SkipWithError("the store could not be set up");
    return;
  }
  size_t cells = 0;
  // Where an open's time goes: the push, the first page's coming (its read
  // and rows, and the table laid out at its end), the window's layout; and
  // the text laid out for it.
  using Clock = std::chrono::steady_clock;
  const uint64_t textBytesBefore = platform::ui::TextLayout::bytesLaidOut();
  double pushUs = 0, pageUs = 0, layoutUs = 0;
  auto us = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); };
  // The anchor's work is done beside every open, outside its time, so that
  // both meet the machine as it is at that moment; its second pass is the
  // one timed, warm as in the anchor's own benchmark.
  BareStoreReader store(JXDataBaseDao::sharedDatabaseDaoInstance()->databasePath());
  BarePango pango;
  std::vector<double> openSamples, anchorSamples;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      platform::NotificationCenter::defaultCenter().postNotification(platform::kApplicationDidReceiveMemoryWarningNotification);
      state.ResumeTiming();
    }
    const auto started = Clock::now();
    auto chat = JXChatViewController::initWithGroupPubAccountMode(w.group, nullptr, JXChatViewController::kChatModeNormal);
    w.nav->pushViewControllerAnimated(chat, false);
    const auto pushed = Clock::now();
    if (!platform::testing::runUntil([&] { return chat->bubbleArray().size() == 10; }, 10)) {
      state.SkipWithError("the first page did not come");
      return;
    }
    const auto paged = Clock::now();
    w.window->layoutIfNeeded();
    pushUs += us(started, pushed);
    pageUs += us(pushed, paged);
    const auto laidOut = Clock::now();
    layoutUs += us(paged, laidOut);
    openSamples.push_back(us(started, laidOut));
    cells = chat->bubbleTable()->visibleCells().size();
    benchmark::DoNotOptimize(cells);
    state.PauseTiming();
    if (store.db())
      anchorSamples.push_back(secondPassUs(
          [&] { benchmark::DoNotOptimize(bareHistoryPage(store.db(), pango, kChatBenchGroup, 0, 200, false)); }));
    (void)platform::testing::runUntil([&] { return chat->pendingWork() == 0; }, 10);
    w.nav->popViewControllerAnimated(false);
    platform::testing::drainMainQueue();
    state.ResumeTiming();
  }
  state.counters["cells"] = static_cast<double>(cells);
  const double opens = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["text_bytes"] = static_cast<double>(platform::ui::TextLayout::bytesLaidOut() - textBytesBefore) / opens;
  state.counters["push_us"] = pushUs / opens;
  state.counters["page_us"] = pageUs / opens;
  state.counters["layout_us"] = layoutUs / opens;
  state.counters["open_median_us"] = median(openSamples);
  state.counters["anchor_median_us"] = median(anchorSamples);
  if (median(anchorSamples) > 0) state.counters["ratio"] = median(openSamples) / median(anchorSamples);
}

// The same chat opened again and again.
void BM_ChatOpenToLaidOutCells(benchmark::State& state) { chatBenchOpen(state, false); }
void BM_ChatFirstOpenToLaidOutCells(benchmark::State& state) { chatBenchOpen(state, true); }

// What a chat's first page costs its texts alone: the same ten texts the
// anchor measures, each made into the bubble's attributed text (links,
// numbers, time words) and laid out as a row measures it, after a memory
// warning as in the first open; the anchor's work done beside each pass,
// and bare pango laying the texts out in the bubble's font and width.
void BM_FirstPageTextsMeasured(benchmark::State& state) {
  ChatBenchWorld& w = chatBenchWorld();
  if (!w.ready) {
    state.SkipWithError("the store could not be set up");
    return;
  }
  std::vector<std::string> texts;
  for (int i = kStoredMessages - 1; i >= kStoredMessages - 10; --i)
    texts.push_back("第" + std::to_string(i) + "条" + kChatBenchText);
  BareStoreReader store(JXDataBaseDao::sharedDatabaseDaoInstance()->databasePath());
  BarePango pango;
  BarePango bubblePango("Noto Sans CJK SC 17px");
  using Clock = std::chrono::steady_clock;
  std::vector<double> measureSamples, anchorSamples, bubbleFontSamples;
  for (auto _ : state) {
    state.PauseTiming();
    platform::NotificationCenter::defaultCenter().postNotification(platform::kApplicationDidReceiveMemoryWarningNotification);
    state.ResumeTiming();
    const auto started = Clock::now();
    for (const auto& t : texts)
      benchmark::DoNotOptimize(QZExpressionLabel::sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
          t, {204, 1e6}, QZExpressionLabelTypeChatBubble, 0, platform::ui::Color::blackColor(),
          platform::ui::Font::systemFontOfSize(17)));
    measureSamples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - started).count());
    state.PauseTiming();
    if (store.db())
      anchorSamples.push_back(secondPassUs(
          [&] { benchmark::DoNotOptimize(bareHistoryPage(store.db(), pango, kChatBenchGroup, 0, 200, false)); }));
    bubbleFontSamples.push_back(secondPassUs([&] {
      for (const auto& t : texts) benchmark::DoNotOptimize(bubblePango.measure(t.c_str(), 204));
    }));
    state.ResumeTiming();
  }
  state.counters["bare_bubble_font_median_us"] = median(bubbleFontSamples);
  state.counters["measure_median_us"] = median(measureSamples);
  state.counters["anchor_median_us"] = median(anchorSamples);
  if (median(anchorSamples) > 0) state.counters["ratio"] = median(measureSamples) / median(anchorSamples);
}

void BM_BareQueryAndPango(benchmark::State& state) {
  BareStoreReader store(chatBenchWorld().ready ? JXDataBaseDao::sharedDatabaseDaoInstance()->databasePath() : std::nullopt);
  if (!store.db()) {
    state.SkipWithError("the store could not be set up");
    return;
  }
  BarePango pango;
  int rows = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rows = bareHistoryPage(store.db(), pango, kChatBenchGroup, 0, 200, false));
  state.counters["rows"] = rows;
}

// A thousand distinct send times, each read once, in the chat's form: by
// its digits where it can be, beside ICU reading the same pattern quoted
// (which it alone reads).
void readSendTimes(benchmark::State& state, const char* pattern) {
  std::vector<std::string> texts;
  for (int i = 0; i < 1000; ++i) texts.push_back(fakeImBenchTimeOf(i * 7919));
  platform::DateFormatter formatter(pattern);
  size_t read = 0;
  for (auto _ : state)
    for (const auto& t : texts) read += formatter.dateFromString(t).has_value();
  state.counters["read"] = static_cast<double>(read) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}
void BM_SendTimesRead(benchmark::State& state) { readSendTimes(state, "yyyy-MM-dd HH:mm:ss"); }
void BM_SendTimesReadByIcu(benchmark::State& state) { readSendTimes(state, "yyyy'-'MM'-'dd' 'HH':'mm':'ss"); }

}  // namespace

BENCHMARK(BM_SendTimesRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SendTimesReadByIcu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatOpenToLaidOutCells)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatFirstOpenToLaidOutCells)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstPageTextsMeasured)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareQueryAndPango)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCH_WORLD_MAIN()
