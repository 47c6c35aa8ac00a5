#pragma once
// printf-style formatting of run-time formats (strings tables, server
// templates) over typed arguments, with the phone's "%@" object conversion.
//
//   platform::format("%@ has %d new", {name, count})
//   platform::format("%2$@ %1$@", {first, second})
//
// Arguments are held by reference: use the result within the expression that
// made the arguments, as with any call.
#include "platform/core/Value.h"

#include <concepts>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

class FormatArg {
 public:
  enum class Kind { Signed, Unsigned, Double, Char, Text, NullText, Json };

  template <std::integral T>
    requires(!std::same_as<T, char>)
  FormatArg(T v) : byteWidth_(sizeof(T)) {  // NOLINT(google-explicit-constructor)
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Signed;
      signed_ = v;
    } else {
      kind_ = Kind::Unsigned;
      unsigned_ = v;
    }
  }
  FormatArg(char c) : kind_(Kind::Char), byteWidth_(1), signed_(c) {}  // NOLINT
  FormatArg(double d) : kind_(Kind::Double), double_(d) {}             // NOLINT
  FormatArg(float f) : kind_(Kind::Double), double_(f) {}              // NOLINT
  FormatArg(std::string_view s) : kind_(Kind::Text), text_(s) {}       // NOLINT
  FormatArg(const std::string& s) : kind_(Kind::Text), text_(s) {}     // NOLINT
  FormatArg(const char* s)                                             // NOLINT
      : kind_(s ? Kind::Text : Kind::NullText), text_(s ? std::string_view(s) : std::string_view()) {}
  FormatArg(const std::optional<std::string>& s)  // NOLINT
      : kind_(s ? Kind::Text : Kind::NullText), text_(s ? std::string_view(*s) : std::string_view()) {}
  FormatArg(std::nullopt_t) : kind_(Kind::NullText) {}          // NOLINT
  FormatArg(const Value& v) : kind_(Kind::Json), json_(&v) {}  // NOLINT

  Kind kind() const { return kind_; }
  // Size in bytes of the integer type given, for %u/%x of negative values.
  int byteWidth() const { return byteWidth_; }
  long long signedValue() const { return signed_; }
  unsigned long long unsignedValue() const { return unsigned_; }
  double doubleValue() const { return double_; }
  std::string_view text() const { return text_; }
  const Value& json() const { return *json_; }

 private:
  Kind kind_ = Kind::NullText;
  int byteWidth_ = 8;
  long long signed_ = 0;
  unsigned long long unsigned_ = 0;
  double double_ = 0;
  std::string_view text_;
  const Value* json_ = nullptr;
};

// Conversions: %@ (any argument: text, number, or the value's "%@" text; a
// missing text gives "(null)"), %d %i %u %x %X %o %c %C %s, %f %F %e %E %g %G
// (through snprintf), %%; flags "-+ #0", width and precision (also "*"),
// positional "%1$@". Length modifiers are read and ignored: integers always
// print their full value. A missing argument prints nothing and logs.
std::string format(std::string_view fmt, std::span<const FormatArg> args);
inline std::string format(std::string_view fmt, std::initializer_list<FormatArg> args = {}) {
  return format(fmt, std::span<const FormatArg>(args.begin(), args.size()));
}

}  // namespace platform
