/*
 * Turns each push service callback into one Answer and hands it to the sink directly, on the
 * thread that made the callback. For login and logout the optional error decides the ok flag, the
 * state word and the exception text together, so the three agree. The sink is the object's only
 * state and is set at construction.
 */
#include "BrenxSDK_MQTT_PushService/PushAnswerListener.h"

#include "BrenxSDK_MQTT_PushService/PushProtocol.h"
#include "platform/core/Log.h"
#include "sdk/BrenxSDK_NotificationsManager.h"

using platform::Value;

namespace {
constexpr const char* kPushAnswerListenerTag = "PushAnswerListener";

// The optional is tested, not its text, so an empty error string still counts as failure. Login
// with "timeout" gives STATE "loginfailure" and Exception "timeout"; with no error it gives
// "loginSuccess" and "".
Value stateAnswer(const char* success, const char* failure, const std::optional<std::string>& error) {
  return {{PushAnswerListener::kStateKey, error ? failure : success},
          {PushAnswerListener::kExceptionKey, error.value_or("")}};
}
}  // namespace

std::shared_ptr<PushAnswerListener> PushAnswerListener::initWithSink(Sink sink) {
  // The constructor is private, so std::make_shared could not reach it.
  return std::shared_ptr<PushAnswerListener>(new PushAnswerListener(std::move(sink)));
}

Value PushAnswerListener::loginAnswer(const std::optional<std::string>& error) {
  return stateAnswer(kLoginSuccess, kLoginFailure, error);
}

Value PushAnswerListener::logoutAnswer(const std::optional<std::string>& error) {
  return stateAnswer(kLogoutSuccess, kLogoutFailure, error);
}

Value PushAnswerListener::messageDictionary(const MqttMessage& message) {
  return {{"destinationName", message.topic},
          {"payload", push_protocol::payloadText(message.payload)},
          {"qos", message.qos},
          {"retained", message.retained},
          {"duplicate", message.duplicate}};
}

void PushAnswerListener::answer(Kind kind, bool ok, Value message) const {
  // Calling an empty std::function throws, so without a sink the answer is dropped.
  if (sink_) sink_(Answer{kind, ok, std::move(message)});
}

void PushAnswerListener::loginPushServiceCallback(const std::optional<std::string>& error) {
  if (error) platform::log::error(kPushAnswerListenerTag, "loginPushServiceCallback :" + *error);
  answer(Kind::Login, !error, loginAnswer(error));
}

void PushAnswerListener::logoutPushServiceCallback(const std::optional<std::string>& error) {
  if (error) platform::log::error(kPushAnswerListenerTag, "logoutPushServiceCallback :" + *error);
  answer(Kind::Logout, !error, logoutAnswer(error));
}

void PushAnswerListener::messagePushServiceCallback(const MqttMessage& message) {
  platform::log::debug(kPushAnswerListenerTag, "[Push Plugin ] 收到消息 - onMessageArrived! - [" + push_protocol::summaryLine(message) + "]");
  // The sink gets the message before the notice and the vibration start.
  answer(Kind::Message, true, messageDictionary(message));
  BrenxSDK_NotificationsManager::createPresentNotificationWithSoundNameAndTitle(kNoticeSound, kNoticeText);
  BrenxSDK_NotificationsManager::shake();
}

void PushAnswerListener::onConnectionLost(const std::string& cause) {
  // Goes out as an OK answer: the loss is an event, with its cause in the message.
  answer(Kind::ConnectionLost, true, {{"errorMessage", cause}});
}
