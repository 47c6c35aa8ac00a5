// A real page with the real cordova.js talking to a plugin of ours.
#include "WebFixture.h"

#include "platform/core/PropertyList.h"
#include "platform/web/HybridRuntime.h"
#include "platform/web/WebContainerViewController.h"
#include "support/MainLoopWatch.h"

using namespace platform;
using namespace platform::web;
using platform::testing::runUntil;

namespace {

// Answers as the test tells it; keeps the listener's callback id.
class ProbePlugin : public Plugin {
 public:
  ProbePlugin() {
    registerAction("once", &ProbePlugin::once);
    registerAction("listen", &ProbePlugin::listen);
    registerAction("answerOk", &ProbePlugin::answerOk);
    registerAction("echo", &ProbePlugin::echo);
  }
  static inline std::shared_ptr<ProbePlugin> last;
  std::string listenerId;

  void pluginInitialize() override { last = std::static_pointer_cast<ProbePlugin>(shared_from_this()); }

  // OK without keep-callback, then a second answer that must not arrive.
  void once(const std::shared_ptr<InvokedCommand>& c) {
    auto first = PluginResult::resultWithStatusMessageAsString(CommandStatus::OK, c->arguments()[0].get<std::string>());
    commandDelegate()->sendPluginResultCallbackId(first, c->callbackId());
    commandDelegate()->sendPluginResultCallbackId(
        PluginResult::resultWithStatusMessageAsString(CommandStatus::OK, "second"), c->callbackId());
  }
  void listen(const std::shared_ptr<InvokedCommand>& c) {
    listenerId = c->callbackId();
    auto r = PluginResult::resultWithStatus(CommandStatus::NoResult);
    r->setKeepCallbackAsBool(true);
    commandDelegate()->sendPluginResultCallbackId(r, listenerId);
  }
  void fire(const Value& event) {
    auto r = PluginResult::resultWithStatusMessageAsDictionary(CommandStatus::OK, event);
    r->setKeepCallbackAsBool(true);
    commandDelegate()->sendPluginResultCallbackId(r, listenerId);
  }
  // The number it was given back, with a record of a plugin's usual size.
  void echo(const std::shared_ptr<InvokedCommand>& c) {
    Value rows = Value::array();
    for (int i = 0; i < 40; ++i) rows.push_back({{"name", "row " + std::to_string(i)}, {"size", i * 1024}});
    commandDelegate()->sendPluginResultCallbackId(
        PluginResult::resultWithStatusMessageAsDictionary(CommandStatus::OK,
                                                          {{"n", c->argumentAtIndexWithDefault(0, -1)}, {"rows", rows}}),
        c->callbackId());
  }
  // Through the success-answer operation with the status the page asks for.
  void answerOk(const std::shared_ptr<InvokedCommand>& c) {
    auto status = static_cast<CommandStatus>(c->argumentAtIndexWithDefault(0, 1).get<int>());
    sendOk(c->callbackId(), PluginResult::resultWithStatusMessageAsDictionary(status, {{"STATE", "done"}}));
  }
};

const char* kPage = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>bridge</title>
<script src="cordova.js"></script>
<script>
window.seen = [];
function record(tag) { return function (m) { seen.push([tag, m === undefined ? null : m]); }; }
function call(service, action, args, tag) { cordova.exec(record(tag + ':ok'), record(tag + ':fail'), service, action, args); }
document.addEventListener('deviceready', function () { seen.push(['ready', null]); }, false);
</script></head><body></body></html>)HTML";

class BridgeTest : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    installCordova();
    writeResource("www/index.html", kPage);
    Value plist = {{"Plugins", {{"Probe", "ProbePlugin"}}}};
    writeResource("hybrid.plist", std::string(PropertyList::serialize(plist, PropertyListFormat::XML)->view()));
    PluginRegistry::shared().registerClass<ProbePlugin>("ProbePlugin");
    ProbePlugin::last.reset();
    container = WebContainerViewController::init();
    container->view()->setFrame({0, 0, 320, 568});
  }
  void TearDown() override {
    ProbePlugin::last.reset();
    container.reset();
    WebTest::TearDown();
  }
  Value seen() {
    auto text = container->webView()->stringByEvaluatingJavaScriptFromString("JSON.stringify(window.seen || [])");
    return Value::parse(text.empty() ? "[]" : text);
  }
  bool seenCount(size_t n) {
    return runUntil([&] { return seen().size() >= n; }, 10);
  }
  void run(const std::string& script) { container->webView()->evaluateJavaScriptCompletion(script); }
  std::shared_ptr<WebContainerViewController> container;
};

