/*
 * Turns text into a Value and a Value back into text whose layout this code controls itself.
 * Reading goes through three gates in order: a NUL check, a linear depth scan, then the library's
 * parser. Writing recurses over the value and appends to one string, and a single value that JSON
 * cannot express makes the whole write fail. Script literals share the string writer and differ
 * from it just in two extra escapes.
 */
#include "platform/core/Json.h"

#include "platform/core/Text.h"
#include "platform/core/Saturating.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform::json {
namespace {

// Nesting depth of the text, counted outside strings, so that a hostile
// answer is refused before the recursive parser sees it.
bool depthWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Steps over the escaped character, so the quote in `\"` does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      // With maxDepth 256 the 256th open bracket passes and the 257th refuses the text.
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      // Brackets are counted without matching their kinds, and stray closers may take this below
      // zero; the parser stops at such a mismatch itself.
      --depth;
    }
  }
  return true;
}

void writeString(std::string& out, std::string_view text, bool forScript) {
  // Ill-formed UTF-8 is written as U+FFFD, so the output always reads back.
  std::string scrubbed;
  std::string_view s = text;
  if (!text::isValidUtf8(text)) {
    scrubbed = text::toValidUtf8(text);
    s = scrubbed;
  }
  out += '"';
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else if (forScript && c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(s[i + 2]) == 0xA8 || static_cast<unsigned char>(s[i + 2]) == 0xA9)) {
          out += static_cast<unsigned char>(s[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
          // With the loop's own step this passes all three UTF-8 bytes of the separator.
          i += 2;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

bool writeDouble(std::string& out, double d) {
  if (!std::isfinite(d)) return false;
  // Whole numbers up to 2^53 in size are written without fraction or exponent, so 3.0 gives `3`
  // (read back as an integer) and -0.0 gives `0`. Larger ones and fractions go through to_chars,
  // which gives the shortest text that reads back as the same double.
  if (d == std::floor(d) && std::fabs(d) <= 9007199254740992.0) {
    out += std::to_string(platform::saturatingCast<long long>(d));
    return true;
  }
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  if (ec != std::errc()) return false;
  out.append(buf, end);
  return true;
}

void indent(std::string& out, int level) { out.append(static_cast<size_t>(level) * 2, ' '); }

// Appends `v` at nesting `level`; the caller has already written the indentation before it. On
// false `out` holds a half-written text, which `write` drops. Pretty `{"a":[1]}` puts `"a" : [`
// after two blanks, `1` after four, and `]` after two again.
bool writeValue(std::string& out, const Value& v, Style style, int level) {
  const bool pretty = style == Style::Pretty;
  switch (v.type()) {
    case Value::value_t::null: out += "null"; return true;
    case Value::value_t::boolean: out += v.get<bool>() ? "true" : "false"; return true;
    case Value::value_t::number_integer: out += std::to_string(v.get<long long>()); return true;
    case Value::value_t::number_unsigned: out += std::to_string(v.get<unsigned long long>()); return true;
    case Value::value_t::number_float: return writeDouble(out, v.get<double>());
    case Value::value_t::string: writeString(out, v.get_ref<const std::string&>(), false); return true;
    case Value::value_t::binary:
    case Value::value_t::discarded: return false;
    case Value::value_t::array: {
      if (v.empty()) {
        out += "[]";
        return true;
      }
      out += '[';
      bool first = true;
      for (const auto& element : v) {
        if (!first) out += ',';
        first = false;
        if (pretty) {
          out += '\n';
          indent(out, level + 1);
        }
        if (!writeValue(out, element, style, level + 1)) return false;
      }
      if (pretty) {
        out += '\n';
        indent(out, level);
      }
      out += ']';
      return true;
    }
    case Value::value_t::object: {
      if (v.empty()) {
        out += "{}";
        return true;
      }
      out += '{';
      bool first = true;
      for (const auto& [key, member] : v.items()) {
        if (!first) out += ',';
        first = false;
        if (pretty) {
          out += '\n';
          indent(out, level + 1);
        }
        writeString(out, key, false);
        out += pretty ? " : " : ":";
        if (!writeValue(out, member, style, level + 1)) return false;
      }
      if (pretty) {
        out += '\n';
        indent(out, level);
      }
      out += '}';
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<Value> parse(std::string_view text, ParseOptions options) {
  // The library's reader stops at a NUL byte and would take what follows
  // the value for the end of the text; no JSON text holds one unescaped.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  if (!depthWithin(text, options.maxDepth)) return std::nullopt;
  // With exceptions off, a syntax error comes back as a discarded value.
  Value result = Value::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (result.is_discarded()) return std::nullopt;
  if (!options.allowFragments && !result.is_object() && !result.is_array()) return std::nullopt;
  return result;
}

std::optional<std::string> write(const Value& v, Style style) {
  std::string out;
  if (!writeValue(out, v, style, 0)) return std::nullopt;
  return out;
}

std::string scriptLiteral(std::string_view s) {
  std::string out;
  writeString(out, s, true);
  return out;
}

}  // namespace platform::json
