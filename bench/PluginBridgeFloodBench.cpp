// A page flooding the plugin bridge: 10,000 cordova.exec calls made at once
// (and 3,000 made steadily, 7 every 5 ms, about 1,400 a second) to a plugin
// that answers each with a record of a plugin's usual size; beside the bare
// WebKit way in the same run and the same page: a script message handler
// that answers each message with webkit_web_view_evaluate_javascript of the
// same answer. Figures: the main thread's longest turn and its processor
// time per answered call. Run under a display (xvfb-run).
#include "BenchFolder.h"
#include "BenchWorld.h"
#include "platform/core/Json.h"
#include "platform/core/Platform.h"
#include "platform/core/PropertyList.h"
#include "platform/web/HybridRuntime.h"
#include "platform/web/WebContainerViewController.h"
#include "support/MainLoopWatch.h"
#include "support/WebTesting.h"

#include <benchmark/benchmark.h>
#include <glib.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

using Clock = std::chrono::steady_clock;
using platform::Value;

// Both the plugin and the bare handler build their answer here, so the two ways carry the same
// payload and differ only in how it travels. `n` comes back as the call sent it; the 40 rows are
// fixed, with sizes from 0 to 39 * 1024 = 39936.
Value pluginFloodRecord(const Value& n) {
  Value rows = Value::array();
  for (int i = 0; i < 40; ++i) rows.push_back({{"name", "row " + std::to_string(i)}, {"size", i * 1024}});
  return {{"n", n}, {"rows", rows}};
}

class FloodPlugin : public platform::web::Plugin {
 public:
  // The action name must equal the third argument of the page's cordova.exec call.
  FloodPlugin() { registerAction("echo", &FloodPlugin::echo); }
  void echo(const std::shared_ptr<platform::web::InvokedCommand>& c) {
    // The callback id ties the result to the call that asked, which lets the page's success
    // function count it. A call without arguments is answered with n = -1.
    commandDelegate()->sendPluginResultCallbackId(
        platform::web::PluginResult::resultWithStatusMessageAsDictionary(
            platform::web::CommandStatus::OK, pluginFloodRecord(c->argumentAtIndexWithDefault(0, -1))),
        c->callbackId());
  }
};

// Both ways raise the same `answered` counter, which each run first sets to 0, so one poll serves
// them all. The bare message is an array with the call's arguments at index 3, where the native
// handler looks for them. A steady run of 3,000 calls needs 429 timer ticks (428 * 7 = 2996, then
// 4 more), so a little over 2 seconds.
const char* kPage = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8">
<script src="cordova.js"></script>
<script>
var answered = 0, ready = false;
document.addEventListener('deviceready', function () { ready = true; }, false);
function viaBridge(i) { cordova.exec(function () { ++answered; }, null, 'Flood', 'echo', [i]); }
function viaBare(i) { window.webkit.messageHandlers.bareFlood.postMessage(['Flood' + i, 'Flood', 'echo', [i]]); }
function bareAnswer(m) { ++answered; }
function flood(n, bare) { answered = 0; for (var i = 0; i < n; ++i) (bare ? viaBare : viaBridge)(i); }
function steady(n, bare) {
  answered = 0;
  var made = 0;
  var timer = setInterval(function () {
    for (var i = 0; i < 7 && made < n; ++i, ++made) (bare ? viaBare : viaBridge)(made);
    if (made >= n) clearInterval(timer);
  }, 5);
}
</script></head><body></body></html>)HTML";

// `ready` stays false whenever a step of the constructor gives up, and the benchmarks then skip
// instead of running.
struct PluginFloodWorld {
  std::string folder;
  std::shared_ptr<platform::web::WebContainerViewController> container;
  bool ready = false;

