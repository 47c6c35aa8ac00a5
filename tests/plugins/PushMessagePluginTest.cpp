// The push plugin's answers to the page, against a real mosquitto on loopback.
#include "plugins/BrenxFileServicePlugin.h"
#include "plugins/BrenxPushMessagePlugin.h"

#include "BrenxSDK_MQTT_PushService/BrenxSDK_MQTT_PushService.h"
#include "platform/core/Intents.h"
#include "platform/core/Json.h"
#include "platform/core/PropertyList.h"
#include "platform/device/Notifications.h"
#include "platform/web/CommandDelegate.h"
#include "platform/web/HybridRuntime.h"
#include "support/Broker.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

using platform::Value;
using platform::testing::runUntil;
using platform::web::CommandStatus;
using platform::web::InvokedCommand;
using platform::web::testing::RecordingCommandDelegate;
using testsupport::Broker;
using testsupport::BrokerClient;
using Answer = platform::web::CommandDelegate::Answer;

namespace {

constexpr const char* kApp = "demo";
constexpr const char* kPushMessagePluginTestUser = "zhangsan";
constexpr const char* kPageClientId = "page-client";

// Each test gets its own broker, an observer client on that broker and a plugin whose delegate
// records the answers by callback id. A test calls an action, pumps the main loop until the answer
// is recorded and then checks it; the observer and the broker's log show what really went over the
// wire.
class PushMessagePluginTest : public PlatformTest {
 protected:
  // The order matters: the broker must run before its server URL can be written to the plist, and
  // the observer subscribes before the plugin exists, so it is in place for whatever the plugin
  // publishes.
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(broker.start());
    writePlist("BrenxSDK.plist", {{"BrenxSDK_Push_PlugIn_ServerURL", broker.serverURL()}, {"BrenxAPPName", kApp}});
    setPreferences({{"pushLoginUserName", kPushMessagePluginTestUser}, {"pluginClientId", kPageClientId}});
    observer = std::make_unique<BrokerClient>(broker.uri());
    ASSERT_TRUE(observer->connect());
    // The # matches every level below BRENX, so LOGIN, LOGOUT and CONFIRM reach the observer,
    // while the page's own page/t does not. This subscription is also one line in the broker's
    // log, which the tests that count SUBSCRIBE lines have to allow for.
    ASSERT_TRUE(observer->subscribe("BRENX/#"));
    plugin = std::make_shared<BrenxPushMessagePlugin>();
    plugin->setUpWith({}, delegate, {});
  }
  void TearDown() override {
    observer.reset();
    // The client table is reached through static calls, not through a plugin object, so dropping
    // the plugin alone would leave this test's clients for the next one.
    BrenxPushMessagePlugin::resetClientTableForTesting();
    plugin.reset();
    PlatformTest::TearDown();
  }

  void writePlist(const std::string& name, const Value& v) {
    ASSERT_TRUE(platform::PropertyList::write(v, platform::PropertyListFormat::XML, resourcesPath() + "/" + name));
  }
  // Replaces the whole preferences file: a call that passes just pushLoginUserName also removes
  // the pluginClientId written in SetUp.
  void setPreferences(const Value& prefs) { writePlist("hybrid.plist", {{"Preferences", prefs}}); }

  // The id is the key under which the answers are recorded, so calls that must be told apart need
  // different ids. A failed ASSERT in here leaves just this helper; the test is marked as failed
  // but its next line still runs.
  void call(const std::string& action, Value args, const std::string& id) {
    ASSERT_TRUE(plugin->execute(InvokedCommand::initWithArgumentsCallbackIdClassNameMethodName(args, id, "Push", action)))
        << action;
  }
  std::vector<Answer> answersFor(const std::string& id) { return delegate->answersFor(id); }
  // The count is the total recorded for the id since the test began, not the number of new
  // answers. A listener's registration is itself answered, so its first message needs a count of 2
  // and sits at index 1.
  bool waitFor(const std::string& id, size_t count = 1, double timeout = 5) {
    return runUntil([&] { return answersFor(id).size() >= count; }, timeout);
  }
  // The message is compared as a whole, so an extra or missing key fails. Tests whose answer holds
  // a text or number that is not fixed check single fields instead.
  static void expectAnswer(const Answer& a, CommandStatus status, const Value& message, bool keep) {
    EXPECT_EQ(a.status, status);
    EXPECT_EQ(a.message, message);
    EXPECT_EQ(a.keepCallback, keep);
    EXPECT_TRUE(a.successAnswer) << "every answer goes through the success-answer operation";
  }
  // The listener is set before the login, so a message that arrives as soon as the login has
  // subscribed already has somewhere to go. Tests read the results under the ids "listener" and
  // "login".
  void login() {
    call("setOnMessageArrivedListenerForLogin", Value::array(), "listener");
    call("loginPushService", Value::array(), "login");
    ASSERT_TRUE(waitFor("login"));
  }
  // Two calls in one test record two answers under the same id, hence back(). That needs a list
  // that is not empty, so the main queue is drained first to let the answer through.
  std::string pageClient() {
    call("getClient", {"127.0.0.1", broker.port()}, "get");
    drain();
    return answersFor("get").back().message.get<std::string>();
  }
  void drain() { platform::testing::drainMainQueue(); }

