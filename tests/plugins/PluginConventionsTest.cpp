/*
 * Feeds one table of loosely typed values through the integer conversion twice, bare and as
 * argument 0 of a command, so both routes must agree on every row.
 */
#include "plugins/PluginConventions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using platform::Value;

TEST(PluginConventions, IntegerArgumentsOfEveryType) {
  struct Case {
    Value argument;
    int expected;
  };
  // Fractions drop toward zero, so -2.9 gives -2; 3e9 lies above INT_MAX and is held there.
  const Case cases[] = {
      {Value(7), 7},           {Value(-2.9), -2},        {Value("  12px"), 12}, {Value(true), 1},
      {Value(nullptr), 0},     {Value::array({1}), 0},   {Value::object(), 0},
      {Value(1e300), INT_MAX}, {Value(-1e300), INT_MIN}, {Value(3e9), INT_MAX}, {Value(std::nan("")), 0},
      {Value("99999999999"), INT_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::describe(c.argument));
    EXPECT_EQ(plugin_conventions::intValueOf(c.argument), c.expected);
    auto command = platform::web::InvokedCommand::initWithArgumentsCallbackIdClassNameMethodName(
        Value::array({c.argument}), "cb", "Plugin", "action");
    EXPECT_EQ(plugin_conventions::intArgument(*command, 0), c.expected);
  }
}
