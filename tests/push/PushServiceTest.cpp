// The push service end to end against a real mosquitto on loopback.
#include "BrenxSDK_MQTT_PushService/BrenxSDK_MQTT_PushService.h"
#include "BrenxSDK_MQTT_PushService/PushAnswerListener.h"
#include "BrenxSDK_MQTT_PushService/PushCredentials.h"
#include "platform/core/Intents.h"
#include "platform/core/Json.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/Notifications.h"
#include "support/Broker.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

using platform::Value;
using platform::testing::runUntil;
using testsupport::Broker;
using testsupport::BrokerClient;
using Kind = PushAnswerListener::Kind;

namespace {

constexpr const char* kPushServiceTestApp = "demo";
constexpr const char* kPushServiceTestUser = "张三";
// Comes to "BRENX/demo/USERS/张三/". The closing slash lets a test append a last level such as
// "chat", or "#" for the whole tree.
const std::string kPushServiceTestUserTopic = std::string("BRENX/") + kPushServiceTestApp + "/USERS/" + kPushServiceTestUser + "/";

// Runs the shared service against a private broker. The service's answers pass through the
// listener into answers, while the observer, a second client, records what the service publishes.
class PushServiceTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Started before the configuration is written, because the address in it contains the broker's
    // port.
    broker = std::make_unique<Broker>(brokerOptions);
    ASSERT_TRUE(broker->start());
    writePlist("Info.plist", {{"CFBundleIdentifier", "com.example.push"}, {"CFBundleVersion", "7"}});
    writeConfig({{"BrenxSDK_Push_PlugIn_ServerURL", broker->serverURL()}, {"BrenxAPPName", kPushServiceTestApp}, {"SDK_Version", "1.0"}});
    observer = std::make_unique<BrokerClient>(broker->uri());
    ASSERT_TRUE(observer->connect());
    // The observer subscribes before any login, so it is already listening when the service makes
    // its first announcement.
    ASSERT_TRUE(observer->subscribe(observedFilter));
    service = BrenxSDK_MQTT_PushService::sharedMessenger();
    listener = PushAnswerListener::initWithSink([this](const PushAnswerListener::Answer& a) {
      // The sink may run on a different thread from the test that reads answers, so both sides
      // take the mutex.
      std::lock_guard lock(mutex);
      answers.push_back(a);
    });
    service->setDelegate(listener);
  }

  // Lets go of the clients and the listener before the base class cleans up. The broker is a
  // member and goes later, with the fixture itself, so it is still running while they are
  // released.
  void TearDown() override {
    observer.reset();
    service.reset();
    listener.reset();
    PlatformTest::TearDown();
  }

  void writePlist(const std::string& name, const Value& v) {
    // In a helper, a failed ASSERT leaves the helper and not the test; the test is marked as
    // failed but runs on.
    ASSERT_TRUE(platform::PropertyList::write(v, platform::PropertyListFormat::XML, resourcesPath() + "/" + name));
  }
  // Replaces the whole file, so a key that is not passed is gone from the configuration.
  void writeConfig(const Value& v) { writePlist("BrenxSDK.plist", v); }

  // Returns a copy in order of arrival, so at(i) is the i-th answer of that kind and stays valid
  // while new ones come in.
  std::vector<PushAnswerListener::Answer> answersOf(Kind kind) {
    std::lock_guard lock(mutex);
    std::vector<PushAnswerListener::Answer> out;
    for (auto& a : answers)
      if (a.kind == kind) out.push_back(a);
    return out;
  }
  // Counts from the start of the test: a second login waits for 2. More answers than asked for
  // also satisfy it, so an exact number needs a check of its own.
  bool waitForAnswers(Kind kind, size_t count, double timeout = 5) {
    return runUntil([&] { return answersOf(kind).size() >= count; }, timeout);
  }

  void loginAndWait() {
    ASSERT_NE(service->loginPushServicePassWord(kPushServiceTestUser, std::nullopt), nullptr);
    ASSERT_TRUE(waitForAnswers(Kind::Login, 1));
    // The announcement reaches the observer by way of the broker and may come after the answer, so
    // both are awaited.
    ASSERT_TRUE(observer->waitForMessagesOn("BRENX/LOGIN", 1));
  }

  Value payloadOn(const std::string& topic, size_t index = 0) {
    auto messages = observer->messagesOn(topic);
    // A missing message and one that is not JSON both give null, so a comparison in the test fails
    // instead of reading past the end.
    if (index >= messages.size()) return nullptr;
    return platform::json::parse(messages[index].payload.view()).value_or(nullptr);
  }

  std::vector<platform::Intent> intentsOf(const std::string& kind) {
    std::vector<platform::Intent> out;
    for (auto& i : platform::testing::intents())
      if (i.kind == kind) out.push_back(i);
    return out;
  }

  // Read once in SetUp, like observedFilter below; a test that needs other broker options starts a
  // second broker itself.
  testsupport::BrokerOptions brokerOptions;
  std::string observedFilter = "BRENX/#";
  std::unique_ptr<Broker> broker;
  std::unique_ptr<BrokerClient> observer;
  std::shared_ptr<BrenxSDK_MQTT_PushService> service;
  std::shared_ptr<PushAnswerListener> listener;
  std::mutex mutex;
  std::vector<PushAnswerListener::Answer> answers;
};

}  // namespace

