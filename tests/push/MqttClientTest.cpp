// The MQTT client object against a real mosquitto on loopback.
#include "BrenxSDK_MQTT_PushService/MqttClient.h"
#include "support/Broker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using platform::Value;
using testsupport::Broker;
using testsupport::BrokerClient;

namespace {

// Records every answer of the client, from the library's threads.
struct MqttClientTestRecorder : MqttInvocationComplete, MqttCallbacks {
  // Guards events and arrived, which the library's threads write while the test thread reads.
  // wantDeliveries is outside it, so a test sets that flag before handing the recorder to a
  // client.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> events;
  std::vector<MqttMessage> arrived;
  bool wantDeliveries = false;

  // Notifies while holding the lock. Every change to events passes through here, except where a
  // test clears the list, so a waiter cannot miss one.
  void add(std::string e) {
    std::lock_guard lock(mutex);
    events.push_back(std::move(e));
    changed.notify_all();
  }
  // The context is the label the test passed with the request, so a connect made with "again" is
  // recorded as "success again". Distinct labels keep the answers of different requests apart.
  void onSuccess(const Value& context) override { add("success " + platform::textOf(context)); }
  // The code and text are left out of the event, so the tests compare which request failed and do
  // not depend on the wording of the error.
  void onFailureErrorCodeErrorMessage(const Value& context, int code, const std::string& text) override {
    add("failure " + platform::textOf(context));
  }
  void onMessageArrivedMessage(const Value&, const MqttMessage& m) override {
    {
      // The message is stored before its event is added, so a test that has seen "arrived ..." can
      // read it from arrived. The lock ends with this block because add() takes the same
      // non-recursive mutex.
      std::lock_guard lock(mutex);
      arrived.push_back(m);
    }
    add("arrived " + m.topic);
  }
  void onConnectionLostErrorMessage(const Value&, const std::string& text) override { add("lost " + text); }
  bool answersMessageDelivered() const override { return wantDeliveries; }
  void onMessageDeliveredMessageId(const Value&, int) override { add("delivered"); }

  // Searches all events so far, so an answer that came before the call counts too. A label used
  // twice is therefore satisfied by the first answer unless the test clears events in between.
  bool waitFor(const std::string& e, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return std::find(events.begin(), events.end(), e) != events.end(); });
  }
  // Does not wait: a count of 0 says nothing about an event still on its way, so tests for absence
  // first wait for something later or pause.
  size_t count(const std::string& e) {
    std::lock_guard lock(mutex);
    return std::count(events.begin(), events.end(), e);
  }
};

MqttConnectOptions quickOptions() {
  MqttConnectOptions o;
  o.connectTimeout = 5;
  return o;
}

// Port 0 stands for the broker's plain port; the TLS tests pass tlsPort() instead.
std::shared_ptr<MqttClient> clientFor(const Broker& broker, const std::string& id, int port = 0) {
  return MqttClient::initWithHostsPortsClientId({"127.0.0.1"}, {std::to_string(port ? port : broker.port())}, id);
}

}  // namespace

TEST(MqttClient, ServerURIsPairHostsAndPortsByPosition) {
  // Three hosts and two ports give two addresses: the shorter list sets the number, and "c" is
  // dropped.
  auto c = MqttClient::initWithHostsPortsClientId({"a", "b", "c"}, {"1", "2"}, "id");
  EXPECT_EQ(c->serverURIs(false), (std::vector<std::string>{"tcp://a:1", "tcp://b:2"}));
  EXPECT_EQ(c->serverURIs(true), (std::vector<std::string>{"ssl://a:1", "ssl://b:2"}));
  // The same object takes new lists and a new ID; here the single port leaves "h2" without a
  // partner.
  c->reinitWithHostsPortsClientId({"h1", "h2"}, {"9"}, "other");
  EXPECT_EQ(c->serverURIs(false), (std::vector<std::string>{"tcp://h1:9"}));
  EXPECT_EQ(c->clientId(), "other");
}