  Broker broker;
  std::unique_ptr<BrokerClient> observer;
  // gtest builds a new fixture object for each test, so the recorded answers start empty every
  // time.
  std::shared_ptr<RecordingCommandDelegate> delegate = RecordingCommandDelegate::init();
  std::shared_ptr<BrenxPushMessagePlugin> plugin;
};

TEST_F(PushMessagePluginTest, PushLoginMessagesAndLogout) {
  login();
  expectAnswer(answersFor("listener").at(0), CommandStatus::NoResult, nullptr, true);
  expectAnswer(answersFor("login").at(0), CommandStatus::OK, {{"STATE", "loginSuccess"}, {"Exception", ""}}, true);
  // The login's handle ends in the messenger's own client id, not in the pluginClientId from the
  // preferences, which belongs to the page's client. The two connections can therefore exist side
  // by side.
  EXPECT_EQ(plugin->clientHandle(), "tcp://127.0.0.1:" + std::to_string(broker.port()) + ":" +
                                        BrenxSDK_MQTT_PushService::sharedMessenger()->md5clientID());
  EXPECT_NE(BrenxPushMessagePlugin::clientForHandle(plugin->clientHandle()), nullptr);
  ASSERT_TRUE(observer->waitForMessagesOn("BRENX/LOGIN", 1));

  // Forgets what the login recorded, so the vibrations counted below belong to the pushed message.
  platform::testing::clearIntents();
  std::string topic = std::string("BRENX/") + kApp + "/USERS/" + kPushMessagePluginTestUser + "/notice";
  // MQTT lets a client id hold one connection at a time, so the sender takes an id of its own.
  BrokerClient sender(broker.uri(), "sender");
  ASSERT_TRUE(sender.connect());
  ASSERT_TRUE(sender.publish(topic, R"({"messageId":42,"text":"你好，世界"})", 1));
  ASSERT_TRUE(waitFor("listener", 2));
  Answer pushed = answersFor("listener")[1];
  EXPECT_EQ(pushed.status, CommandStatus::OK);
  EXPECT_TRUE(pushed.keepCallback);
  EXPECT_EQ(pushed.message["destinationName"], topic);
  EXPECT_EQ(pushed.message["payload"], R"({"messageId":42,"text":"你好，世界"})");
  EXPECT_EQ(pushed.message["qos"], 1);

  // Confirmed with the number kept a number; one notice with its sound, one vibration.
  ASSERT_TRUE(observer->waitForMessagesOn("BRENX/CONFIRM", 1));
  auto confirm = platform::json::parse(observer->messagesOn("BRENX/CONFIRM")[0].payload.view());
  ASSERT_TRUE(confirm);
  EXPECT_EQ((*confirm)["messageId"], 42);
  ASSERT_TRUE(runUntil([] { return !platform::device::Notifications::shared().deliveredNotifications().empty(); }));
  auto notice = platform::device::Notifications::shared().deliveredNotifications().back();
  EXPECT_EQ(notice.alertBody, "新消息");
  EXPECT_EQ(notice.soundName, "sub.caf");
  // The condition is never true, so this just pumps the loop for 0.2 seconds and gives a second
  // vibration the time to show up before they are counted.
  runUntil([] { return false; }, 0.2);
  int vibrations = 0;
  for (auto& i : platform::testing::intents()) vibrations += i.kind == "vibrate";
  EXPECT_EQ(vibrations, 1);

  // A new listener takes the later messages.
  call("setOnMessageArrivedListenerForLogin", Value::array(), "listener2");
  ASSERT_TRUE(sender.publish(topic, "second", 0));
  ASSERT_TRUE(waitFor("listener2", 2));
  EXPECT_EQ(answersFor("listener2")[1].message["payload"], "second");
  // Still the registration and the first message: the replaced listener heard nothing of the
  // second one.
  EXPECT_EQ(answersFor("listener").size(), 2u);

  call("logoutPushService", Value::array(), "logout");
  ASSERT_TRUE(waitFor("logout"));
  expectAnswer(answersFor("logout")[0], CommandStatus::OK, {{"STATE", "logoutSuccess"}, {"Exception", ""}}, true);
  EXPECT_TRUE(observer->waitForMessagesOn("BRENX/LOGOUT", 1));
  EXPECT_TRUE(broker.waitForLog("Received UNSUBSCRIBE"));
}

