// The runtime's start-up answer and the container's navigation rules.
#include "WebFixture.h"

#include "platform/core/Intents.h"
#include "platform/core/PropertyList.h"
#include "platform/web/HybridRuntime.h"
#include "platform/web/WebContainerViewController.h"

#include <thread>

using namespace platform;
using namespace platform::web;

namespace {

// Keeps the answers as (status, message) pairs in arrival order, so a test that starts the runtime
// several times can tell by index which start-up gave which answer.
class RuntimeTestRecorder : public HybridRuntimeDelegate {
 public:
  std::vector<std::pair<int, std::string>> answers;
  void runtimeDidInitializeStatusMessage(int status, const std::string& message) override {
    answers.emplace_back(status, message);
  }
};

class RuntimeTest : public PlatformTest {
 protected:
  // Serialises the value to XML and writes it as hybrid.plist in the test's resources. Both
  // callers do this before they read the configuration or build a container.
  void writePlist(const Value& plist) {
    writeResource("hybrid.plist", std::string(PropertyList::serialize(plist, PropertyListFormat::XML)->view()));
  }
};

TEST_F(RuntimeTest, StartUpAnswersOnALaterTurn) {
  auto recorder = std::make_shared<RuntimeTestRecorder>();
  auto& runtime = HybridRuntime::sharedInstance();

  // No start page has been written yet. The call only queues its answer, so the recorder must
  // still be empty when it returns and is filled once the main queue is drained.
  runtime.initializeWithDelegate(recorder);
  EXPECT_TRUE(recorder->answers.empty());
  platform::testing::drainMainQueue();
  ASSERT_EQ(recorder->answers.size(), 1u);
  EXPECT_EQ(recorder->answers[0].first, HybridRuntime::kStatusNoStartPage);
  EXPECT_NE(recorder->answers[0].second.find("www/index.html"), std::string::npos);

  // The same runtime is started again with the same recorder, now with a page in place. Answers
  // accumulate, so this one is at index 1: status 0 and an empty message.
  writeResource("www/index.html", "<p>start</p>");
  runtime.initializeWithDelegate(recorder);
  platform::testing::drainMainQueue();
  EXPECT_EQ(recorder->answers[1], std::make_pair(0, std::string()));
  EXPECT_EQ(runtime.mainHTMLPath(), resourcesPath() + "/www/index.html");

  // The page still exists, so a plain start would answer 0 again; the preset result wins and
  // arrives unchanged as the third answer.
  platform::web::testing::setInitResult(3, "broken");
  runtime.initializeWithDelegate(recorder);
  platform::testing::drainMainQueue();
  EXPECT_EQ(recorder->answers[2], std::make_pair(3, std::string("broken")));
}

TEST_F(RuntimeTest, ConfigurationComesFromTheShippedPlist) {
  writePlist({{"StartPage", "main.html"},
              {"WWWFolder", "web"},
              {"Plugins", {{"Push", "BrenxPushMessagePlugin"}}},
              {"Whitelist", {"*.lorvist.cn", "example.org"}}});
  const auto& c = HybridRuntime::sharedInstance().configuration();
  EXPECT_EQ(c.startPage, "main.html");
  EXPECT_EQ(c.wwwFolder, "web");
  EXPECT_EQ(c.plugins.at("Push"), "BrenxPushMessagePlugin");
  for (auto [host, allowed] : std::vector<std::pair<const char*, bool>>{
           {"lorvist.cn", true}, {"m.lorvist.cn", true}, {"evillorvist.cn", false}, {"example.org", true},
           {"www.example.org", false}}) {
    EXPECT_EQ(c.allowsHost(host), allowed) << host;
  }
}

// Notes each URL it is asked about before answering, so the list also shows which URLs the
// container settled without asking. An empty optional leaves the decision to the container's own
// rules.
class Hooked : public WebContainerViewController {
 public:
  std::optional<bool> shouldStartLoadFromSubclass(const URLRequest& r, NavigationType) override {
    asked.push_back(r.URL);
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    if (r.URL.rfind("mine:", 0) == 0) return true;
    return std::nullopt;
  }
  std::vector<std::string> asked;
};

TEST_F(RuntimeTest, ContainerDecidesNavigationsInOrder) {
  writePlist({{"Whitelist", {"*.lorvist.cn"}}});
  auto container = std::make_shared<Hooked>();
  struct Case {
    const char* url;
    bool allowed;
    bool openedOutside;
  };
  for (const Case& c : {Case{"file:///www/a.html", true, false}, Case{"tel:10086", false, true},
                        Case{"about:blank", true, false}, Case{"mine:x", true, false}, Case{"data:text/plain,x", true, false},
                        Case{"https://m.lorvist.cn/a", true, false}, Case{"http://other.org/", false, true},
                        Case{"weixin://x", false, false}}) {
    // Emptied for each case, so the count below belongs to this URL alone.
    platform::testing::clearIntents();
    EXPECT_EQ(container->shouldStartLoadWithRequestNavigationType({c.url, c.url, true}, NavigationType::LinkClicked),
              c.allowed)
        << c.url;
    EXPECT_EQ(platform::testing::intents().size(), c.openedOutside ? 1u : 0u) << c.url;
  }
  // File, tel and about are decided before the subclass is asked.
  EXPECT_EQ(container->asked, (std::vector<std::string>{"mine:x", "data:text/plain,x", "https://m.lorvist.cn/a",
                                                        "http://other.org/", "weixin://x"}));
}

}  // namespace

