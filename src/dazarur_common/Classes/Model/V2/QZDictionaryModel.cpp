/*
 * Reads single fields of a JSON map, with a plain fallback where a key is missing, and helps write
 * records back as maps.
 */
#include "dazarur_common/Classes/Model/V2/QZDictionaryModel.h"

#include "dazarur_common/Classes/Model/V2/QZServerDateReader.h"
#include "platform/core/PropertyList.h"

namespace QZDictionaryModel {

// Returns a copy, so changing the result leaves the map untouched.
Value objectOrNilForKeyFromDictionary(const std::string& key, const Value& dict) {
  const Value* v = platform::find(dict, key);
  return v ? *v : Value();
}

double numberForKey(const Value& dict, const std::string& key) {
  const Value* v = platform::find(dict, key);
  return v ? platform::doubleOf(*v, 0) : 0;
}

bool flagForKey(const Value& dict, const std::string& key) {
  const Value* v = platform::find(dict, key);
  return v ? platform::boolOf(*v, false) : false;
}

std::optional<platform::Date> dateForKey(const Value& dict, const std::string& key) {
  return QZServerDateReader::dateForKey(dict, key, true);
}

// Skipping null keeps a field that was absent on reading absent when the record is written back.
void setIfPresent(Value& map, const std::string& key, const Value& value) {
  if (!value.is_null()) map[key] = value;
}

// A missing date becomes null, which setIfPresent then leaves out.
Value valueOfDate(const std::optional<platform::Date>& date) {
  return date ? platform::valueFromDate(*date) : Value();
}

}  // namespace QZDictionaryModel
