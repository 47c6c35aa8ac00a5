#pragma once
// Root of the IM records. A record made from a server answer keeps its
// defaults for anything that is not a dictionary, and applies only keys that
// are present and not null. Values of the wrong kind keep the default too: a
// text field takes only a text, a number field only a number, a boolean or a
// text holding a number.
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A field with the record's getter and setter, as every record offers them.
// Usage: PUX_PROPERTY(int, status, setStatus) = 3;
#define PUX_PROPERTY(Type, name, setter)                        \
 public:                                                        \
  const Type& name() const { return name##_; }                  \
  Type& name() { return name##_; }                              \
  void setter(Type value) { name##_ = std::move(value); }       \
                                                                \
 private:                                                       \
  Type name##_

class PUXBaseDataModel {
 public:
  virtual ~PUXBaseDataModel() = default;

  static std::shared_ptr<PUXBaseDataModel> init();
  // The base reads nothing.
  static std::shared_ptr<PUXBaseDataModel> initWithDictionary(const platform::Value& dict);
};

// The readers every record uses to apply one key to one field.
namespace PUXRecordReading {

using platform::Value;

// `value` when it is an object, nullptr otherwise (absent argument, null, array, text...).
const Value* dictionaryOf(const Value& value);
// The value under `key` when present and not null.
const Value* presentValue(const Value& dict, const std::string& key);

void applyText(const Value& dict, const std::string& key, std::string& field);
void applyText(const Value& dict, const std::string& key, std::optional<std::string>& field);
// Numbers, booleans and texts that hold a leading number (or, for truth
// values, a truth word) are applied; other kinds keep the field as it is.
void applyInt(const Value& dict, const std::string& key, int& field);
void applyBool(const Value& dict, const std::string& key, bool& field);
// "1" or "0" from the truth value, for the flag fields kept as text.
void applyBoolText(const Value& dict, const std::string& key, std::optional<std::string>& field);

// A number, a boolean or a text holding a leading number.
bool holdsNumberValue(const Value& value);

// Pretty JSON text of an array or object (the form the IM store searches), nothing for anything else.
std::optional<std::string> prettyJSONText(const Value& value);

// Each element of the array under `key` made into a record; nothing when it is not an array.
template <class T>
std::optional<std::vector<std::shared_ptr<T>>> recordsOf(const Value& dict, const std::string& key) {
  const Value* list = presentValue(dict, key);
  if (!list || !list->is_array()) return std::nullopt;
  std::vector<std::shared_ptr<T>> records;
  records.reserve(list->size());
  for (const Value& element : *list) records.push_back(T::initWithDictionary(element));
  return records;
}

}  // namespace PUXRecordReading
