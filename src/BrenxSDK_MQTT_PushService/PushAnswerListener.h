#pragma once
// The push service's listener as the web application sees it: login and
// logout results become {"STATE", "Exception"} answers, every pushed message
// becomes a message dictionary followed by a local notice and a vibration.
// The bridge plugin passes the answers on for its kept callback ids.
// Runs on the MQTT library's threads.
#include "BrenxSDK_MQTT_PushService/BrenxSDK_PushServiceDelegate.h"
#include "platform/core/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class PushAnswerListener : public BrenxSDK_PushServiceDelegate {
 public:
  static constexpr const char* kStateKey = "STATE";
  static constexpr const char* kExceptionKey = "Exception";
  static constexpr const char* kLoginSuccess = "loginSuccess";
  static constexpr const char* kLoginFailure = "loginfailure";
  static constexpr const char* kLogoutSuccess = "logoutSuccess";
  static constexpr const char* kLogoutFailure = "logoutfailure";
  static constexpr const char* kNoticeText = "新消息";
  static constexpr const char* kNoticeSound = "sub.caf";

  enum class Kind { Login, Logout, Message, ConnectionLost };
  struct Answer {
    Kind kind;
    bool ok;  // an OK answer; otherwise an error answer
    platform::Value message;
  };
  using Sink = std::function<void(const Answer&)>;

  static std::shared_ptr<PushAnswerListener> initWithSink(Sink sink);

  static platform::Value loginAnswer(const std::optional<std::string>& error);
  static platform::Value logoutAnswer(const std::optional<std::string>& error);
  // "destinationName", "payload" (UTF-8, invalid bytes as U+FFFD), "qos",
  // "retained", "duplicate".
  static platform::Value messageDictionary(const MqttMessage& message);

  void loginPushServiceCallback(const std::optional<std::string>& error) override;
  void logoutPushServiceCallback(const std::optional<std::string>& error) override;
  void messagePushServiceCallback(const MqttMessage& message) override;
  // {"errorMessage": cause}; the plugin decides whether the page hears it.
  void onConnectionLost(const std::string& cause) override;

 private:
  explicit PushAnswerListener(Sink sink) : sink_(std::move(sink)) {}
  void answer(Kind kind, bool ok, platform::Value message) const;
  Sink sink_;
};
