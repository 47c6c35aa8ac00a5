#include "plugins/PluginConventions.h"

#include "platform/core/StringNumbers.h"

namespace plugin_conventions {

using platform::Value;

Value argument(const platform::web::InvokedCommand& command, size_t index) {
  return command.argumentAtIndexWithDefault(index, nullptr);
}

std::string textArgument(const platform::web::InvokedCommand& command, size_t index) {
  Value v = argument(command, index);
  return v.is_string() ? v.get<std::string>() : std::string();
}

int intValueOf(const Value& v) {
  if (v.is_number_integer()) return static_cast<int>(v.get<long long>());
  if (v.is_number()) return static_cast<int>(v.get<double>());
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_string()) return platform::text::intValue(v.get<std::string>());
  return 0;
}

int intArgument(const platform::web::InvokedCommand& command, size_t index) {
  return intValueOf(argument(command, index));
}

void answerWithDictionary(platform::web::Plugin& plugin, platform::web::CommandStatus status, const Value& dictionary,
                          bool keepCallback, const std::string& callbackId) {
  auto result = platform::web::PluginResult::resultWithStatusMessageAsDictionary(status, dictionary);
  result->setKeepCallbackAsBool(keepCallback);
  plugin.sendOk(callbackId, result);
}

}  // namespace plugin_conventions
