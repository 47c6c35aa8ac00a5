/*
 * Checks how typed getters read loosely typed values out of a JSON-like dictionary. The main table
 * stores one value at a time under the same key and compares what the getters make of it, with and
 * without a default. The other tests cover receivers that are not dictionaries, ASC date texts,
 * and numbers too large for the requested type. Throughout, a default stands for a value that is
 * absent, null or has no reading of that kind, and not for text that merely fails to parse.
 */
#include "foundation/NSDictionary+QZ_Additions.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <optional>

using platform::Value;
namespace qz = NSDictionary_QZ_Additions;

namespace {

// One stored value with the results expected for it. The plain and the default columns differ only
// for absent, null, array and object; the text "abc" gives 0 in both, not 7.
struct DictionaryQZAdditionsTestCase {
  const char* what;
  // An empty optional and a stored null are separate cases: the first leaves the key out, the
  // second puts a null under it.
  std::optional<Value> stored;  // nothing: the key is absent
  bool boolean;                 // boolForKey
  bool booleanOrYes;            // boolForKey:defaultValue: YES
  int integer;                  // intForKey
  int integerOr7;               // intForKey:defaultValue: 7
  long long int64;
  unsigned long long uint64;
  double real;                  // doubleForKey
  double realOr2_5;             // doubleForKey:defaultValue: 2.5
};

}  // namespace

