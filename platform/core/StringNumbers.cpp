/*
 * Reads a number from the start of a text and ignores what follows, so text without one gives zero
 * or false instead of an error. longLongValue parses and clamps whole numbers, intValue narrows
 * its result, and doubleValue cuts out the decimal part before strtod sees it.
 */
#include "platform/core/StringNumbers.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace platform::text {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

size_t skipBlanks(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  return i;
}

}  // namespace

long long longLongValue(std::string_view s) {
  size_t i = skipBlanks(s);
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  unsigned long long magnitude = 0;
  bool overflow = false;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    unsigned digit = static_cast<unsigned>(s[i] - '0');
    // Tested before multiplying, since unsigned arithmetic would wrap silently.
    if (magnitude > (ULLONG_MAX - digit) / 10) {
      overflow = true;
      break;
    }
    magnitude = magnitude * 10 + digit;
  }
  if (negative) {
    // The magnitude of LLONG_MIN is one more than LLONG_MAX, so it is returned directly; as a long
    // long it could not be held and then negated.
    if (overflow || magnitude > static_cast<unsigned long long>(LLONG_MAX) + 1) return LLONG_MIN;
    return magnitude == static_cast<unsigned long long>(LLONG_MAX) + 1 ? LLONG_MIN : -static_cast<long long>(magnitude);
  }
  if (overflow || magnitude > static_cast<unsigned long long>(LLONG_MAX)) return LLONG_MAX;
  return static_cast<long long>(magnitude);
}

int intValue(std::string_view s) {
  long long v = longLongValue(s);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

double doubleValue(std::string_view s) {
  std::string copy(s.substr(skipBlanks(s)));
  // strtod also reads hex floats, "inf" and "nan"; the phone reads only decimals.
  size_t n = 0;
  if (n < copy.size() && (copy[n] == '+' || copy[n] == '-')) ++n;
  bool digits = false;
  while (n < copy.size() && copy[n] >= '0' && copy[n] <= '9') ++n, digits = true;
  if (n < copy.size() && copy[n] == '.') {
    ++n;
    while (n < copy.size() && copy[n] >= '0' && copy[n] <= '9') ++n, digits = true;
  }
  // A lone sign or point reads as 0, while ".5" and "5." both have a digit and go on.
  if (!digits) return 0;
  if (n < copy.size() && (copy[n] == 'e' || copy[n] == 'E')) {
    size_t e = n + 1;
    if (e < copy.size() && (copy[e] == '+' || copy[e] == '-')) ++e;
    if (e < copy.size() && copy[e] >= '0' && copy[e] <= '9') {
      while (e < copy.size() && copy[e] >= '0' && copy[e] <= '9') ++e;
      // The exponent counts only when a digit follows: "2e+" reads as 2, "2e+3" as 2000.
      n = e;
    }
  }
  copy.resize(n);
  return std::strtod(copy.c_str(), nullptr);
}

bool boolValue(std::string_view s) {
  size_t i = skipBlanks(s);
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  while (i < s.size() && s[i] == '0') ++i;
  if (i >= s.size()) return false;
  char c = s[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

}  // namespace platform::text
