/*
 * Carries the push service from one asynchronous result to the next. Login runs from connect to
 * subscription to announcement, and the listener hears success only after the last step; logout
 * starts from the finished unsubscription. The service is held weakly and locked for each use, so
 * a late callback neither keeps it alive between calls nor touches a destroyed one. The general
 * interface's callbacks mostly just translate results into listener calls, where no error text
 * means success.
 */
#include "BrenxSDK_MQTT_PushService/PushCallbacks.h"

#include "BrenxSDK_MQTT_PushService/BrenxSDK_MQTT_PushService.h"
#include "BrenxSDK_MQTT_PushService/PushProtocol.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"

using platform::Value;

namespace {

constexpr const char* kPushCallbacksTag = "BrenxSDK_MQTT_PushService";

// For "unsubscribe failed", a context whose text is "news", code 5 and text "refused", the line
// reads "unsubscribe failed =news  errorCode=5  errorMessage=refused".
std::string failureLine(const char* what, const Value& context, int code, const std::string& text) {
  return std::string(what) + " =" + platform::textOf(context) + "  errorCode=" + std::to_string(code) +
         "  errorMessage=" + text;
}

}  // namespace

// --- login connection ---------------------------------------------------------

void Server_Push_Callback::onMessageArrivedMessage(const Value&, const MqttMessage& message) {
  platform::log::debug(kPushCallbacksTag, "Server_Push_Callback payload :" + push_protocol::payloadText(message.payload));
  platform::log::debug(kPushCallbacksTag, push_protocol::summaryLine(message));
  // The listener gets the message before any confirmation is sent. Without a listener the message
  // is still confirmed.
  if (delegate) delegate->messagePushServiceCallback(message);
  // A payload that is no JSON object with "messageId" is simply not confirmed.
  if (auto service = sdkdelegate.lock()) {
    if (auto confirmation = service->confirmationFor(message)) service->sendReceiptMessage(*confirmation);
  }
}

void Server_Push_Callback::onConnectionLostErrorMessage(const Value&, const std::string& errorMessage) {
  // No reconnection: the listener decides.
  if (delegate) delegate->onConnectionLost(errorMessage);
}

void ConnectBeforeLoginCallbacks::onSuccess(const Value&) {
  std::weak_ptr<BrenxSDK_MQTT_PushService> weak = sdkdelegate;
  std::string topic = commonTopic;
  // The listener hears nothing yet, because login also needs the subscription. If the service is
  // gone, the login chain stops here.
  if (auto service = weak.lock()) service->subscribeWithLoginQos(topic, push_protocol::kSubscriptionQos);
}

void ConnectBeforeLoginCallbacks::onFailureErrorCodeErrorMessage(const Value& context, int errorCode,
                                                                 const std::string& errorMessage) {
  platform::log::error(kPushCallbacksTag, failureLine("高级接口连接失败", context, errorCode, errorMessage));
  // The login ends here: its listener hears why.
  if (auto service = sdkdelegate.lock()) {
    // This object holds no listener of its own, so it asks the service for the current one. With
    // the service gone, only the log line remains.
    if (auto listener = service->delegate()) listener->loginPushServiceCallback(errorMessage);
  }
}

void LoginCallback::onSuccess(const Value&) {
  // The result of the announcement is not looked at, so its failure does not turn the login into a
  // failure. The listener is told of success even when the service no longer exists.
  if (auto service = sdkdelegate.lock()) service->sendReceiptMessage(service->loginAnnouncement());
  if (delegate) delegate->loginPushServiceCallback(std::nullopt);
}

void LoginCallback::onFailureErrorCodeErrorMessage(const Value&, int, const std::string& errorMessage) {
  platform::log::error(kPushCallbacksTag, "高级接口 登陆失败 - onFailure");
  if (delegate) delegate->loginPushServiceCallback(errorMessage);
}