TEST_F(PushServiceTest, LoginConnectsSubscribesAnnouncesAndAnswers) {
  // Stored with its angle brackets; the announcement below carries "0a1b2c3d 4e5f", without the
  // brackets but with the inner space.
  platform::UserDefaults::standardUserDefaults()->setObjectForKey(Value("<0a1b2c3d 4e5f>"), "newDeviceToken");
  auto client = service->loginPushServicePassWord(kPushServiceTestUser, std::nullopt);
  // The caller gets the service's own client and no copy. At this point the login has only been
  // started.
  ASSERT_EQ(client, service->client());
  ASSERT_TRUE(waitForAnswers(Kind::Login, 1));
  auto login = answersOf(Kind::Login).at(0);
  EXPECT_TRUE(login.ok);
  EXPECT_EQ(login.message, (Value{{"STATE", "loginSuccess"}, {"Exception", ""}}));

  std::string id = service->md5clientID();
  EXPECT_EQ(id, service->appInfo()->getMD5ClientID());
  // Clean session, no keep-alive, the user name; then the user's tree at QoS 2.
  EXPECT_TRUE(broker->waitForLog("as " + id + " (p2, c1, k0, u'" + kPushServiceTestUser + "')"));
  EXPECT_TRUE(broker->waitForLog(kPushServiceTestUserTopic + "# (QoS 2)"));

  ASSERT_TRUE(observer->waitForMessagesOn("BRENX/LOGIN", 1));
  // The whole object is compared, so an additional field would fail the test as surely as a
  // missing one.
  EXPECT_EQ(payloadOn("BRENX/LOGIN"), (Value{{"clientId", id},
                                             {"deviceId", service->appInfo()->deviceID()},
                                             {"userName", kPushServiceTestUser},
                                             {"appName", kPushServiceTestApp},
                                             {"deviceType", "IOS"},
                                             {"deviceToken", "0a1b2c3d 4e5f"}}));
  auto defaults = platform::UserDefaults::standardUserDefaults();
  // The host and the port are kept apart here, although the configuration holds them in one
  // address.
  EXPECT_EQ(defaults->stringForKey("hosts"), "127.0.0.1");
  EXPECT_EQ(defaults->stringForKey("port"), std::to_string(broker->port()));
  EXPECT_EQ(defaults->stringForKey("clientId"), id);
  EXPECT_EQ(defaults->stringForKey("username"), kPushServiceTestUser);
}

TEST_F(PushServiceTest, LoginWithoutADeviceTokenLeavesItOut) {
  loginAndWait();
  Value login = payloadOn("BRENX/LOGIN");
  // The six fields of the announcement with a token, less deviceToken: the key is absent and not
  // sent empty.
  EXPECT_EQ(login.size(), 5u);
  EXPECT_FALSE(login.contains("deviceToken"));
}