namespace {

using platform::web::testing::RecordingCommandDelegate;

// Builds an answer with its keep flag set. The message is taken as a Value, which lets callers
// pass a number, a string or nullptr; a false flag closes the callback id once the answer is sent.
std::shared_ptr<PluginResult> runtimeTestResult(CommandStatus status, Value message, bool keep) {
  auto r = PluginResult::resultWithStatusMessageAsDictionary(status, std::move(message));
  r->setKeepCallbackAsBool(keep);
  return r;
}

TEST_F(RuntimeTest, AnswersFromAnyThreadArriveOnMainInOrderAndClosedIdsStayClosed) {
  auto delegate = RecordingCommandDelegate::init();
  // Sends 50 kept answers, then "last" without keep, which closes ev1, then "late" to the closed
  // id. That leaves 50 + 1 = 51 deliveries, with "late" only logged.
  std::thread worker([&] {
    for (int i = 0; i < 50; ++i) delegate->sendPluginResultCallbackId(runtimeTestResult(CommandStatus::OK, i, true), "ev1");
    delegate->sendSuccessAnswerCallbackId(runtimeTestResult(CommandStatus::OK, "last", false), "ev1");
    delegate->sendPluginResultCallbackId(runtimeTestResult(CommandStatus::OK, "late", true), "ev1");
  });
  // Joined first, so every send of the worker has been made before the check for an empty list.
  // Nothing may have arrived by then, because the main queue has not been drained.
  worker.join();
  // A kept answer without a result leaves ls2 open, as the check after draining shows.
  delegate->sendPluginResultCallbackId(runtimeTestResult(CommandStatus::NoResult, nullptr, true), "ls2");
  delegate->sendPluginResultCallbackId(runtimeTestResult(CommandStatus::OK, "x", false), "INVALID");
  EXPECT_TRUE(delegate->answers().empty()) << "delivered off the main loop";
  platform::testing::drainMainQueue();

  auto ev = delegate->answersFor("ev1");
  ASSERT_EQ(ev.size(), 51u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ev[i].message, i);
  EXPECT_TRUE(ev[50].successAnswer);
  EXPECT_FALSE(delegate->isCallbackOpen("ev1"));
  EXPECT_TRUE(logs().contains("closed callback ev1"));
  EXPECT_TRUE(delegate->isCallbackOpen("ls2"));
  EXPECT_EQ(delegate->answersFor("INVALID").size(), 0u);
  // The final answer carries its keep flag inside the JSON object. The plain form below passes id,
  // status, message and flag as separate arguments, so the first answer, with message 0, reads
  // 1,0,true.
  EXPECT_EQ(CommandDelegate::successAnswerScript(ev[50]),
            R"(cordova.callbackSuccess("ev1",{"status":1,"message":"last","keepCallback":false});)");
  EXPECT_EQ(CommandDelegate::nativeCallbackScript(ev[0]),
            R"(cordova.require('cordova/exec').nativeCallback("ev1",1,0,true);)");
}

}  // namespace
