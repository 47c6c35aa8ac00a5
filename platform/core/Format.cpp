/*
 * Expands printf-style formats against typed arguments, so a directive that disagrees with its
 * argument converts the value instead of misreading memory. format walks the text, copies literal
 * parts, and parses each directive into a Spec; the conversion character then selects a helper
 * that fetches the argument in the form it needs. Text and characters are padded here by character
 * count, while numbers go through snprintf with a rebuilt specification. Missing arguments and
 * unknown conversions are logged and do not stop the rest of the output.
 */
#include "platform/core/Format.h"

#include "platform/core/Log.h"
#include "platform/core/StringNumbers.h"
#include "platform/core/Saturating.h"

#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>

namespace platform {
namespace {

struct Spec {
  std::string flags;  // any of "-+ #0"
  int width = -1;
  int precision = -1;
  char conversion = 0;
};

void logFormatProblem(std::string_view what, std::string_view fmt) {
  // The format itself is program text, safe to show; arguments never are.
  log::warning("format", std::string(what) + " in \"" + std::string(fmt) + "\"");
}

// Without a digit at `i` it returns false and leaves both `i` and `out` untouched, which callers
// rely on to keep their defaults.
bool readNumber(std::string_view s, size_t& i, int& out) {
  if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
  long long n = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    // Clamping at each digit keeps `n` from overflowing, while the loop still consumes the whole
    // number.
    n = std::min<long long>(n * 10 + (s[i] - '0'), INT_MAX);
    ++i;
  }
  out = static_cast<int>(n);
  return true;
}

// Bytes of the UTF-8 sequence starting with `lead` (1 for stray bytes).
size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Cuts after `maxChars` characters, never inside one; counts the characters kept.
std::string_view limitCharacters(std::string_view s, int maxChars, int& count) {
  size_t i = 0;
  count = 0;
  while (i < s.size() && (maxChars < 0 || count < maxChars)) {
    // The min stops a sequence that is cut short at the end of the text from running past it; it
    // still counts as one character.
    i = std::min(s.size(), i + sequenceLength(static_cast<unsigned char>(s[i])));
    ++count;
  }
  return s.substr(0, i);
}

// Zero appends nothing, and surrogates or values above 10FFFF become U+FFFD. U+20AC takes the
// three-byte branch: E0|2, 80|02, 80|2C give E2 82 AC.
void appendUtf8(std::string& out, unsigned long long cp) {
  if (cp == 0) return;
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Precision cuts first and width then pads what is left, both in characters, not bytes: "%-5.2s"
// with "abc" gives "ab" and three spaces. Padding is spaces even when the flags hold '0'.
void appendPadded(std::string& out, std::string_view text, const Spec& spec) {
  int chars = 0;
  text = limitCharacters(text, spec.precision, chars);
  size_t pad = spec.width > chars ? static_cast<size_t>(spec.width - chars) : 0;
  bool left = spec.flags.find('-') != std::string::npos;
  if (!left) out.append(pad, ' ');
  out.append(text);
  if (left) out.append(pad, ' ');
}

std::string objectText(const FormatArg& a) {
  switch (a.kind()) {
    case FormatArg::Kind::Signed: return std::to_string(a.signedValue());
    case FormatArg::Kind::Unsigned: return std::to_string(a.unsignedValue());
    case FormatArg::Kind::Double: return textOf(Value(a.doubleValue()));
    case FormatArg::Kind::Char: return std::string(1, static_cast<char>(a.signedValue()));
    case FormatArg::Kind::Text: return std::string(a.text());
    case FormatArg::Kind::NullText: return "(null)";
    case FormatArg::Kind::Json: return textOf(a.json());
  }
  return {};
}

// Sign and magnitude apart hold the full range of both signed and unsigned 64-bit values, which no
// single integer type here could.
struct Integer {
  bool negative = false;
  unsigned long long magnitude = 0;
};

// The argument as an integer, whatever its kind.
Integer integerOf(const FormatArg& a) {
  auto fromSigned = [](long long v) {
    // Subtracting in unsigned arithmetic avoids the overflow that negating LLONG_MIN would cause;
    // its magnitude comes out as 9223372036854775808.
    return Integer{v < 0, v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v)};
  };
  switch (a.kind()) {
    case FormatArg::Kind::Signed:
    case FormatArg::Kind::Char: return fromSigned(a.signedValue());
    case FormatArg::Kind::Unsigned: return Integer{false, a.unsignedValue()};
    case FormatArg::Kind::Double: {
      double d = a.doubleValue();
      // NaN has no integer value and counts as 0.
      if (std::isnan(d)) return {};
      if (d >= 9.2e18) return fromSigned(LLONG_MAX);
      if (d <= -9.2e18) return fromSigned(LLONG_MIN);
      return fromSigned(platform::saturatingCast<long long>(d));
    }
    case FormatArg::Kind::Text: return fromSigned(text::longLongValue(a.text()));
    case FormatArg::Kind::NullText: return {};
    case FormatArg::Kind::Json: {
      const Value& v = a.json();
      // Unsigned JSON numbers are taken separately because those above LLONG_MAX do not fit the
      // signed path.
      if (v.is_number_unsigned()) return Integer{false, v.get<unsigned long long>()};
      return fromSigned(longLongOf(v));
    }
  }
  return {};
}

double doubleOfArg(const FormatArg& a) {
  switch (a.kind()) {
    case FormatArg::Kind::Signed:
    case FormatArg::Kind::Char: return static_cast<double>(a.signedValue());
    case FormatArg::Kind::Unsigned: return static_cast<double>(a.unsignedValue());
    case FormatArg::Kind::Double: return a.doubleValue();
    case FormatArg::Kind::Text: return text::doubleValue(a.text());
    case FormatArg::Kind::NullText: return 0;
    case FormatArg::Kind::Json: return doubleOf(a.json());
  }
  return 0;
}

// Rebuilds the directive from parsed parts, so star widths are already plain numbers and the
// caller's length modifiers are gone. `conversion` brings the modifier that matches the type
// passed on: flags "-", width 8 and "lld" give "%-8lld".
std::string cSpec(const Spec& spec, std::string_view conversion) {
  std::string s = "%" + spec.flags;
  if (spec.width >= 0) s += std::to_string(spec.width);
  if (spec.precision >= 0) s += "." + std::to_string(spec.precision);
  s += conversion;
  return s;
}

// T must match the conversion in `cfmt`, as snprintf cannot check it.
template <typename T>
void appendPrintf(std::string& out, const std::string& cfmt, T value) {
  char buf[128];
  int n = std::snprintf(buf, sizeof buf, cfmt.c_str(), value);
  if (n < 0) return;
  // snprintf returns the length it needs, without the terminator, even when the buffer is too
  // small. "%.50f" of 1e100 needs 152 characters, so it is printed again into 153 bytes.
  if (static_cast<size_t>(n) < sizeof buf) {
    out.append(buf, static_cast<size_t>(n));
    return;
  }
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), cfmt.c_str(), value);
  big.resize(static_cast<size_t>(n));
  out += big;
}

