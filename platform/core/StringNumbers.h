#pragma once
// The phone's reading of numbers out of text: leading blanks, an optional
// sign, digits up to the first non-digit; out-of-range values are clamped.
#include <string_view>

namespace platform::text {

int intValue(std::string_view s);
long long longLongValue(std::string_view s);
double doubleValue(std::string_view s);
// Skips blanks, a sign and leading zeros; true on Y, y, T, t or 1-9.
bool boolValue(std::string_view s);

}  // namespace platform::text