void LogoutCallback::onSuccess(const Value&) {
  platform::log::info(kPushCallbacksTag, "LogoutCallback - onSuccess");
  if (auto service = sdkdelegate.lock()) {
    // Both go through the service's one outgoing queue: the announcement
    // reaches the client before the disconnect.
    service->sendReceiptMessage(service->logoutAnnouncement());
    service->disconnect();
  }
  // Success here means that the unsubscription worked; the outcomes of the announcement and the
  // disconnect are not awaited.
  if (delegate) delegate->logoutPushServiceCallback(std::nullopt);
}

void LogoutCallback::onFailureErrorCodeErrorMessage(const Value&, int, const std::string& errorMessage) {
  platform::log::error(kPushCallbacksTag, "LogoutCallback - onFailure");
  // A failed unsubscription sends no announcement and requests no disconnect; the listener only
  // gets the error.
  if (delegate) delegate->logoutPushServiceCallback(errorMessage);
}

void ReceiptCallbacks::onSuccess(const Value&) { platform::log::debug(kPushCallbacksTag, "发送回执成功 - onSuccess"); }

void ReceiptCallbacks::onFailureErrorCodeErrorMessage(const Value&, int, const std::string&) {
  // A failed receipt ends here: it is neither repeated nor passed to the listener.
  platform::log::warning(kPushCallbacksTag, "发送回执失败 - onFailure");
}

// --- general interface --------------------------------------------------------

void ConnectCallbacks::onSuccess(const Value&) {
  // Connect and disconnect end in the same listener call, so an empty error means that the request
  // worked, not that a connection is open.
  if (delegate) delegate->connectCallbacks(std::nullopt);
}

void ConnectCallbacks::onFailureErrorCodeErrorMessage(const Value&, int, const std::string& errorMessage) {
  if (delegate) delegate->connectCallbacks(errorMessage);
}

void PublishCallbacks::onSuccess(const Value&) {
  if (delegate) delegate->publishCallbacks(std::nullopt);
}

void PublishCallbacks::onFailureErrorCodeErrorMessage(const Value&, int, const std::string& errorMessage) {
  if (delegate) delegate->publishCallbacks(errorMessage);
}

void SubscribeCallbacks::onSuccess(const Value& context) {
  // One of the two arguments is filled: the request's context on success, the error text on
  // failure.
  if (delegate) delegate->subscribeCallbacksError(context, std::nullopt);
}

void SubscribeCallbacks::onFailureErrorCodeErrorMessage(const Value&, int, const std::string& errorMessage) {
  if (delegate) delegate->subscribeCallbacksError(std::nullopt, errorMessage);
}

void UnsubscribeCallbacks::onSuccess(const Value& context) {
  // The listener is not called for either outcome; success goes to the service's own log and
  // failure to the platform log.
  if (auto service = sdkdelegate.lock()) service->log()->addLogMessageType("Unsubscribed to " + platform::textOf(context), "Action");
}

void UnsubscribeCallbacks::onFailureErrorCodeErrorMessage(const Value& context, int errorCode,
                                                          const std::string& errorMessage) {
  platform::log::debug(kPushCallbacksTag, failureLine("unsubscribe failed", context, errorCode, errorMessage));
}

void GeneralCallbacks::onMessageArrivedMessage(const Value&, const MqttMessage& message) {
  // Unlike on the login connection, no confirmation is sent for the message from here.
  if (delegate) delegate->onMessageArrived(message);
}

void GeneralCallbacks::onConnectionLostErrorMessage(const Value&, const std::string& errorMessage) {
  if (delegate) delegate->onConnectionLost(errorMessage);
}

void GeneralCallbacks::onMessageDeliveredMessageId(const Value&, int messageId) {
  // Runs because answersMessageDelivered() returns true; the id is logged and not passed to the
  // listener.
  platform::log::debug(kPushCallbacksTag, "GeneralCallbacks - onMessageDelivered: " + std::to_string(messageId));
}