TEST_F(PushServiceTest, PushedMessagesReachTheListenerAndTheConfirmationsGoOut) {
  loginAndWait();
  struct Case {
    std::string payload;
    std::optional<Value> confirmedId;
    std::string seenText;
  };
  // An ID counts only at the top level of a valid JSON object. The one inside an array and the one
  // in a payload with a broken byte do not, so these six messages bring two confirmations.
  const std::vector<Case> cases = {
      {R"({"messageId":42,"text":"你好"})", Value(42), R"({"messageId":42,"text":"你好"})"},
      {R"({"messageId":"m-7"})", Value("m-7"), R"({"messageId":"m-7"})"},
      {R"({"text":"没有编号"})", std::nullopt, R"({"text":"没有编号"})"},
      {R"([{"messageId":1}])", std::nullopt, R"([{"messageId":1}])"},
      {"纯文本", std::nullopt, "纯文本"},
      // Invalid UTF-8 is shown with replacement characters and not confirmed.
      {"{\"messageId\":9,\"t\":\"\xff\"}", std::nullopt, "{\"messageId\":9,\"t\":\"\xEF\xBF\xBD\"}"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].payload);
    ASSERT_TRUE(observer->publish(kPushServiceTestUserTopic + "chat", cases[i].payload, 1));
    // Each message is awaited before the next is published, so answer i belongs to case i.
    ASSERT_TRUE(waitForAnswers(Kind::Message, i + 1));
    Value seen = answersOf(Kind::Message).at(i).message;
    EXPECT_EQ(seen["destinationName"], kPushServiceTestUserTopic + "chat");
    EXPECT_EQ(seen["payload"], cases[i].seenText);
    // The subscription allows QoS 2, but the message was published at 1 and arrives at 1.
    EXPECT_EQ(seen["qos"], 1);
    EXPECT_EQ(seen["retained"], false);
  }
  // Confirmations come in the order of their messages; a number stays a number.
  ASSERT_TRUE(observer->waitForMessagesOn("BRENX/CONFIRM", 2));
  // The condition is never met, so this just lets 0.3 seconds pass. A surplus confirmation would
  // arrive in that time and break the exact count that follows.
  runUntil([] { return false; }, 0.3);
  ASSERT_EQ(observer->messagesOn("BRENX/CONFIRM").size(), 2u);
  std::string id = service->md5clientID();
  EXPECT_EQ(payloadOn("BRENX/CONFIRM", 0),
            (Value{{"clientId", id}, {"tokenId", ""}, {"userName", kPushServiceTestUser}, {"messageId", 42}}));
  // A text ID goes back as text, just as 42 went back as a number.
  EXPECT_EQ(payloadOn("BRENX/CONFIRM", 1)["messageId"], "m-7");

  // Each message vibrates once; its notice replaces the one before.
  ASSERT_TRUE(runUntil([&] { return intentsOf("notification").size() == cases.size(); }));
  EXPECT_EQ(intentsOf("vibrate").size(), cases.size());
  auto shown = platform::device::Notifications::shared().deliveredNotifications();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].alertBody, "新消息");
  EXPECT_EQ(shown[0].soundName, "sub.caf");
}

TEST_F(PushServiceTest, LogoutUnsubscribesAnnouncesAndDisconnectsInOrder) {
  loginAndWait();
  std::string id = service->md5clientID();
  service->logoutPushService();
  ASSERT_TRUE(waitForAnswers(Kind::Logout, 1));
  EXPECT_EQ(answersOf(Kind::Logout).at(0).message, (Value{{"STATE", "logoutSuccess"}, {"Exception", ""}}));
  // Once the DISCONNECT is in the log, the earlier packets of this connection are there too, so
  // the order can be read from it further down.
  ASSERT_TRUE(broker->waitForLog("Received DISCONNECT from " + id));
  ASSERT_TRUE(observer->waitForMessagesOn("BRENX/LOGOUT", 1));
  // Four fields: the device type and token of the login announcement are not repeated at logout.
  EXPECT_EQ(payloadOn("BRENX/LOGOUT"), (Value{{"clientId", id},
                                              {"deviceId", service->appInfo()->deviceID()},
                                              {"userName", kPushServiceTestUser},
                                              {"appName", kPushServiceTestApp}}));
  // The broker saw UNSUBSCRIBE, then the announcement, then DISCONNECT.
  std::vector<std::string> seen;
  for (auto& line : broker->logLines()) {
    // The observer talks to the same broker; its lines are skipped by the client ID.
    if (line.find("from " + id) == std::string::npos) continue;
    // A PUBLISH counts only with the logout topic on its line, because the login announcement is a
    // PUBLISH from the same client. Without that condition the list would begin with it.
    for (const char* what : {"UNSUBSCRIBE", "PUBLISH", "DISCONNECT"})
      if (line.find(std::string("Received ") + what + " from") != std::string::npos &&
          (std::string(what) != "PUBLISH" || line.find("BRENX/LOGOUT") != std::string::npos))
        seen.push_back(what);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"UNSUBSCRIBE", "PUBLISH", "DISCONNECT"}));
  EXPECT_FALSE(service->client()->isConnected());
}

