#pragma once
// One call of the page: `[callbackId, service, action, arguments]`.
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::web {

class InvokedCommand {
 public:
  // The id the page uses when it passed no callbacks.
  static constexpr const char* kNoCallbackId = "INVALID";

  static std::shared_ptr<InvokedCommand> initWithArgumentsCallbackIdClassNameMethodName(Value arguments,
                                                                                        std::string callbackId,
                                                                                        std::string className,
                                                                                        std::string methodName);
  // From the page's message; nothing when it does not have that shape.
  static std::shared_ptr<InvokedCommand> commandFromJson(const Value& message);

  const std::string& callbackId() const { return callbackId_; }
  const std::string& className() const { return className_; }
  const std::string& methodName() const { return methodName_; }
  // Always a JSON array.
  const Value& arguments() const { return arguments_; }
  // The argument at `index`, or `defaultValue` when there are fewer or it is null.
  Value argumentAtIndexWithDefault(size_t index, const Value& defaultValue = nullptr) const;

  InvokedCommand(Value arguments, std::string callbackId, std::string className, std::string methodName);

 private:
  Value arguments_;
  std::string callbackId_, className_, methodName_;
};

}  // namespace platform::web
