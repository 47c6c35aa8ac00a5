#include "platform/core/UserDefaults.h"

#include "platform/core/AppHome.h"
#include "platform/core/Platform.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Testing.h"
#include "support/PlatformTest.h"

#include <filesystem>
#include <fstream>
#include <thread>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class UserDefaultsTest : public PlatformTest {
 protected:
  std::shared_ptr<UserDefaults> reopen() {
    platform::testing::resetSingletons();
    return UserDefaults::standardUserDefaults();
  }
};

}  // namespace

TEST_F(UserDefaultsTest, ValuesSurviveReopeningFromTheFile) {
  auto d = UserDefaults::standardUserDefaults();
  EXPECT_EQ(fs::path(d->path()).parent_path().string(), AppHome::preferences());
  d->setObjectForKey(Value("text"), "s");
  d->setIntegerForKey(42, "i");
  d->setBoolForKey(true, "b");
  d->setDoubleForKey(0.5, "f");
  d->setObjectForKey(valueFromData(Data::fromString("raw")), "data");
  d->setObjectForKey(valueFromDate(Date(1700000000)), "date");
  d->setObjectForKey(Value{{"nested", Value::array({1, "x"})}}, "dict");
  ASSERT_TRUE(d->synchronize());

  auto again = reopen();
  ASSERT_NE(again, d);
  EXPECT_EQ(again->stringForKey("s"), "text");
  EXPECT_EQ(again->integerForKey("i"), 42);
  EXPECT_TRUE(again->boolForKey("b"));
  EXPECT_EQ(again->doubleForKey("f"), 0.5);
  EXPECT_EQ(again->dataForKey("data"), Data::fromString("raw"));
  EXPECT_EQ(dateFromValue(*again->objectForKey("date"))->timeIntervalSince1970(), 1700000000);
  EXPECT_EQ(again->dictionaryForKey("dict"), (Value{{"nested", Value::array({1, "x"})}}));
}

TEST_F(UserDefaultsTest, SettingTheHeldValueAgainWritesNothing) {
  auto d = UserDefaults::standardUserDefaults();
  d->setObjectForKey(Value{{"n", 1}, {"list", Value::array({"x", 2})}}, "dict");
  d->setIntegerForKey(1, "i");
  ASSERT_TRUE(d->synchronize());
  fs::remove(d->path());
  // Equal values change nothing: there is nothing to write.
  d->setObjectForKey(Value{{"list", Value::array({"x", 2})}, {"n", 1}}, "dict");
  d->setIntegerForKey(1, "i");
  ASSERT_TRUE(d->synchronize());
  EXPECT_FALSE(fs::exists(d->path()));
  // 1.0 equals 1 but is another type in the file.
  d->setDoubleForKey(1.0, "i");
  ASSERT_TRUE(d->synchronize());
  ASSERT_TRUE(fs::exists(d->path()));
  EXPECT_TRUE(reopen()->objectForKey("i")->is_number_float());
}

TEST_F(UserDefaultsTest, TypedGettersCoerceLikeThePhone) {
  auto d = UserDefaults::standardUserDefaults();
  d->setObjectForKey(Value(12), "n");
  d->setObjectForKey(Value(2.5), "real");
  d->setObjectForKey(Value("7 apples"), "text");
  d->setObjectForKey(Value::array({1}), "list");
  EXPECT_EQ(d->stringForKey("n"), "12");
  EXPECT_EQ(d->stringForKey("real"), "2.5");
  EXPECT_FALSE(d->stringForKey("list"));
  EXPECT_EQ(d->integerForKey("text"), 7);
  EXPECT_TRUE(d->boolForKey("n"));
  EXPECT_FALSE(d->dictionaryForKey("list"));
  EXPECT_TRUE(d->arrayForKey("list"));
  EXPECT_FALSE(d->dataForKey("text"));
  EXPECT_EQ(d->integerForKey("missing"), 0);
  EXPECT_FALSE(d->boolForKey("missing"));
  EXPECT_FALSE(d->objectForKey("missing"));
}