TEST(MqttClient, ConnectsSubscribesReceivesAndSendsWithTheGivenOptions) {
  Broker broker;
  ASSERT_TRUE(broker.start());
  auto rec = std::make_shared<MqttClientTestRecorder>();
  auto client = clientFor(broker, "CLIENT-A");
  client->setCallbacks(rec);

  MqttConnectOptions opts = quickOptions();
  opts.keepAliveInterval = 0;
  opts.userName = "张三";
  ASSERT_TRUE(client->connect(opts, "connect", rec));
  // A true return from connect() means that the attempt was started; the outcome comes later
  // through the recorder.
  ASSERT_TRUE(rec->waitFor("success connect"));
  EXPECT_TRUE(client->isConnected());
  // The broker saw a clean session without keep-alive, with the user name.
  EXPECT_TRUE(broker.waitForLog("as CLIENT-A (p2, c1, k0, u'张三')"));

  ASSERT_TRUE(client->subscribe("room/#", 2, "sub", rec));
  // The peer publishes without the retain flag, so its message would be lost if it reached the
  // broker before this subscription was in force.
  ASSERT_TRUE(rec->waitFor("success sub"));
  EXPECT_TRUE(broker.waitForLog("room/# (QoS 2)"));

  BrokerClient peer(broker.uri());
  ASSERT_TRUE(peer.connect());
  ASSERT_TRUE(peer.subscribe("out"));
  ASSERT_TRUE(peer.publish("room/1", "中文 payload", 1, false));
  ASSERT_TRUE(rec->waitFor("arrived room/1"));
  {
    std::lock_guard lock(rec->mutex);
    EXPECT_EQ(rec->arrived.at(0).payload.toString(), "中文 payload");
    // The broker delivers at the lower of the publisher's and the subscriber's QoS: published at 1
    // and subscribed at 2 gives 1.
    EXPECT_EQ(rec->arrived.at(0).qos, 1);
  }

  MqttMessage out{"out", platform::Data::fromString("{\"a\":1}"), 0, false, false};
  ASSERT_TRUE(client->send(out, "send", rec));
  ASSERT_TRUE(rec->waitFor("success send"));
  ASSERT_TRUE(peer.waitForMessagesOn("out", 1));
  EXPECT_EQ(peer.messagesOn("out").at(0).payload.toString(), "{\"a\":1}");

  ASSERT_TRUE(client->unsubscribe("room/#", "unsub", rec));
  ASSERT_TRUE(rec->waitFor("success unsub"));
  ASSERT_TRUE(client->disconnect({}, "bye", rec));
  ASSERT_TRUE(rec->waitFor("success bye"));
  EXPECT_TRUE(broker.waitForLog("Received DISCONNECT from CLIENT-A"));
  // A disconnect the client asked for must not also be reported as a lost connection.
  EXPECT_EQ(rec->count("lost Unknown"), 0u);
}

// A login right after a logout: the connect made in answer to the
// disconnect's success connects, on a fresh handle, and is answered.
TEST(MqttClient, AConnectMadeInAnswerToADisconnectIsAnswered) {
  Broker broker;
  ASSERT_TRUE(broker.start());
  auto rec = std::make_shared<MqttClientTestRecorder>();
  auto client = clientFor(broker, "CLIENT-R");
  client->setCallbacks(rec);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    {
      std::lock_guard lock(rec->mutex);
      // Without this, the waits of the second round would be met by "success connect" and "logged
      // out" from the first.
      rec->events.clear();
    }
    ASSERT_TRUE(client->connect(quickOptions(), "connect", rec));
    ASSERT_TRUE(rec->waitFor("success connect"));
    // Told of the disconnect on the library's thread, it connects at once.
    struct Relogin : MqttInvocationComplete {
      std::shared_ptr<MqttClient> client;
      std::shared_ptr<MqttClientTestRecorder> rec;
      void onSuccess(const Value&) override {
        rec->add("logged out");
        // The result is not checked here. If this connect were refused, the wait for "success
        // again" below would run out and fail the test.
        client->connect(quickOptions(), "again", rec);
      }
      void onFailureErrorCodeErrorMessage(const Value&, int, const std::string&) override { rec->add("logout failed"); }
    };
    auto relogin = std::make_shared<Relogin>();
    relogin->client = client;
    relogin->rec = rec;
    ASSERT_TRUE(client->disconnect({}, "bye", relogin));
    ASSERT_TRUE(rec->waitFor("logged out"));
    ASSERT_TRUE(rec->waitFor("success again")) << "the new connect is answered";
    EXPECT_TRUE(client->isConnected());
    // Leaves the client disconnected, so the next round starts from the same state with the same
    // client object.
    ASSERT_TRUE(client->disconnect({}, "end", rec));
    ASSERT_TRUE(rec->waitFor("success end"));
  }
}

