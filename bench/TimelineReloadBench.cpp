// The conversation list over 1,000 and 100,000 stored conversations:
// - reloaded from the IM store to laid-out cells (20 rows shown; the folded
//   row, the to-do check and the unread count read with them, the table
//   reloaded and the visible cells laid out), beside the bare store query of
//   the same 20-row page on the same file in the same run;
// - over 100,000: the page after the row at 20, 50,000 and 99,000 (read
//   from the last row's place, as scrolling asks for it), beside the same
//   first page, and the page read by its offset as the list read it before;
// - over 100,000: the list in its window scrolled from its top to its
//   20,000th row, and to its last, in flings of 30 turns of 133 points (about 8,000 points a second at
//   60 turns a second), each begun with a drag: the main thread's longest
//   turn (its own processor time, from MainLoopWatch) over the first 1,000
//   rows and over all, the turns that showed the end of the rows while more
//   were to come, and the resident size before and after;
// - over 100,000: a colleague's message while the list is scrolled to row
//   38,000 and to row 100,000: the main thread's longest turn from the poll
//   until the list has taken the answer.
#include "BenchWorld.h"
#include "FakeImBenchSignIn.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/GroupListDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/JXTimelineViewController.h"
#include "module/QZTimelineManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Platform.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/FakeImServer.h"
#include "support/MainLoopWatch.h"
#include "support/RunLoopDriving.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>

namespace {

constexpr int kPageSize = 20;
// The conversations colleagues write into at the deep list: one near the
// top, one about row 31,000, and one the server knows without a message
// (stored without a time: the list's last row, loaded only at its end).
constexpr const char* kSaidInto[] = {"g99990", "g70001", "g5"};

struct World {
  std::unique_ptr<platform::testing::FakeImServer> im;
  std::shared_ptr<JXTimelineViewController> list;
  std::shared_ptr<platform::ui::NavigationController> nav;
  std::shared_ptr<platform::ui::Window> window;
  std::string home;
  bool ready = false;

  World() {
    // A server with only the conversations colleagues write into (stored
    // again below as the bench's own): the list's own sync changes nothing else.
    platform::Value data = platform::testing::FakeImServer::defaultDataSet();
    data["groups"] = platform::Value::array();
    for (const char* id : kSaidInto)
      data["groups"].push_back({{"groupId", id}, {"groupName", id}, {"groupType", 1}, {"status", 3},
                                {"participantIds", platform::Value::array({"p01", "p02"})},
                                {"messages", platform::Value::array()}});
    data["publicAccounts"] = platform::Value::array();
    if (!fakeImBenchSignIn("timeline-bench", data, home, im)) return;
    QZTimelineManager::shareManager()->setFinishPageRequest();

    if (!store(1000)) return;

    list = JXTimelineViewController::init();
    nav = platform::ui::NavigationController::initWithRootViewController(list);
    window = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    ready = platform::testing::runUntil([&] { return !list->bTableReloading() && !list->isGetGroupList(); }, 10) &&
            list->groups()->size() == kPageSize;
    window->layoutIfNeeded();
  }
  // Adds conversations, each with its person and last message, up to `n`.
  bool store(int n) {
    if (n <= stored) return true;
    auto groups = GroupListDataModel::init();
    JXDataBaseDao::Records messages;
    for (int c = stored; c < n; ++c) {
      auto g = GroupDataModel::init();
      g->setGroupId("g" + std::to_string(c));
      g->setGroupType(c % 3 == 0 ? 2 : 1);
      g->setGroupName("会话 " + std::to_string(c));
      g->setUnreadCount(c % 5);
      g->setFold(false);
      if (c % 50 == 0) g->setStatus(GroupDataModel::kTopBit | 3);
      auto p = PersonSimpleDataModel::init();
      p->setPersonId("p" + std::to_string(c));
      p->setPersonName("同事 " + std::to_string(c));
      p->setStatus(1);
      g->setParticipant({p});
      g->setLastMsgId("m" + std::to_string(c));
      g->setLastMsgSendTime(fakeImBenchTimeOf(c));
      groups->list().push_back(g);
      auto r = RecordDataModel::init();
      r->setMsgId("m" + std::to_string(c));
      r->setSendTime(fakeImBenchTimeOf(c));
      r->setGroupId(g->groupId());
      r->setMsgType(2);
      r->setContent("消息内容 " + std::to_string(c));
      r->setFromUserId(p->personId());
      messages.push_back(r);
    }
    auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
    if (!dao->insertUpdatePrivateGroupList(groups) || !dao->insertRecordsPublicId(messages, std::nullopt)) return false;
    stored = std::max(stored, n);
    return true;
  }
  int stored = 0;

