#pragma once
// The MQTT client object over the MQTT library's asynchronous interface.
// Every request answers through a completion object, arrivals and a lost
// connection through the message-callback object, all on the library's own
// threads. The client keeps no persistent store.
#include "platform/core/Data.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct MqttMessage {
  std::string topic;
  platform::Data payload;
  int qos = 0;
  bool retained = false;
  bool duplicate = false;
};

// TLS through OpenSSL. A connection with these options goes over "ssl://";
// there is no fall-back to plain TCP.
struct MqttTLSOptions {
  std::string trustStore;          // PEM file of trusted certificates ("" = the system's)
  std::string keyStore;            // PEM file of the client's certificate chain
  std::string privateKey;          // PEM file of the client's key, when not in the key store
  std::string privateKeyPassword;  // never logged
  bool enableServerCertAuth = true;
  bool verifyHostName = true;
};

struct MqttConnectOptions {
  int keepAliveInterval = 60;  // seconds; 0 = no pings
  bool cleanSession = true;
  int connectTimeout = 30;  // seconds
  std::optional<std::string> userName;
  std::optional<std::string> password;
  std::optional<MqttTLSOptions> tls;
  int maxInflight = 10;
};

struct MqttDisconnectOptions {
  int timeout = 0;  // seconds of grace for messages in flight; 0 = at once
};

// Completion of one request. `context` is the invocation context given with it.
class MqttInvocationComplete {
 public:
  virtual ~MqttInvocationComplete() = default;
  virtual void onSuccess(const platform::Value& context) = 0;
  virtual void onFailureErrorCodeErrorMessage(const platform::Value& context, int errorCode,
                                              const std::string& errorMessage) = 0;
};

// Message callbacks of one connection. The context is the one of the
// connect that opened it.
class MqttCallbacks {
 public:
  virtual ~MqttCallbacks() = default;
  virtual void onMessageArrivedMessage(const platform::Value& context, const MqttMessage& message) = 0;
  // `errorMessage` is the library's cause, "Unknown" when it gives none.
  virtual void onConnectionLostErrorMessage(const platform::Value& context, const std::string& errorMessage) = 0;
  // Deliveries are reported only to objects that want them.
  virtual bool answersMessageDelivered() const { return false; }
  virtual void onMessageDeliveredMessageId(const platform::Value& context, int messageId) {}
};

class MqttClient {
 public:
  static std::shared_ptr<MqttClient> init();
  static std::shared_ptr<MqttClient> initWithHostsPortsClientId(std::vector<std::string> hosts,
                                                                std::vector<std::string> ports,
                                                                std::string clientId);
  ~MqttClient();
  MqttClient(const MqttClient&) = delete;
  MqttClient& operator=(const MqttClient&) = delete;

  // Gives the object new servers and a new client id. A connection of the
  // previous setting is closed and its callbacks stay silent.
  void reinitWithHostsPortsClientId(std::vector<std::string> hosts, std::vector<std::string> ports,
                                    std::string clientId);

  std::vector<std::string> hosts() const;
  std::vector<std::string> ports() const;
  std::string clientId() const;
  // The servers tried in order: "<scheme>://<host>:<port>", hosts and ports
  // paired by position for as many as the shorter list has.
  std::vector<std::string> serverURIs(bool tls) const;
  bool isConnected() const;

  // The message callbacks of the next connection; held strongly.
  void setCallbacks(std::shared_ptr<MqttCallbacks> callbacks);

  // Each request answers exactly once through `completion` (which may be
  // null). A request the library refuses at once answers failure on the
  // caller's thread; the return value says whether it was accepted.
  bool connect(const MqttConnectOptions& options, platform::Value context,
               std::shared_ptr<MqttInvocationComplete> completion);
  bool disconnect(const MqttDisconnectOptions& options, platform::Value context,
                  std::shared_ptr<MqttInvocationComplete> completion);
  bool subscribe(const std::string& topicFilter, int qos, platform::Value context,
                 std::shared_ptr<MqttInvocationComplete> completion);
  bool unsubscribe(const std::string& topicFilter, platform::Value context,
                   std::shared_ptr<MqttInvocationComplete> completion);
  bool send(const MqttMessage& message, platform::Value context, std::shared_ptr<MqttInvocationComplete> completion);

  // Why a topic filter (subscribe, unsubscribe) or a topic name (send) may
  // not go to the broker, which would drop the connection for it: empty, a
  // NUL, longer than 65,535 bytes, "#" other than as the whole last level,
  // "+" other than as a whole level; a name has no wildcard at all. Nothing
  // when it may go. Such a request is refused before anything is sent.
  static std::optional<std::string> topicFilterError(std::string_view filter);
  static std::optional<std::string> topicNameError(std::string_view topic);

  struct Impl;

 private:
  MqttClient();
  static bool startConnect(Impl& impl, const MqttConnectOptions& options, const platform::Value& context,
                           const std::shared_ptr<MqttInvocationComplete>& completion);
  std::shared_ptr<Impl> impl_;
};