// The user name becomes one level of the topic BRENX/demo/USERS/name/..., so a slash would add a
// level, and + or # would act as a wildcard reaching beyond that user. Such names must be refused
// before anything is sent, which the count of SUBSCRIBE lines confirms.
TEST_F(PushMessagePluginTest, LoginWithUnsafeOrEmptyNamesIsRefused) {
  for (const char* name : {"", "a/b", "a+", "#"}) {
    setPreferences({{"pushLoginUserName", name}});
    // The shared runtime outlives a single pass of this loop, so it is reset to start over from
    // the preferences just written.
    platform::web::HybridRuntime::sharedInstance().resetForTesting();
    // Gives each name its own id, such as "login-a/b", so that index 0 below is this attempt's
    // answer and not an earlier one's.
    std::string id = std::string("login-") + name;
    call("loginPushService", Value::array(), id);
    ASSERT_TRUE(waitFor(id)) << name;
    Answer a = answersFor(id)[0];
    EXPECT_EQ(a.status, CommandStatus::Error) << name;
    EXPECT_EQ(a.message["STATE"], "loginfailure") << name;
    EXPECT_FALSE(a.keepCallback);
  }
  // Only the observer of this test subscribed.
  EXPECT_EQ(broker.logLinesContaining("Received SUBSCRIBE").size(), 1u);
}

