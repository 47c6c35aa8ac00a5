/*
 * Looks up and converts dynamic values by the kind they hold, without throwing on a kind that does
 * not fit. Strings go to the text helpers, so the caller's fallback is for kinds with no
 * conversion and, in the integer forms, for non-finite doubles. Whole numbers in intOf and boolOf
 * pass through longLongOf, and textOf falls back on describe when a value has no JSON form.
 */
#include "platform/core/Value.h"

#include "platform/core/Json.h"
#include "platform/core/Saturating.h"
#include "platform/core/StringNumbers.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace platform {

// The pointer leads into `v` itself, so it must not outlive `v` or a change to it.
const Value* find(const Value& v, const std::string& key) {
  if (!v.is_object()) return nullptr;
  auto it = v.find(key);
  return it == v.end() ? nullptr : &*it;
}

std::string textOf(const Value& v) {
  switch (v.type()) {
    case Value::value_t::null: return "<null>";
    case Value::value_t::boolean: return v.get<bool>() ? "1" : "0";
    case Value::value_t::number_integer: return std::to_string(v.get<long long>());
    case Value::value_t::number_unsigned: return std::to_string(v.get<unsigned long long>());
    case Value::value_t::number_float: {
      double d = v.get<double>();
      // Whole doubles below 1e15 print like integers, so 3.0 gives "3"; 2.5 goes on to to_chars
      // and gives "2.5".
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(platform::saturatingCast<long long>(d));
      char buf[64];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
      return ec == std::errc() ? std::string(buf, end) : std::string("nan");
    }
    case Value::value_t::string: return v.get<std::string>();
    default: return json::write(v).value_or(describe(v));
  }
}

long long longLongOf(const Value& v, long long fallback) {
  switch (v.type()) {
    case Value::value_t::boolean: return v.get<bool>() ? 1 : 0;
    case Value::value_t::number_integer: return v.get<long long>();
    case Value::value_t::number_unsigned: {
      auto u = v.get<unsigned long long>();
      // A plain cast would turn values above LLONG_MAX negative.
      return u > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(u);
    }
    case Value::value_t::number_float: {
      double d = v.get<double>();
      return std::isfinite(d) ? saturatingCast<long long>(d) : fallback;
    }
    case Value::value_t::string: return text::longLongValue(v.get_ref<const std::string&>());
    default: return fallback;
  }
}

// The kind decides how excess is handled: the integer 4294967297 keeps its low 32 bits and gives
// 1, while the double 4294967297.0 gives 2147483647.
int intOf(const Value& v, int fallback) {
  if (v.is_string()) return text::intValue(v.get_ref<const std::string&>());
  if (!v.is_number() && !v.is_boolean()) return fallback;
  // Fractions beyond the range take its limits (a plain cast is undefined).
  if (v.is_number_float()) return std::isfinite(v.get<double>()) ? saturatingCast<int>(v.get<double>()) : fallback;
  // Wider whole numbers are cut to 32 bits as the phone's intValue does.
  return static_cast<int>(static_cast<unsigned long long>(longLongOf(v, fallback)) & 0xFFFFFFFFull);
}

double doubleOf(const Value& v, double fallback) {
  if (v.is_number()) return v.get<double>();
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_string()) return text::doubleValue(v.get_ref<const std::string&>());
  return fallback;
}

bool boolOf(const Value& v, bool fallback) {
  if (v.is_boolean()) return v.get<bool>();
  // Tested as a double, since 0.5 cut to a whole number would read as false.
  if (v.is_number_float()) return v.get<double>() != 0;
  if (v.is_number()) return longLongOf(v) != 0;
  if (v.is_string()) return text::boolValue(v.get_ref<const std::string&>());
  return fallback;
}

std::string describe(const Value& v) {
  if (v.is_binary()) return "<" + std::to_string(v.get_binary().size()) + " bytes>";
  // Invalid UTF-8 is replaced, where the default handler would throw.
  return v.dump(2, ' ', false, Value::error_handler_t::replace);
}

}  // namespace platform
