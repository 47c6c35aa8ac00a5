#pragma once
// The dynamic value of JSON answers, property lists, archives and user info.
// Insertion order is kept; a JSON null is the null marker, a missing key is
// simply absent. Finding and adding a key costs the same at any object size.
#include <nlohmann/json.hpp>

#include "platform/core/OrderedObject.h"

#include <optional>
#include <string>

namespace platform {

using Value = nlohmann::basic_json<ordered::OrderedObject>;

// Non-throwing lookup: nullptr when `v` is not an object or lacks `key`.
// A present null is returned (as a null Value), so callers can tell the two apart.
const Value* find(const Value& v, const std::string& key);

// The "%@" text of a value: decimal numbers, shortest round-trip doubles,
// bools as "1"/"0", null as "<null>", strings as themselves, containers compact.
std::string textOf(const Value& v);

// Coercions in the phone's manner: numbers convert, numeric texts are read
// with the string-number rules, anything else gives the fallback.
int intOf(const Value& v, int fallback = 0);
long long longLongOf(const Value& v, long long fallback = 0);
double doubleOf(const Value& v, double fallback = 0);
bool boolOf(const Value& v, bool fallback = false);

// A debug description, never parsed back.
std::string describe(const Value& v);

}  // namespace platform
