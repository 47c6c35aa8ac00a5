// How long a pushed message takes from the publish on the broker to the push
// service's message callback, beside the same publish to a plain subscriber
// of the MQTT library, against one real mosquitto in the same run; and how
// long a login after a logout takes to be answered, beside a plain client's
// reconnect, with and without other connections open in the process.
#include "BenchWorld.h"
#include "BenchFolder.h"
#include "BrenxSDK_MQTT_PushService/BrenxSDK_MQTT_PushService.h"
#include "platform/core/Platform.h"
#include "platform/core/PropertyList.h"
#include "support/Broker.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace {

constexpr const char* kUserTopic = "BRENX/bench/USERS/bench-user/";

// Counts arrivals; waiters wait for a count.
struct Arrivals {
  std::mutex mutex;
  std::condition_variable changed;
  long count = 0;
  void arrived() {
    std::lock_guard lock(mutex);
    ++count;
    changed.notify_all();
  }
  bool waitFor(long n) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(5), [&] { return count >= n; });
  }
};

struct BenchListener : BrenxSDK_PushServiceDelegate {
  Arrivals logins, logouts, messages;
  void loginPushServiceCallback(const std::optional<std::string>& error) override {
    if (!error) logins.arrived();
  }
  void logoutPushServiceCallback(const std::optional<std::string>&) override { logouts.arrived(); }
  void messagePushServiceCallback(const MqttMessage&) override { messages.arrived(); }
};

struct World {
  testsupport::Broker broker;
  std::string folder;
  std::shared_ptr<BenchListener> listener = std::make_shared<BenchListener>();
  std::unique_ptr<testsupport::BrokerClient> publisher;
  std::unique_ptr<testsupport::BrokerClient> plain;
  Arrivals plainArrivals;
  long published = 0;
  bool ready = false;

  // Both receivers have every message published so far: no stale arrival
  // counts for the next measurement.
  bool settle() { return listener->messages.waitFor(published) && plainArrivals.waitFor(published); }

  World() {
    if (!broker.start()) return;
    folder = benchTemporaryFolder("push-bench");
    if (folder.empty()) return;
    std::filesystem::create_directories(folder + "/resources");
    platform::InitOptions options;
    options.appHome = folder + "/home";
    options.resourcesPath = folder + "/resources";
    platform::init(options);
    using platform::Value;
    if (!platform::PropertyList::write({{"CFBundleIdentifier", "com.example.bench"}, {"CFBundleVersion", "1"}},
                                       platform::PropertyListFormat::XML, folder + "/resources/Info.plist") ||
        !platform::PropertyList::write({{"BrenxSDK_Push_PlugIn_ServerURL", broker.serverURL()}, {"BrenxAPPName", "bench"}},
                                       platform::PropertyListFormat::XML, folder + "/resources/BrenxSDK.plist"))
      return;

    auto service = BrenxSDK_MQTT_PushService::sharedMessenger();
    service->setDelegate(listener);
    if (!service->loginPushServicePassWord("bench-user", std::nullopt) || !listener->logins.waitFor(1)) return;

    plain = std::make_unique<testsupport::BrokerClient>(broker.uri());
    plain->setOnMessage([this](const testsupport::BrokerClient::Message&) { plainArrivals.arrived(); });
    publisher = std::make_unique<testsupport::BrokerClient>(broker.uri());
    ready = plain->connect() && plain->subscribe(std::string(kUserTopic) + "#", 2) && publisher->connect();
  }

  ~World() {
    publisher.reset();
    plain.reset();
    BrenxSDK_MQTT_PushService::resetForTesting();
    platform::shutdown();
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
};

World& world() {
  World& w = bench_world::held<World>();
  return w;
}

// Each iteration publishes one message and waits until `arrivals` saw it.
void publishAndWait(benchmark::State& state, Arrivals& arrivals) {
  World& w = world();
  if (!w.ready) {
    state.SkipWithError("no broker or no login");
    return;
  }
  int qos = static_cast<int>(state.range(0));
  // With a message id the push service confirms each message on BRENX/CONFIRM.
  std::string payload = state.range(1) ? R"({"messageId":1,"text":"新的审批待处理"})" : R"({"text":"新的审批待处理"})";
  if (!w.settle()) {
    state.SkipWithError("earlier messages still missing");
    return;
  }
  long seen;
  {
    std::lock_guard lock(arrivals.mutex);
    seen = arrivals.count;
  }
  for (auto _ : state) {
    ++w.published;
    if (!w.publisher->publish(std::string(kUserTopic) + "chat", payload, qos) || !arrivals.waitFor(++seen)) {
      state.SkipWithError("message lost");
      return;
    }
  }
}

void BM_PublishToPushServiceCallback(benchmark::State& state) { publishAndWait(state, world().listener->messages); }
void BM_PublishToPlainSubscriber(benchmark::State& state) { publishAndWait(state, world().plainArrivals); }

// Arguments: QoS, and whether the payload carries a message id.
BENCHMARK(BM_PublishToPushServiceCallback)
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PublishToPlainSubscriber)->ArgsProduct({{0, 1, 2}, {1, 0}})->UseRealTime()->Unit(benchmark::kMicrosecond);

// With argument 0 the other connections of the process (the plain
// subscriber and the publisher) are closed while the case runs.
struct OtherConnections {
  World& w;
  bool closed;
  OtherConnections(World& world, bool open) : w(world), closed(!open) {
    if (closed) {
      w.plain->disconnect();
      w.publisher->disconnect();
    }
  }
  ~OtherConnections() {
    if (closed)
      w.ready = w.plain->connect() && w.plain->subscribe(std::string(kUserTopic) + "#", 2) && w.publisher->connect();
  }
};

// Each iteration logs out (untimed) and logs in again: the time from the
// login call to its answer, which follows the broker's CONNECT.
void BM_PushServiceReLogin(benchmark::State& state) {
  World& w = world();
  if (!w.ready) {
    state.SkipWithError("no broker or no login");
    return;
  }
  OtherConnections others(w, state.range(0) != 0);
  auto service = BrenxSDK_MQTT_PushService::sharedMessenger();
  long logins, logouts;
  {
    std::lock_guard a(w.listener->logins.mutex);
    logins = w.listener->logins.count;
  }
  {
    std::lock_guard b(w.listener->logouts.mutex);
    logouts = w.listener->logouts.count;
  }
  for (auto _ : state) {
    state.PauseTiming();
    service->logoutPushService();
    if (!w.listener->logouts.waitFor(++logouts)) {
      state.SkipWithError("no logout");
      return;
    }
    state.ResumeTiming();
    if (!service->loginPushServicePassWord("bench-user", std::nullopt) || !w.listener->logins.waitFor(++logins)) {
      state.SkipWithError("no login");
      return;
    }
  }
}

// The bare anchor: a plain client of the library disconnects (untimed) and
// connects again, waiting for the broker's answer.
void BM_BareClientReconnect(benchmark::State& state) {
  World& w = world();
  if (!w.ready) {
    state.SkipWithError("no broker or no login");
    return;
  }
  OtherConnections others(w, state.range(0) != 0);
  testsupport::BrokerClient bare(w.broker.uri(), "bench-bare");
  for (auto _ : state) {
    state.PauseTiming();
    bare.disconnect();
    state.ResumeTiming();
    if (!bare.connect()) {
      state.SkipWithError("no connect");
      return;
    }
  }
}

// Argument: whether other connections stay open.
BENCHMARK(BM_PushServiceReLogin)->Arg(1)->Arg(0)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareClientReconnect)->Arg(1)->Arg(0)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_WORLD_MAIN()
