#pragma once
// The maker's push service: the one object of the process that logs in to
// the push broker, keeps the user's subscription, confirms pushed messages
// and hands every pushed message to its listener. Beside the login it offers
// a small general MQTT interface whose results go to the listener too.
//
// Login and logout are called on the main thread; the steps after them run
// from the library's completions, and the subscription, every publication
// and the disconnect are issued from one background queue, in order.
#include "BrenxSDK_MQTT_PushService/BrenxSDK_MQTT_Log.h"
#include "BrenxSDK_MQTT_PushService/BrenxSDK_PushServiceDelegate.h"
#include "BrenxSDK_MQTT_PushService/MqttClient.h"
#include "sdk/Application.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::dispatch {
class Queue;
}

class BrenxSDK_MQTT_PushService : public SDKPushServiceDelegate,
                                  public std::enable_shared_from_this<BrenxSDK_MQTT_PushService> {
 public:
  static constexpr const char* kSdkName = "BrenxSDK_Push_PlugIn";
  // User defaults of the last connection.
  static constexpr const char* kHostsKey = "hosts";
  static constexpr const char* kPortKey = "port";
  static constexpr const char* kClientIdKey = "clientId";
  static constexpr const char* kUserNameKey = "username";
  static constexpr const char* kCleanSessionKey = "isCleanSession";
  // The login password goes to the credential store, never to the defaults.
  static constexpr const char* kPasswordAccount = "password";

  static std::shared_ptr<BrenxSDK_MQTT_PushService> sharedMessenger();

  // Takes the broker from the SDK configuration. The client, or nothing
  // when the login cannot start.
  std::shared_ptr<MqttClient> loginPushServicePassWord(const std::string& userName,
                                                       const std::optional<std::string>& passWord);
  std::shared_ptr<MqttClient> loginPushServicePassWordServerPort(const std::string& userName,
                                                                 const std::optional<std::string>& passWord,
                                                                 const std::string& hostList, int port);
  void logoutPushService();

  // SDKPushServiceDelegate.
  void subscribeWithLoginQos(const std::string& topicFilter, int qos) override;
  void sendReceiptMessage(const MqttMessage& message) override;
  void disconnect() override;

  // The general interface.
  std::shared_ptr<MqttClient> connectWithHostsPortsClientIdOptionsCleanSession(
      const std::optional<std::vector<std::string>>& hosts, const std::optional<std::vector<std::string>>& ports,
      const std::string& clientId, const MqttConnectOptions& options, bool cleanSession);
  void disconnectWithTimeout(int timeout);
  void publishPayloadQosRetained(const std::string& topic, const std::string& payload, int qos, bool retained);
  void subscribeQos(const std::string& topicFilter, int qos);
  void unsubscribe(const std::string& topicFilter);
  void reconnect();

  // Splits at every comma (not the colon splitting of the SDK configuration).
  static std::vector<std::string> parseCommaList(const std::string& text);

  std::shared_ptr<MqttClient> client() const { return client_; }
  std::string TopicPushService() const;
  std::optional<std::string> userName() const;
  std::optional<std::string> passWord() const;
  std::string md5clientID() const;
  std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate() const;
  void setDelegate(std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate);
  std::shared_ptr<BrenxSDK_MQTT_Log> log() const { return log_; }
  std::shared_ptr<sdk::Application> appInfo() const { return appInfo_; }

  // The published objects of the current login.
  MqttMessage loginAnnouncement() const;
  MqttMessage logoutAnnouncement() const;
  std::optional<MqttMessage> confirmationFor(const MqttMessage& pushed) const;

  // A fresh service for the next `sharedMessenger` (test resets).
  static void resetForTesting();

 private:
  BrenxSDK_MQTT_PushService();
  void refuseLogin(const std::string& reason);
  void storeConnection(const std::vector<std::string>& hosts, const std::vector<std::string>& ports,
                       const std::string& clientId);

  const std::shared_ptr<MqttClient> client_;
  const std::shared_ptr<sdk::Application> appInfo_;
  const std::shared_ptr<BrenxSDK_MQTT_Log> log_;
  const std::shared_ptr<platform::dispatch::Queue> outgoing_;

  mutable std::mutex mutex_;
  std::string md5clientID_;
  std::string TopicPushService_;
  std::optional<std::string> userName_;
  std::optional<std::string> passWord_;
  std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate_;
};
