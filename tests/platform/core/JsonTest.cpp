#include "platform/core/Json.h"
#include "platform/core/Text.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::Value;
namespace json = platform::json;

TEST(Json, PrettyFormIsExact) {
  Value v = Value::object();
  v["ext"] = "png";
  EXPECT_EQ(json::write(v, json::Style::Pretty), "{\n  \"ext\" : \"png\"\n}");

  Value nested = Value::object();
  nested["ext"] = "png";
  nested["list"] = Value::array({1, Value::object({{"ok", true}})});
  nested["empty"] = Value::object();
  nested["none"] = Value::array();
  EXPECT_EQ(json::write(nested, json::Style::Pretty),
            "{\n  \"ext\" : \"png\",\n  \"list\" : [\n    1,\n    {\n      \"ok\" : true\n    }\n  ],\n"
            "  \"empty\" : {},\n  \"none\" : []\n}");
}

TEST(Json, CompactFormKeepsOrderAndEscapes) {
  Value v = Value::object();
  v["b"] = Value::array({1, 2});
  v["a"] = "x/y \"q\" \\ 中文\n";
  v["d"] = 3.0;
  v["e"] = 0.1;
  EXPECT_EQ(json::write(v), "{\"b\":[1,2],\"a\":\"x/y \\\"q\\\" \\\\ 中文\\n\",\"d\":3,\"e\":0.1}");
}

TEST(Json, WriteFailsOnNonFiniteAndBytes) {
  EXPECT_FALSE(json::write(Value(std::nan(""))).has_value());
  EXPECT_FALSE(json::write(Value::array({INFINITY})).has_value());
  EXPECT_FALSE(json::write(Value::binary({1, 2, 3})).has_value());
}

TEST(Json, NullAndMissingAreTold) {
  auto v = json::parse(R"({"a":null,"b":1})");
  ASSERT_TRUE(v);
  const Value* a = platform::find(*v, "a");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->is_null());
  EXPECT_EQ(platform::find(*v, "c"), nullptr);
  EXPECT_EQ(platform::find(Value::array(), "a"), nullptr);
}

TEST(Json, ParseRefusesBadAndDeepInput) {
  EXPECT_FALSE(json::parse("{\"a\":").has_value());
  EXPECT_FALSE(json::parse(std::string(300, '[') + std::string(300, ']')).has_value());
  EXPECT_TRUE(json::parse(std::string(200, '[') + std::string(200, ']')).has_value());
  EXPECT_TRUE(json::parse("12").has_value());
  EXPECT_FALSE(json::parse("12", {.allowFragments = false}).has_value());
  // Brackets inside strings do not count towards depth.
  EXPECT_TRUE(json::parse("\"" + std::string(300, '[') + "\"").has_value());
}

TEST(Json, ScriptLiteralEscapesLineSeparators) {
  EXPECT_EQ(json::scriptLiteral("a\u2028b\u2029</"), "\"a\\u2028b\\u2029</\"");
}

TEST(Value, CoercionsFollowThePhone) {
  struct Case {
    Value v;
    int i;
    long long ll;
    double d;
    bool b;
    std::string text;
  };
  const Case cases[] = {
      {Value(), 0, 0, 0, false, "<null>"},
      {Value("  -12abc"), -12, -12, -12, true, "  -12abc"},
      {Value("true"), 0, 0, 0, true, "true"},
      {Value("0001"), 1, 1, 1, true, "0001"},
      {Value(true), 1, 1, 1, true, "1"},
      {Value(2.5), 2, 2, 2.5, true, "2.5"},
      {Value(4294967297LL), 1, 4294967297LL, 4294967297.0, true, "4294967297"},
      {Value("99999999999999999999"), 2147483647, 9223372036854775807LL, 1e20, true, "99999999999999999999"},
      {Value::array({1}), 0, 0, 0, false, "[1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::describe(c.v));
    EXPECT_EQ(platform::intOf(c.v), c.i);
    EXPECT_EQ(platform::longLongOf(c.v), c.ll);
    EXPECT_DOUBLE_EQ(platform::doubleOf(c.v), c.d);
    EXPECT_EQ(platform::boolOf(c.v), c.b);
    EXPECT_EQ(platform::textOf(c.v), c.text);
  }
}

TEST(Json, ParseRefusesAnythingAfterTheValue) {
  const std::string cases[] = {
      std::string("1\0garbage", 9), std::string("{}\0", 3), std::string("[1]\0[2]", 7),
      "{} x", "[1] [2]", "\"a\"\"b\"", "true false", "null,",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(platform::describe(Value(text)));
    EXPECT_FALSE(json::parse(text).has_value());
  }
  EXPECT_TRUE(json::parse(" {\"a\":1} \n").has_value());
}

TEST(Json, WrittenTextsAreAlwaysValidUtf8AndReadBack) {
  struct Case {
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"caf\xc3", "caf\xef\xbf\xbd"},                        // cut sequence at the end
      {"\xff" "a", "\xef\xbf\xbd" "a"},                       // byte that never starts one
      {"a\xed\xa0\x80z", "a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdz"},  // encoded surrogate
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},               // overlong
      {"中文", "中文"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    Value v = Value::object();
    v[c.text] = c.text;  // keys too
    auto text = json::write(v);
    ASSERT_TRUE(text);
    EXPECT_TRUE(platform::text::isValidUtf8(*text));
    auto back = json::parse(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, Value({{c.written, c.written}}));
  }
}

TEST(Value, LargeObjectsKeepOrderAndFindEveryKey) {
  Value v = Value::object();
  for (int i = 0; i < 2000; ++i) v["k" + std::to_string(1999 - i)] = i;
  v.erase("k1000");
  v["k1000"] = -1;  // comes back at the end
  auto text = json::write(v);
  ASSERT_TRUE(text);
  auto back = json::parse(*text);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, v);
  EXPECT_EQ(back->begin().key(), "k1999");
  EXPECT_EQ((--back->end()).key(), "k1000");
  for (int i = 0; i < 2000; ++i) {
    const Value* found = platform::find(*back, "k" + std::to_string(1999 - i));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, i == 999 ? -1 : i);
  }
  EXPECT_EQ(platform::find(*back, "k2000"), nullptr);
  // Copies and small objects answer the same.
  Value copy = *back;
  EXPECT_EQ(copy["k5"], 1994);
  Value small = {{"b", 1}, {"a", 2}};
  small.erase("b");
  EXPECT_EQ(json::write(small), "{\"a\":2}");
}
