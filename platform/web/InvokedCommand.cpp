/*
 * Carries one call from the page to a plugin: the callback id, the two names and the arguments.
 * commandFromJson checks the message's shape before building a command, and
 * argumentAtIndexWithDefault lets plugins read arguments that may be absent.
 */
#include "platform/web/InvokedCommand.h"

namespace platform::web {

InvokedCommand::InvokedCommand(Value arguments, std::string callbackId, std::string className, std::string methodName)
    : arguments_(arguments.is_array() ? std::move(arguments) : Value::array()),
      callbackId_(std::move(callbackId)),
      className_(std::move(className)),
      methodName_(std::move(methodName)) {}

std::shared_ptr<InvokedCommand> InvokedCommand::initWithArgumentsCallbackIdClassNameMethodName(
    Value arguments, std::string callbackId, std::string className, std::string methodName) {
  return std::make_shared<InvokedCommand>(std::move(arguments), std::move(callbackId), std::move(className),
                                          std::move(methodName));
}

std::shared_ptr<InvokedCommand> InvokedCommand::commandFromJson(const Value& message) {
  // Expects [id, service, action, arguments]; elements after the fourth are ignored.
  if (!message.is_array() || message.size() < 4) return nullptr;
  const Value& id = message[0];
  const Value& service = message[1];
  const Value& action = message[2];
  if (!id.is_string() || !service.is_string() || !action.is_string() || !message[3].is_array()) return nullptr;
  return initWithArgumentsCallbackIdClassNameMethodName(message[3], id.get<std::string>(), service.get<std::string>(),
                                                        action.get<std::string>());
}

Value InvokedCommand::argumentAtIndexWithDefault(size_t index, const Value& defaultValue) const {
  // Null counts as absent: with [null, 5], index 0 and index 2 give the default and index 1 gives
  // 5.
  if (index >= arguments_.size() || arguments_[index].is_null()) return defaultValue;
  return arguments_[index];
}

}  // namespace platform::web
