#pragma once
// The push service's listener. Every operation is optional: the default
// does nothing. The service calls them on the MQTT library's threads (and a
// refused login on the caller's thread), so a listener must be able to
// answer from any thread.
#include "BrenxSDK_MQTT_PushService/MqttClient.h"
#include "platform/core/Value.h"

#include <optional>
#include <string>

class BrenxSDK_PushServiceDelegate {
 public:
  virtual ~BrenxSDK_PushServiceDelegate() = default;
  // Nothing on success, the error text on failure.
  virtual void loginPushServiceCallback(const std::optional<std::string>& error) {}
  virtual void logoutPushServiceCallback(const std::optional<std::string>& error) {}
  // A pushed message of the login connection.
  virtual void messagePushServiceCallback(const MqttMessage& message) {}
  // The login connection or a general connection was lost.
  virtual void onConnectionLost(const std::string& cause) {}
  // Completions of the general operations.
  virtual void connectCallbacks(const std::optional<std::string>& error) {}
  virtual void publishCallbacks(const std::optional<std::string>& error) {}
  virtual void subscribeCallbacksError(const std::optional<platform::Value>& context,
                                       const std::optional<std::string>& error) {}
  // A message of a general connection.
  virtual void onMessageArrived(const MqttMessage& message) {}
};

// What the service's callback objects ask of the service.
class SDKPushServiceDelegate {
 public:
  virtual ~SDKPushServiceDelegate() = default;
  virtual void sendReceiptMessage(const MqttMessage& message) = 0;
  virtual void disconnect() = 0;
  virtual void subscribeWithLoginQos(const std::string& topicFilter, int qos) = 0;
};
