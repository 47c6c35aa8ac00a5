// How long a page's "getPersonInfo" takes through the in-app web view's
// script bridge: from the page's "lorvist:" navigation (the demo light
// application's page script) through the navigation decision, the
// allowed-origin check, the answer's JSON and its evaluation, to the page's
// callback; beside the bare WebKit round trip in the same run and the same
// page: a script message handler that answers with
// webkit_web_view_evaluate_javascript. Both start from a native evaluation
// of the page's call and end at the callback's message. Run under a display
// (xvfb-run).
//
// A flood: 300 calls (and a burst of 10,000, and a page calling about 1,400
// times a second) made at once by a page of the allowed origin and by the
// same page from another origin (each refused and told so), timed by the
// main thread's processor time per answered call and its longest turn: a
// refused call is to cost no more than an allowed one. Both floods run in
// every iteration and their medians are compared there: the pages' own
// processes grow slower with the calls they have taken, so a benchmark run
// after the other would be slower for that alone. (The page's script may
// lose a call of a flood to its own navigations; the answered ones count.)
//
// A title of 10 MiB, both ways: a page that sets it as it loads, opened in a
// screen without a title (which reads the page's title once loaded), beside
// a bare WebKit view loading the same page (WebKit's own handing over of the
// title); and the page's "setWebViewTitle" call with it (refused by its
// length), beside a bare WebKit view whose page navigates to the same
// address and whose navigation decision ignores it unread. Each the longest
// turn of the main loop.
#include "BenchWorld.h"
#include "BenchFolder.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "platform/core/Json.h"
#include "platform/core/Platform.h"
#include "platform/core/PropertyList.h"
#include "support/FakeWebServer.h"
#include "support/MainLoopWatch.h"
#include "support/WebTesting.h"
#include "web/QZWebViewController.h"

#include <benchmark/benchmark.h>
#include <glib.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

namespace {

using bench_world::median;

using Clock = std::chrono::steady_clock;
constexpr const char* kPageAddress = "http://127.0.0.1:9/lightapp/bench.html";
// The same page from an origin the configuration does not allow.
constexpr const char* kForeignPageAddress = "http://127.0.0.1:10/lightapp/bench.html";
constexpr int kFloodCalls = 300;
constexpr int kGiantTitleUnits = 10 << 20;

std::string giantTitlePage() {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><script>document.title = 'T'.repeat(" +
         std::to_string(kGiantTitleUnits) + ");</script></head><body>giant</body></html>";
}

std::string benchPage() {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><script>" +
         platform::testing::FakeWebServer::bridgeScript() + R"JS(
function probe(n) { window.webkit.messageHandlers.benchProbe.postMessage(n); }
function viaBridge() { LorvistJSBridge.call('getPersonInfo', {}, function (a) { if (a.success === 'true') probe(1); }); }
function viaBare() { window.webkit.messageHandlers.bare.postMessage(++LorvistJSBridge.seq); }
function bareAnswer(id, answer) { if (answer.success === 'true') probe(2); }
function flood(n) {
  for (var i = 0; i < n; ++i) LorvistJSBridge.call('getPersonInfo', {}, function () { probe(3); });
}
// As fast as a page's timer lets it: `perTick` calls every 5 ms, `n` in all.
function steady(n, perTick) {
  var made = 0;
  var timer = setInterval(function () {
    for (var i = 0; i < perTick && made < n; ++i, ++made) LorvistJSBridge.call('getPersonInfo', {}, function () { probe(3); });
    if (made >= n) clearInterval(timer);
  }, 5);
}
)JS" + "</script></head><body>bench</body></html>";
}

struct World {
  std::string folder;
  std::shared_ptr<QZWebViewController> page, foreign;
  std::shared_ptr<platform::ui::Window> window;
  long bridgeCount = 0, bareCount = 0, floodCount = 0;
  Clock::time_point bridgeStamp, bareStamp;
  bool ready = false;

