/*
 * Exercises a registry that creates objects by name and gives the name for an existing object.
 * Three small classes derived from one another show which class was made and which one a name
 * lookup sees. The order of calls matters in the last part, where a lookup gives a different
 * answer once the registry has made an object.
 */
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
struct Delegate {
  virtual ~Delegate() = default;
  virtual std::string hello() const { return "base"; }
};
struct AppDelegate : Delegate {
  std::string hello() const override { return "app"; }
};
struct SpecialDelegate : AppDelegate {
  explicit SpecialDelegate(int n) : n(n) {}
  std::string hello() const override { return "special" + std::to_string(n); }
  int n;
};
}  // namespace

TEST(Registry, MakesByNameAndFindsExactNames) {
  ClassRegistry<Delegate> registry;
  registry.registerClass<AppDelegate>("AppDelegate");
  // SpecialDelegate has no default constructor, so it needs a factory that supplies the argument;
  // the 3 comes back in "special3".
  registry.registerClass<SpecialDelegate>("SpecialDelegate", [] { return std::make_shared<SpecialDelegate>(3); });

  auto app = registry.make("AppDelegate");
  ASSERT_TRUE(app);
  EXPECT_EQ(app->hello(), "app");
  EXPECT_EQ(registry.make("SpecialDelegate")->hello(), "special3");
  EXPECT_EQ(registry.make("Missing"), nullptr);
  EXPECT_FALSE(registry.classFromString("Missing"));

  // The most derived class decides the name, not the static type.
  SpecialDelegate special(1);
  const AppDelegate& asApp = special;
  EXPECT_EQ(registry.classNameOf(asApp), "SpecialDelegate");
  EXPECT_EQ(registry.classNameOf(Delegate{}), "");

  // Registered without its type, the name is learnt from the first object.
  struct Late : Delegate {};
  registry.registerClass("Late", [] { return std::make_shared<Late>(); });
  // This object is made outside the registry, so its class has no known name until make("Late")
  // creates one of the same type.
  Late late;
  EXPECT_EQ(registry.classNameOf(late), "");
  registry.make("Late");
  EXPECT_EQ(registry.classNameOf(late), "Late");
  EXPECT_EQ(&ClassRegistry<Delegate>::shared(), &ClassRegistry<Delegate>::shared());
}
