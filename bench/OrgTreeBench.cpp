// One organisation node of 500 persons and 30 departments from the fake IM
// server to the tree screen's laid-out rows: the request, the answer read
// into the node, the rows reloaded and the visible cells laid out. Beside
// it, in the same run against the same server, the bare POST of the same
// action with libcurl and nlohmann-json's parse of its answer.
#include "BenchWorld.h"
#include "BareImPost.h"
#include "FakeImBenchSignIn.h"
#include "contacts/JXOrganizationViewController.h"
#include "lorvist_common/net/PUXConnect.h"
#include "platform/core/Json.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "support/RunLoopDriving.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Persons and departments both hang directly under the node, so its answer carries 530 entries.
constexpr int kOrgBenchPersons = 500;
constexpr int kOrgBenchDepartments = 30;
constexpr const char* kOrgBenchNode = "o-bench";

// Starts the fake server with the data set, signs in and puts the tree screen in a window. ready
// stays false on an early return, and the benchmarks then skip instead of measuring a half-built
// screen. The server is declared before the screen objects, so it outlives them on destruction.
struct OrgBenchWorld {
  std::unique_ptr<platform::testing::FakeImServer> im;
  std::string home;
  std::shared_ptr<JXOrganizationViewController> tree;
  std::shared_ptr<platform::ui::NavigationController> nav;
  std::shared_ptr<platform::ui::Window> window;
  bool ready = false;

  OrgBenchWorld() {
    platform::Value data = platform::testing::FakeImServer::defaultDataSet();
    data["orgs"] = platform::Value::array({{{"id", "o-root"}, {"name", "公司"}, {"parentId", ""}},
                                           {{"id", kOrgBenchNode}, {"name", "研发中心"}, {"parentId", "o-root"}}});
    for (int i = 0; i < kOrgBenchDepartments; ++i)
      data["orgs"].push_back({{"id", "o-d" + std::to_string(i)}, {"name", "部门" + std::to_string(i)}, {"parentId", kOrgBenchNode}});
    // Adding 1000 to the index keeps the phone numbers at eleven digits: person 7 gets
    // 13800001007, person 499 gets 13800001499.
    for (int i = 0; i < kOrgBenchPersons; ++i)
      data["persons"].push_back({{"id", "x" + std::to_string(i)}, {"userName", "u" + std::to_string(i)},
                                 {"name", "员工" + std::to_string(i)}, {"token", "t" + std::to_string(i)},
                                 {"orgId", kOrgBenchNode}, {"department", "研发中心"}, {"jobTitle", "工程师"},
                                 {"defaultPhone", "1380000" + std::to_string(1000 + i)}, {"status", 3}});
    if (!fakeImBenchSignIn("org-tree-bench", data, home, im)) return;
    tree = JXOrganizationViewController::initWithOrgId(kOrgBenchNode);
    nav = platform::ui::NavigationController::initWithRootViewController(platform::ui::ViewController::init());
    window = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    nav->pushViewControllerAnimated(tree, false);
    platform::ui::View::runLayoutPass();
    // The first load has to finish here, or its request would overlap the first measured one.
    // dataArray() must hold exactly the 500 persons; the departments are not in it.
    ready = platform::testing::runUntil([&] { return tree->orgTreeData() && !tree->isRequesting(); }, 10) &&
            tree->dataArray().size() == kOrgBenchPersons;
  }
};

OrgBenchWorld& orgBenchWorld() {
  OrgBenchWorld& w = bench_world::held<OrgBenchWorld>();
  return w;
}

// An iteration asks for the node again on the screen that is already up, so building the screen is
// not measured.
void BM_OrgNodeToLaidOutRows(benchmark::State& state) {
  auto& w = orgBenchWorld();
  if (!w.ready) return state.SkipWithError("the tree could not be set up");
  size_t rows = 0;
  for (auto _ : state) {
    w.tree->orgTreeInfo(kOrgBenchNode);
    // Relies on isRequesting() being true by the time orgTreeInfo returns; otherwise the wait
    // would end at once with the old rows.
    if (!platform::testing::runUntil([&] { return !w.tree->isRequesting(); }, 10)) return state.SkipWithError("no node");
    // Forces the layout now, within the measured time, rather than leaving it to a later turn of
    // the loop.
    w.tree->childrenTableView()->layoutIfNeeded();
    rows += w.tree->childrenTableView()->visibleCells().size();
  }
  // rows is summed over the iterations, so the division gives the mean: 1200 cells over 100
  // iterations report 12.
  state.counters["visibleRows"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(w.tree->dataArray().size() + kOrgBenchDepartments);
}

void BM_BarePostAndParse(benchmark::State& state) {
  auto& w = orgBenchWorld();
  if (!w.ready) return state.SkipWithError("the tree could not be set up");
  // Built once outside the loop, so writing the JSON body is not measured.
  const std::string body = *platform::json::write(platform::Value{{"ua", PUXConnect::userAgent()}, {"orgId", kOrgBenchNode}});
  BareImPost bare(*w.im, "/rxLite/convers/orgTreeInfo.action");
  size_t persons = 0;
  for (auto _ : state) {
    auto parsed = bare.post(body);
    if (parsed.is_discarded()) return state.SkipWithError("bare request failed");
    // Reading the list's size ties the result to the parsed answer, and the sum is kept alive
    // after the loop.
    persons += parsed["data"]["personlist"].size();
  }
  benchmark::DoNotOptimize(persons);
}

}  // namespace

// Wall time is used because much of an iteration is waiting for the server, which CPU time would
// miss.
BENCHMARK(BM_OrgNodeToLaidOutRows)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePostAndParse)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCH_WORLD_MAIN()
