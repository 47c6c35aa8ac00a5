// How long a pushed message takes from the publish on the broker to the
// page's listener callback (a real WebKit page with cordova.js, through the
// push plugin and the bridge), beside the same publish to a plain subscriber
// of the MQTT library, in the same run against one real mosquitto. Run under
// a display (xvfb-run). Both times are taken for every message; each
// benchmark reports its own receiver's, with the median as a counter.
// The bare anchor hands the same payload to the same page without the push
// service, the plugin and the bridge: a plain subscriber of the MQTT library
// calls webkit_web_view_evaluate_javascript on the main thread, so the
// bridge's own cost shows against WebKit's.
#include "BenchWorld.h"
#include "BenchFolder.h"
#include "platform/core/Json.h"
#include "platform/core/Platform.h"
#include "platform/core/PropertyList.h"
#include "platform/web/WebContainerViewController.h"
#include "plugins/Plugins.h"
#include "support/Broker.h"
#include "support/WebTesting.h"

#include <benchmark/benchmark.h>
#include <glib.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

using bench_world::median;

using Clock = std::chrono::steady_clock;
constexpr const char* kUserFilter = "BRENX/bench/USERS/bench-user/#";
constexpr const char* kChatTopic = "BRENX/bench/USERS/bench-user/chat";

const char* kPage = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8">
<script src="cordova.js"></script>
<script>
function probe(n) { window.webkit.messageHandlers.benchProbe.postMessage(n); }
// The bare anchor's way in: the payload as a script argument.
function bareArrived(payload) { if (typeof payload === 'string') probe(2); }
document.addEventListener('deviceready', function () {
  cordova.exec(function () { probe(1); }, null, 'Push', 'setOnMessageArrivedListenerForLogin', []);
  cordova.exec(function () { probe(0); }, null, 'Push', 'loginPushService', []);
}, false);
</script></head><body></body></html>)HTML";

struct World {
  testsupport::Broker broker;
  std::string folder;
  std::shared_ptr<platform::web::WebContainerViewController> container;
  std::unique_ptr<testsupport::BrokerClient> publisher, plain, bare;
  std::atomic<long> plainCount{0};
  std::atomic<Clock::rep> plainStamp{0};
  long pageCount = 0;
  Clock::time_point pageStamp;
  long bareCount = 0;
  Clock::time_point bareStamp;
  bool loggedIn = false;
  bool ready = false;

