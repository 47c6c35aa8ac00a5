// The module entry, from the entry plugin's call to the first draw of the
// module window with the conversation list's screen (as far as the list
// draws in this build), or with the guide's first page on a first entry, against the fake company servers with the demo
// data set on loopback: the open-system login, the microblog token sign-in,
// the cloud authentication and the IM token login, the stores, the
// presentation and the module's start. Beside it, in the same run, the
// same HTTP round trips alone (bare libcurl, one after the other, the same
// bodies; the microblog check unsigned, so the fake refuses it after the
// same round trip). The entry also reports its longest turn of work on
// the main loop, against the budget of 50 ms a turn.
#include "BenchWorld.h"
#include "BenchFolder.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "auth/QZAnimateGuidViewController.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "foundation/QZCommon.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "lorvist_common/net/TesselClient.h"
#include "module/DIVadovOduZedorida.h"
#include "module/iBrenxLogin.h"
#include "platform/core/Bundle.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/core/Platform.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Testing.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "platform/web/InvokedCommand.h"
#include "plugins/MyPlugin.h"
#include "support/FakeCloudServer.h"
#include "support/FakeImServer.h"
#include "support/FakeMicroblogAccountRoutes.h"
#include "support/FakeMicroblogServer.h"
#include "support/RunLoopDriving.h"
#include "support/MainLoopWatch.h"
#include "../tests/module_entry/ScreenWalk.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::Value;
namespace ui = platform::ui;

constexpr const char* kKey = "bench-consumer-key";
constexpr const char* kSecret = "bench-consumer-secret";
constexpr const char* kUser = "demo";

std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct World {
  std::unique_ptr<platform::testing::FakeImServer> im;
  std::unique_ptr<platform::testing::FakeCloudServer> cloud;
  std::unique_ptr<platform::testing::FakeMicroblogServer> microblog;
  std::shared_ptr<platform::testing::FakeMicroblogAccountRoutes> routes;
  std::string resources;
  bool ready = false;

  World() {
    std::string folder = benchTemporaryFolder("module-entry-bench");
    if (folder.empty()) return;
    resources = folder + "/resources";
    fs::create_directories(resources + "/Common.bundle/Conf");
    fs::create_directories(resources + "/zh-Hans.lproj");
    auto data = platform::json::parse(readText(std::string(BENCH_SOURCE_DIR) + "/tools/demo_backend/data/demo-company.json"));
    if (!data) return;
    im = std::make_unique<platform::testing::FakeImServer>(*data);
    cloud = std::make_unique<platform::testing::FakeCloudServer>(*data);
    microblog = std::make_unique<platform::testing::FakeMicroblogServer>(kKey, kSecret, *data);
    routes = platform::testing::FakeMicroblogAccountRoutes::install(*microblog);
    if (!im->start() || !cloud->start() || !microblog->start()) return;
    cloud->setImServerURL(im->baseURL() + "/");
    // A release number: the guide is due on a first entry.
    Value info = {{TesselClient::kCloudAuthDefaultHostInfoKey, cloud->host()}, {"CFBundleShortVersionString", "4.3.0"}};
    if (!platform::PropertyList::write(info, platform::PropertyListFormat::XML, resources + "/Info.plist")) return;
    std::ofstream(resources + "/dazarur_conf.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>dazarur.pref.serverBaseURL</key><string>" << microblog->baseURL() << "</string>"
           "<key>dazarur.deploy.oAuthConsumerKey</key><string>" << kKey << "</string>"
           "<key>dazarur.deploy.oAuthConsumerSecret</key><string>" << kSecret << "</string>"
           "<key>dazarur.pref.baseDatabaseUserVersion</key><integer>3</integer></dict></plist>";
    std::ofstream(resources + "/Common.bundle/Conf/action_paths.plist")
        << readText(std::string(BENCH_SOURCE_DIR) + "/app/resources/Common.bundle/Conf/action_paths.plist");
    // The pictures of the sign-in screen and the guide, as the application has them.
    for (const auto& entry : fs::directory_iterator(std::string(BENCH_SOURCE_DIR) + "/app/resources")) {
      const std::string name = entry.path().filename();
      if (name.starts_with("page") || name.starts_with("dot_") || name.starts_with("login_bg"))
        fs::create_symlink(entry.path(), resources + "/" + name);
    }
    std::ofstream(resources + "/zh-Hans.lproj/Localizable.strings")
        << readText(std::string(BENCH_SOURCE_DIR) + "/app/resources/zh-Hans.lproj/Localizable.strings");
    platform::InitOptions options;
    options.appHome = folder + "/home";
    options.resourcesPath = resources;
    platform::init(options);
    ready = true;
  }
};

World& world() {
  World& w = bench_world::held<World>();
  return w;
}


// A fresh process's state on an installation that has shown the module
// (and its guide, unless `guideDue`), its pictures not read yet.
void freshStart(bool guideDue = false) {
  QZDBManager::sharedDBManager().close();
  platform::testing::resetSingletons();
  QZManagerContextTesting::recreate();
  platform::UserDefaults::standardUserDefaults()->setObjectForKey(Value("frist"), MyPlugin::kFirstEntryKey);
  QZSession::globalSession()->savePropertyForKeyStoreToMemoryCache(
      Value(guideDue ? std::string() : QZCommon::clientVersion()),
      std::string(QZAnimateGuidViewController::kLastShowGuideVersionKey), true);
  ui::Image::clearNamedCache();
}

// The entry from the plugin's call to the module window's first draw (the
// guide's, when it is due), then the sign-in's end; its longest turn.
void entryToFirstDraw(benchmark::State& state, bool guideDue, bool prepared) {
  auto& w = world();
  if (!w.ready) return state.SkipWithError("the fakes did not start");
  double longestTurn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    freshStart(guideDue);
    // As the application does while its start page loads.
    if (prepared) {
      bool ready = false;
      DIVadovOduZedorida::preparePicturesOfEntry([&] { ready = true; });
      if (!platform::testing::runUntil([&] { return ready; }, 20)) return state.SkipWithError("no pictures prepared");
    }
    auto window = ui::Window::initWithFrame({0, 0, 320, 568});
    auto shell = ui::ViewController::init();
    window->setRootViewController(shell);
    window->makeKeyAndVisible();
    auto plugin = std::make_shared<MyPlugin>();
    plugin->setUpWith(shell, nullptr, {});
    auto command = platform::web::InvokedCommand::initWithArgumentsCallbackIdClassNameMethodName(
        Value::array({kUser}), "MyPlugin1", "MyPlugin", "getExtra");
    // The entry's turns: the plugin's call (one bridge message in the app)
    // and the loop's turns up to the first draw, then, past the picture,
    // those of the sign-in's end.
    auto watch = std::make_unique<module_entry::MainLoopWatch>();
    state.ResumeTiming();

    plugin->getExtra(command);
    auto module = DIVadovOduZedorida::getAppDelegate();
    bool shown = platform::testing::runUntil([&] {
      auto mw = module->window();
      auto top = mw && mw->isKeyWindow() ? module_entry::topScreen(mw->rootViewController()) : nullptr;
      return top && top->isViewLoaded() && top->view()->window() == mw;
    }, 20);
    if (!shown) return state.SkipWithError("the module did not come up");
    // The watch notes a turn when the loop comes round after it.
    state.PauseTiming();
    platform::testing::runFor(0.005);
    longestTurn = std::max(longestTurn, watch->longestTurn());
    state.ResumeTiming();
    auto picture = ui::snapshotView(module->window());
    benchmark::DoNotOptimize(picture);

    state.PauseTiming();
    watch = std::make_unique<module_entry::MainLoopWatch>();
    platform::testing::runUntil([] { return iBrenxLogin::runningCount() == 0; }, 10);
    longestTurn = std::max(longestTurn, watch->longestTurn());
    watch.reset();
    QZManagerContext::globalManagerContext().unreadManager().invalidateRepeatTimer();
    if (auto mw = module->window()) mw->setHidden(true);
    shell->dismissViewControllerAnimatedCompletion(false, nullptr);
    platform::testing::runFor(0.05);
    state.ResumeTiming();
  }
  state.counters["longest_turn_ms"] = longestTurn * 1000;
}