TEST_F(BridgeTest, DevicereadyFiresAndCallbacksFollowTheKeepRule) {
  ASSERT_TRUE(seenCount(1)) << "deviceready did not fire";
  EXPECT_EQ(seen()[0], Value::parse(R"(["ready",null])"));

  run("call('Probe', 'once', ['first'], 'once')");
  ASSERT_TRUE(seenCount(2));
  run("call('Probe', 'listen', [], 'ev')");
  ASSERT_TRUE(runUntil([&] { return ProbePlugin::last && !ProbePlugin::last->listenerId.empty(); }));
  platform::testing::runFor(0.2);
  // The no-result answer calls nothing but keeps the listener open.
  EXPECT_EQ(seen().size(), 2u);
  ProbePlugin::last->fire({{"n", 1}});
  ProbePlugin::last->fire({{"n", 2}});
  ASSERT_TRUE(seenCount(4));
  platform::testing::runFor(0.2);
  EXPECT_EQ(seen(), Value::parse(R"([["ready",null],["once:ok","first"],["ev:ok",{"n":1}],["ev:ok",{"n":2}]])"));
  EXPECT_TRUE(logs().contains("dropped"));
  EXPECT_TRUE(container->commandDelegate()->isCallbackOpen(ProbePlugin::last->listenerId));
}

TEST_F(BridgeTest, UnknownServicesAndActionsFailAndTheSuccessOperationCarriesTheStatus) {
  ASSERT_TRUE(seenCount(1));
  run("call('Nobody', 'x', [], 'svc'); call('Probe', 'nothing', [], 'act');");
  ASSERT_TRUE(seenCount(3));
  // Through the success-answer operation only an OK status reaches a callback.
  run("call('Probe', 'answerOk', [9], 'err'); call('Probe', 'answerOk', [1], 'ok');");
  ASSERT_TRUE(seenCount(4));
  platform::testing::runFor(0.2);
  EXPECT_EQ(seen(), Value::parse(R"([["ready",null],["svc:fail",null],["act:fail",null],["ok:ok",{"STATE":"done"}]])"));
}

TEST_F(BridgeTest, PageConsoleLinesReachThePlatformLogUnanswered) {
  ASSERT_TRUE(seenCount(1));
  run("console.log('hello from the page'); console.error('page trouble');");
  ASSERT_TRUE(runUntil([&] { return logs().contains("page trouble"); }, 10));
  EXPECT_TRUE(logs().contains("hello from the page"));
  EXPECT_FALSE(logs().contains("no plugin for the service Console"));
  platform::testing::runFor(0.2);
  EXPECT_EQ(seen().size(), 1u);
}

// A page calling as fast as it can: the engine hands hundreds of its calls
// over in one go, and answering them all at once held the main loop for
// hundreds of milliseconds. They are answered in turns of a slice each, all
// of them, in the order made.
TEST_F(BridgeTest, AFloodOfCallsIsAnsweredInOrderInShortTurns) {
  ASSERT_TRUE(seenCount(1));
  constexpr int kCalls = 4000;
  run("window.echoed = []; for (var i = 0; i < " + std::to_string(kCalls) +
      "; ++i) cordova.exec(function (m) { echoed.push(m.n); }, null, 'Probe', 'echo', [i]);");
  module_entry::MainLoopWatch watch;
  auto answered = [&] {
    auto n = container->webView()->stringByEvaluatingJavaScriptFromString("String(window.echoed ? echoed.length : 0)");
    return n == std::to_string(kCalls);
  };
  ASSERT_TRUE(runUntil(answered, 60));
  watch.stop();
  EXPECT_EQ(container->webView()->stringByEvaluatingJavaScriptFromString(
                "String(echoed.every(function (n, i) { return n === i; }))"),
            "true");
  // Here eight to twelve bare turns (the engine's own dispatch with the
  // slice run at once, or a slice of calls and one of answers); answered as
  // they came, forty and more.
  EXPECT_TRUE(watch.longestTurnWithin(16, "a flood of 4,000 calls"));
}

}  // namespace
