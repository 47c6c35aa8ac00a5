#pragma once
// The push service's callback objects: one per kind of asynchronous result,
// each holding what it needs to carry on. They run on the MQTT library's
// threads.
#include "BrenxSDK_MQTT_PushService/BrenxSDK_PushServiceDelegate.h"
#include "BrenxSDK_MQTT_PushService/MqttClient.h"

#include <memory>
#include <string>

class BrenxSDK_MQTT_PushService;

// Message callbacks of the login connection.
class Server_Push_Callback : public MqttCallbacks {
 public:
  Server_Push_Callback(std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate,
                       std::weak_ptr<BrenxSDK_MQTT_PushService> sdkdelegate)
      : delegate(std::move(delegate)), sdkdelegate(std::move(sdkdelegate)) {}
  void onMessageArrivedMessage(const platform::Value& context, const MqttMessage& message) override;
  void onConnectionLostErrorMessage(const platform::Value& context, const std::string& errorMessage) override;
  bool answersMessageDelivered() const override { return true; }
  void onMessageDeliveredMessageId(const platform::Value& context, int messageId) override {}

  std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate;
  std::weak_ptr<BrenxSDK_MQTT_PushService> sdkdelegate;
};

// Completion of the login connect: subscribes.
class ConnectBeforeLoginCallbacks : public MqttInvocationComplete {
 public:
  ConnectBeforeLoginCallbacks(std::weak_ptr<BrenxSDK_MQTT_PushService> sdkdelegate, std::string commonTopic)
      : sdkdelegate(std::move(sdkdelegate)), commonTopic(std::move(commonTopic)) {}
  void onSuccess(const platform::Value& context) override;
  void onFailureErrorCodeErrorMessage(const platform::Value& context, int errorCode,
                                      const std::string& errorMessage) override;

  std::weak_ptr<BrenxSDK_MQTT_PushService> sdkdelegate;
  std::string commonTopic;
};

// Completion of the login subscription: announces the device and reports.
class LoginCallback : public MqttInvocationComplete {
 public:
  LoginCallback(std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate,
                std::weak_ptr<BrenxSDK_MQTT_PushService> sdkdelegate)
      : delegate(std::move(delegate)), sdkdelegate(std::move(sdkdelegate)) {}
  void onSuccess(const platform::Value& context) override;
  void onFailureErrorCodeErrorMessage(const platform::Value& context, int errorCode,
                                      const std::string& errorMessage) override;

  std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate;
  std::weak_ptr<BrenxSDK_MQTT_PushService> sdkdelegate;
};

// Completion of the logout unsubscription: announces the departure,
// disconnects and reports.
class LogoutCallback : public MqttInvocationComplete {
 public:
  LogoutCallback(std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate,
                 std::weak_ptr<BrenxSDK_MQTT_PushService> sdkdelegate)
      : delegate(std::move(delegate)), sdkdelegate(std::move(sdkdelegate)) {}
  void onSuccess(const platform::Value& context) override;
  void onFailureErrorCodeErrorMessage(const platform::Value& context, int errorCode,
                                      const std::string& errorMessage) override;

  std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate;
  std::weak_ptr<BrenxSDK_MQTT_PushService> sdkdelegate;
};

// Completion of the service's own publications and of its disconnect: logged only.
class ReceiptCallbacks : public MqttInvocationComplete {
 public:
  void onSuccess(const platform::Value& context) override;
  void onFailureErrorCodeErrorMessage(const platform::Value& context, int errorCode,
                                      const std::string& errorMessage) override;
};

// Completion of the general connect and disconnect.
class ConnectCallbacks : public MqttInvocationComplete {
 public:
  explicit ConnectCallbacks(std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate) : delegate(std::move(delegate)) {}
  void onSuccess(const platform::Value& context) override;
  void onFailureErrorCodeErrorMessage(const platform::Value& context, int errorCode,
                                      const std::string& errorMessage) override;
  std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate;
};

// Completion of the general publish.
class PublishCallbacks : public MqttInvocationComplete {
 public:
  explicit PublishCallbacks(std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate) : delegate(std::move(delegate)) {}
  void onSuccess(const platform::Value& context) override;
  void onFailureErrorCodeErrorMessage(const platform::Value& context, int errorCode,
                                      const std::string& errorMessage) override;
  std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate;
};

// Completion of the general subscribe.
class SubscribeCallbacks : public MqttInvocationComplete {
 public:
  explicit SubscribeCallbacks(std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate)
      : delegate(std::move(delegate)) {}
  void onSuccess(const platform::Value& context) override;
  void onFailureErrorCodeErrorMessage(const platform::Value& context, int errorCode,
                                      const std::string& errorMessage) override;
  std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate;
};

// Completion of the general unsubscribe: a line in the service's push log.
class UnsubscribeCallbacks : public MqttInvocationComplete {
 public:
  UnsubscribeCallbacks(std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate,
                       std::weak_ptr<BrenxSDK_MQTT_PushService> sdkdelegate)
      : delegate(std::move(delegate)), sdkdelegate(std::move(sdkdelegate)) {}
  void onSuccess(const platform::Value& context) override;
  void onFailureErrorCodeErrorMessage(const platform::Value& context, int errorCode,
                                      const std::string& errorMessage) override;
  std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate;
  std::weak_ptr<BrenxSDK_MQTT_PushService> sdkdelegate;
};

// Message callbacks of a general connection.
class GeneralCallbacks : public MqttCallbacks {
 public:
  explicit GeneralCallbacks(std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate) : delegate(std::move(delegate)) {}
  void onMessageArrivedMessage(const platform::Value& context, const MqttMessage& message) override;
  void onConnectionLostErrorMessage(const platform::Value& context, const std::string& errorMessage) override;
  bool answersMessageDelivered() const override { return true; }
  void onMessageDeliveredMessageId(const platform::Value& context, int messageId) override;
  std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate;
};