// The module's pictures decoded in the entry's turns (0) or ahead of it, as
// the application does at its start (1).
void BM_EntryToFirstDraw(benchmark::State& state) { entryToFirstDraw(state, false, state.range(0) != 0); }
BENCHMARK(BM_EntryToFirstDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// A first entry: the guide's pages come up.
void BM_FirstEntryToTheGuide(benchmark::State& state) { entryToFirstDraw(state, true, state.range(0) != 0); }
BENCHMARK(BM_FirstEntryToTheGuide)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

void post(CURL* curl, const std::string& url, const std::string& body, const std::string& token) {
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  if (!token.empty()) headers = curl_slist_append(headers, ("openToken: " + token).c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 0L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
  curl_easy_perform(curl);
  curl_slist_free_all(headers);
}

void BM_EntryHttpRoundTripsAlone(benchmark::State& state) {
  auto& w = world();
  if (!w.ready) return state.SkipWithError("the fakes did not start");
  const std::string cloudRoot = "http://" + w.cloud->host();
  const std::string token = w.im->tokenOf("p01");
  const std::string login = R"({"eid":"102","userName":"demo","password":"","appClientId":"10200","deviceId":"d","deviceType":"m","ua":"u"})";
  const std::string auth = R"({"cust3gNo":"102","userName":"demo","deviceId":"d","ua":"u"})";
  const std::string tokenLogin = R"({"appClientId":"10200","deviceId":"d","deviceToken":"","deviceTokenVer":"1","ua":"u"})";
  CURL* curl = curl_easy_init();
  for (auto _ : state) {
    post(curl, cloudRoot + "/openaccess/user/loginWithoutPass.action", login, "");
    curl_easy_setopt(curl, CURLOPT_URL, (w.microblog->baseURL() + "/snsapi/account/verify_credentials.json").c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_perform(curl);
    post(curl, cloudRoot + "/3vav/auth.action", auth, "");
    post(curl, w.im->baseURL() + "//authToken.action", tokenLogin, token);
  }
  curl_easy_cleanup(curl);
}
BENCHMARK(BM_EntryHttpRoundTripsAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCH_WORLD_MAIN()