TEST(MqttClient, RequestsWithoutAConnectionFailOnce) {
  auto rec = std::make_shared<MqttClientTestRecorder>();
  // A client made this way was given no hosts or ports, so even connect() has nothing to try.
  auto client = MqttClient::init();
  EXPECT_FALSE(client->connect(quickOptions(), "c", rec));
  EXPECT_FALSE(client->subscribe("t", 0, "s", rec));
  EXPECT_FALSE(client->send(MqttMessage{"t"}, "p", rec));
  EXPECT_FALSE(client->disconnect({}, "d", rec));
  // Comparing the whole list catches a missing answer as well as a second one. No wait is needed,
  // since the failures are recorded before each call returns.
  EXPECT_EQ(rec->events, (std::vector<std::string>{"failure c", "failure s", "failure p", "failure d"}));
}

TEST(MqttClient, ABrokerThatGoesAwayIsReportedAsConnectionLost) {
  Broker broker;
  ASSERT_TRUE(broker.start());
  auto rec = std::make_shared<MqttClientTestRecorder>();
  auto client = clientFor(broker, "LOSER");
  client->setCallbacks(rec);
  MqttConnectOptions opts = quickOptions();
  opts.keepAliveInterval = 0;  // the loss is seen without pings too
  ASSERT_TRUE(client->connect(opts, "c", rec));
  ASSERT_TRUE(rec->waitFor("success c"));
  broker.stop();
  EXPECT_TRUE(rec->waitFor("lost Unknown"));
  EXPECT_FALSE(client->isConnected());
}

TEST(MqttClient, ReinitialisingSilencesTheOldConnection) {
  Broker broker;
  ASSERT_TRUE(broker.start());
  auto first = std::make_shared<MqttClientTestRecorder>();
  auto client = clientFor(broker, "SAME-ID");
  client->setCallbacks(first);
  ASSERT_TRUE(client->connect(quickOptions(), "c1", first));
  ASSERT_TRUE(first->waitFor("success c1"));

  auto second = std::make_shared<MqttClientTestRecorder>();
  // The first connection is still open here. A broker closes an existing connection when another
  // arrives with the same client ID, so the old one is bound to be cut off by the connect below.
  client->reinitWithHostsPortsClientId({"127.0.0.1"}, {std::to_string(broker.port())}, "SAME-ID");
  client->setCallbacks(second);
  ASSERT_TRUE(client->connect(quickOptions(), "c2", second));
  ASSERT_TRUE(second->waitFor("success c2"));
  // Leaves time for a late loss report to reach the first recorder; without the pause the zero
  // count could pass too early.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(first->count("lost Unknown"), 0u);
  EXPECT_TRUE(client->isConnected());
}

TEST(MqttClient, DeliveriesReachOnlyCallbacksThatWantThem) {
  Broker broker;
  ASSERT_TRUE(broker.start());
  for (bool want : {false, true}) {
    auto rec = std::make_shared<MqttClientTestRecorder>();
    // Set before setCallbacks() and connect(), while no library thread can be reading the flag.
    rec->wantDeliveries = want;
    auto client = clientFor(broker, want ? "WANTS" : "IGNORES");
    client->setCallbacks(rec);
    ASSERT_TRUE(client->connect(quickOptions(), "c", rec));
    ASSERT_TRUE(rec->waitFor("success c"));
    // Sent at QoS 1, so the broker acknowledges it and there is a delivery to report.
    ASSERT_TRUE(client->send(MqttMessage{"t", platform::Data::fromString("x"), 1}, "p", rec));
    ASSERT_TRUE(rec->waitFor("success p"));
    // The unwanted case waits out its whole timeout when it passes, hence 200 ms there and not the
    // default five seconds.
    if (want) EXPECT_TRUE(rec->waitFor("delivered"));
    else EXPECT_FALSE(rec->waitFor("delivered", std::chrono::milliseconds(200)));
  }
}

// Gives each test its own broker with a TLS port beside the plain one.
class MqttClientTLS : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(broker.start()); }
  Broker broker{testsupport::BrokerOptions{.tls = true}};
};

TEST_F(MqttClientTLS, ConnectsOverTLSWhenTheCertificateIsTrusted) {
  auto rec = std::make_shared<MqttClientTestRecorder>();
  auto client = clientFor(broker, "TLS-OK", broker.tlsPort());
  MqttConnectOptions opts = quickOptions();
  // The broker's own certificate file serves as the trust store, which is what lets the client
  // accept the server.
  opts.tls = MqttTLSOptions{.trustStore = broker.certificateFile()};
  EXPECT_EQ(client->serverURIs(true).at(0), broker.tlsUri());
  ASSERT_TRUE(client->connect(opts, "c", rec));
  EXPECT_TRUE(rec->waitFor("success c"));
}

