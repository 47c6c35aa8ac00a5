#pragma once
// How the inbox and to-do stores keep the JSON values their records hold:
// texts as texts, other scalars as their JSON text, lists and maps as JSON.
#include "platform/core/Value.h"

#include <optional>
#include <string>

namespace QZStoredValues {

// Nothing for null; a text unchanged; anything else as compact JSON.
std::optional<std::string> text(const platform::Value& v);
// Nothing for null; anything else as compact JSON.
std::optional<std::string> json(const platform::Value& v);
// Null for nothing.
platform::Value fromText(const std::optional<std::string>& text);
// Null for nothing or text that is not JSON.
platform::Value fromJson(const std::optional<std::string>& text);

}  // namespace QZStoredValues
