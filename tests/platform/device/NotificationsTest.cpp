// Local notifications on the clock, their lists, and the registrations.
#include "platform/core/Intents.h"
#include "platform/device/Notifications.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using platform::Date;
using platform::device::LocalNotification;
using platform::device::Notifications;

namespace {

// Runs the notification center on a manual clock, so a fire date is reached when a test calls
// advance and not by waiting.
class NotificationsTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    useManualClock();
  }
  // The fire date counts from the moment this is called, not from when the result is scheduled. A
  // repeat of 0 means the notification fires once.
  LocalNotification at(double seconds, std::string body, unsigned repeat = 0) {
    LocalNotification n;
    n.fireDate = Date::now().dateByAddingTimeInterval(seconds);
    n.alertBody = std::move(body);
    n.repeatInterval = repeat;
    return n;
  }
  std::vector<std::string> shownBodies() {
    std::vector<std::string> out;
    for (auto& n : center.deliveredNotifications()) out.push_back(n.alertBody);
    return out;
  }
  // The center is one object shared by the whole process, so lists and handlers left in it would
  // outlive a test.
  Notifications& center = Notifications::shared();
};

}  // namespace

TEST_F(NotificationsTest, AScheduledNotificationFiresOnTheClockOnce) {
  center.scheduleLocalNotification(at(60, "会议"));
  // One second short of the fire date the notification is still pending. The next advance lands
  // exactly on second 60, which is enough to fire it.
  advance(59);
  EXPECT_TRUE(shownBodies().empty());
  EXPECT_EQ(center.scheduledLocalNotifications().size(), 1u);
  advance(1);
  EXPECT_EQ(shownBodies(), std::vector<std::string>{"会议"});
  EXPECT_TRUE(center.scheduledLocalNotifications().empty());
  ASSERT_FALSE(platform::testing::intents().empty());
  // Firing is also recorded as an intent, besides the entry in the delivered list.
  EXPECT_EQ(platform::testing::intents().back().kind, "notification");
  advance(3600);
  EXPECT_EQ(shownBodies().size(), 1u);
}

TEST_F(NotificationsTest, RepeatingNotificationsStayScheduledAndFireByTheCalendar) {
  center.scheduleLocalNotification(at(10, "daily", platform::kCalendarUnitDay));
  center.scheduleLocalNotification(at(10, "weekly", platform::kCalendarUnitWeek));
  advance(10);
  // Both fall due at the same second and are shown in the order in which they were scheduled.
  EXPECT_EQ(shownBodies(), (std::vector<std::string>{"daily", "weekly"}));
  advance(86400);
  // One day after the first firing the daily one has come again and the weekly one has not: 2 + 1
  // = 3.
  EXPECT_EQ(shownBodies().size(), 3u);
  advance(6 * 86400);
  auto shown = shownBodies();
  // Seven days after the first firing the daily one has fired 1 + 1 + 6 = 8 times and the weekly
  // one 1 + 1 = 2 times, although six of those days passed in a single advance.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "daily"), 8);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "weekly"), 2);
  EXPECT_EQ(center.scheduledLocalNotifications().size(), 2u);
}

TEST_F(NotificationsTest, CancellingRemovesEqualOnesFromBothListsAndStopsTheirTimers) {
  LocalNotification reminder = at(100, "reminder", platform::kCalendarUnitDay);
  LocalNotification other = at(100, "other");
  center.scheduleLocalNotification(reminder);
  center.scheduleLocalNotification(other);
  center.presentLocalNotificationNow(reminder);
  center.presentLocalNotificationNow(at(0, "shown"));
  // Cancelling goes by equality: it takes away both the pending reminder and the copy already
  // shown. "other" has the same fire date but a different body, so it stays.
  center.cancelLocalNotification(reminder);
  EXPECT_EQ(shownBodies(), std::vector<std::string>{"shown"});
  ASSERT_EQ(center.scheduledLocalNotifications().size(), 1u);
  // The clock passes second 100, where both would have fired. Just "other" appears, so the
  // reminder's timer is gone as well.
  advance(200);
  EXPECT_EQ(shownBodies(), (std::vector<std::string>{"shown", "other"}));

  center.scheduleLocalNotification(at(50, "later"));
  // This clears what is already shown as well as what is still pending.
  center.cancelAllLocalNotifications();
  EXPECT_TRUE(shownBodies().empty());
  EXPECT_TRUE(center.scheduledLocalNotifications().empty());
  // Goes past the 50 seconds of "later" to show that its timer does not fire any more.
  advance(100);
  EXPECT_TRUE(shownBodies().empty());
}

TEST_F(NotificationsTest, CallsFromOtherThreadsApplyOnTheMainThreadInOrder) {
  // The thread is joined within the statement, so all four calls have been made before the first
  // check.
  std::thread([&] {
    LocalNotification a = at(30, "a");
    center.scheduleLocalNotification(a);
    center.presentLocalNotificationNow(at(0, "b"));
    center.cancelLocalNotification(a);
    center.presentLocalNotificationNow(at(0, "c"));
  }).join();
  // The calls have returned but wait on the main queue, so nothing is shown until it is drained.
  EXPECT_TRUE(shownBodies().empty());
  platform::testing::drainMainQueue();
  // "a" is scheduled before it is cancelled, so it leaves nothing behind; "b" and "c" keep their
  // order. Had the cancel overtaken the schedule, "a" would still be pending.
  EXPECT_EQ(shownBodies(), (std::vector<std::string>{"b", "c"}));
  EXPECT_TRUE(center.scheduledLocalNotifications().empty());
}

TEST_F(NotificationsTest, AnActiveApplicationTakesFiredNotifications) {
  std::vector<std::string> taken;
  // While a handler is set, a fired notification goes to it and is not added to the delivered
  // list.
  center.setActiveDeliveryHandler([&](const LocalNotification& n) { taken.push_back(n.alertBody); });
  center.scheduleLocalNotification(at(5, "in app"));
  advance(5);
  EXPECT_EQ(taken, std::vector<std::string>{"in app"});
  EXPECT_TRUE(shownBodies().empty());
  // The handler refers to a local variable and the center outlives the test, so it has to be taken
  // out before the test ends.
  center.setActiveDeliveryHandler(nullptr);
  center.presentLocalNotificationNow(at(0, "outside"));
  EXPECT_EQ(shownBodies(), std::vector<std::string>{"outside"});
}

TEST_F(NotificationsTest, RegistrationsAnswerOnTheNextTurn) {
  using namespace platform::device;
  // Stays empty until the callback runs, which tells "not answered yet" from any answer, even 0.
  std::optional<unsigned> granted;
  center.registerUserNotificationSettings(kUserNotificationTypeBadge | kUserNotificationTypeSound | kUserNotificationTypeAlert,
                                          [&](unsigned types) { granted = types; });
  EXPECT_FALSE(granted);
  platform::testing::drainMainQueue();
  // The three requested flags together make 7, so everything asked for is granted and then kept as
  // the current setting.
  EXPECT_EQ(granted, 7u);
  EXPECT_EQ(center.currentUserNotificationSettings(), 7u);

  std::vector<platform::Data> tokens;
  // Registering twice shows that the token is stable: both answers carry the same 32 bytes.
  for (int i = 0; i < 2; ++i)
    center.registerForRemoteNotifications([&](std::optional<platform::Data> token, std::optional<platform::Error> error) {
      EXPECT_FALSE(error);
      if (token) tokens.push_back(*token);
    });
  platform::testing::drainMainQueue();
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].length(), 32u);
  EXPECT_EQ(tokens[0], tokens[1]);
}
