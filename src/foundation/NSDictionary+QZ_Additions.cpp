/*
 * Reads typed fields out of decoded JSON. The getters share one look-up that treats a missing key
 * and a JSON null alike, then leave the conversion to the platform's helpers, handing them the
 * default too. The short forms call the long ones with zero, false or nullptr. Only the unsigned
 * 64-bit getter converts by itself, as its range goes beyond the signed type. Date getters pass
 * texts on to the ASC parser, and the pointer getters return the stored value without a copy.
 */
#include "foundation/NSDictionary+QZ_Additions.h"

#include "platform/core/Saturating.h"

#include "foundation/NSDate+QZ_Additions.h"

#include <climits>
#include <cmath>

namespace NSDictionary_QZ_Additions {
namespace {

// The one place that decides what counts as present; `objectForKey` goes around it in order to
// keep the null marker.
const Value* dictionaryQZAdditionsPresent(const Value& dict, const std::string& key) {
  const Value* v = platform::find(dict, key);
  return v && !v->is_null() ? v : nullptr;
}

// Arrays and objects have no numeric reading, so the unsigned getter answers them with its
// default.
bool hasNumericReading(const Value& v) { return v.is_number() || v.is_boolean() || v.is_string(); }

// Leading blanks, one sign, digits to the first non-digit; a negative text or
// one beyond the range is clamped.
unsigned long long unsignedTextValue(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  // Takes a single sign: " +12x" reads as 12, while "--5" stops at the second sign and reads as 0,
  // as does a text without digits.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  unsigned long long magnitude = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    unsigned digit = static_cast<unsigned>(s[i] - '0');
    // Tested before multiplying, since unsigned overflow would wrap silently. After
    // 1844674407370955161 a digit 5 still fits and gives exactly ULLONG_MAX; a digit 6 is clamped.
    if (magnitude > (ULLONG_MAX - digit) / 10) return negative ? 0 : ULLONG_MAX;
    magnitude = magnitude * 10 + digit;
  }
  return negative && magnitude != 0 ? 0 : magnitude;
}

}  // namespace

bool boolForKeyDefaultValue(const Value& dict, const std::string& key, bool defaultValue) {
  const Value* v = dictionaryQZAdditionsPresent(dict, key);
  return v ? platform::boolOf(*v, defaultValue) : defaultValue;
}
bool boolForKey(const Value& dict, const std::string& key) { return boolForKeyDefaultValue(dict, key, false); }

int intForKeyDefaultValue(const Value& dict, const std::string& key, int defaultValue) {
  const Value* v = dictionaryQZAdditionsPresent(dict, key);
  return v ? platform::intOf(*v, defaultValue) : defaultValue;
}
int intForKey(const Value& dict, const std::string& key) { return intForKeyDefaultValue(dict, key, 0); }

int integerForKeyDefaultValue(const Value& dict, const std::string& key, int defaultValue) {
  return intForKeyDefaultValue(dict, key, defaultValue);
}
int integerForKey(const Value& dict, const std::string& key) { return integerForKeyDefaultValue(dict, key, 0); }

long long int64ForKeyDefaultValue(const Value& dict, const std::string& key, long long defaultValue) {
  const Value* v = dictionaryQZAdditionsPresent(dict, key);
  return v ? platform::longLongOf(*v, defaultValue) : defaultValue;
}
long long int64ForKey(const Value& dict, const std::string& key) { return int64ForKeyDefaultValue(dict, key, 0); }

unsigned long long uint64ForKeyDefaultValue(const Value& dict, const std::string& key,
                                            unsigned long long defaultValue) {
  const Value* v = dictionaryQZAdditionsPresent(dict, key);
  if (!v || !hasNumericReading(*v)) return defaultValue;
  // A text gives its own reading even when it has no digits, so "abc" yields 0 and not the
  // default.
  if (v->is_string()) return unsignedTextValue(v->get_ref<const std::string&>());
  // Taken directly, because values above LLONG_MAX would not fit through the signed conversion at
  // the end.
  if (v->is_number_unsigned()) return v->get<unsigned long long>();
  if (v->is_number_float()) {
    double d = v->get<double>();
    if (!std::isfinite(d)) return defaultValue;
    // The bound is 2^64, the first double beyond the range; casting such a value to the integer
    // type would be undefined.
    if (d >= 1.8446744073709552e19) return ULLONG_MAX;
    // A negative number wraps as the plain cast of the signed value does.
    if (d < 0) return static_cast<unsigned long long>(platform::longLongOf(*v));
    return platform::saturatingCast<unsigned long long>(d);
  }
  // Left here are signed integers and booleans. The integer -1 wraps to 18446744073709551615,
  // unlike the text "-1", which reads as 0.
  return static_cast<unsigned long long>(platform::longLongOf(*v));
}
unsigned long long uint64ForKey(const Value& dict, const std::string& key) {
  return uint64ForKeyDefaultValue(dict, key, 0);
}

float floatForKeyDefaultValue(const Value& dict, const std::string& key, float defaultValue) {
  const Value* v = dictionaryQZAdditionsPresent(dict, key);
  // Converted as a double and narrowed afterwards; a plain cast of a value beyond float's range
  // would be undefined. The default survives the widening and narrowing unchanged.
  return v ? platform::saturatingCast<float>(platform::doubleOf(*v, defaultValue)) : defaultValue;
}
float floatForKey(const Value& dict, const std::string& key) { return floatForKeyDefaultValue(dict, key, 0.0f); }

double doubleForKeyDefaultValue(const Value& dict, const std::string& key, double defaultValue) {
  const Value* v = dictionaryQZAdditionsPresent(dict, key);
  return v ? platform::doubleOf(*v, defaultValue) : defaultValue;
}
double doubleForKey(const Value& dict, const std::string& key) { return doubleForKeyDefaultValue(dict, key, 0.0); }

// Whatever type is stored comes back, so test for a text before reading one. The pointer is good
// only while `dict` keeps that value.
const Value* stringForKeyDefaultValue(const Value& dict, const std::string& key, const Value* defaultValue) {
  const Value* v = dictionaryQZAdditionsPresent(dict, key);
  return v ? v : defaultValue;
}
const Value* stringForKey(const Value& dict, const std::string& key) {
  return stringForKeyDefaultValue(dict, key, nullptr);
}
const Value* objectNotNSNullForKey(const Value& dict, const std::string& key) { return dictionaryQZAdditionsPresent(dict, key); }

namespace {
std::optional<platform::Date> ascDate(const Value& dict, const std::string& key, bool milliseconds) {
  const Value* v = dictionaryQZAdditionsPresent(dict, key);
  // The type test must come before `get`, which throws when the value is not a text.
  if (!v || !v->is_string()) return std::nullopt;
  return NSDate_QZ_Additions::parseDateUsingASCTimeFormatterHasMillionSeconds(v->get<std::string>(), milliseconds);
}
}  // namespace

std::optional<platform::Date> ASCDatetimeForKey(const Value& dict, const std::string& key) {
  return ascDate(dict, key, false);
}

std::optional<platform::Date> ASCDatetimeWithMillionSecondsForKey(const Value& dict, const std::string& key) {
  return ascDate(dict, key, true);
}

const Value* objectForKey(const Value& dict, const std::string& key) { return platform::find(dict, key); }

void setObjectForKey(Value& dict, const std::string& key, Value object) {
  // An existing value of the key is replaced. Without the test, a text subscript on an array or a
  // number would throw.
  if (dict.is_object()) dict[key] = std::move(object);
}

}  // namespace NSDictionary_QZ_Additions
