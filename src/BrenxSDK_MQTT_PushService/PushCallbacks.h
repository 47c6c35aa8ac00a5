#pragma once
// The push service's callback objects: one per kind of asynchronous result,
// each holding what it needs to carry on. They run on the MQTT library's
// threads.
#include "BrenxSDK_MQTT_PushService/BrenxSDK_PushServiceDelegate.h"
#include "BrenxSDK_MQTT_PushService/MqttClient.h"

#include <memory>
#include <string>

class BrenxSDK_MQTT_PushService;

// What most callback objects carry: the listener that hears the results and,
// for the login road, the service itself.
template <class Base>
class WithDelegate : public Base {
 public:
  explicit WithDelegate(std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate) : delegate(std::move(delegate)) {}
  std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate;
};

template <class Base>
class WithService : public Base {
 public:
  WithService(std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate,
              std::weak_ptr<BrenxSDK_MQTT_PushService> sdkdelegate)
      : delegate(std::move(delegate)), sdkdelegate(std::move(sdkdelegate)) {}
  std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate;
  std::weak_ptr<BrenxSDK_MQTT_PushService> sdkdelegate;
};

// Message callbacks of the login connection.
class Server_Push_Callback : public WithService<MqttCallbacks> {
 public:
  using WithService::WithService;
  void onMessageArrivedMessage(const platform::Value& context, const MqttMessage& message) override;
  void onConnectionLostErrorMessage(const platform::Value& context, const std::string& errorMessage) override;
  bool answersMessageDelivered() const override { return true; }
  void onMessageDeliveredMessageId(const platform::Value& context, int messageId) override {}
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
class LoginCallback : public WithService<MqttInvocationComplete> {
 public:
  using WithService::WithService;
  void onSuccess(const platform::Value& context) override;
  void onFailureErrorCodeErrorMessage(const platform::Value& context, int errorCode,
                                      const std::string& errorMessage) override;
};

// Completion of the logout unsubscription: announces the departure,
// disconnects and reports.
class LogoutCallback : public WithService<MqttInvocationComplete> {
 public:
  using WithService::WithService;
  void onSuccess(const platform::Value& context) override;
  void onFailureErrorCodeErrorMessage(const platform::Value& context, int errorCode,
                                      const std::string& errorMessage) override;
};

// Completion of the service's own publications and of its disconnect: logged only.
class ReceiptCallbacks : public MqttInvocationComplete {
 public:
  void onSuccess(const platform::Value& context) override;
  void onFailureErrorCodeErrorMessage(const platform::Value& context, int errorCode,
                                      const std::string& errorMessage) override;
};

// Completion of the general connect and disconnect.
class ConnectCallbacks : public WithDelegate<MqttInvocationComplete> {
 public:
  using WithDelegate::WithDelegate;
  void onSuccess(const platform::Value& context) override;
  void onFailureErrorCodeErrorMessage(const platform::Value& context, int errorCode,
                                      const std::string& errorMessage) override;
};

// Completion of the general publish.
class PublishCallbacks : public WithDelegate<MqttInvocationComplete> {
 public:
  using WithDelegate::WithDelegate;
  void onSuccess(const platform::Value& context) override;
  void onFailureErrorCodeErrorMessage(const platform::Value& context, int errorCode,
                                      const std::string& errorMessage) override;
};

// Completion of the general subscribe.
class SubscribeCallbacks : public WithDelegate<MqttInvocationComplete> {
 public:
  using WithDelegate::WithDelegate;
  void onSuccess(const platform::Value& context) override;
  void onFailureErrorCodeErrorMessage(const platform::Value& context, int errorCode,
                                      const std::string& errorMessage) override;
};

// Completion of the general unsubscribe: a line in the service's push log.
class UnsubscribeCallbacks : public WithService<MqttInvocationComplete> {
 public:
  using WithService::WithService;
  void onSuccess(const platform::Value& context) override;
  void onFailureErrorCodeErrorMessage(const platform::Value& context, int errorCode,
                                      const std::string& errorMessage) override;
};

// Message callbacks of a general connection.
class GeneralCallbacks : public WithDelegate<MqttCallbacks> {
 public:
  using WithDelegate::WithDelegate;
  void onMessageArrivedMessage(const platform::Value& context, const MqttMessage& message) override;
  void onConnectionLostErrorMessage(const platform::Value& context, const std::string& errorMessage) override;
  bool answersMessageDelivered() const override { return true; }
  void onMessageDeliveredMessageId(const platform::Value& context, int messageId) override;
};
