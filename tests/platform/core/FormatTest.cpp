/*
 * Checks the printf-like format, with %@ for any kind of value. Arguments arrive as a list of
 * typed values, so their own type decides how they print, and the length letters in the format do
 * not. That list also has a known end, which lets a format that asks for too much give defined
 * text.
 */
#include "platform/core/Format.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

using platform::format;
using platform::Value;

TEST(Format, ConversionsMatchPrintf) {
  struct Case {
    std::string got, want;
  };
  // A star takes its number from the arguments, ahead of the value: 4, 7 prints 7 in width 4. 2.25
  // lies exactly between two results and goes to the even 2.2.
  const Case cases[] = {
      {format("%d|%i|%5d|%-5d|%05d|%+d|% d", {42, 42, 42, 42, 42, 42, 42}), "42|42|   42|42   |00042|+42| 42"},
      {format("%.3d|%x|%X|%#x|%o|%08.3f", {7, 255, 255, 255, 8, 3.14159}), "007|ff|FF|0xff|10|0003.142"},
      {format("%e|%g|%g|%.2e", {12345.678, 0.0001, 1e20, 0.5}), "1.234568e+04|0.0001|1e+20|5.00e-01"},
      {format("%c%c|%s|%5s|%-5s|%.2s", {'o', 'k', "abc", "ab", "ab", "abc"}), "ok|abc|   ab|ab   |ab"},
      {format("100%%|%*d|%-*d|%.*f", {4, 7, 3, 7, 1, 2.25}), "100%|   7|7  |2.2"},
      {format("%.0f%%", {99.5}), "100%"},
      {format("%.0f%%", {0.5}), "0%"},  // rounds half to even, as the phone does
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, IntegersPrintTheirFullValueWhateverTheModifier) {
  // 2 to the 40th does not fit in 32 bits, so cutting it to int or short would show at once.
  long long big = 1LL << 40;
  EXPECT_EQ(format("%d %ld %hd", {big, big, big}), "1099511627776 1099511627776 1099511627776");
  EXPECT_EQ(format("%d", {ULLONG_MAX}), "18446744073709551615");
  EXPECT_EQ(format("%lld %llu", {LLONG_MIN, ULLONG_MAX}), "-9223372036854775808 18446744073709551615");
  // Unsigned forms of negative values wrap within the argument's own width.
  EXPECT_EQ(format("%u %x", {-1, -1}), "4294967295 ffffffff");
  // The width comes from the argument: 64 bits give 16 digits here, and the int8_t below gives
  // two, where C would widen it to int and print eight.
  EXPECT_EQ(format("%llx", {-1LL}), "ffffffffffffffff");
  EXPECT_EQ(format("%x", {static_cast<int8_t>(-1)}), "ff");
  EXPECT_EQ(format("%d", {true}), "1");
}

TEST(Format, ObjectConversionTakesEveryKind) {
  std::optional<std::string> none;
  std::optional<std::string> empty = std::string();
  Value obj = {{"a", 1}};
  // An empty optional and a null pointer print as (null), an empty string as nothing. A null Value
  // prints as <null> instead.
  EXPECT_EQ(format("[%@][%@][%@]", {none, empty, static_cast<const char*>(nullptr)}), "[(null)][][(null)]");
  EXPECT_EQ(format("%@ %@ %@ %@", {12, 2.5, std::string("txt"), obj}), "12 2.5 txt {\"a\":1}");
  EXPECT_EQ(format("%@|%@|%@", {Value(nullptr), Value(true), Value(3.0)}), "<null>|1|3");
  EXPECT_EQ(format("%s", {none}), "(null)");
  // Text given to a number conversion is read from its start, past blanks and up to the first
  // character that does not fit.
  EXPECT_EQ(format("%d %.1f", {Value(" 12abc"), Value("2.25")}), "12 2.2");
}

TEST(Format, PositionalArguments) {
  EXPECT_EQ(format("%2$@ %1$@", {"world", "hello"}), "hello world");
  // An argument may be used twice. Width 5 with zeros fills 2.5 to 002.5.
  EXPECT_EQ(format("%1$d-%1$d-%2$05.1f", {3, 2.5}), "3-3-002.5");
}

TEST(Format, WidthAndPrecisionCountCharactersNotBytes) {
  // Two characters in six bytes: width 4 adds two blanks, where counting bytes would add none.
  // Below, a precision of one byte would cut a character apart.
  EXPECT_EQ(format("[%4@]", {"中文"}), "[  中文]");
  EXPECT_EQ(format("[%.1@]", {"中文"}), "[中]");
  EXPECT_EQ(format("%C%c", {0x4E2D, 65}), "中A");
}

TEST(Format, BadFormatsNeverReadPastTheArguments) {
  platform::testing::LogCapture logs(false);
  // %d takes the only argument, so %@ prints nothing and the lack is logged.
  EXPECT_EQ(format("a%db%@c", {1}), "a1bc");
  EXPECT_TRUE(logs.contains("missing argument"));
  EXPECT_EQ(format("%3$@", {"x"}), "");
  // A lone sign at the end and unknown conversions are printed as they stand.
  EXPECT_EQ(format("50%", {}), "50%");
  EXPECT_EQ(format("%k|%ll", {1}), "%k|%ll");
  EXPECT_EQ(format("plain"), "plain");
}
