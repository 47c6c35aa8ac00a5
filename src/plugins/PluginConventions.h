#pragma once
// What the bridge plugins share: arguments read by position with the
// integer-value conversion, and the answer methods of the maker's SDK
// plugins, which send their dictionaries through the success-answer
// operation.
#include "platform/core/Value.h"
#include "platform/web/Plugin.h"

#include <string>

namespace plugin_conventions {

inline constexpr const char* kStateKey = "STATE";
inline constexpr const char* kExceptionKey = "Exception";

// The argument at `index` as text; "" when missing or not a text.
std::string textArgument(const platform::web::InvokedCommand& command, size_t index);
// Numbers as themselves, texts by their leading integer, booleans as 0/1,
// anything else 0.
int intArgument(const platform::web::InvokedCommand& command, size_t index);
int intValueOf(const platform::Value& value);
// The argument as it came, null when missing.
platform::Value argument(const platform::web::InvokedCommand& command, size_t index);

// One SDK plugin answer: the dictionary with the status and keep-callback
// flag, through `plugin`'s success-answer operation.
void answerWithDictionary(platform::web::Plugin& plugin, platform::web::CommandStatus status,
                          const platform::Value& dictionary, bool keepCallback, const std::string& callbackId);

}  // namespace plugin_conventions