  template <class F>
  bool runUntil(F done) {
    guint tick = g_timeout_add(1, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!done() && Clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(tick);
    return done();
  }

  World() {
    folder = benchTemporaryFolder("script-bridge-bench");
    if (folder.empty()) return;
    std::filesystem::create_directories(folder + "/resources");
    platform::InitOptions options;
    options.appHome = folder + "/home";
    options.resourcesPath = folder + "/resources";
    platform::init(options);
    if (!testsupport::setUpWebViews()) return;
    if (!platform::PropertyList::write({{"CFBundleIdentifier", "com.example.bench"},
                                        {"QZWebBridgeAllowedOrigins", "http://127.0.0.1:9"}},
                                       platform::PropertyListFormat::XML, folder + "/resources/Info.plist"))
      return;
    auto user = UserDataModel::init();
    user->setToken("bench-token");
    user->setName("林晓明");
    user->setOId("open-p01");
    user->setEid("10109");
    PUXConfig::sharedConfig()->setUser(user);

    page = QZWebViewController::initWithUrlString("about:blank");
    page->view()->setFrame({0, 0, 320, 568});
    auto web = page->webView();
    if (!web) return;
    web->addScriptMessageHandler("benchProbe", [this](const platform::Value& v) {
      if (v == 1) {
        bridgeStamp = Clock::now();
        ++bridgeCount;
      } else if (v == 2) {
        bareStamp = Clock::now();
        ++bareCount;
      } else if (v == 3) {
        ++floodCount;
      }
    });
    auto* view = static_cast<WebKitWebView*>(web->nativeWidget());
    // The bare round trip: the same answer the bridge makes, written by hand.
    web->addScriptMessageHandler("bare", [view](const platform::Value& id) {
      const std::string script =
          "bareAnswer(" + platform::json::write(id).value_or("0") +
          ",{\"success\":\"true\",\"data\":{\"name\":\"林晓明\",\"openId\":\"open-p01\",\"eid\":\"10109\",\"gender\":0}});";
      webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    });
    web->loadHTMLStringBaseURL(benchPage(), kPageAddress);
    ready = runUntil([&] { return !web->isLoading() && web->URL() == kPageAddress; });
    foreign = QZWebViewController::initWithUrlString("about:blank");
    foreign->view()->setFrame({0, 0, 320, 568});
    auto other = foreign->webView();
    if (!other) return;
    other->addScriptMessageHandler("benchProbe", [this](const platform::Value& v) {
      if (v == 3) ++floodCount;
    });
    other->loadHTMLStringBaseURL(benchPage(), kForeignPageAddress);
    ready = ready && runUntil([&] { return !other->isLoading() && other->URL() == kForeignPageAddress; });
  }
  ~World() {
    page.reset();
    foreign.reset();
    platform::shutdown();
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
};

World& world() {
  World& w = bench_world::held<World>();
  return w;
}

// One round trip; its time, or a negative one when no answer came.
double once(World& w, bool bridge) {
  auto* view = static_cast<WebKitWebView*>(w.page->webView()->nativeWidget());
  const long before = bridge ? w.bridgeCount : w.bareCount;
  const auto start = Clock::now();
  webkit_web_view_evaluate_javascript(view, bridge ? "viaBridge()" : "viaBare()", -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
  if (!w.runUntil([&] { return (bridge ? w.bridgeCount : w.bareCount) > before; })) return -1;
  return std::chrono::duration<double>((bridge ? w.bridgeStamp : w.bareStamp) - start).count();
}

// Every iteration makes both round trips, in turn, so that both see the same
// machine; each benchmark reports its own, with both medians and their ratio.
void roundTrip(benchmark::State& state, bool bridge) {
  World& w = world();
  if (!w.ready) {
    state.SkipWithError("no display to make web views on");
    return;
  }
  std::vector<double> own, bridgeSamples, bareSamples;
  bool first = true;
  for (auto _ : state) {
    const double a = once(w, first), b = once(w, !first);
    if (a < 0 || b < 0) {
      state.SkipWithError("no answer reached the page");
      break;
    }
    const double viaBridge = first ? a : b, viaBare = first ? b : a;
    first = !first;
    bridgeSamples.push_back(viaBridge * 1e6);
    bareSamples.push_back(viaBare * 1e6);
    state.SetIterationTime(bridge ? viaBridge : viaBare);
  }
  state.counters["bridge_median_us"] = median(bridgeSamples);
  state.counters["bare_median_us"] = median(bareSamples);
  if (median(bareSamples) > 0) state.counters["ratio"] = median(bridgeSamples) / median(bareSamples);
}

double mainThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The flood from the allowed page and from the foreign one, both in every
// iteration so that both see the same machine, the one to go first changing
// from one iteration to the next (a flood leaves work behind it in the
// pages' processes that the next one meets): the main thread's processor
// time per answered call (the quiet second after the last answer is idle)
// and the longest turn of the main loop. The iteration's time is the
// benchmark's own side; both medians and their ratio are counters.
void flood(benchmark::State& state, bool refused, int calls = kFloodCalls, bool steadily = false) {
  World& w = world();
  if (!w.ready) {
    state.SkipWithError("no display to make web views on");
    return;
  }
  double longest = 0;
  long answered = 0;
  std::vector<double> allowedSamples, refusedSamples;
  bool foreignFirst = refused;
  for (auto _ : state) {
    for (bool foreign : {foreignFirst, !foreignFirst}) {
      auto* view = static_cast<WebKitWebView*>((foreign ? w.foreign : w.page)->webView()->nativeWidget());
      const long before = w.floodCount;
      const std::string script =
          steadily ? "steady(" + std::to_string(calls) + ", 7)" : "flood(" + std::to_string(calls) + ")";
      module_entry::MainLoopWatch watch;
      const double started = mainThreadSeconds();
      webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
      // Until every call is answered, or no answer came for a second (the
      // first may take longer on a machine pinned to one processor).
      long seen = before;
      auto quiet = Clock::now() + std::chrono::seconds(8);
      w.runUntil([&] {
        if (w.floodCount != seen) {
          seen = w.floodCount;
          quiet = Clock::now() + std::chrono::seconds(1);
        }
        return seen - before >= calls || Clock::now() > quiet;
      });
      const double spent = mainThreadSeconds() - started;
      if (seen == before) {
        state.SkipWithError("the flood was not answered");
        return;
      }
      const double perCall = spent / static_cast<double>(seen - before);
      (foreign ? refusedSamples : allowedSamples).push_back(perCall * 1e6);
      if (foreign == refused) {
        state.SetIterationTime(perCall);
        answered += seen - before;
        longest = std::max(longest, watch.longestTurn());
      }
      // The page removes its frames after the answers: a flood right behind
      // would race its own navigations with them.
      const auto settle = Clock::now() + std::chrono::milliseconds(300);
      w.runUntil([&] { return Clock::now() > settle; });
    }
    foreignFirst = !foreignFirst;
  }
  state.counters["allowed_median_us"] = median(allowedSamples);
  state.counters["refused_median_us"] = median(refusedSamples);
  if (median(allowedSamples) > 0) state.counters["ratio"] = median(refusedSamples) / median(allowedSamples);
  state.counters["longest_turn_ms"] = longest * 1000;
  state.counters["answered_share"] =
      static_cast<double>(answered) / static_cast<double>(std::max<int64_t>(1, state.iterations() * calls));
}

// A bare WebKit view in an off-screen window of its own: with `ignoreAll`
// its navigation decision ignores every navigation after the first load,
// without reading its address (with `readAddress`, once it has read it, as
// any decision that looks at the address must).
struct BareView {
  GtkWidget* window = gtk_offscreen_window_new();
  WebKitWebView* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  bool loaded = false, ignoreAll = false, readAddress = false;
  int ignored = 0;
  BareView() {
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show_all(window);
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                       if (event == WEBKIT_LOAD_FINISHED) static_cast<BareView*>(self)->loaded = true;
                     }), this);
    g_signal_connect(view, "decide-policy",
                     G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer self) -> gboolean {
                       if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || !static_cast<BareView*>(self)->ignoreAll)
                         return FALSE;
                       if (static_cast<BareView*>(self)->readAddress) {
                         WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
                             WEBKIT_NAVIGATION_POLICY_DECISION(decision));
                         benchmark::DoNotOptimize(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
                       }
                       webkit_policy_decision_ignore(decision);
                       ++static_cast<BareView*>(self)->ignored;
                       return TRUE;
                     }), this);
  }
  ~BareView() { gtk_widget_destroy(window); }
};

