#pragma once
// The push service's in-memory record of what it did. Written from the MQTT
// library's threads as well as the main thread.
#include "platform/core/Value.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One line of the push log.
class LogMessage {
 public:
  std::string timestamp;  // local time, "yyyy-MM-dd hh:mm:ss" (12-hour clock, no marker)
  std::string data;
  std::string type;  // the kind of action, e.g. "Action"
};

class BrenxSDK_MQTT_Log {
 public:
  static std::shared_ptr<BrenxSDK_MQTT_Log> init();

  void addLogMessageType(const std::string& data, const std::string& type);
  void clearLog();

  std::vector<LogMessage> logMessages() const;
  void setLogMessages(std::vector<LogMessage> messages);
  // Nothing in the system adds to this list; kept for readers of the log.
  std::vector<platform::Value> subscriptionData() const;
  void setSubscriptionData(std::vector<platform::Value> data);

 private:
  BrenxSDK_MQTT_Log() = default;
  mutable std::mutex mutex_;
  std::vector<LogMessage> logMessages_;
  std::vector<platform::Value> subscriptionData_;
};