TEST(NSDictionaryQZAdditions, GettersFollowPresenceAndConversionRules) {
  // Needs 33 bits: cutting it to 32 leaves 5000000000 - 4294967296 = 705032704, the int expected
  // in its row below.
  const Value big = Value(5000000000LL);
  // Text and numbers follow different rules. Text too large for int stops at INT_MAX, while a
  // whole number is cut to its low 32 bits. As uint64, the text "-007" gives 0, but the number
  // -3.9 loses its fraction and wraps to 2^64 - 3. Integer getters stop reading text at the dot,
  // so "1.5e2" is 1 for them and 150 as a double. "true" and "yes" are true as booleans and still
  // 0 as numbers.
  const DictionaryQZAdditionsTestCase cases[] = {
      {"absent", std::nullopt, false, true, 0, 7, 0, 0, 0, 2.5},
      {"null", Value(nullptr), false, true, 0, 7, 0, 0, 0, 2.5},
      {"text 42", Value("  42"), true, true, 42, 42, 42, 42, 42, 42},
      {"text 42abc", Value("  42abc"), true, true, 42, 42, 42, 42, 42, 42},
      {"text abc", Value("abc"), false, false, 0, 0, 0, 0, 0, 0},
      {"empty text", Value(""), false, false, 0, 0, 0, 0, 0, 0},
      {"text true", Value("true"), true, true, 0, 0, 0, 0, 0, 0},
      {"text yes", Value("yes"), true, true, 0, 0, 0, 0, 0, 0},
      {"text 1", Value("1"), true, true, 1, 1, 1, 1, 1, 1},
      {"text false", Value("false"), false, false, 0, 0, 0, 0, 0, 0},
      {"text 0", Value("0"), false, false, 0, 0, 0, 0, 0, 0},
      {"text -007", Value("-007"), true, true, -7, -7, -7, 0, -7, -7},
      {"text 1.5e2", Value("1.5e2"), true, true, 1, 1, 1, 1, 150, 150},
      {"text beyond int", Value("99999999999"), true, true, INT_MAX, INT_MAX, 99999999999LL, 99999999999ULL,
       99999999999.0, 99999999999.0},
      {"text beyond uint64", Value("99999999999999999999"), true, true, INT_MAX, INT_MAX, LLONG_MAX, ULLONG_MAX,
       1e20, 1e20},
      {"number 3.9", Value(3.9), true, true, 3, 3, 3, 3, 3.9, 3.9},
      {"number -3.9", Value(-3.9), true, true, -3, -3, -3, static_cast<unsigned long long>(-3LL), -3.9, -3.9},
      {"number 2", Value(2), true, true, 2, 2, 2, 2, 2, 2},
      {"number 0", Value(0), false, false, 0, 0, 0, 0, 0, 0},
      {"number beyond int is cut to 32 bits", big, true, true, static_cast<int>(5000000000LL & 0xFFFFFFFF),
       static_cast<int>(5000000000LL & 0xFFFFFFFF), 5000000000LL, 5000000000ULL, 5e9, 5e9},
      {"JSON true", Value(true), true, true, 1, 1, 1, 1, 1, 1},
      {"JSON false", Value(false), false, false, 0, 0, 0, 0, 0, 0},
      {"array has no numeric reading", Value::array({1}), false, true, 0, 7, 0, 0, 0, 2.5},
      {"object has no numeric reading", Value::object({{"a", 1}}), false, true, 0, 7, 0, 0, 0, 2.5},
  };
  for (const DictionaryQZAdditionsTestCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The unrelated key keeps the dictionary from being empty, so the absent case tests a missing
    // key.
    Value dict = Value::object({{"other", 1}});
    if (c.stored) dict["k"] = *c.stored;
    EXPECT_EQ(qz::boolForKey(dict, "k"), c.boolean);
    EXPECT_EQ(qz::boolForKeyDefaultValue(dict, "k", true), c.booleanOrYes);
    EXPECT_EQ(qz::intForKey(dict, "k"), c.integer);
    EXPECT_EQ(qz::intForKeyDefaultValue(dict, "k", 7), c.integerOr7);
    // Shares the int getter's column, so both must agree on each row.
    EXPECT_EQ(qz::integerForKeyDefaultValue(dict, "k", 7), c.integerOr7);
    EXPECT_EQ(qz::int64ForKey(dict, "k"), c.int64);
    EXPECT_EQ(qz::uint64ForKey(dict, "k"), c.uint64);
    EXPECT_DOUBLE_EQ(qz::doubleForKey(dict, "k"), c.real);
    EXPECT_DOUBLE_EQ(qz::doubleForKeyDefaultValue(dict, "k", 2.5), c.realOr2_5);
    EXPECT_FLOAT_EQ(qz::floatForKey(dict, "k"), static_cast<float>(c.real));

    // Objects come back unconverted; absent and null alike give the default.
    const Value fallback("fallback");
    // A stored null counts as not present, which makes it take the fallback just like a missing
    // key.
    const bool present = c.stored && !c.stored->is_null();
    const Value* s = qz::stringForKeyDefaultValue(dict, "k", &fallback);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(*s, present ? *c.stored : fallback);
    EXPECT_EQ(qz::stringForKey(dict, "k") != nullptr, present);
    EXPECT_EQ(qz::objectNotNSNullForKey(dict, "k") != nullptr, present);
    if (present) {
      // Despite its name the getter does not convert: a stored number comes back as a number, an
      // array as an array.
      EXPECT_EQ(qz::stringForKey(dict, "k")->type(), c.stored->type());
    }
  }
}

