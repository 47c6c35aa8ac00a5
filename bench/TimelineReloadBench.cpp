// Reloading the conversation list from the IM store to laid-out cells: 20
// rows shown of 1,000 and of 100,000 stored conversations (the argument; the
// folded row, the to-do check and the unread count read with them, the table
// reloaded and the visible cells laid out), each beside the bare store query
// of the same 20-row page on the same file in the same run.
#include "FakeImBenchSignIn.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/GroupListDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/JXTimelineViewController.h"
#include "module/QZTimelineManager.h"
#include "platform/core/Platform.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/FakeImServer.h"
#include "support/RunLoopDriving.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

constexpr int kPageSize = 20;

struct World {
  std::unique_ptr<platform::testing::FakeImServer> im;
  std::shared_ptr<JXTimelineViewController> list;
  std::shared_ptr<platform::ui::NavigationController> nav;
  std::shared_ptr<platform::ui::Window> window;
  std::string home;
  bool ready = false;

  World() {
    // A server without conversations: the list's own sync changes nothing.
    platform::Value data = platform::testing::FakeImServer::defaultDataSet();
    data["groups"] = platform::Value::array();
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
  static World w;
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

}  // namespace

int main(int argc, char** argv) {
  // Each size's pair side by side: the store only grows.
  for (int stored : {1000, 100000}) {
    benchmark::RegisterBenchmark("BM_ListReloadToLaidOutCells", BM_ListReloadToLaidOutCells)
        ->Arg(stored)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_BareStorePage", BM_BareStorePage)
        ->Arg(stored)->UseRealTime()->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