  ~World() {
    if (window) window->setRootViewController(nullptr);
    list.reset();
    nav.reset();
    window.reset();
    if (im) im->stop();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
};

World& world() {
  World& w = bench_world::held<World>();
  return w;
}

void BM_ListReloadToLaidOutCells(benchmark::State& state) {
  World& w = world();
  if (!w.ready || !w.store(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the list could not be set up");
    return;
  }
  for (auto _ : state) {
    w.list->reloadGroupTable();
    if (!platform::testing::runUntil([&] { return !w.list->bTableReloading(); }, 10)) {
      state.SkipWithError("the reload did not finish");
      return;
    }
    w.window->layoutIfNeeded();
    benchmark::DoNotOptimize(w.list->tableView()->visibleCells().size());
  }
}

void BM_BareStorePage(benchmark::State& state) {
  World& w = world();
  if (!w.ready || !w.store(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the store could not be set up");
    return;
  }
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  for (auto _ : state) benchmark::DoNotOptimize(dao->queryPrivateGroupListWithLimitOffset(kPageSize, 0).size());
}

// The place of the row at `offset` (the last of the first `offset` rows).
std::optional<JXDataBaseDao::TimelineCursor> cursorAt(long long offset) {
  return JXDataBaseDao::sharedDatabaseDaoInstance()->queryTimelinePageWithLimitTodoPersonId(offset, "", false).last;
}

void BM_PageAfterRow(benchmark::State& state) {
  World& w = world();
  auto after = w.ready && w.store(100000) ? cursorAt(state.range(0)) : std::nullopt;
  if (!after) {
    state.SkipWithError("the store could not be set up");
    return;
  }
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  for (auto _ : state) {
    auto rows = dao->queryTimelineRowsAfter(*after, kPageSize);
    if (rows.groups.size() != kPageSize) state.SkipWithError("short page");
    benchmark::DoNotOptimize(rows.groups.data());
  }
}

void BM_PageAtOffsetAsBefore(benchmark::State& state) {
  World& w = world();
  if (!w.ready || !w.store(100000)) {
    state.SkipWithError("the store could not be set up");
    return;
  }
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  for (auto _ : state) benchmark::DoNotOptimize(dao->queryPrivateGroupListWithLimitOffset(kPageSize, state.range(0)).size());
}

double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_ScrollToTheLastRow(benchmark::State& state) {
  World& w = world();
  if (!w.ready || !w.store(100000)) {
    state.SkipWithError("the list could not be set up");
    return;
  }
  constexpr double kStep = 133;
  constexpr long kTurnsAFling = 30;
  constexpr int kShallowRows = 1000;
  double shallow = 0, whole = 0, before = 0, after = 0;
  long ends = 0, turns = 0;
  for (auto _ : state) {
    // A new list on screen, at its first page.
    auto list = JXTimelineViewController::init();
    w.nav->setViewControllersAnimated({list}, false);
    if (!platform::testing::runUntil([&] { return !list->bTableReloading() && list->groups()->size() == kPageSize; }, 10)) {
      state.SkipWithError("the list did not show");
      return;
    }
    w.window->layoutIfNeeded();
    // The last list's memory handed back, so that "before" is this list's.
    platform::testing::drainMainQueue();
    malloc_trim(0);
    before = residentMegabytes();
    auto table = list->tableView();
    // The folded row and the conversations scrolled through.
    const size_t rows = static_cast<size_t>(std::min<long long>(state.range(0), w.stored)) + 1;
    std::optional<module_entry::MainLoopWatch> watch(std::in_place);
    bool shallowDone = false;
    int shownRows = 0;
    gint64 grew = g_get_monotonic_time();
    while (table->numberOfRowsInSection(0) < static_cast<int>(rows) ||
           table->contentOffset().y + table->bounds().size.height < table->rectForRowAtIndexPath(
               platform::ui::IndexPath::indexPathForRowInSection(static_cast<int>(rows) - 1, 0)).maxY()) {
      // Each fling starts with a drag, as a finger's would.
      if (turns % kTurnsAFling == 0) {
        list->scrollViewWillBeginDragging(*table);
        list->scrollViewDidEndDraggingWillDecelerate(*table, true);
      }
      const double end = table->contentSize().height - table->bounds().size.height;
      table->setContentOffset({0, std::min(end, table->contentOffset().y + kStep)});
      w.window->layoutIfNeeded();
      if (table->contentOffset().y >= end && table->numberOfRowsInSection(0) < static_cast<int>(rows)) ++ends;
      ++turns;
      g_main_context_iteration(nullptr, FALSE);
      if (table->numberOfRowsInSection(0) != shownRows) {
        shownRows = table->numberOfRowsInSection(0);
        grew = g_get_monotonic_time();
      } else if (g_get_monotonic_time() - grew > 10 * G_USEC_PER_SEC) {
        state.SkipWithError("the rows stopped coming");
        return;
      }
      if (!shallowDone && table->numberOfRowsInSection(0) > kShallowRows) {
        shallow = std::max(shallow, watch->longestTurn());
        shallowDone = true;
      }
    }
    whole = std::max(whole, watch->longestTurn());
    watch.reset();
    after = residentMegabytes();
  }
  state.counters["longestTurnFirst1000ms"] = shallow * 1000;
  state.counters["longestTurnMs"] = whole * 1000;
  state.counters["endShownTurns"] = static_cast<double>(ends);
  state.counters["turns"] = static_cast<double>(turns);
  state.counters["residentBeforeMB"] = before;
  state.counters["residentAfterMB"] = after;
}

// The list on screen scrolled to its row `depth` (its rows loaded to there
// page by page, as scrolling reads them), and a colleague's message into
// each of the conversations above, one a turn of the bench: the main
// thread's longest turn (its own processor time) from the poll's start
// until the list has taken the answer, and the rows that moved.
void BM_ColleagueMessageAtDepth(benchmark::State& state) {
  World& w = world();
  const int depth = static_cast<int>(state.range(0));
  if (!w.ready || !w.store(100000)) {
    state.SkipWithError("the list could not be set up");
    return;
  }
  static std::shared_ptr<JXTimelineViewController> list;
  static int loaded = 0;
  if (!list || loaded != depth) {
    list = JXTimelineViewController::init();
    w.nav->setViewControllersAnimated({list}, false);
    if (!platform::testing::runUntil([&] { return !list->bTableReloading() && !list->isGetGroupList() &&
                                                  list->groups()->size() == kPageSize; }, 30)) {
      state.SkipWithError("the list did not show");
      return;
    }
    for (int pages = depth / kPageSize; pages > 0; --pages) list->scrollViewWillBeginDragging(*list->tableView());
    if (!platform::testing::runUntil([&] { return static_cast<int>(list->groups()->size()) >= depth; }, 120)) {
      state.SkipWithError("the rows did not load");
      return;
    }
    loaded = depth;
  }
  auto table = list->tableView();
  const auto row = platform::ui::IndexPath::indexPathForRowInSection(std::min(depth, table->numberOfRowsInSection(0) - 1), 0);
  table->setContentOffset({0, std::max(0.0, std::min(table->rectForRowAtIndexPath(row).minY(),
                                                     table->contentSize().height - table->bounds().size.height))});
  w.window->layoutIfNeeded();
  platform::testing::drainMainQueue();
  double longest = 0, sum = 0;
  size_t said = 0;
  for (auto _ : state) {
    const char* into = kSaidInto[said++ % std::size(kSaidInto)];
    if (!w.im->say(into, "p02", "一条新消息")) {
      state.SkipWithError("the colleague could not write");
      return;
    }
    std::optional<module_entry::MainLoopWatch> watch(std::in_place);
    list->needUpdate(platform::Notification{});
    if (!platform::testing::runUntil([&] { return !list->isGetGroupList() && !list->bTableReloading(); }, 60)) {
      state.SkipWithError("the answer did not reach the list");
      return;
    }
    platform::testing::drainMainQueue();
    w.window->layoutIfNeeded();
    const double turn = watch->longestTurn();
    watch.reset();
    longest = std::max(longest, turn);
    sum += turn;
  }
  state.counters["longestTurnMs"] = longest * 1000;
  state.counters["meanLongestTurnMs"] = said ? sum / static_cast<double>(said) * 1000 : 0;
  state.counters["rows"] = table->numberOfRowsInSection(0);
}

}  // namespace

int main(int argc, char** argv) {
  // Each size's pair side by side: the store only grows.
  for (int stored : {1000, 100000}) {
    benchmark::RegisterBenchmark("BM_ListReloadToLaidOutCells", BM_ListReloadToLaidOutCells)
        ->Arg(stored)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_BareStorePage", BM_BareStorePage)
        ->Arg(stored)->UseRealTime()->Unit(benchmark::kMicrosecond);
  }
  // The pages after a row at three depths, beside the first page (the
  // bare query above) and the offset pages the list read before.
  for (long long offset : {20LL, 50000LL, 99000LL}) {
    benchmark::RegisterBenchmark("BM_PageAfterRow", BM_PageAfterRow)->Arg(offset)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_PageAtOffsetAsBefore", BM_PageAtOffsetAsBefore)
        ->Arg(offset)->Unit(benchmark::kMicrosecond);
  }
  // A colleague's message with the list scrolled to rows 38,000 and 100,000.
  for (long long depth : {38000LL, 100000LL})
    benchmark::RegisterBenchmark("BM_ColleagueMessageAtDepth", BM_ColleagueMessageAtDepth)
        ->Arg(depth)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
  // Through the first 20,000 rows, and to the last.
  for (long long rows : {20000LL, 100000LL})
    benchmark::RegisterBenchmark("BM_ScrollToTheLastRow", BM_ScrollToTheLastRow)
        ->Arg(rows)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  bench_world::endAll();
  benchmark::Shutdown();
  return 0;
}
