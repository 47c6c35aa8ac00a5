// How long a pushed message takes from the publish on the broker to the push
// service's message callback, beside the same publish to a plain subscriber
// of the MQTT library, against one real mosquitto in the same run.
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
  Arrivals logins, messages;
  void loginPushServiceCallback(const std::optional<std::string>& error) override {
    if (!error) logins.arrived();
  }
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
    folder = (std::filesystem::temp_directory_path() / "push-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) return;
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
  static World w;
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

}  // namespace

BENCHMARK_MAIN();