// Walks a page client through its life in the order a page would: create, register callbacks,
// connect, subscribe, send, unsubscribe, disconnect. The client subscribes to the topic it
// publishes on, so a single send leads to three answers: one to the send, one for the arrival and
// one for the delivery.
TEST_F(PushMessagePluginTest, PageClientFollowsItsAnswerTables) {
  std::string handle = pageClient();
  EXPECT_EQ(handle, "tcp://127.0.0.1:" + std::to_string(broker.port()) + ":" + kPageClientId);
  expectAnswer(answersFor("get")[0], CommandStatus::OK, handle, false);
  auto first = BrenxPushMessagePlugin::clientForHandle(handle);
  // Address and client id are unchanged, so the handle is the same text; comparing the clients
  // behind it is what shows the replacement.
  EXPECT_EQ(pageClient(), handle);
  EXPECT_NE(BrenxPushMessagePlugin::clientForHandle(handle), first) << "the second client replaces the first";

  // The action's name doubles as the callback id, which is why later lines ask for answers under
  // these names.
  for (const char* action : {"setOnMessageArrivedCallback", "setOnMessageDeliveredCallback", "setOnConnectionLostCallback"})
    call(action, {handle}, action);
  drain();
  for (const char* action : {"setOnMessageArrivedCallback", "setOnMessageDeliveredCallback", "setOnConnectionLostCallback"})
    expectAnswer(answersFor(action).at(0), CommandStatus::NoResult, nullptr, true);

  call("connect", {handle, 2, 1, nullptr, nullptr, 30, nullptr, 0, nullptr, {{"ctx", 1}}}, "connect");
  // Read straight after the call with no draining, so the options have to be filled in while
  // execute runs, not in a later turn of the loop.
  EXPECT_EQ(plugin->opts().connectTimeout, 120);
  ASSERT_TRUE(waitFor("connect"));
  expectAnswer(answersFor("connect")[0], CommandStatus::OK, {{"invocationContext", {{"ctx", 1}}}}, false);

  call("subscribe", {handle, "page/t", 1, "sub"}, "subscribe");
  ASSERT_TRUE(waitFor("subscribe"));
  expectAnswer(answersFor("subscribe")[0], CommandStatus::OK, {{"invocationContext", "sub"}}, false);

  // The qos goes in as the text "1" and must come out of the arrival as the number 1. Unlike
  // connect and subscribe, a successful send does not hand its context back: the answer's message
  // is null.
  call("send", {handle, {{"destinationName", "page/t"}, {"payload", "你好"}, {"qos", "1"}, {"retained", 0}}, {{"c", 2}}},
       "send");
  ASSERT_TRUE(waitFor("send"));
  expectAnswer(answersFor("send")[0], CommandStatus::OK, nullptr, false);
  ASSERT_TRUE(waitFor("setOnMessageArrivedCallback", 2));
  Answer arrived = answersFor("setOnMessageArrivedCallback")[1];
  EXPECT_EQ(arrived.message["payload"], "你好");
  EXPECT_EQ(arrived.message["qos"], 1);
  EXPECT_TRUE(arrived.keepCallback);
  ASSERT_TRUE(waitFor("setOnMessageDeliveredCallback", 2));
  // The messageId is not fixed by the test, so just its type is checked.
  EXPECT_TRUE(answersFor("setOnMessageDeliveredCallback")[1].message["messageId"].is_number());

  call("unsubscribe", {handle, "page/t", "unsub"}, "unsubscribe");
  ASSERT_TRUE(waitFor("unsubscribe"));
  expectAnswer(answersFor("unsubscribe")[0], CommandStatus::OK, {{"invocationContext", "unsub"}}, false);

  call("acknowledgeReceipt", Value::array(), "ack");
  drain();
  expectAnswer(answersFor("ack").at(0), CommandStatus::OK, nullptr, false);

  // A disconnect is heard as the loss of the connection, with "OK".
  call("disconnect", {handle, 1, {{"d", 1}}}, "disconnect");
  ASSERT_TRUE(waitFor("setOnConnectionLostCallback", 2));
  expectAnswer(answersFor("setOnConnectionLostCallback")[1], CommandStatus::OK,
               {{"errorCode", 0}, {"errorMessage", "OK"}}, true);
  // Silence can be checked only after some waiting. The disconnect's own id gets no answer; the
  // page learns of it through the connection lost callback.
  runUntil([] { return false; }, 0.2);
  EXPECT_TRUE(answersFor("disconnect").empty());
}

// Connect and subscribe on a handle without a client stay silent, while setting a callback still
// gets its registration answer.
TEST_F(PushMessagePluginTest, UnknownHandlesAreNeverAnsweredButRegistrationsAre) {
  call("connect", {"tcp://nowhere:1:x", 1, 1}, "connect");
  call("subscribe", {"tcp://nowhere:1:x", "t", 0}, "subscribe");
  call("setOnConnectionLostCallback", {"tcp://nowhere:1:x"}, "lost");
  // Fewer arguments than read: no crash.
  call("send", Value::array(), "send");
  call("getClient", Value::array(), "get");
  // Leaves time for a wrong answer to arrive. The two calls without arguments merely have to
  // return, so their ids are not checked.
  runUntil([] { return false; }, 0.3);
  EXPECT_TRUE(answersFor("connect").empty());
  EXPECT_TRUE(answersFor("subscribe").empty());
  EXPECT_EQ(answersFor("lost").size(), 1u);
}

TEST_F(PushMessagePluginTest, CertificateFlagMeansTLSOrAnErrorNeverPlainTCP) {
  std::string handle = pageClient();
  // Argument 7, counted from 0, is the certificate flag: 1 here, 0 in the plain connect of the
  // page client test. The broker is listening for plain TCP, so a TLS handshake cannot succeed and
  // an error is the right outcome.
  call("connect", {handle, 1, 1, nullptr, nullptr, 30, nullptr, 1, "secret", "tls"}, "connect");
  ASSERT_TRUE(plugin->opts().tls.has_value());
  ASSERT_TRUE(waitFor("connect", 1, 10));
  Answer a = answersFor("connect")[0];
  EXPECT_EQ(a.status, CommandStatus::Error);
  EXPECT_EQ(a.message["invocationContext"], "tls");
  // The key is "errorcode" here but "errorCode" in the answer to a disconnect; a page reads both
  // spellings, so neither can be changed alone.
  EXPECT_TRUE(a.message["errorcode"].is_number());
  // The broker's log names a newly connected client after "as", so a fall back to plain TCP would
  // leave a line with page-client.
  EXPECT_TRUE(broker.logLinesContaining(std::string("as ") + kPageClientId).empty()) << "connected over plain TCP";
  EXPECT_FALSE(logs().contains("secret"));
}

