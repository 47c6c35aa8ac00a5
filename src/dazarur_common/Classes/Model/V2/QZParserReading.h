#pragma once
// The typed reads of the microblog parsers, each with one lookup and keys
// taken as views, so that reading a record makes no key strings. They answer
// exactly as the dictionary reads do: a missing key, a JSON null or a wrongly
// typed value gives the empty text, nothing or 0.
#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace QZParserReading {

using platform::Value;

// The member under `key` when `dict` is a map holding it, not null.
inline const Value* present(const Value& dict, std::string_view key) {
  if (!dict.is_object()) return nullptr;
  auto it = dict.find(key);
  return it == dict.end() || it->is_null() ? nullptr : &*it;
}

// A present text; nothing for anything else.
inline std::optional<std::string> text(const Value& dict, std::string_view key) {
  const Value* v = present(dict, key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get_ref<const std::string&>();
}

inline std::string textOrEmpty(const Value& dict, std::string_view key) {
  const Value* v = present(dict, key);
  return v && v->is_string() ? v->get_ref<const std::string&>() : std::string();
}

// The value itself; the null value for a missing key or a JSON null.
inline const Value& object(const Value& dict, std::string_view key) {
  static const Value null;
  const Value* v = present(dict, key);
  return v ? *v : null;
}

inline bool readsAsNumber(const Value& v) { return v.is_number() || v.is_string() || v.is_boolean(); }

inline int integer(const Value& dict, std::string_view key) {
  const Value* v = present(dict, key);
  return v && readsAsNumber(*v) ? platform::intOf(*v, 0) : 0;
}

inline long long integer64(const Value& dict, std::string_view key) {
  const Value* v = present(dict, key);
  return v && readsAsNumber(*v) ? platform::longLongOf(*v, 0) : 0;
}

inline bool flag(const Value& dict, std::string_view key) {
  const Value* v = present(dict, key);
  return v && readsAsNumber(*v) ? platform::boolOf(*v, false) : false;
}

}  // namespace QZParserReading