TEST(NSDictionaryQZAdditions, NullReceiverAnswersDefaultsAndIgnoresWrites) {
  // Null, an array and a text are three receivers without keys. Reads must answer nothing or the
  // default, and a write must leave them unchanged.
  for (Value receiver : {Value(nullptr), Value::array({1}), Value("text")}) {
    SCOPED_TRACE(platform::describe(receiver));
    EXPECT_EQ(qz::stringForKey(receiver, "k"), nullptr);
    EXPECT_EQ(qz::objectForKey(receiver, "k"), nullptr);
    EXPECT_TRUE(qz::boolForKeyDefaultValue(receiver, "k", true));
    EXPECT_EQ(qz::intForKey(receiver, "k"), 0);
    EXPECT_EQ(qz::uint64ForKeyDefaultValue(receiver, "k", 9), 9u);
    // Taken before the write, so that the comparison below shows whether the receiver was altered.
    const Value before = receiver;
    qz::setObjectForKey(receiver, "k", Value(1));
    EXPECT_EQ(receiver, before);
  }
  Value dict = Value::object();
  qz::setObjectForKey(dict, "k", Value(1));
  EXPECT_EQ(qz::intForKey(dict, "k"), 1);
  dict["n"] = nullptr;
  // The plain getter hands out the stored null as a value, while the NotNSNull one answers with a
  // null pointer.
  ASSERT_NE(qz::objectForKey(dict, "n"), nullptr);
  EXPECT_TRUE(qz::objectForKey(dict, "n")->is_null());
  EXPECT_EQ(qz::objectNotNSNullForKey(dict, "n"), nullptr);
}

TEST(NSDictionaryQZAdditions, ASCDatesReadMillisecondsOnlyWhenAsked) {
  const Value dict = Value::object({{"plain", "Mon Dec 14 10:00:00 +0800 2026"},
                                    {"millis", "Mon Dec 14 10:00:00.250 +0800 2026"},
                                    {"number", 1700000000},
                                    {"null", nullptr}});
  auto plain = qz::ASCDatetimeForKey(dict, "plain");
  ASSERT_TRUE(plain.has_value());
  // 10:00 at +0800 is 02:00 UTC, which is this many seconds after 1970.
  EXPECT_DOUBLE_EQ(plain->timeIntervalSince1970(), 1797213600.0);
  auto millis = qz::ASCDatetimeWithMillionSecondsForKey(dict, "millis");
  ASSERT_TRUE(millis.has_value());
  EXPECT_DOUBLE_EQ(millis->timeIntervalSince1970(), 1797213600.25);

  // Each getter refuses the other's format instead of dropping or inventing the fraction.
  EXPECT_FALSE(qz::ASCDatetimeForKey(dict, "millis").has_value());
  EXPECT_FALSE(qz::ASCDatetimeWithMillionSecondsForKey(dict, "plain").has_value());
  // A number is not taken as seconds since 1970: only text is read as a date here.
  for (const char* key : {"number", "null", "absent"}) {
    EXPECT_FALSE(qz::ASCDatetimeForKey(dict, key).has_value()) << key;
    EXPECT_FALSE(qz::ASCDatetimeWithMillionSecondsForKey(dict, key).has_value()) << key;
  }
  EXPECT_FALSE(qz::ASCDatetimeForKey(Value(nullptr), "plain").has_value());
}

TEST(NSDictionaryQZAdditions, NumbersBeyondTheTypeTakeItsLimits) {
  // Hides the file's table type of the same name within this test, with just the columns needed
  // here.
  struct DictionaryQZAdditionsTestCase {
    Value stored;
    int integer;
    long long int64;
    float real;
  };
  // Floating-point numbers stop at the limits of the type, so 3e9 gives INT_MAX. The last row is a
  // whole number with all 64 bits set: its low 32 bits read as -1, while the 64-bit getter stops
  // at LLONG_MAX.
  const DictionaryQZAdditionsTestCase cases[] = {
      {Value(1e300), INT_MAX, LLONG_MAX, FLT_MAX},
      {Value(-1e300), INT_MIN, LLONG_MIN, -FLT_MAX},
      {Value(3e9), INT_MAX, 3000000000LL, 3e9f},
      {Value(18446744073709551615ULL), -1, LLONG_MAX, 1.8446744e19f},  // whole numbers are cut to 32 bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::describe(c.stored));
    Value dict = {{"k", c.stored}};
    EXPECT_EQ(qz::intForKey(dict, "k"), c.integer);
    EXPECT_EQ(qz::int64ForKey(dict, "k"), c.int64);
    EXPECT_FLOAT_EQ(qz::floatForKey(dict, "k"), c.real);
  }
}
