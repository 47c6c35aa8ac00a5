// The favourites tab from its 500-row cache to its 27 laid-out sections (A
// to Z and "*"), beside the bare SQLite SELECT of those rows in the same run.
//   favourites: the screen made, shown and laid out from the cache (read,
//        pinyin initials, grouping, the table's first cells); the server's
//        answer that follows is let in untimed. Every run reads names it has
//        not seen before, stored untimed before it.
//   bare: the same rows read with the sqlite3 API from the same file.
// The device-book match over 2,000 contacts beside a plain find is
// device_address_book_bench's.
#include "BenchFolder.h"
#include "MicroblogBenchSignIn.h"
#include "contacts/QZFavoriedColleagueViewController.h"
#include "dazarur_common/Classes/Database/DAO/QZABPersonDAO.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZABPerson.h"
#include "platform/core/Text.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/FakeMicroblogDirectoryRoutes.h"
#include "support/FakeMicroblogServer.h"
#include "support/RunLoopDriving.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <any>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kColleagueBenchKey = "bench-consumer-key";
constexpr const char* kColleagueBenchSecret = "bench-consumer-secret";
constexpr unsigned kColleagueBenchRows = 500;
constexpr int kColleagueBenchSections = 27;

// A surname for each initial (I, U and V have no pinyin initial: Latin
// names), and given names from a pool, so that every run's names are new.
constexpr std::array<const char*, 26> kSurnames = {"安", "白", "陈", "邓", "鄂", "方", "高", "黄", "Ivy ",
                                                   "江", "孔", "李", "马", "倪", "欧", "潘", "钱", "任",
                                                   "孙", "唐", "Una ", "Vera ", "王", "徐", "杨", "张"};
constexpr std::array<const char*, 40> kGiven = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋",
                                                "勇", "艳", "杰", "娟", "涛", "明", "超", "秀", "霞", "平",
                                                "刚", "桂", "英", "华", "玉", "萍", "红", "鹏", "飞", "斌",
                                                "宇", "浩", "凯", "晨", "欣", "怡", "博", "文", "琳", "雪"};

struct ColleagueBenchWorld {
  BenchFolder folder{"colleague-list-bench"};
  std::unique_ptr<platform::testing::FakeMicroblogServer> fake;
  std::string databasePath;
  long long generation = 0;
  bool ready = false;

  ColleagueBenchWorld() {
    if (!folder.made()) return;
    fake = std::make_unique<platform::testing::FakeMicroblogServer>(kColleagueBenchKey, kColleagueBenchSecret);
    platform::testing::FakeMicroblogDirectoryRoutes::install(*fake);
    if (!fake->start()) return;
    signInToFakeMicroblog(*fake, folder.path(), kColleagueBenchKey, kColleagueBenchSecret,
                          "<key>dazarur.pref.baseDatabaseUserVersion</key><integer>3</integer>");
    if (!QZDBManager::sharedDBManager().tryConnectToCommunity(std::string("10109"))) return;
    auto path = QZDBManager::databasePathForCommunity("10109");
    if (!path) return;
    databasePath = *path;
    // The process's one-time pinyin set-up, which the module does at its start.
    platform::text::preparePinyin();
    ready = storeNewFavourites();
  }

  // 500 favourites never stored before: 18 or 19 for each of the 27 sections.
  bool storeNewFavourites() {
    std::vector<std::shared_ptr<QZABPerson>> persons;
    for (unsigned i = 0; i < kColleagueBenchRows; ++i) {
      long long n = generation * kColleagueBenchRows + i;
      auto p = QZABPerson::initWithType(QZABPerson::kTypeFavorites);
      p->pId = "ab-f" + std::to_string(n);
      p->userId = "f" + std::to_string(n);
      std::string given = std::string(kGiven[n % 40]) + kGiven[(n / 40) % 40] + kGiven[(n / 1600) % 40];
      p->name = i % 27 == 26 ? std::to_string(n) + "号会议室" : std::string(kSurnames[i % 27]) + given;
      p->mobiles = std::vector<std::string>{"139" + std::to_string(10000000 + n)};
      p->department = std::string("研发中心");
      p->favorited = true;
      persons.push_back(p);
    }
    ++generation;
    bool rolledBack = false;
    QZDatabaseHelper::inDatabaseCompletionBlock(
        [&](platform::db::Database& db) -> std::any {
          QZDudizDAOManager::globalDudizDAOManager().ABPersonDAO()->saveABPersonsTypeClearDatabaseRollback(
              persons, QZABPerson::kTypeFavorites, true, db, &rolledBack);
          return {};
        },
        nullptr);
    return !rolledBack;
  }
};

ColleagueBenchWorld& colleagueBenchWorld() {
  // Left to the process's end: the screens' singletons go first.
  static auto* world = new ColleagueBenchWorld();
  return *world;
}

void BM_FavouritesTabFromTheCacheToLaidOutSections(benchmark::State& state) {
  auto& w = colleagueBenchWorld();
  if (!w.ready) return state.SkipWithError("the favourites could not be set up");
  for (auto _ : state) {
    auto screen = QZFavoriedColleagueViewController::initWithNibNameBundle();
    auto nav = platform::ui::NavigationController::initWithRootViewController(screen);
    auto window = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    platform::ui::View::runLayoutPass();
    benchmark::DoNotOptimize(screen->tableView()->visibleCells().size());
    state.PauseTiming();
    if (screen->numberOfSectionsInTableView(*screen->tableView()) != kColleagueBenchSections)
      return state.SkipWithError("the cache did not give 27 sections");
    // The server's answer, then the next run's names.
    platform::testing::runUntil([&] { return !QZABColleagueListViewController::_isLoadingWithTabMask(
                                              screen->maskOfTab(QZABColleagueListViewController::kFavoritedTab)); },
                                10);
    window->setRootViewController(nullptr);
    if (!w.storeNewFavourites()) return state.SkipWithError("the next favourites could not be stored");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FavouritesTabFromTheCacheToLaidOutSections)->Unit(benchmark::kMicrosecond);

void BM_BareSelectOfTheFavourites(benchmark::State& state) {
  auto& w = colleagueBenchWorld();
  if (!w.ready) return state.SkipWithError("the favourites could not be set up");
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(w.databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return state.SkipWithError("the store could not be opened");
  }
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT pid, user_id, name, job_title, department, emails, phones, mobiles, profile_image_url, "
                     "network_id, favorited, type FROM ab_persons WHERE type=? ORDER BY sorting_time DESC limit ?",
                     -1, &select, nullptr);
  for (auto _ : state) {
    sqlite3_bind_int(select, 1, static_cast<int>(QZABPerson::kTypeFavorites));
    sqlite3_bind_int(select, 2, static_cast<int>(kColleagueBenchRows));
    std::vector<std::string> texts;
    while (sqlite3_step(select) == SQLITE_ROW)
      for (int c = 0; c < 10; ++c)
        if (auto* t = sqlite3_column_text(select, c)) texts.emplace_back(reinterpret_cast<const char*>(t));
    sqlite3_reset(select);
    if (texts.size() < kColleagueBenchRows) return state.SkipWithError("the rows were not there");
    benchmark::DoNotOptimize(texts.data());
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
}
BENCHMARK(BM_BareSelectOfTheFavourites)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
