/*
 * Converts between JSON bytes and values, where a missing input gives nothing; the byte writer
 * encodes the text writer's result, so both carry the same compact JSON.
 */
#include "lorvist_common/tool/NSJSONSerialization+QZCategory.h"

#include "platform/core/Json.h"

namespace NSJSONSerialization_QZCategory {

std::optional<platform::Value> JSONObjectWithData(const std::optional<platform::Data>& data) {
  if (!data) return std::nullopt;
  // With fragments off, a bare top-level value such as 12 is refused.
  return platform::json::parse(data->view(), {.allowFragments = false});
}

std::optional<platform::Data> dataWithJSONObject(const std::optional<platform::Value>& object) {
  auto text = stringWithJSONObject(object);
  if (!text) return std::nullopt;
  return platform::Data::fromString(*text);
}

std::optional<std::string> stringWithJSONObject(const std::optional<platform::Value>& object) {
  if (!object) return std::nullopt;
  return platform::json::write(*object, platform::json::Style::Compact);
}

}  // namespace NSJSONSerialization_QZCategory
