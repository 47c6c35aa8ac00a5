// The module's own sign-in by account and password, from the sign-in
// button to the delegate's loginFinished for a user of one company (signing
// in again, and the first sign-in on a new device apart), against
// the fake company servers with the demo data set (its other companies left
// out) on loopback: the open-system sign-in and its answer naming the one
// company, the sign-in with that company, the cloud authentication and the
// IM token login, with the stores between them. Beside it, in the same run, the same
// requests alone: those the road sent in its last round, replayed with
// bare libcurl one after the other (same methods, addresses, headers and
// bodies). The road also reports its longest turn of work on the main loop.
#include "BenchWorld.h"
#include "BenchFolder.h"
#include "auth/JXOpenConfig.h"
#include "auth/OVRLoginDelegate.h"
#include "auth/QZAuthViewController.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "lorvist_common/net/TesselClient.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Json.h"
#include "platform/core/Platform.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Testing.h"
#include "platform/ui/Window.h"
#include "support/FakeCloudServer.h"
#include "support/FakeImServer.h"
#include "support/FakeMicroblogAccountRoutes.h"
#include "support/FakeMicroblogServer.h"
#include "support/MainLoopWatch.h"
#include "support/RunLoopDriving.h"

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
using platform::testing::FakeServer;

constexpr const char* kRoadKey = "road-bench-consumer-key";
constexpr const char* kRoadSecret = "road-bench-consumer-secret";

std::string roadReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RoadFinished : public OVRLoginDelegate {
 public:
  void loginFinished(const std::shared_ptr<PUXResultDataModel>&) override { finished = true; }
  void loginFailed(const std::shared_ptr<PUXResultDataModel>&) override { failed = true; }
  bool finished = false, failed = false;
};

struct RoadWorld {
  // First, so that it goes last, with all the run wrote.
  BenchFolder folder{"sign-in-road-bench"};
  std::unique_ptr<platform::testing::FakeImServer> im;
  std::unique_ptr<platform::testing::FakeCloudServer> cloud;
  std::unique_ptr<platform::testing::FakeMicroblogServer> microblog;
  std::shared_ptr<platform::testing::FakeMicroblogAccountRoutes> routes;
  // The last round's requests, for the bare replay: the server's root and the request.
  std::vector<std::pair<std::string, FakeServer::Request>> lastRound;
  std::string home;
  bool ready = false;