// Two connections are up when the broker stops, the login's and the page's, and the page is told
// of the loss of its own.
TEST_F(PushMessagePluginTest, BrokerGoingAwayGivesTheConnectionLostAnswer) {
  login();
  std::string handle = pageClient();
  call("setOnConnectionLostCallback", {handle}, "lost");
  call("connect", {handle, 1, 1, nullptr, nullptr, 30}, "connect");
  ASSERT_TRUE(waitFor("connect"));
  broker.stop();
  ASSERT_TRUE(waitFor("lost", 2, 10));
  Answer lost = answersFor("lost")[1];
  EXPECT_EQ(lost.status, CommandStatus::OK);
  EXPECT_TRUE(lost.keepCallback);
  EXPECT_TRUE(lost.message["errorMessage"].is_string());
  // An unexpected loss carries a text but no errorCode, whereas a requested disconnect brings
  // errorCode 0 and "OK".
  EXPECT_FALSE(lost.message.contains("errorCode"));
  // The push login's own loss is not told to the page.
  runUntil([] { return false; }, 0.3);
  EXPECT_EQ(answersFor("login").size(), 1u);
}

TEST_F(PushMessagePluginTest, SuccessAnswersKeepTheCallbackInThePushPluginOnly) {
  auto files = std::make_shared<BrenxFileServicePlugin>();
  files->setUpWith({}, delegate, {});
  // For "push" both successes are recorded, then the error closes the callback and the late 9 goes
  // nowhere, which makes three answers. For "file" the first success already closes it, so the
  // second is dropped and one remains.
  for (int i = 0; i < 2; ++i) {
    plugin->returnJavaScriptCallbackCallbackID({{"n", i}}, "push");
    files->returnJavaScriptCallbackCallbackID({{"n", i}}, "file");
  }
  plugin->returnErrorCallbackCallbackID({{"STATE", "failure"}}, "push");
  plugin->returnJavaScriptCallbackCallbackID({{"n", 9}}, "push");
  drain();
  EXPECT_EQ(answersFor("push").size(), 3u);
  EXPECT_EQ(answersFor("push")[2].status, CommandStatus::Error);
  ASSERT_EQ(answersFor("file").size(), 1u);
  EXPECT_FALSE(answersFor("file")[0].keepCallback);
  EXPECT_FALSE(delegate->isCallbackOpen("push"));
}

}  // namespace

