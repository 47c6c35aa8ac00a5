#pragma once
// The reading rules of the inbox and to-do records, which keep the JSON
// values of the answer as they are (a text field may hold a number) and
// give them back as a map of the same keys.
#include "platform/core/Date.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QZDictionaryModel {

using platform::Value;

// The value under the key; the null value for a missing key or a JSON null.
Value objectOrNilForKeyFromDictionary(const std::string& key, const Value& dict);
// A number's double, a text's leading decimal number, else 0.
double numberForKey(const Value& dict, const std::string& key);
// A boolean, a non-zero number, or a text starting with Y, y, T, t or 1-9.
bool flagForKey(const Value& dict, const std::string& key);
// An ASC date text with milliseconds; nothing when it reads as no date.
std::optional<platform::Date> dateForKey(const Value& dict, const std::string& key);
// Sets the key only for a value that is not null.
void setIfPresent(Value& map, const std::string& key, const Value& value);
Value valueOfDate(const std::optional<platform::Date>& date);

// A list's map elements, each made into a record, or a single map as one
// record; an empty list for anything else.
template <class T>
std::vector<std::shared_ptr<T>> modelsFromValue(const Value& raw) {
  std::vector<std::shared_ptr<T>> out;
  if (raw.is_array()) {
    out.reserve(raw.size());
    for (const auto& e : raw)
      if (e.is_object()) out.push_back(T::modelObjectWithDictionary(e));
  } else if (raw.is_object()) {
    out.push_back(T::modelObjectWithDictionary(raw));
  }
  return out;
}

template <class T>
Value representationsOf(const std::vector<std::shared_ptr<T>>& models) {
  Value list = Value::array();
  for (const auto& m : models) list.push_back(m ? m->dictionaryRepresentation() : Value());
  return list;
}

}  // namespace QZDictionaryModel