  RoadWorld() {
    if (!folder.made()) return;
    const std::string resources = folder.path() + "/resources";
    fs::create_directories(resources + "/Common.bundle/Conf");
    fs::create_directories(resources + "/zh-Hans.lproj");
    auto data =
        platform::json::parse(roadReadText(std::string(BENCH_SOURCE_DIR) + "/tools/demo_backend/data/demo-company.json"));
    if (!data) return;
    (*data)["otherCompanies"] = Value::array();
    im = std::make_unique<platform::testing::FakeImServer>(*data);
    cloud = std::make_unique<platform::testing::FakeCloudServer>(*data);
    microblog = std::make_unique<platform::testing::FakeMicroblogServer>(kRoadKey, kRoadSecret, *data);
    routes = platform::testing::FakeMicroblogAccountRoutes::install(*microblog);
    if (!im->start() || !cloud->start() || !microblog->start()) return;
    cloud->setImServerURL(im->baseURL() + "/");
    Value info = {{TesselClient::kCloudAuthDefaultHostInfoKey, cloud->host()}};
    if (!platform::PropertyList::write(info, platform::PropertyListFormat::XML, resources + "/Info.plist")) return;
    std::ofstream(resources + "/dazarur_conf.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>dazarur.pref.serverBaseURL</key><string>" << microblog->baseURL() << "</string>"
           "<key>dazarur.deploy.oAuthConsumerKey</key><string>" << kRoadKey << "</string>"
           "<key>dazarur.deploy.oAuthConsumerSecret</key><string>" << kRoadSecret << "</string>"
           "<key>dazarur.pref.baseDatabaseUserVersion</key><integer>3</integer></dict></plist>";
    std::ofstream(resources + "/Common.bundle/Conf/action_paths.plist")
        << roadReadText(std::string(BENCH_SOURCE_DIR) + "/app/resources/Common.bundle/Conf/action_paths.plist");
    std::ofstream(resources + "/zh-Hans.lproj/Localizable.strings")
        << roadReadText(std::string(BENCH_SOURCE_DIR) + "/app/resources/zh-Hans.lproj/Localizable.strings");
    platform::InitOptions options;
    home = folder.path() + "/home";
    options.appHome = home;
    options.resourcesPath = resources;
    platform::init(options);
    ready = true;
  }

  void clearRequests() {
    im->server().clearRequests();
    cloud->server().clearRequests();
    microblog->server().clearRequests();
  }
  void keepRound() {
    lastRound.clear();
    for (auto* server : {&cloud->server(), &microblog->server(), &im->server()})
      for (auto& r : server->requests()) lastRound.emplace_back(server->baseURL(), r);
  }
};

RoadWorld& roadWorld() {
  RoadWorld& w = bench_world::held<RoadWorld>();
  return w;
}

// A started app without the objects of a sign-in. With `newDevice` the app
// home goes too (no stores, no accounts, no settings: the first sign-in
// on a device); without it the files of the last sign-in stay, as when
// the same person signs in again.
void roadFreshStart(bool newDevice) {
  QZDBManager::sharedDBManager().close();
  platform::testing::resetSingletons();
  if (newDevice) {
    std::error_code ignored;
    fs::remove_all(roadWorld().home, ignored);
  }
  QZManagerContextTesting::recreate();
}

// One sign-in from a fresh start; with `state`, the time from the button
// to loginFinished is the state's. False when it did not finish.
bool roadSignInOnce(bool newDevice, benchmark::State* state, double& longestTurn) {
  auto& w = roadWorld();
  roadFreshStart(newDevice);
  auto delegate = std::make_shared<RoadFinished>();
  JXOpenConfig::sharedConfig()->setLoginDelegate(delegate);
  auto screen = QZAuthViewController::initWithLoginViewType(QZAuthViewController::kJobNumberLogin);
  auto window = DIVadovOduZedorida::getAppDelegate()->window();
  window->setRootViewController(QZNavigationController::initWithRootViewController(screen));
  window->makeKeyAndVisible();
  platform::testing::runUntil([&] { return screen->authViewControllerFlags().initialized; }, 3);
  screen->userNameTextField()->setText("demo");
  screen->passwordTextField()->setText("demo1234");
  w.clearRequests();
  auto watch = std::make_unique<module_entry::MainLoopWatch>();
  if (state) state->ResumeTiming();

  screen->signIn();
  bool finished = platform::testing::runUntil([&] { return delegate->finished || delegate->failed; }, 15) &&
                  !delegate->failed;

  if (state) state->PauseTiming();
  longestTurn = std::max(longestTurn, watch->longestTurn());
  watch.reset();
  w.keepRound();
  QZManagerContext::globalManagerContext().unreadManager().invalidateRepeatTimer();
  window->setRootViewController(nullptr);
  platform::testing::runFor(0.05);
  return finished;
}

void roadSignIn(benchmark::State& state, bool newDevice) {
  auto& w = roadWorld();
  if (!w.ready) return state.SkipWithError("the fakes did not start");
  double longestTurn = 0;
  // Signing in again needs a sign-in before it.
  if (!newDevice && !roadSignInOnce(true, nullptr, longestTurn)) return state.SkipWithError("the sign-in did not finish");
  longestTurn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!roadSignInOnce(newDevice, &state, longestTurn)) return state.SkipWithError("the sign-in did not finish");
    state.ResumeTiming();
  }
  state.counters["longest_turn_ms"] = longestTurn * 1000;
  state.counters["requests"] = static_cast<double>(w.lastRound.size());
}

// The same person signing in again: the files of the last sign-in are there.
void BM_SignInButtonToLoginFinished(benchmark::State& state) { roadSignIn(state, false); }
BENCHMARK(BM_SignInButtonToLoginFinished)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The first sign-in on a device: every store and file is made on the way.
void BM_FirstSignInOnNewDevice(benchmark::State& state) { roadSignIn(state, true); }
BENCHMARK(BM_FirstSignInOnNewDevice)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

size_t roadDiscard(char*, size_t size, size_t count, void*) { return size * count; }

void BM_SignInRequestsAlone(benchmark::State& state) {
  auto& w = roadWorld();
  if (w.lastRound.empty()) return state.SkipWithError("the road bench kept no requests");
  CURL* curl = curl_easy_init();
  for (auto _ : state) {
    for (const auto& [root, r] : w.lastRound) {
      curl_slist* headers = nullptr;
      for (const auto& [name, value] : r.headers) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower == "host" || lower == "content-length" || lower == "content-encoding" || lower == "connection" ||
            lower == "transfer-encoding" || lower == "expect")
          continue;
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
      }
      curl_easy_reset(curl);
      curl_easy_setopt(curl, CURLOPT_URL, (root + r.target).c_str());
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, r.method.c_str());
      if (r.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
      }
      curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
      curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, roadDiscard);
      curl_easy_perform(curl);
      curl_slist_free_all(headers);
    }
  }
  curl_easy_cleanup(curl);
  state.counters["requests"] = static_cast<double>(w.lastRound.size());
}
BENCHMARK(BM_SignInRequestsAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCH_WORLD_MAIN()
