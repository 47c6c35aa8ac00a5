#pragma once
// A real mosquitto broker on a loopback port for the tests, and a small
// plain client that watches and feeds it.
#include "platform/core/Data.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

struct BrokerOptions {
  // Adds a TLS listener with a self-signed certificate for 127.0.0.1.
  bool tls = false;
  // With users the broker asks for a password; without, anyone may connect.
  std::map<std::string, std::string> users;
};

class Broker {
 public:
  explicit Broker(BrokerOptions options = {});
  ~Broker();
  Broker(const Broker&) = delete;
  Broker& operator=(const Broker&) = delete;

  // Starts mosquitto on a free port (three tries) and waits until it accepts
  // a TCP connection (5 s). False, with the reason on stderr, when it cannot.
  bool start();
  // Stops the broker by its pid; the port is given up.
  void stop();
  bool isRunning() const { return pid_ > 0; }

  int port() const { return port_; }
  int tlsPort() const { return tlsPort_; }
  // "127.0.0.1:<port>": the form of the SDK configuration.
  std::string serverURL() const;
  std::string uri() const;     // "tcp://127.0.0.1:<port>"
  std::string tlsUri() const;  // "ssl://127.0.0.1:<tls port>"
  // The PEM certificate of the TLS listener, to trust it.
  std::string certificateFile() const { return dir_ + "/server.crt"; }
  std::string folder() const { return dir_; }

  // The broker's own log, which names every packet it receives
  // ("Received SUBSCRIBE from <client id>", ...).
  std::vector<std::string> logLines() const;
  // Lines that contain `needle`, in order.
  std::vector<std::string> logLinesContaining(const std::string& needle) const;
  // Waits until a log line contains `needle` (or the time-out passes).
  bool waitForLog(const std::string& needle, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

 private:
  bool writeFiles();
  bool launch();

  BrokerOptions options_;
  std::string dir_;
  int port_ = 0;
  int tlsPort_ = 0;
  pid_t pid_ = -1;
};

// A plain client over the MQTT library, independent of the system's code:
// subscribes and records, publishes, waits.
class BrokerClient {
 public:
  struct Message {
    std::string topic;
    platform::Data payload;
    int qos = 0;
    bool retained = false;
  };

  explicit BrokerClient(std::string uri, std::string clientId = {});
  ~BrokerClient();
  BrokerClient(const BrokerClient&) = delete;
  BrokerClient& operator=(const BrokerClient&) = delete;

  // Each waits for the broker's answer (5 s).
  bool connect();
  bool subscribe(const std::string& filter, int qos = 2);
  bool publish(const std::string& topic, const std::string& payload, int qos = 0, bool retained = false);
  void disconnect();

  // Called on the library's thread for each arrival, besides recording it.
  void setOnMessage(std::function<void(const Message&)> fn);
  std::vector<Message> messages() const;
  std::vector<Message> messagesOn(const std::string& topic) const;
  bool waitForMessages(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
  bool waitForMessagesOn(const std::string& topic, size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace testsupport
