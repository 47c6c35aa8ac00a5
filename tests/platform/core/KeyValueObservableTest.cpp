#include "platform/core/KeyValueObservable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

class Player : public KeyValueObservable {
 public:
  void setStatus(int status) {
    int old = status_;
    status_ = status;
    didChangeValueForKey("status", old, status);
  }
  std::any valueForKey(const std::string& key) const override {
    if (key == "status") return status_;
    return {};
  }

 private:
  int status_ = 0;
};

}  // namespace

TEST(KeyValueObservable, OptionsChooseWhatTheChangeCarries) {
  Player player;
  player.setStatus(1);
  std::vector<std::string> seen;
  auto describe = [&](const char* who) {
    return [&seen, who](const KeyValueChange& c) {
      std::string s = who;
      s += c.initial ? " initial" : "";
      if (auto v = c.oldAs<int>()) s += " old=" + std::to_string(*v);
      if (auto v = c.newAs<int>()) s += " new=" + std::to_string(*v);
      seen.push_back(s);
    };
  };
  auto both = player.addObserverForKeyPath("status", KeyValueObservingOptionNew | KeyValueObservingOptionOld, describe("both"));
  auto initial = player.addObserverForKeyPath(
      "status", KeyValueObservingOptionNew | KeyValueObservingOptionInitial, describe("init"));
  auto bare = player.addObserverForKeyPath("status", 0, describe("bare"));
  auto other = player.addObserverForKeyPath("rate", KeyValueObservingOptionNew, describe("rate"));
  EXPECT_EQ(seen, (std::vector<std::string>{"init initial new=1"}));
  seen.clear();
  player.setStatus(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"both old=1 new=2", "init new=2", "bare"}));
}

TEST(KeyValueObservable, ObservationEndsWithItsTokenAndMayOutliveTheObject) {
  auto player = std::make_unique<Player>();
  int calls = 0;
  std::optional<KeyValueObservation> token =
      player->addObserverForKeyPath("status", KeyValueObservingOptionNew, [&](const KeyValueChange&) { ++calls; });
  player->setStatus(1);
  KeyValueObservation moved = std::move(*token);
  token.reset();
  player->setStatus(2);
  EXPECT_EQ(calls, 2) << "a moved token keeps the observation";
  moved.invalidate();
  player->setStatus(3);
  EXPECT_EQ(calls, 2);

  auto late = player->addObserverForKeyPath("status", 0, [&](const KeyValueChange&) { ++calls; });
  EXPECT_TRUE(late.isValid());
  player.reset();
  EXPECT_FALSE(late.isValid());  // and its destructor is harmless

  // A copy of an object does not inherit its observers.
  Player original;
  auto watch = original.addObserverForKeyPath("status", 0, [&](const KeyValueChange&) { ++calls; });
  Player copy = original;
  copy.setStatus(9);
  EXPECT_EQ(calls, 2);
}