TEST_F(PushServiceTest, NamesThatWouldWidenTheSubscriptionAreRefused) {
  struct Case {
    std::string user;
    std::string app;
  };
  // User and app each become one level of the topic, so wildcards, slashes and an empty user are
  // refused. A user "x/y", for example, would subscribe to "BRENX/demo/USERS/x/y/#", which lies
  // inside the tree of a user "x".
  const std::vector<Case> cases = {{"", kPushServiceTestApp}, {"a+b", kPushServiceTestApp}, {"all#", kPushServiceTestApp}, {"x/y", kPushServiceTestApp}, {kPushServiceTestUser, "de/mo"}, {kPushServiceTestUser, "#"}};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].user + " @ " + cases[i].app);
    writeConfig({{"BrenxSDK_Push_PlugIn_ServerURL", broker->serverURL()}, {"BrenxAPPName", cases[i].app}});
    // Drops the shared service so that the next call creates one under the configuration just
    // written. The new one needs the delegate set again.
    BrenxSDK_MQTT_PushService::resetForTesting();
    service = BrenxSDK_MQTT_PushService::sharedMessenger();
    service->setDelegate(listener);
    EXPECT_EQ(service->loginPushServicePassWord(cases[i].user, std::nullopt), nullptr);
    auto logins = answersOf(Kind::Login);
    // Read without waiting: the refusal is answered before the login call returns. The listener is
    // kept across the cases, so the answers add up to i + 1.
    ASSERT_EQ(logins.size(), i + 1);
    EXPECT_FALSE(logins.back().ok);
    EXPECT_EQ(logins.back().message["STATE"], "loginfailure");
    EXPECT_FALSE(logins.back().message["Exception"].get<std::string>().empty());
  }
  runUntil([] { return false; }, 0.2);
  // The broker logs the client ID of each connection, so no such line means that no connection was
  // made.
  EXPECT_TRUE(broker->logLinesContaining("as " + service->appInfo()->getMD5ClientID()).empty());
}

TEST_F(PushServiceTest, ABrokerAddressThatCannotBeUsedStartsNothing) {
  // Each row spoils the address in a different way; the app name added below is valid, so the
  // address is the sole reason for refusal.
  const std::vector<Value> configs = {
      Value::object(),                                           // no address
      {{"BrenxSDK_Push_PlugIn_ServerURL", "127.0.0.1"}},          // no port field
      {{"BrenxSDK_Push_PlugIn_ServerURL", ":1883"}},              // no host
      {{"BrenxSDK_Push_PlugIn_ServerURL", 1883}},                 // not a text
  };
  for (auto& config : configs) {
    SCOPED_TRACE(platform::describe(config));
    Value c = config;
    c["BrenxAPPName"] = kPushServiceTestApp;
    writeConfig(c);
    // The service is not reset between the rows, so the same object has to take up each new
    // address at its next login.
    EXPECT_EQ(service->loginPushServicePassWord(kPushServiceTestUser, std::nullopt), nullptr);
  }
  // Each refusal is answered, so the page can show it.
  ASSERT_TRUE(waitForAnswers(Kind::Login, configs.size()));
  for (auto& answer : answersOf(Kind::Login)) {
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.message["STATE"], "loginfailure");
  }
  EXPECT_TRUE(broker->logLinesContaining("as " + service->appInfo()->getMD5ClientID()).empty());
}

TEST_F(PushServiceTest, TwoHostsAndOnePortConnectToTheFirstHost) {
  // One port follows two hosts. Pairing by position leaves the second host without a port, so a
  // single address remains, the first.
  writeConfig({{"BrenxSDK_Push_PlugIn_ServerURL", "127.0.0.1,127.0.0.2:" + std::to_string(broker->port())},
               {"BrenxAPPName", kPushServiceTestApp}});
  auto client = service->loginPushServicePassWord(kPushServiceTestUser, std::nullopt);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->serverURIs(false), (std::vector<std::string>{broker->uri()}));
  EXPECT_TRUE(waitForAnswers(Kind::Login, 1));
}

TEST_F(PushServiceTest, ASecondLoginReusesTheClientWithTheSameId) {
  loginAndWait();
  auto first = service->client();
  // Called while the first connection is still up, and expected to return the very same client
  // object.
  ASSERT_EQ(service->loginPushServicePassWord(kPushServiceTestUser, std::nullopt), first);
  ASSERT_TRUE(waitForAnswers(Kind::Login, 2));
  ASSERT_TRUE(observer->waitForMessagesOn("BRENX/LOGIN", 2));
  // Two lines with one ID show that the second login really connected again and did not just
  // answer from the open connection.
  EXPECT_EQ(broker->logLinesContaining("as " + service->md5clientID()).size(), 2u);
  // The new connection still receives.
  ASSERT_TRUE(observer->publish(kPushServiceTestUserTopic + "x", "{}", 1));
  // An empty JSON object has no ID to confirm but is still passed to the listener.
  EXPECT_TRUE(waitForAnswers(Kind::Message, 1));
}