  template <class F>
  bool runUntil(F done, int seconds = 30) {
    // The blocking iteration below returns only when some source fires. This 1 ms tick wakes it,
    // so that `done` and the deadline are looked at again even when nothing else happens.
    guint tick = g_timeout_add(1, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (!done() && Clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(tick);
    // Asked once more, so a condition met during the last turn still counts; `done` must therefore
    // bear being called again after it has returned true.
    return done();
  }
  WebKitWebView* view() const { return static_cast<WebKitWebView*>(container->webView()->nativeWidget()); }
  // Reads the page's counter through the container; text that is not a number, such as an empty
  // answer, gives 0.
  long answered() {
    return std::atol(container->webView()->stringByEvaluatingJavaScriptFromString("String(answered)").c_str());
  }

  PluginFloodWorld() {
    std::string script = testsupport::cordovaScript(CORDOVA_JS_PATH);
    folder = benchTemporaryFolder("plugin-flood-bench");
    if (script.empty() || folder.empty()) return;
    std::filesystem::create_directories(folder + "/resources/www");
    platform::InitOptions options;
    options.appHome = folder + "/home";
    options.resourcesPath = folder + "/resources";
    platform::init(options);
    if (!testsupport::setUpWebViews()) return;
    // Three names have to agree: the page calls the service "Flood", this list maps it to
    // "FloodPlugin", and the registry below knows the class by that name.
    if (!platform::PropertyList::write({{"Plugins", {{"Flood", "FloodPlugin"}}}}, platform::PropertyListFormat::XML,
                                       folder + "/resources/hybrid.plist"))
      return;
    // The unnamed streams close at the end of their statements, so both files are complete before
    // the container is made.
    std::ofstream(folder + "/resources/www/cordova.js") << script;
    std::ofstream(folder + "/resources/www/index.html") << kPage;
    platform::web::PluginRegistry::shared().registerClass<FloodPlugin>("FloodPlugin");
    container = platform::web::WebContainerViewController::init();
    container->view()->setFrame({0, 0, 320, 568});
    // The bare way: the engine's message straight to an evaluation of the same answer.
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view());
    webkit_user_content_manager_register_script_message_handler(content, "bareFlood");
    // The signal's detail limits the handler to messages posted to bareFlood. The unary plus turns
    // the lambda into a plain function pointer, which G_CALLBACK can cast; the web view travels as
    // the user data.
    g_signal_connect(content, "script-message-received::bareFlood",
                     G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer web) {
                       char* text = jsc_value_to_json(webkit_javascript_result_get_js_value(result), 0);
                       auto message = platform::json::parse(text ? text : "null");
                       g_free(text);
                       // For ['Flood7', 'Flood', 'echo', [7]] this takes 7; a message of another
                       // shape is answered with a null n.
                       const Value n = message && message->is_array() && message->size() > 3 ? (*message)[3][0] : Value();
                       const std::string answer =
                           "bareAnswer(" + platform::json::write(pluginFloodRecord(n)).value_or("null") + ");";
                       // Length -1 means the script ends at its null character. No callback is
                       // given, since the page itself counts the answer.
                       webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(web), answer.c_str(), -1, nullptr, nullptr,
                                                           nullptr, nullptr, nullptr);
                     }),
                     view());
    ready = runUntil([&] {
      return container->webView()->stringByEvaluatingJavaScriptFromString("String(ready)") == "true";
    });
  }
  // The container goes first, while the platform it was made on is still up.
  ~PluginFloodWorld() {
    container.reset();
    platform::shutdown();
  }
};

// Counts only the calling thread's processor time: sleeping in the main loop adds nothing, nor
// does work done in WebKit's other processes.
double pluginFloodThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void pluginFlood(benchmark::State& state, bool bare, bool steadily, int calls) {
  PluginFloodWorld& w = bench_world::held<PluginFloodWorld>();
  if (!w.ready) return state.SkipWithError("no display or no cordova.js (scripts/web-deps.sh)");
  double longest = 0;
  long answered = 0;
  for (auto _ : state) {
    // Gives, for example, "steady(3000, true)" for the steady bare run.
    const std::string script = std::string(steadily ? "steady(" : "flood(") + std::to_string(calls) + (bare ? ", true)" : ", false)");
    module_entry::MainLoopWatch watch;
    const double started = pluginFloodThreadSeconds();
    // Returns before the script has run; the calls and their answers are handled while runUntil
    // turns the main loop.
    webkit_web_view_evaluate_javascript(w.view(), script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    long seen = 0;
    // The predicate stores each reading in `seen`, so after the wait it holds the last count. The
    // polling falls inside the measured time, in the bare runs as in the bridge runs.
    w.runUntil([&] { return (seen = w.answered()) >= calls; }, 60);
    const double spent = pluginFloodThreadSeconds() - started;
    watch.stop();
    if (seen < calls) return state.SkipWithError("the flood was not answered");
    answered += seen;
    longest = std::max(longest, watch.longestTurn());
    // Processor time per answer, not per run: 0.5 s spent on 10,000 answers is reported as 50
    // microseconds.
    state.SetIterationTime(spent / static_cast<double>(seen));
  }
  state.counters["longest_turn_ms"] = longest * 1000;
  // The mean per iteration, equal to `calls` when every call was answered exactly once.
  state.counters["answered"] = static_cast<double>(answered) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

void BM_BurstThroughThePluginBridge(benchmark::State& state) { pluginFlood(state, false, false, 10000); }
void BM_BurstBareWebKit(benchmark::State& state) { pluginFlood(state, true, false, 10000); }
void BM_SteadyThroughThePluginBridge(benchmark::State& state) { pluginFlood(state, false, true, 3000); }
void BM_SteadyBareWebKit(benchmark::State& state) { pluginFlood(state, true, true, 3000); }

// Main-thread processor time per answered call (the iteration's time).
BENCHMARK(BM_BurstThroughThePluginBridge)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);
BENCHMARK(BM_BurstBareWebKit)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);
BENCHMARK(BM_SteadyThroughThePluginBridge)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK(BM_SteadyBareWebKit)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

}  // namespace

BENCH_WORLD_MAIN()