TEST_F(PushMessagePluginTest, PageTopicsThatWouldDropTheConnectionAreRefusedWithAnError) {
  login();
  std::string handle = pageClient();
  call("setOnConnectionLostCallback", {handle}, "lost");
  call("connect", {handle, 1, 1, nullptr, nullptr, 30}, "connect");
  ASSERT_TRUE(waitFor("connect"));
  // The observer and the login may have subscribed by now, so the count is taken here and compared
  // later instead of expecting a fixed number.
  size_t subscriptions = broker.logLinesContaining("Received SUBSCRIBE").size();

  // Each row breaks one MQTT topic rule: a topic may not be empty or hold a NUL, # must be the
  // last level, + must fill a whole level, so "x+" fails, and a topic to publish on takes no
  // wildcard. The NUL row gives its length of 3, since the text would otherwise end after "a".
  struct Case {
    const char* action;
    Value args;
  } cases[] = {
      {"subscribe", {handle, "", 1, "c"}},
      {"subscribe", {handle, "a/#/b", 1, "c"}},
      {"subscribe", {handle, std::string("a\0b", 3), 1, "c"}},
      {"unsubscribe", {handle, "x+", "c"}},
      {"subscribeTopic", {"a/b+", 1, "c"}},
      {"unsubscribeTopic", {"", "c"}},
      {"send", {handle, {{"destinationName", "a/#"}, {"payload", "x"}}, "c"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The running number keeps repeated actions apart: subscribe0, subscribe1, subscribe2,
    // unsubscribe3 and so on.
    std::string id = std::string(c.action) + std::to_string(n++);
    call(c.action, c.args, id);
    ASSERT_TRUE(waitFor(id)) << id;
    Answer a = answersFor(id)[0];
    EXPECT_EQ(a.status, CommandStatus::Error) << id;
    EXPECT_TRUE(a.message["message"].is_string()) << id;
  }
  EXPECT_EQ(broker.logLinesContaining("Received SUBSCRIBE").size(), subscriptions) << "nothing was sent";
  // Both connections live on: the page still subscribes, the login still receives.
  call("subscribe", {handle, "page/ok", 1, "sub"}, "good");
  ASSERT_TRUE(waitFor("good"));
  EXPECT_EQ(answersFor("good")[0].status, CommandStatus::OK);
  // Just the registration's answer, so the page's connection never dropped.
  EXPECT_EQ(answersFor("lost").size(), 1u);
  BrokerClient sender(broker.uri(), "sender");
  ASSERT_TRUE(sender.connect());
  ASSERT_TRUE(sender.publish(std::string("BRENX/") + kApp + "/USERS/" + kPushMessagePluginTestUser + "/x", "still", 1));
  ASSERT_TRUE(waitFor("listener", 2));
}

TEST_F(PushMessagePluginTest, LoginUsesThePagesNameAndEveryRefusalIsAnswered) {
  // The name the page passes wins over the setting.
  call("loginPushService", {"lisi"}, "login");
  ASSERT_TRUE(waitFor("login"));
  EXPECT_EQ(answersFor("login")[0].message["STATE"], "loginSuccess");
  // The broker logs a client's user name as u'name', which shows that the page's name reached the
  // wire and not merely the answer.
  EXPECT_TRUE(broker.waitForLog("u'lisi'"));
  call("logoutPushService", Value::array(), "logout");
  ASSERT_TRUE(waitFor("logout"));
  EXPECT_EQ(answersFor("logout")[0].message["STATE"], "logoutSuccess");

  // A wrong type of name falls back to the setting.
  call("loginPushService", {42}, "login-number");
  ASSERT_TRUE(waitFor("login-number"));
  EXPECT_EQ(answersFor("login-number")[0].message["STATE"], "loginSuccess");
  EXPECT_TRUE(broker.waitForLog(std::string("u'") + kPushMessagePluginTestUser + "'"));

  // Without a broker address the login is refused, and the page hears it.
  writePlist("BrenxSDK.plist", {{"BrenxAPPName", kApp}});
  // The new plist has no server URL. The service is reset so that this login cannot go on with
  // what the earlier ones had set up.
  BrenxSDK_MQTT_PushService::resetForTesting();
  call("loginPushService", Value::array(), "login-unconfigured");
  ASSERT_TRUE(waitFor("login-unconfigured"));
  Answer refused = answersFor("login-unconfigured")[0];
  EXPECT_EQ(refused.status, CommandStatus::Error);
  EXPECT_EQ(refused.message["STATE"], "loginfailure");
  EXPECT_FALSE(refused.message["Exception"].get<std::string>().empty());
}

// Even with nothing to log out from, the page gets an answer instead of waiting for ever.
TEST_F(PushMessagePluginTest, ALogoutWithoutALoginIsAnsweredAsRefused) {
  call("logoutPushService", Value::array(), "logout");
  ASSERT_TRUE(waitFor("logout"));
  Answer a = answersFor("logout")[0];
  EXPECT_EQ(a.status, CommandStatus::Error);
  EXPECT_EQ(a.message["STATE"], "logoutfailure");
}

TEST_F(PushMessagePluginTest, ALoginWhoseBrokerCannotBeReachedIsAnsweredAsRefused) {
  // The address stays configured but nobody listens there any more, so this refusal comes from the
  // failed connection, not from a missing setting.
  broker.stop();
  call("loginPushService", Value::array(), "login");
  ASSERT_TRUE(waitFor("login", 1, 10));
  Answer a = answersFor("login")[0];
  EXPECT_EQ(a.status, CommandStatus::Error);
  EXPECT_EQ(a.message["STATE"], "loginfailure");
}