TEST_F(UserDefaultsTest, RemovalNullsAndRegisteredDefaults) {
  auto d = UserDefaults::standardUserDefaults();
  d->registerDefaults({{"UserAgent", "Agent/1"}, {"k", "registered"}});
  EXPECT_EQ(d->stringForKey("UserAgent"), "Agent/1");
  d->setObjectForKey(Value("stored"), "k");
  EXPECT_EQ(d->stringForKey("k"), "stored");
  d->setObjectForKey(std::nullopt, "k");
  EXPECT_EQ(d->stringForKey("k"), "registered");

  d->setObjectForKey(Value("v"), "gone");
  d->setObjectForKey(Value(nullptr), "gone");
  EXPECT_FALSE(d->objectForKey("gone"));
  d->setObjectForKey(Value("kept"), "x");
  EXPECT_FALSE(d->setObjectForKey(Value{{"inner", nullptr}}, "x"));
  EXPECT_EQ(d->stringForKey("x"), "kept");
  ASSERT_TRUE(d->synchronize());

  auto again = reopen();  // registered values are not stored
  EXPECT_FALSE(again->objectForKey("UserAgent"));
  EXPECT_EQ(again->stringForKey("x"), "kept");
}

TEST_F(UserDefaultsTest, DamagedOrWronglyTypedFileReadsAsEmpty) {
  std::string file = UserDefaults::standardUserDefaults()->path();
  for (int variant = 0; variant < 2; ++variant) {
    if (variant == 0) {
      std::ofstream(file) << "bplist00 damaged";
    } else {
      ASSERT_TRUE(PropertyList::write(Value::array({"not", "a", "dictionary"}), PropertyListFormat::Binary, file));
    }
    auto d = reopen();
    EXPECT_TRUE(d->dictionaryRepresentation().empty());
    EXPECT_TRUE(fs::exists(file + ".corrupt"));
    d->setObjectForKey(Value(1), "fresh");
    ASSERT_TRUE(d->synchronize());
    EXPECT_EQ(reopen()->integerForKey("fresh"), 1);
  }
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing) {
  auto d = UserDefaults::standardUserDefaults();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([d, t] {
      for (int i = 0; i < 100; ++i) {
        d->setIntegerForKey(i, "t" + std::to_string(t) + "_" + std::to_string(i));
        if (i % 25 == 0) d->synchronize();
      }
    });
  }
  for (auto& th : threads) th.join();
  ASSERT_TRUE(d->synchronize());
  EXPECT_EQ(reopen()->dictionaryRepresentation().size(), 400u);
}

TEST_F(UserDefaultsTest, ShutdownWritesPendingChanges) {
  UserDefaults::standardUserDefaults()->setObjectForKey(Value("unsaved"), "k");
  platform::shutdown();
  EXPECT_EQ(reopen()->stringForKey("k"), "unsaved");
}

TEST_F(UserDefaultsTest, HostileOrMisplacedFilesStartFromDefaultsWithALogLine) {
  std::string file = UserDefaults::standardUserDefaults()->path();
  // 170 bytes whose shared references stand for 16^8 values.
  std::string list = "bplist00";
  std::string offsets;
  for (int i = 0; i <= 8; ++i) {
    offsets += static_cast<char>(list.size());
    list += i < 8 ? std::string("\xAF\x10\x10", 3) + std::string(16, static_cast<char>(i + 1)) : std::string("\x51x");
  }
  size_t table = list.size();
  ASSERT_LT(table, 256u);
  list += offsets + std::string(6, '\0') + "\x01\x01" + std::string(7, '\0') + "\x09" + std::string(15, '\0') +
          static_cast<char>(table);
  for (int variant = 0; variant < 2; ++variant) {
    SCOPED_TRACE(variant);
    if (variant == 0) {
      std::ofstream(file, std::ios::binary) << list;
    } else {
      fs::create_directories(file);
    }
    auto d = reopen();
    EXPECT_TRUE(d->dictionaryRepresentation().empty());
    EXPECT_TRUE(logs().contains("unreadable settings file"));
    EXPECT_TRUE(fs::exists(file + ".corrupt"));
    fs::remove_all(file + ".corrupt");
    d->setObjectForKey(Value(1), "fresh");
    ASSERT_TRUE(d->synchronize());
    EXPECT_EQ(reopen()->integerForKey("fresh"), 1);
    fs::remove(file);
  }
}
