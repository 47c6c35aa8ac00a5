#pragma once
// Our own JSON writer (the system matches its output byte for byte) and a
// non-throwing reader that refuses hostile nesting.
#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::json {

enum class Style { Compact, Pretty };

struct ParseOptions {
  bool allowFragments = true;  // a bare number, string or literal is accepted
  int maxDepth = 256;
};

// Nothing unless the whole text is one value (white space around it aside).
std::optional<Value> parse(std::string_view text, ParseOptions options = {});

// Compact: `{"a":1,"b":[1,2]}`. Pretty: one member per line, two blanks per
// level, `"key" : value`, no trailing newline. Fails (nothing) on NaN,
// infinities and bytes. Ill-formed UTF-8 in texts is written as U+FFFD.
std::optional<std::string> write(const Value& v, Style style = Style::Compact);

// A JSON string literal safe to embed in a script (also escapes U+2028/U+2029).
std::string scriptLiteral(std::string_view s);

}  // namespace platform::json