TEST_F(MqttClientTLS, NeverFallsBackToPlainTCP) {
  struct Case {
    const char* name;
    bool plainPort;
    bool trusted;
  };
  // The first case has the right certificate but speaks TLS to a port that does not; the second
  // has the right port but a trust store path that does not exist.
  for (Case c : {Case{"TLS to the plain port", true, true}, Case{"untrusted certificate", false, false}}) {
    SCOPED_TRACE(c.name);
    auto rec = std::make_shared<MqttClientTestRecorder>();
    auto client = clientFor(broker, c.plainPort ? "TLS-PLAIN" : "TLS-UNTRUSTED", c.plainPort ? broker.port() : broker.tlsPort());
    MqttConnectOptions opts = quickOptions();
    opts.tls = MqttTLSOptions{.trustStore = c.trusted ? broker.certificateFile() : "/nonexistent/ca.pem"};
    // The return value is left unchecked because the attempt may be refused at once or fail later;
    // either way "failure c" must be recorded.
    client->connect(opts, "c", rec);
    EXPECT_TRUE(rec->waitFor("failure c"));
    EXPECT_EQ(rec->count("success c"), 0u);
  }
}

TEST(MqttClient, TopicsTheBrokerWouldDropTheConnectionForAreNamed) {
  // filterOk is for subscribing, where wildcards are allowed; nameOk is for publishing, where they
  // are not.
  struct Case {
    std::string topic;
    bool filterOk, nameOk;
  } cases[] = {
      {"a/b", true, true},
      {"#", true, false},
      {"a/#", true, false},
      {"+", true, false},
      {"a/+/c", true, false},
      {"+/+/#", true, false},
      {"/", true, true},
      {"a//b", true, true},
      {"", false, false},
      {std::string("a\0b", 3), false, false},
      {"a#", false, false},
      {"a/#/b", false, false},
      {"a/b#", false, false},
      {"a+/b", false, false},
      {"a/+b", false, false},
      {std::string(65536, 'x'), false, false},
  };
  for (const Case& c : cases) {
    // Both functions return something that tests false for a good topic. A "+" must fill a whole
    // level, so "a/+/c" passes and "a+/b" fails; "#" must also come last, so "a/#/b" fails. 65536
    // bytes is one more than MQTT's two-byte length can hold. The message is cut to 20 characters
    // for that row's sake.
    EXPECT_EQ(!MqttClient::topicFilterError(c.topic), c.filterOk) << c.topic.substr(0, 20);
    EXPECT_EQ(!MqttClient::topicNameError(c.topic), c.nameOk) << c.topic.substr(0, 20);
  }
}

TEST(MqttClient, MalformedTopicsAreRefusedBeforeAnythingIsSentAndTheConnectionStays) {
  Broker broker;
  ASSERT_TRUE(broker.start());
  auto rec = std::make_shared<MqttClientTestRecorder>();
  auto client = clientFor(broker, "TOPICS");
  client->setCallbacks(rec);
  ASSERT_TRUE(client->connect(quickOptions(), "connect", rec));
  ASSERT_TRUE(rec->waitFor("success connect"));

  EXPECT_FALSE(client->subscribe("", 1, "empty", rec));
  EXPECT_FALSE(client->subscribe("a/#/b", 1, "wild", rec));
  // The explicit length keeps the zero byte and what follows; built from the literal alone, the
  // string would end at "a".
  EXPECT_FALSE(client->unsubscribe(std::string("a\0b", 3), "nul", rec));
  // "room/+" would do as a filter, but a message cannot be published to a wildcard.
  EXPECT_FALSE(client->send(MqttMessage{"room/+", platform::Data::fromString("x")}, "plus", rec));
  // Each answered at once, on this thread.
  EXPECT_EQ(rec->count("failure empty") + rec->count("failure wild") + rec->count("failure nul") +
                rec->count("failure plus"),
            4u);

  // Still connected: the next good subscription works and receives.
  ASSERT_TRUE(client->subscribe("room/#", 1, "sub", rec));
  ASSERT_TRUE(rec->waitFor("success sub"));
  BrokerClient peer(broker.uri());
  ASSERT_TRUE(peer.connect());
  ASSERT_TRUE(peer.publish("room/1", "hi", 1));
  ASSERT_TRUE(rec->waitFor("arrived room/1"));
  EXPECT_TRUE(client->isConnected());
  EXPECT_EQ(rec->count("lost Unknown"), 0u);
  // Two bad filters and one good one were requested; a single SUBSCRIBE in the broker's log shows
  // that the bad ones stayed in the client.
  EXPECT_EQ(broker.logLinesContaining("Received SUBSCRIBE from TOPICS").size(), 1u);
}
