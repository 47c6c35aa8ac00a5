/*
 * Wraps a status and a message of one of several types in a shared result, and later writes that
 * message out as JSON. The factories differ only in the type they take: the message ends up as one
 * Value, and keepCallback stays false until the caller sets it.
 */
#include "platform/web/PluginResult.h"

#include "platform/core/Json.h"

namespace platform::web {

std::shared_ptr<PluginResult> PluginResult::resultWithStatus(CommandStatus status) {
  return std::make_shared<PluginResult>(status, nullptr);
}

std::shared_ptr<PluginResult> PluginResult::resultWithStatusMessageAsString(CommandStatus status,
                                                                            const std::string& message) {
  return std::make_shared<PluginResult>(status, message);
}

// The kind of the value is not checked here, so the status and the message go into the result as
// given.
std::shared_ptr<PluginResult> PluginResult::resultWithStatusMessageAsDictionary(CommandStatus status,
                                                                                const Value& message) {
  return std::make_shared<PluginResult>(status, message);
}

std::shared_ptr<PluginResult> PluginResult::resultWithStatusMessageAsArray(CommandStatus status, const Value& message) {
  return std::make_shared<PluginResult>(status, message);
}

std::shared_ptr<PluginResult> PluginResult::resultWithStatusMessageAsBool(CommandStatus status, bool message) {
  return std::make_shared<PluginResult>(status, message);
}

std::shared_ptr<PluginResult> PluginResult::resultWithStatusMessageAsInt(CommandStatus status, int message) {
  return std::make_shared<PluginResult>(status, message);
}

std::shared_ptr<PluginResult> PluginResult::resultWithStatusMessageAsDouble(CommandStatus status, double message) {
  return std::make_shared<PluginResult>(status, message);
}

// The boolean true gives true, and a string comes out with its quotes, so the text can stand as a
// script literal.
std::string PluginResult::argumentsAsJSON() const {
  // A message the writer refuses (NaN, bytes) goes as null rather than as a broken script.
  return json::write(message_).value_or("null");
}

}  // namespace platform::web
