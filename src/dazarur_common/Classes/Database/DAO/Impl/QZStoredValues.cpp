/*
 * Converts between JSON values and the optional texts kept in database columns.
 */
#include "dazarur_common/Classes/Database/DAO/Impl/QZStoredValues.h"

#include "platform/core/Json.h"

namespace QZStoredValues {

std::optional<std::string> text(const platform::Value& v) {
  if (v.is_null()) return std::nullopt;
  if (v.is_string()) return v.get<std::string>();
  // The scalar type is lost on the way: the number 30 is stored as the text 30, and fromText gives
  // back a string.
  return platform::json::write(v);
}

std::optional<std::string> json(const platform::Value& v) {
  if (v.is_null()) return std::nullopt;
  return platform::json::write(v);
}

platform::Value fromText(const std::optional<std::string>& text) {
  return text ? platform::Value(*text) : platform::Value();
}

platform::Value fromJson(const std::optional<std::string>& text) {
  if (!text) return platform::Value();
  auto v = platform::json::parse(*text);
  // Text that fails to parse gives the same null as an absent text.
  return v ? *v : platform::Value();
}

}  // namespace QZStoredValues
