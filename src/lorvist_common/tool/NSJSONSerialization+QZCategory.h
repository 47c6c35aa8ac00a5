#pragma once
// JSON reading and writing that answers nothing instead of failing.
#include "platform/core/Data.h"
#include "platform/core/Value.h"

#include <optional>
#include <string>

namespace NSJSONSerialization_QZCategory {

// Nothing for missing or invalid JSON.
std::optional<platform::Value> JSONObjectWithData(const std::optional<platform::Data>& data);
// Compact JSON; nothing for none or a value JSON cannot hold.
std::optional<platform::Data> dataWithJSONObject(const std::optional<platform::Value>& object);
std::optional<std::string> stringWithJSONObject(const std::optional<platform::Value>& object);

}  // namespace NSJSONSerialization_QZCategory