void appendInteger(std::string& out, const Spec& spec, const FormatArg& a) {
  Integer v = integerOf(a);
  char c = spec.conversion;
  if (c == 'd' || c == 'i') {
    // An unsigned value above LLONG_MAX is printed as it is, since a cast to signed would show it
    // as negative.
    if (!v.negative && v.magnitude > static_cast<unsigned long long>(LLONG_MAX)) {
      appendPrintf(out, cSpec(spec, "llu"), v.magnitude);
    } else {
      long long s = v.negative ? static_cast<long long>(0ULL - v.magnitude) : static_cast<long long>(v.magnitude);
      appendPrintf(out, cSpec(spec, "lld"), s);
    }
    return;
  }
  // Unsigned forms of a negative value wrap within the argument's own width.
  unsigned long long u = v.negative ? 0ULL - v.magnitude : v.magnitude;
  // A 4-byte -1 is all ones in 64 bits; the mask (1 << 32) - 1 leaves ffffffff for %x. Eight-byte
  // values skip this, as a shift by 64 is undefined.
  if (v.negative && a.byteWidth() < 8) u &= (1ULL << (8 * a.byteWidth())) - 1;
  const char* conv = c == 'u' ? "llu" : c == 'x' ? "llx" : c == 'X' ? "llX" : "llo";
  appendPrintf(out, cSpec(spec, conv), u);
}

void appendCharacter(std::string& out, const Spec& spec, const FormatArg& a) {
  std::string ch;
  switch (a.kind()) {
    case FormatArg::Kind::Char:
      // A zero character adds no byte to the output, though the width still pads.
      if (a.signedValue() != 0) ch = std::string(1, static_cast<char>(a.signedValue()));
      break;
    case FormatArg::Kind::Text: {
      int n = 0;
      ch = std::string(limitCharacters(a.text(), 1, n));
      break;
    }
    default: {
      // Other kinds are read as a code point; a negative number gives no character.
      Integer v = integerOf(a);
      if (!v.negative) appendUtf8(ch, v.magnitude);
    }
  }
  Spec plain = spec;
  // Precision means nothing for a character, and "%.0c" would otherwise cut it away in
  // appendPadded.
  plain.precision = -1;
  appendPadded(out, ch, plain);
}

}  // namespace