// The page's own title: the screen against a bare view.
void giantPageTitle(benchmark::State& state, bool screen) {
  World& w = world();
  if (!w.ready) {
    state.SkipWithError("no display to make web views on");
    return;
  }
  double longest = 0;
  for (auto _ : state) {
    module_entry::MainLoopWatch watch;
    bool done = false;
    if (screen) {
      auto page = QZWebViewController::initWithUrlString("about:blank");
      page->view()->setFrame({0, 0, 320, 568});
      page->webView()->loadHTMLStringBaseURL(giantTitlePage(), kPageAddress);
      done = w.runUntil([&] { return !page->title().empty(); });
    } else {
      BareView bare;
      webkit_web_view_load_html(bare.view, giantTitlePage().c_str(), kPageAddress);
      done = w.runUntil([&] { return bare.loaded && webkit_web_view_get_title(bare.view); });
    }
    const auto settle = Clock::now() + std::chrono::milliseconds(300);
    w.runUntil([&] { return Clock::now() > settle; });
    if (!done) {
      state.SkipWithError("the title did not come");
      return;
    }
    longest = std::max(longest, watch.longestTurn());
    state.SetIterationTime(watch.longestTurn());
  }
  state.counters["longest_turn_ms"] = longest * 1000;
}

// The title through the bridge: the screen's refusal against a bare view
// that ignores the same navigation.
// A Chinese title of 10 MiB of text (5 Mi characters, 15 MiB of UTF-8) has
// an address of 45 MiB (each character percent-encoded from three bytes),
// an ASCII one of 10 Mi units one of about 10 MiB.
void giantBridgeTitle(benchmark::State& state, bool screen, bool chinese = false, bool readAddress = false) {
  World& w = world();
  if (!w.ready) {
    state.SkipWithError("no display to make web views on");
    return;
  }
  const std::string call = std::string("LorvistJSBridge.call('setWebViewTitle', {title: '") + (chinese ? "标题" : "T") +
                           "'.repeat(" + std::to_string(chinese ? kGiantTitleUnits / 4 : kGiantTitleUnits) +
                           ")}, function () { probe(3); })";
  double longest = 0;
  for (auto _ : state) {
    bool done = false;
    if (screen) {
      auto* view = static_cast<WebKitWebView*>(w.page->webView()->nativeWidget());
      const long before = w.floodCount;
      module_entry::MainLoopWatch watch;
      webkit_web_view_evaluate_javascript(view, call.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
      done = w.runUntil([&] { return w.floodCount > before; });
      const auto settle = Clock::now() + std::chrono::milliseconds(300);
      w.runUntil([&] { return Clock::now() > settle; });
      longest = std::max(longest, watch.longestTurn());
      state.SetIterationTime(watch.longestTurn());
    } else {
      BareView bare;
      webkit_web_view_load_html(bare.view, benchPage().c_str(), kPageAddress);
      if (!w.runUntil([&] { return bare.loaded; })) {
        state.SkipWithError("the bare page did not load");
        return;
      }
      bare.ignoreAll = true;
      bare.readAddress = readAddress;
      // The page's navigation, as its bridge script makes it, with nothing to answer it.
      module_entry::MainLoopWatch watch;
      webkit_web_view_evaluate_javascript(bare.view, (call + "; 1").c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                          nullptr);
      done = w.runUntil([&] { return bare.ignored > 0; });
      const auto settle = Clock::now() + std::chrono::milliseconds(300);
      w.runUntil([&] { return Clock::now() > settle; });
      longest = std::max(longest, watch.longestTurn());
      state.SetIterationTime(watch.longestTurn());
    }
    if (!done) {
      state.SkipWithError("the call was not answered");
      return;
    }
  }
  state.counters["longest_turn_ms"] = longest * 1000;
}

void BM_GetPersonInfoThroughTheBridge(benchmark::State& state) { roundTrip(state, true); }
void BM_BareWebKitRoundTrip(benchmark::State& state) { roundTrip(state, false); }

BENCHMARK(BM_GetPersonInfoThroughTheBridge)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_BareWebKitRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

// Main-thread processor time per call of a flood of calls.
void BM_FloodOfAllowedCalls(benchmark::State& state) { flood(state, false); }
void BM_FloodOfRefusedCalls(benchmark::State& state) { flood(state, true); }
BENCHMARK(BM_FloodOfAllowedCalls)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(9);
BENCHMARK(BM_FloodOfRefusedCalls)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(9);
// A burst of 10,000 calls at once, and a page calling steadily about 1,400
// times a second (7 calls every 5 ms) for 3,000 calls: the same figures.
void BM_BurstOfAllowedCalls(benchmark::State& state) { flood(state, false, 10000); }
void BM_BurstOfRefusedCalls(benchmark::State& state) { flood(state, true, 10000); }
void BM_SteadyAllowedCalls(benchmark::State& state) { flood(state, false, 3000, true); }
void BM_SteadyRefusedCalls(benchmark::State& state) { flood(state, true, 3000, true); }
BENCHMARK(BM_BurstOfAllowedCalls)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK(BM_BurstOfRefusedCalls)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK(BM_SteadyAllowedCalls)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);
BENCHMARK(BM_SteadyRefusedCalls)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);

