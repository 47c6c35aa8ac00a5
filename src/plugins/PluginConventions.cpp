/*
 * Reads bridge command arguments by position and sends dictionary answers, so that missing or
 * mistyped input turns into a default value, not an error.
 */
#include "plugins/PluginConventions.h"


namespace plugin_conventions {

using platform::Value;

Value argument(const platform::web::InvokedCommand& command, size_t index) {
  return command.argumentAtIndexWithDefault(index, nullptr);
}

std::string textArgument(const platform::web::InvokedCommand& command, size_t index) {
  Value v = argument(command, index);
  // A number is not turned into its digits: 12 gives "", as does null.
  return v.is_string() ? v.get<std::string>() : std::string();
}

// Fractions beyond the range take its limits; whole numbers are cut to 32
// bits as the phone does.
int intValueOf(const Value& v) { return platform::intOf(v); }

int intArgument(const platform::web::InvokedCommand& command, size_t index) {
  return intValueOf(argument(command, index));
}

void answerWithDictionary(platform::web::Plugin& plugin, platform::web::CommandStatus status, const Value& dictionary,
                          bool keepCallback, const std::string& callbackId) {
  auto result = platform::web::PluginResult::resultWithStatusMessageAsDictionary(status, dictionary);
  // Set before sendOk, since the result goes out there with the flag it then holds.
  result->setKeepCallbackAsBool(keepCallback);
  plugin.sendOk(callbackId, result);
}

}  // namespace plugin_conventions
