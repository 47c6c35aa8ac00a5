/*
 * Checks the settings store through its adapter: values of several kinds are written, read back,
 * read through a getter of another kind, and removed. UserDefaults::resetForTesting() plays the
 * part of a process restart, so an adapter or cache made after it shows what really reached the
 * disk. The getters follow one pattern for an absent key, zero or false for plain values and an
 * empty result for objects, and the tests pin down where that hides a difference.
 */
#include "foundation/QZAppUserDefaultsAdapter.h"
#include "foundation/QZAppUserDefaultsCache.h"

#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UserDefaults.h"
#include "support/PlatformTest.h"

namespace {

using platform::Value;

class QZAppUserDefaultsTest : public PlatformTest {};

TEST_F(QZAppUserDefaultsTest, StoredValuesSurviveAReload) {
  auto adapter = QZDudizServicesContext::defaultContext()->userDefaultsAdapter();
  ASSERT_NE(adapter, nullptr);
  adapter->storeBoolForKey(true, "flag");
  adapter->storeIntegerForKey(-42, "count");
  adapter->storeFloatForKey(1.5f, "ratio");
  adapter->storeDoubleForKey(2.25, "seconds");
  adapter->storeObjectForKey(Value("3.2.0"), "qz:previousClientVersion");
  adapter->storeObjectForKey(Value::array({"a", "b"}), "list");
  adapter->storeObjectForKey(Value{{"k", 1}}, "dict");
  adapter->storeObjectForKey(platform::valueFromData(platform::Data::fromString("xy")), "bytes");

  // Every write is on disk already: a new process reads the same.
  platform::UserDefaults::resetForTesting();
  // A new adapter is made after the reset, so that no value can come from the object that stored
  // it.
  auto fresh = QZAppUserDefaultsAdapter::init();
  EXPECT_TRUE(fresh->boolForKey("flag"));
  EXPECT_EQ(fresh->integerForKey("count"), -42);
  EXPECT_FLOAT_EQ(fresh->floatForKey("ratio"), 1.5f);
  EXPECT_DOUBLE_EQ(fresh->doubleForKey("seconds"), 2.25);
  EXPECT_EQ(fresh->stringForKey("qz:previousClientVersion"), "3.2.0");
  EXPECT_EQ(fresh->arrayForKey("list"), Value::array({"a", "b"}));
  EXPECT_EQ(fresh->dictionaryForKey("dict"), (Value{{"k", 1}}));
  // Stops the test here if the bytes are missing, since the next line dereferences the result.
  ASSERT_TRUE(fresh->dataForKey("bytes"));
  EXPECT_EQ(fresh->dataForKey("bytes")->length(), 2u);
}

TEST_F(QZAppUserDefaultsTest, UntouchedKeysReadNoAndNothing) {
  auto adapter = QZAppUserDefaultsAdapter::init();
  EXPECT_FALSE(adapter->boolForKey("never"));
  // For numbers an absent key looks the same as a stored 0; a caller that must know the difference
  // has to ask objectForKey().
  EXPECT_EQ(adapter->integerForKey("never"), 0);
  EXPECT_EQ(adapter->doubleForKey("never"), 0.0);
  EXPECT_FALSE(adapter->objectForKey("never"));
  EXPECT_FALSE(adapter->stringForKey("never"));
  // Stored NO is told apart from never stored only by objectForKey.
  adapter->storeBoolForKey(false, "no");
  EXPECT_FALSE(adapter->boolForKey("no"));
  EXPECT_TRUE(adapter->objectForKey("no"));
}

TEST_F(QZAppUserDefaultsTest, TypedGettersAnswerOnlyTheirKind) {
  auto adapter = QZAppUserDefaultsAdapter::init();
  adapter->storeIntegerForKey(7, "number");
  adapter->storeObjectForKey(Value("text"), "text");
  // Numbers are turned into text on request, 7 giving "7", but a text is not turned into a list,
  // dictionary or bytes, and a list is not turned into text.
  EXPECT_EQ(adapter->stringForKey("number"), "7");
  EXPECT_FALSE(adapter->arrayForKey("text"));
  EXPECT_FALSE(adapter->dictionaryForKey("text"));
  EXPECT_FALSE(adapter->dataForKey("text"));
  adapter->storeObjectForKey(Value::array({1}), "list");
  EXPECT_FALSE(adapter->stringForKey("list"));
}

TEST_F(QZAppUserDefaultsTest, RemovingLogsTheLineAndForgetsTheKey) {
  auto adapter = QZAppUserDefaultsAdapter::init();
  adapter->storeObjectForKey(Value("x"), "gone");
  adapter->removeObjectForKey("gone");
  // Removing a key that was never stored is allowed and leaves the store as it was.
  adapter->removeObjectForKey("never there");
  EXPECT_FALSE(adapter->objectForKey("gone"));
  EXPECT_TRUE(logs().contains(QZAppUserDefaultsAdapter::kRemoveLogLine));
  platform::UserDefaults::resetForTesting();
  // Read through the cache class after the reset, so the removal must have been written to disk
  // and not merely applied in memory.
  EXPECT_FALSE(QZAppUserDefaultsCache::init()->objectForKey("gone"));
}

}  // namespace