// The longest turn of a 10 MiB title (the iteration's time).
void BM_GiantPageTitleInTheScreen(benchmark::State& state) { giantPageTitle(state, true); }
void BM_GiantPageTitleBareWebKit(benchmark::State& state) { giantPageTitle(state, false); }
void BM_GiantTitleThroughTheBridge(benchmark::State& state) { giantBridgeTitle(state, true); }
void BM_GiantTitleNavigationBareWebKit(benchmark::State& state) { giantBridgeTitle(state, false); }
void BM_GiantChineseTitleThroughTheBridge(benchmark::State& state) { giantBridgeTitle(state, true, true); }
void BM_GiantChineseTitleNavigationBareWebKit(benchmark::State& state) { giantBridgeTitle(state, false, true); }
void BM_GiantChineseTitleNavigationBareWebKitReadingIt(benchmark::State& state) {
  giantBridgeTitle(state, false, true, true);
}
BENCHMARK(BM_GiantPageTitleInTheScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GiantPageTitleBareWebKit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GiantTitleThroughTheBridge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GiantTitleNavigationBareWebKit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GiantChineseTitleThroughTheBridge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GiantChineseTitleNavigationBareWebKit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GiantChineseTitleNavigationBareWebKitReadingIt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCH_WORLD_MAIN()
