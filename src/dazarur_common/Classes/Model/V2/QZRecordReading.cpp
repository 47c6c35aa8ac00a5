/*
 * Gives the records typed reads from a JSON value by passing each key to the shared dictionary
 * helpers and turning a missing or unusable value into a default. Texts and text lists come back
 * as optionals, so absent and empty stay distinct, while numbers and dates fall back to a plain
 * value.
 */
#include "dazarur_common/Classes/Model/V2/QZRecordReading.h"

#include "dazarur_common/Classes/Model/V2/QZServerDateReader.h"
#include "foundation/NSDictionary+QZ_Additions.h"
#include "platform/core/Bundle.h"

namespace QZRecordReading {

namespace NS = NSDictionary_QZ_Additions;

Text text(const Value& dict, const std::string& key) {
  const Value* v = NS::stringForKey(dict, key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

const Value& object(const Value& dict, const std::string& key) {
  // Static because a reference is returned; a found value is a reference into dict and lasts only
  // as long as dict does.
  static const Value null;
  const Value* v = NS::objectNotNSNullForKey(dict, key);
  return v ? *v : null;
}

bool flag(const Value& dict, const std::string& key, bool defaultValue) {
  return NS::boolForKeyDefaultValue(dict, key, defaultValue);
}

int integer(const Value& dict, const std::string& key, int defaultValue) {
  return NS::intForKeyDefaultValue(dict, key, defaultValue);
}

double number(const Value& dict, const std::string& key) { return NS::doubleForKeyDefaultValue(dict, key, 0); }

float floatNumber(const Value& dict, const std::string& key) { return NS::floatForKeyDefaultValue(dict, key, 0); }

unsigned long long unsigned64(const Value& dict, const std::string& key) { return NS::uint64ForKey(dict, key); }

TextList textList(const Value& dict, const std::string& key) {
  const Value& v = object(dict, key);
  // Missing, null and non-list values all end here. ["a", 3, "b"] gives a and b, and [] gives an
  // empty list, not nothing.
  if (!v.is_array()) return std::nullopt;
  std::vector<std::string> list;
  list.reserve(v.size());
  for (const auto& e : v)
    if (e.is_string()) list.push_back(e.get<std::string>());
  return list;
}

double ascSeconds(const Value& dict, const std::string& key, bool withMilliseconds) {
  auto date = QZServerDateReader::dateForKey(dict, key, withMilliseconds);
  // 0 is also 1970-01-01 00:00 UTC itself, so a caller cannot tell that moment from a missing
  // date.
  return date ? date->timeIntervalSince1970() : 0;
}

bool present(const Value& dict, const std::string& key) { return NS::objectNotNSNullForKey(dict, key) != nullptr; }

Value valueOfTextList(const TextList& list) {
  if (!list) return nullptr;
  // Starting from an array makes an empty list come out as [] and not as null.
  Value out = Value::array();
  for (const auto& s : *list) out.push_back(s);
  return out;
}

std::string localized(const std::string& key) { return platform::Bundle::mainBundle()->localizedString(key); }

}  // namespace QZRecordReading
