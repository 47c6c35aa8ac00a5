/*
 * Applies single dictionary entries to record fields and leaves a field untouched when the entry
 * is missing, null or of the wrong kind. Each apply function first looks the value up with
 * presentValue, then tests its kind, and only then converts and assigns. The kind tests for texts
 * look at the leading characters alone, while the conversion itself is done by the NSDictionary
 * additions.
 */
#include "lorvist_common/net/PUXBaseDataModel.h"

#include "foundation/NSDictionary+QZ_Additions.h"
#include "platform/core/Json.h"

std::shared_ptr<PUXBaseDataModel> PUXBaseDataModel::init() { return std::make_shared<PUXBaseDataModel>(); }

std::shared_ptr<PUXBaseDataModel> PUXBaseDataModel::initWithDictionary(const platform::Value&) { return init(); }

namespace PUXRecordReading {

namespace qz = NSDictionary_QZ_Additions;

namespace {

// Gives the index of the first character after the blanks and at most one sign: "  -12" gives 3,
// the position of the 1. The result equals the size when nothing follows, so callers check the
// range before they index.
size_t afterBlanksAndSign(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  return i;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A text that holds a leading number is a number sent as text; any other text is the wrong kind.
bool holdsNumber(const std::string& s) {
  size_t i = afterBlanksAndSign(s);
  // "12abc" and ".5" pass; "-", "." and "abc" do not.
  return i < s.size() && (isDigit(s[i]) || (s[i] == '.' && i + 1 < s.size() && isDigit(s[i + 1])));
}

// Numbers and truth words ("true", "NO", ...) are truth values sent as text.
bool holdsTruthValue(const std::string& s) {
  if (holdsNumber(s)) return true;
  size_t i = afterBlanksAndSign(s);
  // Only the first letter after blanks and sign counts, so "yellow" passes just as "YES" does.
  return i < s.size() && std::string_view("YyTtNnFf").find(s[i]) != std::string_view::npos;
}

bool isNumberLike(const Value& v) {
  return v.is_number() || v.is_boolean() || (v.is_string() && holdsNumber(v.get_ref<const std::string&>()));
}

bool isTruthLike(const Value& v) {
  return v.is_number() || v.is_boolean() || (v.is_string() && holdsTruthValue(v.get_ref<const std::string&>()));
}

}  // namespace

// The pointer refers to the caller's own value, so it must not outlive that value.
const Value* dictionaryOf(const Value& value) { return value.is_object() ? &value : nullptr; }

const Value* presentValue(const Value& dict, const std::string& key) { return qz::objectNotNSNullForKey(dict, key); }

void applyText(const Value& dict, const std::string& key, std::string& field) {
  if (const Value* v = presentValue(dict, key); v && v->is_string()) field = v->get<std::string>();
}

void applyText(const Value& dict, const std::string& key, std::optional<std::string>& field) {
  if (const Value* v = presentValue(dict, key); v && v->is_string()) field = v->get<std::string>();
}

void applyInt(const Value& dict, const std::string& key, int& field) {
  if (const Value* v = presentValue(dict, key); v && isNumberLike(*v)) field = qz::intForKey(dict, key);
}

void applyBool(const Value& dict, const std::string& key, bool& field) {
  if (const Value* v = presentValue(dict, key); v && isTruthLike(*v)) field = qz::boolForKey(dict, key);
}

void applyBoolText(const Value& dict, const std::string& key, std::optional<std::string>& field) {
  // The kind test decides whether the field changes at all; without it a list or an object would
  // also reach the conversion and overwrite the default.
  if (const Value* v = presentValue(dict, key); v && isTruthLike(*v)) field = qz::boolForKey(dict, key) ? "1" : "0";
}

bool holdsNumberValue(const Value& value) { return isNumberLike(value); }

std::optional<std::string> prettyJSONText(const Value& value) {
  if (!value.is_array() && !value.is_object()) return std::nullopt;
  return platform::json::write(value, platform::json::Style::Pretty);
}

}  // namespace PUXRecordReading
