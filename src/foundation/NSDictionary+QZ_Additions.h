#pragma once
// Typed, null-safe reading of decoded JSON. A key that is absent and a key
// whose value is JSON null read alike, as the default; a present value that
// converts badly gives the conversion's own result, never the default.
//
// The receiver is any Value: a JSON null (or anything that is not an object)
// answers every getter with its default, so a null found where a nested
// object was expected can be asked for fields without checks.
#include "platform/core/Date.h"
#include "platform/core/Value.h"

#include <optional>

#include <string>

namespace NSDictionary_QZ_Additions {

using platform::Value;

bool boolForKeyDefaultValue(const Value& dict, const std::string& key, bool defaultValue);
bool boolForKey(const Value& dict, const std::string& key);

int intForKeyDefaultValue(const Value& dict, const std::string& key, int defaultValue);
int intForKey(const Value& dict, const std::string& key);

// The word-sized integer of the 32-bit target.
int integerForKeyDefaultValue(const Value& dict, const std::string& key, int defaultValue);
int integerForKey(const Value& dict, const std::string& key);

long long int64ForKeyDefaultValue(const Value& dict, const std::string& key, long long defaultValue);
long long int64ForKey(const Value& dict, const std::string& key);

unsigned long long uint64ForKeyDefaultValue(const Value& dict, const std::string& key,
                                            unsigned long long defaultValue);
unsigned long long uint64ForKey(const Value& dict, const std::string& key);

float floatForKeyDefaultValue(const Value& dict, const std::string& key, float defaultValue);
float floatForKey(const Value& dict, const std::string& key);

double doubleForKeyDefaultValue(const Value& dict, const std::string& key, double defaultValue);
double doubleForKey(const Value& dict, const std::string& key);

// The stored value itself, unconverted (a number stays a number); nullptr for
// nil. The pointers point into `dict` (or are `defaultValue`).
const Value* stringForKeyDefaultValue(const Value& dict, const std::string& key, const Value* defaultValue);
const Value* stringForKey(const Value& dict, const std::string& key);
const Value* objectNotNSNullForKey(const Value& dict, const std::string& key);

// A text in the server's ASC time form; none for any other value or a text
// that does not match (only the second form reads milliseconds).
std::optional<platform::Date> ASCDatetimeForKey(const Value& dict, const std::string& key);
std::optional<platform::Date> ASCDatetimeWithMillionSecondsForKey(const Value& dict, const std::string& key);

// The stored value or nullptr; a present JSON null is returned as the null
// marker (as the dictionary's own lookup does). On a non-object: nullptr.
const Value* objectForKey(const Value& dict, const std::string& key);

// Sets only on an object; on the null marker (or any non-object) it does
// nothing, instead of turning the receiver into an object.
void setObjectForKey(Value& dict, const std::string& key, Value object);

}  // namespace NSDictionary_QZ_Additions