TEST_F(PushServiceTest, ABrokerThatGoesAwayIsReportedWithoutACrash) {
  loginAndWait();
  // The observer goes first, so the service's connection is the one left to be cut off when the
  // broker stops.
  observer.reset();
  broker->stop();
  ASSERT_TRUE(waitForAnswers(Kind::ConnectionLost, 1));
  EXPECT_TRUE(answersOf(Kind::ConnectionLost).at(0).message.contains("errorMessage"));
  // No reconnection, and a logout now fails cleanly.
  service->logoutPushService();
  // With the connection gone, the logout still has to be answered; a page waiting for it would
  // otherwise hang.
  ASSERT_TRUE(waitForAnswers(Kind::Logout, 1));
  EXPECT_EQ(answersOf(Kind::Logout).at(0).message["STATE"], "logoutfailure");
  EXPECT_FALSE(service->client()->isConnected());
}

TEST_F(PushServiceTest, APasswordGoesToTheBrokerButNotIntoTheDefaults) {
  // Takes the place of the broker from SetUp. The observer was connected to that one, so this test
  // relies on the listener's answers alone.
  broker = std::make_unique<Broker>(testsupport::BrokerOptions{.users = {{kPushServiceTestUser, "s3cret"}, {"observer", "o"}}});
  ASSERT_TRUE(broker->start());
  // The new broker has its own address, and the login must find it in the configuration.
  writeConfig({{"BrenxSDK_Push_PlugIn_ServerURL", broker->serverURL()}, {"BrenxAPPName", kPushServiceTestApp}});
  ASSERT_NE(service->loginPushServicePassWord(kPushServiceTestUser, std::string("s3cret")), nullptr);
  ASSERT_TRUE(waitForAnswers(Kind::Login, 1));
  EXPECT_TRUE(answersOf(Kind::Login).at(0).ok);
  EXPECT_EQ(service->passWord(), "s3cret");
  // The password is kept by push_credentials, apart from the user defaults that the next check
  // searches.
  EXPECT_EQ(push_credentials::storedPassword(), "s3cret");
  // Writes out all the defaults as one text, so the password would be found under any key.
  std::string stored = platform::json::write(platform::UserDefaults::standardUserDefaults()->dictionaryRepresentation())
                           .value_or("");
  EXPECT_EQ(stored.find("s3cret"), std::string::npos);
  EXPECT_FALSE(logs().contains("s3cret"));
}

TEST_F(PushServiceTest, EveryLoginIsAsQuickAsTheFirst) {
  // From the call to the answer: connect, CONNACK, subscribe, SUBACK.
  auto timedLogin = [&](size_t answersBefore) {
    auto start = std::chrono::steady_clock::now();
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value and this lambda has
    // to return the time.
    EXPECT_NE(service->loginPushServicePassWord(kPushServiceTestUser, std::nullopt), nullptr);
    EXPECT_TRUE(waitForAnswers(Kind::Login, answersBefore + 1));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // The push service's connection is the process's only one, as in the
  // application (the observer's would keep the library's threads running).
  observer.reset();
  double first = timedLogin(0);
  service->logoutPushService();
  ASSERT_TRUE(waitForAnswers(Kind::Logout, 1));
  // The answer to the logout can come before the broker has read the DISCONNECT; waiting for both
  // keeps the end of the old connection out of the next measurement.
  ASSERT_TRUE(broker->waitForLog("Received DISCONNECT from " + service->md5clientID()));
  double afterLogout = timedLogin(1);

  // A lost connection, then a broker again (on a port of its own).
  broker->stop();
  // The loss must have been noticed before the third login, or that login would be timed against a
  // connection still thought to be open.
  ASSERT_TRUE(waitForAnswers(Kind::ConnectionLost, 1));
  broker = std::make_unique<Broker>();
  ASSERT_TRUE(broker->start());
  writeConfig({{"BrenxSDK_Push_PlugIn_ServerURL", broker->serverURL()}, {"BrenxAPPName", kPushServiceTestApp}});
  // Two logins have been answered by now, so the timing ends with the third answer, which is at(2)
  // below.
  double afterLoss = timedLogin(2);

  EXPECT_TRUE(answersOf(Kind::Login).at(2).ok);
  // A running network thread of the library takes a new connection on only
  // at its next one-second wake-up: a later login used to find the threads
  // of the last connection still running and waited a second or two.
  EXPECT_LT(afterLogout, 0.8) << "first " << first;
  // The limit of 0.8 seconds lies below the one-second wake-up, so a login that had to wait a full
  // interval fails. The first login's time has no limit of its own and is printed for comparison.
  EXPECT_LT(afterLoss, 0.8) << "first " << first;
}
