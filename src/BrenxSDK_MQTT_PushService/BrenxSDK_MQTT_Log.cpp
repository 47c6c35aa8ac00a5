/*
 * Keeps the push log's lines and the subscription list in memory behind one mutex. Getters return
 * copies and setters replace the whole list, so no reference to the vectors is used outside the
 * lock.
 */
#include "BrenxSDK_MQTT_PushService/BrenxSDK_MQTT_Log.h"

#include "platform/core/DateFormatter.h"

namespace {
constexpr const char* kTimestampFormat = "yyyy-MM-dd hh:mm:ss";
}

std::shared_ptr<BrenxSDK_MQTT_Log> BrenxSDK_MQTT_Log::init() {
  // The constructor is private, which std::make_shared could not call.
  return std::shared_ptr<BrenxSDK_MQTT_Log>(new BrenxSDK_MQTT_Log());
}

void BrenxSDK_MQTT_Log::addLogMessageType(const std::string& data, const std::string& type) {
  // A formatter per call, following the device's locale and zone.
  platform::DateFormatter formatter(kTimestampFormat);
  // Built before the lock is taken, so formatting holds up no other thread; lines from two threads
  // can therefore land slightly out of timestamp order.
  LogMessage line{formatter.stringFromDate(platform::Date::now()), data, type};
  std::lock_guard lock(mutex_);
  logMessages_.push_back(std::move(line));
}

void BrenxSDK_MQTT_Log::clearLog() {
  std::lock_guard lock(mutex_);
  logMessages_ = {};
}

std::vector<LogMessage> BrenxSDK_MQTT_Log::logMessages() const {
  std::lock_guard lock(mutex_);
  return logMessages_;
}

void BrenxSDK_MQTT_Log::setLogMessages(std::vector<LogMessage> messages) {
  std::lock_guard lock(mutex_);
  logMessages_ = std::move(messages);
}

std::vector<platform::Value> BrenxSDK_MQTT_Log::subscriptionData() const {
  std::lock_guard lock(mutex_);
  return subscriptionData_;
}

void BrenxSDK_MQTT_Log::setSubscriptionData(std::vector<platform::Value> data) {
  std::lock_guard lock(mutex_);
  subscriptionData_ = std::move(data);
}