  void write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(folder + "/resources/" + name).parent_path());
    std::ofstream(folder + "/resources/" + name) << text;
  }
  bool writePlist(const std::string& name, const platform::Value& v) {
    return platform::PropertyList::write(v, platform::PropertyListFormat::XML, folder + "/resources/" + name);
  }

  // Iterates the main loop until `done` or 10 s; woken every millisecond so
  // arrivals on other threads are seen too.
  template <class F>
  bool runUntil(F done) {
    guint tick = g_timeout_add(1, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!done() && Clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(tick);
    return done();
  }

  World() {
    std::string script = testsupport::cordovaScript(CORDOVA_JS_PATH);
    if (script.empty() || !broker.start()) return;
    folder = benchTemporaryFolder("web-push-bench");
    if (folder.empty()) return;
    std::filesystem::create_directories(folder + "/resources");
    platform::InitOptions options;
    options.appHome = folder + "/home";
    options.resourcesPath = folder + "/resources";
    platform::init(options);
    if (!testsupport::setUpWebViews()) return;
    using platform::Value;
    if (!writePlist("Info.plist", {{"CFBundleIdentifier", "com.example.bench"}, {"CFBundleVersion", "1"}}) ||
        !writePlist("BrenxSDK.plist", {{"BrenxSDK_Push_PlugIn_ServerURL", broker.serverURL()}, {"BrenxAPPName", "bench"}}) ||
        !writePlist("hybrid.plist", {{"Plugins", {{"Push", "BrenxPushMessagePlugin"}}},
                                     {"Preferences", {{"pushLoginUserName", "bench-user"}, {"pluginClientId", "bench-page"}}}}))
      return;
    write("www/cordova.js", script);
    write("www/index.html", kPage);

    registerPlugins();
    container = platform::web::WebContainerViewController::init();
    container->view()->setFrame({0, 0, 320, 568});
    container->webView()->addScriptMessageHandler("benchProbe", [this](const Value& v) {
      if (v == 0) loggedIn = true;
      else if (v == 2) {
        bareStamp = Clock::now();
        ++bareCount;
      } else {
        pageStamp = Clock::now();
        ++pageCount;
      }
    });
    if (!runUntil([&] { return loggedIn; })) return;

    plain = std::make_unique<testsupport::BrokerClient>(broker.uri(), "bench-plain");
    plain->setOnMessage([this](const testsupport::BrokerClient::Message&) {
      plainStamp = Clock::now().time_since_epoch().count();
      ++plainCount;
    });
    publisher = std::make_unique<testsupport::BrokerClient>(broker.uri(), "bench-publisher");
    ready = plain->connect() && plain->subscribe(kUserFilter, 2) && publisher->connect();
  }

  // The bare anchor's subscriber, only while its benchmark runs.
  bool startBare() {
    if (bare) return true;
    bare = std::make_unique<testsupport::BrokerClient>(broker.uri(), "bench-bare");
    auto* view = static_cast<WebKitWebView*>(container->webView()->nativeWidget());
    bare->setOnMessage([view](const testsupport::BrokerClient::Message& m) {
      struct Delivery {
        WebKitWebView* view;
        std::string script;
      };
      g_object_ref(view);
      auto* d = new Delivery{view, "bareArrived(" + platform::json::scriptLiteral(m.payload.toString()) + ")"};
      g_main_context_invoke(nullptr, [](gpointer data) -> gboolean {
        auto* d = static_cast<Delivery*>(data);
        webkit_web_view_evaluate_javascript(d->view, d->script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
        g_object_unref(d->view);
        delete d;
        return G_SOURCE_REMOVE;
      }, d);
    });
    return bare->connect() && bare->subscribe(kUserFilter, 2);
  }

  ~World() {
    bare.reset();
    container.reset();
    publisher.reset();
    plain.reset();
    platform::shutdown();
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
};

World& world() {
  World& w = bench_world::held<World>();
  return w;
}

enum class Receiver { Page, Plain, Bare };

// Publishes one message per iteration and waits for the page's listener and
// the other receiver (the plain subscriber, or the bare anchor's page call);
// the iteration's time is that of the receiver measured.
void publishAndTime(benchmark::State& state, Receiver receiver) {
  World& w = world();
  bool bare = receiver == Receiver::Bare;
  if (!w.ready || (bare && !w.startBare())) {
    state.SkipWithError("no broker, no display, no cordova.js (scripts/web-deps.sh) or no login");
    return;
  }
  int qos = static_cast<int>(state.range(0));
  // With a message id the push service confirms each message on BRENX/CONFIRM.
  std::string payload = state.range(1) ? R"({"messageId":1,"text":"新的审批待处理"})" : R"({"text":"新的审批待处理"})";
  std::vector<double> samples;
  for (auto _ : state) {
    long otherBefore = bare ? w.bareCount : w.plainCount.load(), pageBefore = w.pageCount;
    auto start = Clock::now();
    auto arrived = [&] { return (bare ? w.bareCount : w.plainCount.load()) > otherBefore && w.pageCount > pageBefore; };
    if (!w.publisher->publish(kChatTopic, payload, qos) || !w.runUntil(arrived)) {
      state.SkipWithError("message lost");
      break;
    }
    Clock::time_point arrival = receiver == Receiver::Page    ? w.pageStamp
                                : receiver == Receiver::Bare ? w.bareStamp
                                                             : Clock::time_point(Clock::duration(w.plainStamp.load()));
    double seconds = std::chrono::duration<double>(arrival - start).count();
    state.SetIterationTime(seconds);
    samples.push_back(seconds * 1e6);
  }
  // The anchor's subscriber goes, so the other benchmarks' pages run no script of its.
  if (bare) w.bare.reset();
  state.counters["median_us"] = median(samples);
}

void BM_PublishToPageCallback(benchmark::State& state) { publishAndTime(state, Receiver::Page); }
// The bare anchor: the same publish, the same page, WebKit's script call only.
void BM_PublishToPageByEvaluateJavaScript(benchmark::State& state) { publishAndTime(state, Receiver::Bare); }
void BM_PublishToPlainSubscriber(benchmark::State& state) { publishAndTime(state, Receiver::Plain); }

// Arguments: QoS, and whether the payload carries a message id.
BENCHMARK(BM_PublishToPageCallback)->Args({0, 1})->Args({1, 1})->Args({2, 0})->Args({2, 1})->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PublishToPageByEvaluateJavaScript)->Args({0, 1})->Args({1, 1})->Args({2, 0})->Args({2, 1})->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PublishToPlainSubscriber)->Args({0, 1})->Args({1, 1})->Args({2, 0})->Args({2, 1})->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCH_WORLD_MAIN()
