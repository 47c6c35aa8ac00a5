// Opening a direct-message conversation over its 20 stored messages to its
// rows measured and laid out: the screen made and pushed, the page read
// from the store, every row's height (bubbles with expressions, links,
// pictures, a voice, a location, a file and a system line) and the visible
// cells laid out. Beside it, on the same file in the same run, the bare
// SQLite query of the same 20 rows plus pango measuring their texts at the
// bubble's width. The demo company's thread of 30 messages is fetched and
// stored once before timing, with its pictures served by the picture server
// and kept in the picture cache as a reader who saw them before has them;
// the server's newer page, asked for after the store's, is waited for
// outside the timing.
#include "BenchWorld.h"
#include "BenchFolder.h"
#include "MicroblogBenchSignIn.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "demo_backend/DemoDataSet.h"
#include "feed/dm/QZDMConversationViewController.h"
#include "platform/core/Data.h"
#include "platform/core/Json.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "support/FakeMicroblogServer.h"
#include "support/FakeMicroblogSocialRoutes.h"
#include "support/FakePictureServer.h"
#include "support/RunLoopDriving.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

constexpr const char* kDMBenchKey = "bench-consumer-key";
constexpr const char* kDMBenchSecret = "bench-consumer-secret";
constexpr const char* kDMBenchThread = "t101";
constexpr size_t kDMBenchRows = 20;

struct DMBenchWorld {
  platform::testing::FakePictureServer pictures;
  std::unique_ptr<platform::testing::FakeMicroblogServer> fake;
  std::shared_ptr<platform::ui::NavigationController> nav;
  std::shared_ptr<platform::ui::Window> window;
  std::string folder;
  std::optional<std::string> databasePath;
  bool ready = false;

  DMBenchWorld() {
    folder = benchTemporaryFolder("dm-conversation-bench");
    if (folder.empty()) return;
    auto bytes = platform::Data::dataWithContentsOfFile(std::string(BENCH_SOURCE_DIR) +
                                                        "/tools/demo_backend/data/demo-company.json");
    if (!bytes) return;
    auto data = platform::json::parse(bytes->view());
    if (!data || !pictures.start()) return;
    fake = std::make_unique<platform::testing::FakeMicroblogServer>(kDMBenchKey, kDMBenchSecret,
                                                                    demo::withPictureBase(*data, pictures.baseURL()));
    platform::testing::addMicroblogSocialRoutes(*fake);
    if (!fake->start()) return;
    // The strings and pictures the rows show.
    const fs::path app = fs::path(BENCH_SOURCE_DIR) / "app/resources";
    const fs::path resources = fs::path(folder) / "resources";
    fs::create_directories(resources / "zh-Hans.lproj");
    std::error_code ec;
    fs::copy_file(app / "zh-Hans.lproj/Localizable.strings", resources / "zh-Hans.lproj/Localizable.strings", ec);
    for (const auto& entry : fs::directory_iterator(app)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".png" || ext == ".gif"))
        fs::copy_file(entry.path(), resources / entry.path().filename(), ec);
    }
    signInToFakeMicroblog(*fake, folder, kDMBenchKey, kDMBenchSecret);
    if (!QZDBManager::sharedDBManager().tryConnectToCommunity(std::string("10109"))) return;
    databasePath = QZDBManager::databasePathForCommunity("10109");
    QZDudizServicesContext::defaultContext()->getQZDudizServices()->setCurrentCommunityDomain(std::string("102"));

    nav = platform::ui::NavigationController::initWithRootViewController(platform::ui::ViewController::init());
    window = platform::ui::Window::initWithFrame({0, 0, 320, 568});
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    // The thread's newest page from the server, kept in the store.
    auto first = QZDMConversationViewController::initWithDMThreadID(std::string(kDMBenchThread));
    nav->pushViewControllerAnimated(first, false);
    if (!platform::testing::runUntil([&] { return first->messages().size() == kDMBenchRows; }, 10)) return;
    // Every row seen once, so that its pictures come into the cache.
    if (auto table = first->messagesTableView()) {
      for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
        table->scrollToRowAtIndexPathAtScrollPositionAnimated({0, row}, platform::ui::TableViewScrollPosition::Middle,
                                                              false);
        platform::testing::runFor(0.05);
      }
    }
    platform::testing::runFor(0.5);
    nav->popViewControllerAnimated(false);
    platform::testing::drainMainQueue();
    ready = databasePath.has_value();
  }
  ~DMBenchWorld() {
    if (window) window->setRootViewController(nullptr);
    nav.reset();
    window.reset();
    QZDBManager::sharedDBManager().close();
    if (fake) fake->stop();
    pictures.stop();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

DMBenchWorld& dmBenchWorld() {
  DMBenchWorld& w = bench_world::held<DMBenchWorld>();
  return w;
}

void BM_DMConversationOpenToLaidOutRows(benchmark::State& state) {
  DMBenchWorld& w = dmBenchWorld();
  if (!w.ready) {
    state.SkipWithError("the demo thread could not be set up");
    return;
  }
  size_t cells = 0;
  for (auto _ : state) {
    auto screen = QZDMConversationViewController::initWithDMThreadID(std::string(kDMBenchThread));
    w.nav->pushViewControllerAnimated(screen, false);
    if (!platform::testing::runUntil([&] { return screen->messages().size() == kDMBenchRows; }, 10)) {
      state.SkipWithError("the stored page did not come");
      return;
    }
    w.window->layoutIfNeeded();
    cells = screen->messagesTableView() ? screen->messagesTableView()->visibleCells().size() : 0;
    benchmark::DoNotOptimize(cells);
    state.PauseTiming();
    platform::testing::runFor(0.05);
    w.nav->popViewControllerAnimated(false);
    platform::testing::drainMainQueue();
    state.ResumeTiming();
  }
  state.counters["cells"] = static_cast<double>(cells);
}

void BM_BareQueryAndPango(benchmark::State& state) {
  DMBenchWorld& w = dmBenchWorld();
  if (!w.ready) {
    state.SkipWithError("the demo thread could not be set up");
    return;
  }
  sqlite3* db = nullptr;
  sqlite3_open_v2(w.databasePath->c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC 16px");
  const char* query =
      "SELECT message_id, message, created_at, is_system_message, unread, latitude, longitude, address, sender_id, "
      "mask FROM dm_thread_messages WHERE thread_id = ? ORDER BY created_at DESC LIMIT 20";
  int rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, query, -1, &s, nullptr);
    sqlite3_bind_text(s, 1, kDMBenchThread, -1, SQLITE_STATIC);
    rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(s, 1);
      PangoLayout* layout = pango_layout_new(context);
      pango_layout_set_font_description(layout, font);
      pango_layout_set_width(layout, 200 * PANGO_SCALE);
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
      pango_layout_set_text(layout, text ? reinterpret_cast<const char*>(text) : "", -1);
      int width = 0, height = 0;
      pango_layout_get_pixel_size(layout, &width, &height);
      benchmark::DoNotOptimize(width + height);
      g_object_unref(layout);
      ++rows;
    }
    sqlite3_finalize(s);
  }
  state.counters["rows"] = rows;
  pango_font_description_free(font);
  g_object_unref(context);
  g_object_unref(map);
  sqlite3_close(db);
}

}  // namespace

BENCHMARK(BM_DMConversationOpenToLaidOutRows)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareQueryAndPango)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCH_WORLD_MAIN()
