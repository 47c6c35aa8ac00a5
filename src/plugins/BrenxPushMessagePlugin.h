#pragma once
// The bridge plugin of MQTT: a plain MQTT client for the page (clients by
// host and port in one process-wide table, the page's own options, topics
// and payloads) and the maker's push login, whose results and pushed
// messages it answers as the push service's listener.
//
// Actions run on the main thread; the adapters and the listener answer from
// the MQTT library's threads through the command delegate, which allows it.
#include "BrenxSDK_MQTT_PushService/MqttClient.h"
#include "BrenxSDK_MQTT_PushService/PushAnswerListener.h"
#include "platform/web/Plugin.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

class BrenxPushMessagePlugin;
class BrenxSDK_MQTT_PushService;

// Completion of a page connect.
class CDVConnectCallbacks : public MqttInvocationComplete {
 public:
  CDVConnectCallbacks(std::shared_ptr<BrenxPushMessagePlugin> plugin, std::string callbackId)
      : connectCallback(std::move(plugin)), connectCallbackId(std::move(callbackId)) {}
  void onSuccess(const platform::Value& context) override;
  void onFailureErrorCodeErrorMessage(const platform::Value& context, int errorCode,
                                      const std::string& errorMessage) override;

  std::shared_ptr<BrenxPushMessagePlugin> connectCallback;
  std::string connectCallbackId;
};

// Completion of a page send, disconnect, subscribe or unsubscribe.
class CDVGeneralCallback : public MqttInvocationComplete {
 public:
  CDVGeneralCallback(std::shared_ptr<BrenxPushMessagePlugin> plugin, std::string callbackId, std::string type)
      : generalCallback(std::move(plugin)), generalCallbackId(std::move(callbackId)), type(std::move(type)) {}
  void onSuccess(const platform::Value& context) override;
  void onFailureErrorCodeErrorMessage(const platform::Value& context, int errorCode,
                                      const std::string& errorMessage) override;

  std::shared_ptr<BrenxPushMessagePlugin> generalCallback;
  std::string generalCallbackId;
  std::string type;
};

// The message callbacks of one page client: each event goes to the plugin
// and callback id registered for it, nowhere while none is.
class CDVClientCallback : public MqttCallbacks {
 public:
  struct Pair {
    std::shared_ptr<BrenxPushMessagePlugin> plugin;
    std::string callbackId;
  };

  void onMessageArrivedMessage(const platform::Value& context, const MqttMessage& message) override;
  void onConnectionLostErrorMessage(const platform::Value& context, const std::string& errorMessage) override;
  bool answersMessageDelivered() const override { return true; }
  void onMessageDeliveredMessageId(const platform::Value& context, int messageId) override;

  void setMessageArrivedCallback(Pair pair);
  void setMessageDeliveredCallback(Pair pair);
  void setConnectionLostCallback(Pair pair);

 private:
  Pair get(const Pair& pair) const;
  mutable std::mutex mutex_;
  Pair messageArrived_, messageDelivered_, connectionLost_;
};

class BrenxPushMessagePlugin : public platform::web::Plugin {
 public:
  using Command = std::shared_ptr<platform::web::InvokedCommand>;

  // Preferences of the runtime's configuration.
  static constexpr const char* kPushLoginUserNameKey = "pushLoginUserName";
  static constexpr const char* kPluginClientIdKey = "pluginClientId";

  BrenxPushMessagePlugin();

  // The page's MQTT client.
  void getClient(const Command& command);
  void connect(const Command& command);
  void disconnect(const Command& command);
  void subscribe(const Command& command);
  void unsubscribe(const Command& command);
  void send(const Command& command);
  void acknowledgeReceipt(const Command& command);
  void setOnMessageArrivedCallback(const Command& command);
  void setOnMessageDeliveredCallback(const Command& command);
  void setOnConnectionLostCallback(const Command& command);

  // The push login.
  void setOnMessageArrivedListenerForLogin(const Command& command);
  void loginPushService(const Command& command);
  void logoutPushService(const Command& command);
  void subscribeTopic(const Command& command);
  void unsubscribeTopic(const Command& command);
  void sendInfo(const Command& command);

  // The answer methods: OK with the dictionary, callback kept; error with
  // the dictionary, callback closed.
  void returnJavaScriptCallbackCallbackID(const platform::Value& dictionary, const std::string& callbackId);
  void returnErrorCallbackCallbackID(const platform::Value& dictionary, const std::string& callbackId);

  // Reached from the adapters.
  void answer(platform::web::CommandStatus status, const platform::Value& message, bool keepCallback,
              const std::string& callbackId);

  // The handle of a client: "tcp://<host>:<port>:<client id>".
  static std::string clientHandleFor(const std::string& host, const std::string& port, const std::string& clientId);
  // The process-wide client table.
  static std::shared_ptr<MqttClient> clientForHandle(const std::string& handle);
  static std::shared_ptr<CDVClientCallback> clientCallbackForHandle(const std::string& handle);
  static void resetClientTableForTesting();

  std::string clientHandle() const;
  std::string loginCallbackId() const;
  std::string logoutCallbackId() const;
  std::string messagePushServiceCallbackId() const;
  const MqttConnectOptions& opts() const { return opts_; }

 private:
  void onPushAnswer(const PushAnswerListener::Answer& answer);
  // The plugin's listener, made on first use and made the service's listener.
  std::shared_ptr<BrenxSDK_MQTT_PushService> listeningService();
  bool startRequest(const std::string& handle, const char* action);
  platform::Value contextWithHandle(platform::Value context, const std::string& handle) const;
  std::optional<MqttMessage> messageFrom(const platform::Value& dictionary) const;
  void registerClientCallback(const Command& command, void (CDVClientCallback::*set)(CDVClientCallback::Pair));
  std::shared_ptr<BrenxPushMessagePlugin> self();

  mutable std::mutex mutex_;
  MqttConnectOptions opts_;
  std::string clientHandle_;
  std::string loginCallbackId_, logoutCallbackId_, messagePushServiceCallbackId_;
  std::shared_ptr<PushAnswerListener> listener_;
};
