// The push log and the SDK's notification wrapper.
#include "BrenxSDK_MQTT_PushService/BrenxSDK_MQTT_Log.h"
#include "BrenxSDK_MQTT_PushService/PushAnswerListener.h"
#include "platform/core/Intents.h"
#include "platform/device/Notifications.h"
#include "sdk/BrenxSDK_NotificationsManager.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

#include <thread>

using platform::device::LocalNotification;
using platform::device::Notifications;

namespace {

// Counts the intents of one kind recorded so far, so expected numbers in a test are running
// totals.
size_t intentCount(const std::string& kind) {
  size_t n = 0;
  for (auto& i : platform::testing::intents()) n += i.kind == kind;
  return n;
}

}  // namespace

TEST_F(PlatformTest, PushLogStampsEntriesOnATwelveHourClock) {
  // 2023-11-15 15:04:05 in Shanghai.
  useManualClock(platform::Date(1700031845.0));
  auto log = BrenxSDK_MQTT_Log::init();
  // The entry is stamped when it is added, so the clock has to be set first. 15:04:05 becomes
  // 03:04:05 with no morning or afternoon mark.
  log->addLogMessageType("Unsubscribed to a/#", "Action");
  auto lines = log->logMessages();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].timestamp, "2023-11-15 03:04:05");
  EXPECT_EQ(lines[0].data, "Unsubscribed to a/#");
  EXPECT_EQ(lines[0].type, "Action");
  log->clearLog();
  EXPECT_TRUE(log->logMessages().empty());
}

TEST_F(PlatformTest, RepeatFlagsOfANewNotificationWeeklyWins) {
  struct Case {
    bool daily, weekly;
    unsigned repeat;
  };
  // An hour ahead, so the notification is still pending when it is read back.
  platform::Date when = platform::Date::now().dateByAddingTimeInterval(3600);
  // Daily alone gives 16 and weekly alone 256. Both together give 256 and not the sum 272, so the
  // flags are not combined.
  for (Case c : {Case{false, false, 0}, Case{true, false, 16}, Case{false, true, 256}, Case{true, true, 256}}) {
    // Clears the notification of the previous case; otherwise the count below would grow with each
    // round.
    BrenxSDK_NotificationsManager::cancelAllNotifications();
    BrenxSDK_NotificationsManager::createNotificationWithTitleDateButtonTitleRepeatedDailyRepeatedWeekly("签到", when, "去签到",
                                                                                                       c.daily, c.weekly);
    auto all = BrenxSDK_NotificationsManager::allNotifications();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].repeatInterval, c.repeat);
    EXPECT_EQ(all[0].alertBody, "签到");
    EXPECT_EQ(all[0].alertAction, "去签到");
    EXPECT_TRUE(all[0].hasAction);
  }
}

TEST_F(PlatformTest, PushNoticesReplaceEachOtherAndLeaveRemindersAlone) {
  platform::Date later = platform::Date::now().dateByAddingTimeInterval(3600);
  BrenxSDK_NotificationsManager::createNotificationWithTitleDate("签到提醒", later);
  LocalNotification other;
  other.alertBody = "别的通知";
  // Presented directly and not through the wrapper, so it stands for a notice the push code must
  // not remove.
  Notifications::shared().presentLocalNotificationNow(other);

  // Pushed messages arrive on the MQTT library's threads.
  auto listener = PushAnswerListener::initWithSink(nullptr);
  std::thread([&] {
    // All three messages are handed over before join() returns, so draining the main queue
    // afterwards covers whatever they posted there.
    for (int i = 0; i < 3; ++i) listener->messagePushServiceCallback(MqttMessage{"t", platform::Data::fromString("m")});
  }).join();
  platform::testing::drainMainQueue();

  auto shown = Notifications::shared().deliveredNotifications();
  // Three messages leave one push notice, which together with the other notification makes two.
  // The older one comes first.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].alertBody, "别的通知");
  EXPECT_EQ(shown[1].alertBody, "新消息");
  EXPECT_EQ(shown[1].soundName, "sub.caf");
  EXPECT_EQ(shown[1].repeatInterval, 256u);
  EXPECT_TRUE(BrenxSDK_NotificationsManager::isPushNotice(shown[1]));
  // The reminder is still the one notification the wrapper lists; the two delivered ones are not
  // counted.
  ASSERT_EQ(BrenxSDK_NotificationsManager::allNotifications().size(), 1u);
  EXPECT_EQ(BrenxSDK_NotificationsManager::allNotifications()[0].alertBody, "签到提醒");
  // Replacing a notice does not save its vibration: three messages vibrate three times.
  EXPECT_EQ(intentCount("vibrate"), 3u);
}

TEST_F(PlatformTest, SystemSoundObjects) {
  auto missing = BrenxSDK_NotificationsManager::initSystemSoundWithNameSoundType("nothing", "caf");
  // A sound that cannot be found leaves the number at 0, and creating the object already vibrates
  // once. Playing it then makes no sound.
  EXPECT_EQ(missing->sound(), 0u);
  EXPECT_EQ(intentCount("vibrate"), 1u);
  missing->play();
  EXPECT_EQ(intentCount("sound"), 0u);

  auto shake = BrenxSDK_NotificationsManager::initSystemShake();
  EXPECT_EQ(shake->sound(), 4095u);
  shake->play();
  BrenxSDK_NotificationsManager::shake();
  // A running total: one from the missing sound, one from play() and one from the static shake().
  EXPECT_EQ(intentCount("vibrate"), 3u);
}
