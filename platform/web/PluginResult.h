#pragma once
// The answer of a plugin action for one callback id: a status of the page
// script, an optional message and whether the page keeps the callback.
#include "platform/core/Value.h"

#include <memory>
#include <string>

namespace platform::web {

// The page script's status values.
enum class CommandStatus { NoResult = 0, OK = 1, ClassNotFoundException = 2, InvalidAction = 7, Error = 9 };

class PluginResult {
 public:
  static std::shared_ptr<PluginResult> resultWithStatus(CommandStatus status);
  static std::shared_ptr<PluginResult> resultWithStatusMessageAsString(CommandStatus status, const std::string& message);
  // A dictionary, a list or any other JSON value.
  static std::shared_ptr<PluginResult> resultWithStatusMessageAsDictionary(CommandStatus status, const Value& message);
  static std::shared_ptr<PluginResult> resultWithStatusMessageAsArray(CommandStatus status, const Value& message);
  static std::shared_ptr<PluginResult> resultWithStatusMessageAsBool(CommandStatus status, bool message);
  static std::shared_ptr<PluginResult> resultWithStatusMessageAsInt(CommandStatus status, int message);
  static std::shared_ptr<PluginResult> resultWithStatusMessageAsDouble(CommandStatus status, double message);

  CommandStatus status() const { return status_; }
  int statusCode() const { return static_cast<int>(status_); }
  // Null when there is none.
  const Value& message() const { return message_; }
  bool keepCallback() const { return keepCallback_; }
  void setKeepCallbackAsBool(bool keep) { keepCallback_ = keep; }

  // The message in the compact JSON form ("null" when there is none).
  std::string argumentsAsJSON() const;

  PluginResult(CommandStatus status, Value message) : status_(status), message_(std::move(message)) {}

 private:
  CommandStatus status_;
  Value message_;
  bool keepCallback_ = false;
};

}  // namespace platform::web
