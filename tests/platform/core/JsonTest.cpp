#include "platform/core/Json.h"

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