std::string format(std::string_view fmt, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(fmt.size() + 16 * args.size());
  size_t next = 0;  // the next argument for a directive without a position
  // Explicit positions count from 1 and do not move `next`: in "%2$s %s" the first directive takes
  // the second argument and the second takes the first. Null means the argument is missing, and
  // the directive then prints nothing.
  auto take = [&](int position) -> const FormatArg* {
    size_t index = position > 0 ? static_cast<size_t>(position - 1) : next++;
    if (index < args.size()) return &args[index];
    logFormatProblem("missing argument", fmt);
    return nullptr;
  };
  // Clamps to plus or minus INT_MAX, so the cast fits and a negative width can be negated. A
  // missing argument counts as 0.
  auto takeInt = [&](int position) -> int {
    const FormatArg* a = take(position);
    if (!a) return 0;
    Integer v = integerOf(*a);
    long long n = v.negative ? -static_cast<long long>(std::min<unsigned long long>(v.magnitude, INT_MAX))
                             : static_cast<long long>(std::min<unsigned long long>(v.magnitude, INT_MAX));
    return static_cast<int>(n);
  };

  size_t i = 0;
  while (i < fmt.size()) {
    size_t pct = fmt.find('%', i);
    if (pct == std::string_view::npos) {
      out.append(fmt.substr(i));
      break;
    }
    out.append(fmt.substr(i, pct - i));
    size_t start = pct;
    i = pct + 1;
    if (i >= fmt.size()) {
      out += '%';
      break;
    }
    if (fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }

    // "%N$": an explicit argument position.
    int position = 0;
    {
      // Looks ahead on a copy of the index: in "%5d" no '$' follows, so `i` stays and the 5 is
      // read later as the width.
      size_t j = i;
      int n = 0;
      if (readNumber(fmt, j, n) && j < fmt.size() && fmt[j] == '$' && n > 0) {
        position = n;
        i = j + 1;
      }
    }
    Spec spec;
    // A leading 0 is taken here as a flag, so "%08d" has flag 0 and width 8. The grouping mark is
    // accepted but dropped, and repeated flags are kept once.
    while (i < fmt.size() && std::string_view("-+ #0'").find(fmt[i]) != std::string_view::npos) {
      if (fmt[i] != '\'' && spec.flags.find(fmt[i]) == std::string::npos) spec.flags += fmt[i];
      ++i;
    }
    // Star arguments are taken in reading order before the value: "%*d" with 5 and 42 uses 5 as
    // the width and prints 42 after three spaces. "*2$" names the argument instead.
    auto starValue = [&](int& target) {
      ++i;  // '*'
      int pos = 0;
      size_t j = i;
      if (readNumber(fmt, j, pos) && j < fmt.size() && fmt[j] == '$') {
        i = j + 1;
      } else {
        pos = 0;
      }
      target = takeInt(pos);
    };
    if (i < fmt.size() && fmt[i] == '*') {
      int w = 0;
      starValue(w);
      // As in C, a negative star width means left alignment: -6 becomes flag '-' and width 6.
      if (w < 0) {
        if (spec.flags.find('-') == std::string::npos) spec.flags += '-';
        w = w == INT_MIN ? INT_MAX : -w;
      }
      spec.width = w;
    } else {
      readNumber(fmt, i, spec.width);
    }
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      if (i < fmt.size() && fmt[i] == '*') {
        int p = 0;
        starValue(p);
        // A negative star precision counts as none given, whereas a bare "." below means 0: "%.f"
        // of 2.7 gives "3".
        spec.precision = p < 0 ? -1 : p;
      } else if (!readNumber(fmt, i, spec.precision)) {
        spec.precision = 0;
      }
    }
    while (i < fmt.size() && std::string_view("hlqLjzt").find(fmt[i]) != std::string_view::npos) ++i;
    // The text ended before a conversion character, so the directive is copied as written: "10%l"
    // comes out unchanged.
    if (i >= fmt.size()) {
      logFormatProblem("unfinished conversion", fmt);
      out.append(fmt.substr(start));
      break;
    }
    spec.conversion = fmt[i++];

    switch (spec.conversion) {
      case '@':
      case 's':
        // Both conversions print by the argument's kind, so %s accepts numbers and JSON too.
        if (const FormatArg* a = take(position)) appendPadded(out, objectText(*a), spec);
        break;
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
      case 'o':
        if (const FormatArg* a = take(position)) appendInteger(out, spec, *a);
        break;
      case 'c':
      case 'C':
        if (const FormatArg* a = take(position)) appendCharacter(out, spec, *a);
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
        if (const FormatArg* a = take(position))
          appendPrintf(out, cSpec(spec, std::string(1, spec.conversion)), doubleOfArg(*a));
        break;
      default:
        // Copies the directive as written and takes no value for it, so a following directive gets
        // the next argument in line.
        logFormatProblem("unknown conversion", fmt);
        out.append(fmt.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace platform
