// The MQTT client's own connection sends small packets without Nagle's delay,
// and no other socket of the process is changed.
#include "BrenxSDK_MQTT_PushService/MqttClient.h"
#include "support/Broker.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

using testsupport::Broker;
using testsupport::BrokerClient;

namespace {

struct ConnectWaiter : MqttInvocationComplete {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<bool> result;
  void onSuccess(const platform::Value&) override { set(true); }
  void onFailureErrorCodeErrorMessage(const platform::Value&, int, const std::string&) override { set(false); }
  void set(bool ok) {
    std::lock_guard lock(mutex);
    result = ok;
    changed.notify_all();
  }
  bool succeeded() {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(5), [&] { return result.has_value(); });
    return result.value_or(false);
  }
};

// For each socket of the process connected to `port`: whether Nagle's
// algorithm is off on it, by descriptor.
std::map<int, bool> noDelayBySocketTo(int port) {
  std::map<int, bool> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    int fd = std::stoi(entry.path().filename().string());
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET ||
        ntohs(peer.sin_port) != port)
      continue;
    int on = 0;
    length = sizeof on;
    if (getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &length) == 0) out[fd] = on != 0;
  }
  return out;
}

}  // namespace

TEST(MqttClientSocket, OnlyTheClientsOwnConnectionHasNaglesAlgorithmOff) {
  Broker broker;
  ASSERT_TRUE(broker.start());
  // Another client of the process on the same broker, connected before.
  BrokerClient other(broker.uri());
  ASSERT_TRUE(other.connect());
  std::map<int, bool> before = noDelayBySocketTo(broker.port());
  ASSERT_EQ(before.size(), 1u);

  auto client = MqttClient::initWithHostsPortsClientId({"127.0.0.1"}, {std::to_string(broker.port())}, "NODELAY");
  auto waiter = std::make_shared<ConnectWaiter>();
  MqttConnectOptions options;
  options.connectTimeout = 5;
  ASSERT_TRUE(client->connect(options, "connect", waiter));
  ASSERT_TRUE(waiter->succeeded());

  std::map<int, bool> after = noDelayBySocketTo(broker.port());
  ASSERT_EQ(after.size(), 2u);
  for (auto [fd, noDelay] : after) EXPECT_EQ(noDelay, !before.count(fd)) << "socket " << fd;
}
