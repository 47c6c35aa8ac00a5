#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace platform;

namespace {
struct Sender {
  int id;
};
struct Other {};
}  // namespace

TEST(NotificationCenter, DeliversInRegistrationOrderFilteredByNameAndObject) {
  NotificationCenter center;
  auto a = std::make_shared<Sender>(Sender{1});
  auto b = std::make_shared<Sender>(Sender{2});
  std::vector<std::string> calls;
  int owner1 = 0, owner2 = 0;
  center.addObserver(&owner1, "needUpdate", {}, [&](const Notification& n) { calls.push_back("any:" + n.name); });
  center.addObserver(&owner2, "needUpdate", a, [&](const Notification& n) {
    calls.push_back("a:" + std::to_string(n.object.as<Sender>()->id) + ":" + n.userInfo.value("k", ""));
  });
  center.addObserver(&owner2, "", {}, [&](const Notification& n) { calls.push_back("all:" + n.name); });
  // Added twice, called twice.
  center.addObserver(&owner1, "needUpdate", {}, [&](const Notification&) { calls.push_back("again"); });

  center.postNotification("needUpdate", a, Value{{"k", "v"}});
  EXPECT_EQ(calls, (std::vector<std::string>{"any:needUpdate", "a:1:v", "all:needUpdate", "again"}));
  calls.clear();
  center.postNotification("needUpdate", b);
  EXPECT_EQ(calls, (std::vector<std::string>{"any:needUpdate", "all:needUpdate", "again"}));
  calls.clear();
  center.postNotification("jxUnreadCount");
  EXPECT_EQ(calls, (std::vector<std::string>{"all:jxUnreadCount"}));
}

TEST(NotificationCenter, ObjectRefKnowsItsType) {
  ObjectRef ref = std::make_shared<Sender>(Sender{5});
  EXPECT_EQ(ref.as<Sender>()->id, 5);
  EXPECT_EQ(ref.as<Other>(), nullptr);
  EXPECT_FALSE(ObjectRef{});
  EXPECT_EQ(ObjectRef{}.as<Sender>(), nullptr);
}

TEST(NotificationCenter, RemovalByOwnerNameAndObject) {
  NotificationCenter center;
  auto a = std::make_shared<Sender>(Sender{1});
  int x = 0, y = 0;
  int owner = 0;
  center.addObserver(&owner, "one", {}, [&](const Notification&) { ++x; });
  center.addObserver(&owner, "two", a, [&](const Notification&) { ++y; });
  center.addObserver(&owner, "two", {}, [&](const Notification&) { ++y; });
  center.removeObserver(&owner, "two", a);
  center.postNotification("two", a);
  EXPECT_EQ(y, 1);
  center.removeObserver(&owner, "two");
  center.postNotification("two", a);
  EXPECT_EQ(y, 1);
  center.postNotification("one");
  EXPECT_EQ(x, 1);
  center.removeObserver(&owner);
  center.postNotification("one");
  EXPECT_EQ(x, 1);
  EXPECT_EQ(center.observerCount(), 0u);
}

TEST(NotificationCenter, ObserverRemovedDuringDeliveryIsNotCalledLater) {
  NotificationCenter center;
  int first = 0, second = 0;
  int secondCalls = 0;
  center.addObserver(&first, "n", {}, [&](const Notification&) { center.removeObserver(&second); });
  center.addObserver(&second, "n", {}, [&](const Notification&) { ++secondCalls; });
  center.postNotification("n");
  EXPECT_EQ(secondCalls, 0);
}

TEST(NotificationCenter, PostsOnThePostingThreadOrHopsToMain) {
  NotificationCenter center;
  int owner = 0;
  std::atomic<bool> plainOnMain{true}, mainOnMain{false}, mainRan{false};
  center.addObserver(&owner, "push", {}, [&](const Notification&) { plainOnMain = dispatch::isMainThread(); });
  center.addObserverOnMainQueue(&owner, "push", {}, [&](const Notification& n) {
    mainOnMain = dispatch::isMainThread() && n.userInfo == Value{{"id", 3}};
    mainRan = true;
  });
  std::thread([&] { center.postNotification("push", {}, Value{{"id", 3}}); }).join();
  EXPECT_FALSE(plainOnMain);
  EXPECT_FALSE(mainRan) << "queued to the main loop";
  ASSERT_TRUE(platform::testing::runUntil([&] { return mainRan.load(); }));
  EXPECT_TRUE(mainOnMain);
}

TEST(NotificationCenter, AllNameObserversInterleaveInRegistrationOrderAmongManyOthers) {
  NotificationCenter center;
  std::vector<std::string> calls;
  int owners[3] = {};
  std::vector<std::unique_ptr<int>> unrelated;
  for (int i = 0; i < 1000; ++i) {
    unrelated.push_back(std::make_unique<int>(i));
    center.addObserver(unrelated.back().get(), "other" + std::to_string(i % 7), {}, [](const Notification&) {});
  }
  center.addObserver(&owners[0], "tick", {}, [&](const Notification&) { calls.push_back("a"); });
  center.addObserver(&owners[1], "", {}, [&](const Notification& n) { calls.push_back("all:" + n.name); });
  center.addObserver(&owners[2], "tick", {}, [&](const Notification&) { calls.push_back("c"); });
  center.addObserver(&owners[0], "tock", {}, [&](const Notification&) { calls.push_back("a-tock"); });
  center.postNotification("tick");
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "all:tick", "c"}));

  for (int i = 0; i < 1000; i += 2) center.removeObserver(unrelated[static_cast<size_t>(i)].get());
  EXPECT_EQ(center.observerCount(), 504u);
  center.removeObserver(&owners[0], "tick");
  calls.clear();
  center.postNotification("tick");
  center.postNotification("tock");
  EXPECT_EQ(calls, (std::vector<std::string>{"all:tick", "c", "all:tock", "a-tock"}));
  center.removeObserver(&owners[1]);
  center.removeObserver(&owners[0]);
  center.removeObserver(&owners[2]);
  for (const auto& u : unrelated) center.removeObserver(u.get());
  EXPECT_EQ(center.observerCount(), 0u);
}

TEST(NotificationCenter, ANameEmptiedOfManyObserversServesTheNextOnesInOrder) {
  NotificationCenter center;
  std::vector<int> calls;
  for (int round = 0; round < 3; ++round) {
    std::vector<std::unique_ptr<int>> page;
    for (int i = 0; i < 500; ++i) {
      page.push_back(std::make_unique<int>(i));
      center.addObserver(page.back().get(), "progress", {}, [&calls, i](const Notification&) { calls.push_back(i); });
    }
    calls.clear();
    center.postNotification("progress");
    ASSERT_EQ(calls.size(), 500u) << round;
    EXPECT_TRUE(std::is_sorted(calls.begin(), calls.end())) << round;
    for (const auto& p : page) center.removeObserver(p.get());
    EXPECT_EQ(center.observerCount(), 0u);
    calls.clear();
    center.postNotification("progress");
    EXPECT_TRUE(calls.empty()) << round;
  }
}
