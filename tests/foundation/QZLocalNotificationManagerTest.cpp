/*
 * Checks which local notifications the attendance reminders leave scheduled for a given reminder
 * type and weekday mask. The fixture stops the clock on a Wednesday evening, empties the shared
 * notification centre and signs in to company 3001. A test then sets the type and mask through the
 * global manager, calls update() or a toggle, and reads the result back through reminders(), which
 * first waits for pending rescheduling. Manager, notification centre and signed-in user are shared
 * by the whole process, so TearDown has to put the last two back.
 */
#include "foundation/QZLocalNotificationManager.h"

#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "platform/core/Calendar.h"
#include "platform/core/Dispatch.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/Notifications.h"
#include "sdk/BrenxSDK_NotificationsManager.h"
#include "support/PlatformTest.h"

#include <algorithm>

namespace {

using platform::Date;
using platform::device::LocalNotification;
using platform::device::Notifications;
using reminders::testing::waitForRescheduling;

// Wednesday 7 January 2015, 19:00 in Shanghai.
constexpr double kWednesdayEvening = 1420628400;
// Adding whole multiples of kDay keeps the time of day only because Shanghai has no daylight
// saving change in these weeks.
constexpr double kHour = 3600, kDay = 86400;
// That day's 08:20 and 18:00.
constexpr double kOnDuty = kWednesdayEvening - 11 * kHour + 20 * 60;
constexpr double kOffDuty = kWednesdayEvening - kHour;

class QZLocalNotificationManagerTest : public PlatformTest {
 protected:
  // The clock is stopped before anything touches the manager, because the default times and the
  // fire dates are worked out from the current day. The company must be set as well, since the
  // reminder values are stored under its id.
  void SetUp() override {
    PlatformTest::SetUp();
    useManualClock(Date(kWednesdayEvening));
    Notifications::shared().reset();
    signInToCompany("3001");
  }
  // Waiting comes first: a rescheduling still under way could otherwise add reminders after the
  // reset, and they would show up in the next test.
  void TearDown() override {
    waitForRescheduling();
    Notifications::shared().reset();
    PUXConfig::sharedConfig()->setUser(nullptr);
    PlatformTest::TearDown();
  }
  void signInToCompany(const std::string& eid) {
    auto user = UserDataModel::init();
    user->setEid(eid);
    PUXConfig::sharedConfig()->setUser(user);
  }
  std::shared_ptr<QZLocalNotificationManager> manager() { return QZLocalNotificationManager::globalManager(); }
  // Waits, then keeps only the notifications that carry the reminder mark, so other local
  // notifications don't affect the counts. Sorting by fire date lets tests compare by index
  // whatever order the centre returns. The comparison dereferences fireDate, so a marked
  // notification must have one.
  std::vector<LocalNotification> reminders() {
    waitForRescheduling();
    std::vector<LocalNotification> out;
    for (auto& n : Notifications::shared().scheduledLocalNotifications())
      if (platform::find(n.userInfo, QZLocalNotificationManager::kReminderMarkKey)) out.push_back(n);
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return *a.fireDate < *b.fireDate; });
    return out;
  }
  // Both reminders set up with the defaults, then the given type and mask.
  void configure(unsigned type, unsigned mask) {
    // Has to run before the two setters. For a company without stored values it writes the
    // defaults, type 0 and mask 62, and would overwrite what was just set.
    manager()->initialization();
    manager()->setNotificationType(type);
    manager()->setLocalNotificationRepeatType(mask);
  }
};

TEST_F(QZLocalNotificationManagerTest, TheFirstInitialisationSetsTheDefaultsOnce) {
  auto m = manager();
  m->initialization();
  EXPECT_EQ(m->notificationType(), 0u);
  // Bit 0 of the mask is Sunday and bit 6 Saturday, so Monday to Friday is 2 + 4 + 8 + 16 + 32 =
  // 62.
  EXPECT_EQ(m->repeatType(), 62u);
  EXPECT_EQ(m->onDayDate(), Date(kOnDuty));
  EXPECT_EQ(m->offDayDate(), Date(kOffDuty));
  EXPECT_EQ(m->repeatRepresention(), "工作日");
  EXPECT_FALSE(m->isOnDayNotified());
  EXPECT_FALSE(m->isOffDayNotifed());
  m->setNotificationType(3);
  // The second call finds the company's init flag and leaves the 3 alone; without that flag it
  // would go back to 0.
  m->initialization();
  EXPECT_EQ(m->notificationType(), 3u);
  // Stored per company, in memory and on disk.
  EXPECT_TRUE(platform::UserDefaults::standardUserDefaults()->objectForKey("3001_kQzinitLocalMind"));
  // The same manager now answers for a company that was never initialised: type 0 and no on-duty
  // time, while the values of 3001 stay under their own prefix.
  signInToCompany("4002");
  EXPECT_EQ(m->notificationType(), 0u);
  EXPECT_FALSE(m->onDayDate());
}

// Only a date from another day is rebuilt. 08:20:15 six days ago becomes 08:20:00 today, so the
// seconds are dropped, while 08:20:15 today comes back unchanged with its seconds.
TEST_F(QZLocalNotificationManagerTest, StoredTimesMoveToToday) {
  const Date lastWeek = Date(kOnDuty - 6 * kDay + 15);  // 08:20:15 six days ago
  EXPECT_EQ(QZLocalNotificationManager::adjusted(lastWeek), Date(kOnDuty));
  const Date today = Date(kOnDuty + 15);
  EXPECT_EQ(QZLocalNotificationManager::adjusted(today), today);
  // The same move shows through the property: 18:00 two days ago is read back as 18:00 today.
  manager()->setOffDayDate(Date(kOffDuty - 2 * kDay));
  EXPECT_EQ(manager()->offDayDate(), Date(kOffDuty));
}

// An empty mask means no repeat. At 19:00 today's 18:00 is already gone, so the single
// notification is put one day later, with repeat interval 0.
TEST_F(QZLocalNotificationManagerTest, OneTimeReminderOfAPassedTimeFiresTomorrow) {
  configure(QZLocalNotificationManager::kOffDayBit, 0);
  manager()->update();
  auto scheduled = reminders();
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(scheduled[0].fireDate, Date(kOffDuty + kDay));
  EXPECT_EQ(scheduled[0].repeatInterval, 0u);
  EXPECT_EQ(scheduled[0].alertBody, "工作一天，辛苦啦，记得签到哦!");
  EXPECT_EQ(scheduled[0].alertAction, "iBrenx签到");
  EXPECT_TRUE(scheduled[0].timeZone);
  EXPECT_FALSE(scheduled[0].soundName.empty());
}

TEST_F(QZLocalNotificationManagerTest, EveryDayIsOneDailyNotificationPerReminder) {
  // Type 3 sets both reminder bits, and 127 is 1 + 2 + 4 + 8 + 16 + 32 + 64, all seven days. That
  // case is folded into one daily notification per reminder, 2 in place of 14 weekly ones.
  configure(3, 127);
  manager()->update();
  auto scheduled = reminders();
  ASSERT_EQ(scheduled.size(), 2u);
  // Unlike the one-time reminder, a repeating one may start at a time already past today; its
  // daily interval brings the next one.
  EXPECT_EQ(scheduled[0].fireDate, Date(kOnDuty));
  EXPECT_EQ(scheduled[0].alertBody, "新的一天，新的开始，记得签到哦!");
  EXPECT_EQ(scheduled[1].fireDate, Date(kOffDuty));
  for (auto& n : scheduled) EXPECT_EQ(n.repeatInterval, platform::kCalendarUnitDay);
}

TEST_F(QZLocalNotificationManagerTest, WorkingDaysAreTenWeeklyNotificationsOfThisWeek) {
  configure(3, 62);
  manager()->update();
  auto scheduled = reminders();
  ASSERT_EQ(scheduled.size(), 10u);
  // Monday to Friday of this week, the days gone by included.
  std::vector<Date> expected;
  // Today is Wednesday, so shift -2 is Monday the 5th and +2 is Friday the 9th. Pushing on-duty
  // before off-duty for each day gives the same order as the sort in reminders().
  for (int shift = -2; shift <= 2; ++shift) {
    expected.push_back(Date(kOnDuty + shift * kDay));
    expected.push_back(Date(kOffDuty + shift * kDay));
  }
  for (size_t i = 0; i < scheduled.size(); ++i) {
    EXPECT_EQ(scheduled[i].fireDate, expected[i]) << i;
    EXPECT_EQ(scheduled[i].repeatInterval, platform::kCalendarUnitWeek);
  }
}

TEST_F(QZLocalNotificationManagerTest, WithBothOffAnUpdateOnlyCancels) {
  configure(3, 127);
  manager()->update();
  // Proves there was something to cancel; without it the empty result below would also pass if
  // nothing had ever been scheduled.
  ASSERT_EQ(reminders().size(), 2u);
  manager()->setNotificationType(0);
  manager()->update();
  EXPECT_TRUE(reminders().empty());
}

TEST_F(QZLocalNotificationManagerTest, RepeatTextsFollowTheMask) {
  auto m = manager();
  configure(0, 62);
  // Flips bit 0, turning 62 into 63. Sunday is the lowest bit but comes last in the text.
  m->toggleReapt(0);
  EXPECT_EQ(m->repeatType(), 63u);
  EXPECT_EQ(m->repeatRepresention(), "每周一、二、三、四、五、日");
  // There is no weekday 40, so the mask must stay as it is.
  m->toggleReapt(40);
  EXPECT_EQ(m->repeatType(), 63u);
  struct Case {
    unsigned mask;
    const char* text;
  } cases[] = {{42, "每周一、三、五"}, {127, "每天"}, {0, "永不"}, {1, "每周日"}, {64, "每周六"}};
  // Full and empty masks have words of their own; other masks list their days. 42 is 2 + 8 + 32:
  // Monday, Wednesday and Friday.
  for (const auto& c : cases) {
    m->setLocalNotificationRepeatType(c.mask);
    EXPECT_EQ(m->repeatRepresention(), c.text) << c.mask;
  }
}

TEST_F(QZLocalNotificationManagerTest, QuickTogglesEndWithTheRemindersOfTheLastState) {
  configure(0, 62);
  // Each toggle asks for a rescheduling at once; none may leave duplicates
  // or lose the last change.
  for (int round = 0; round < 20; ++round) {
    // Twenty flips are an even number, so each bit ends where it started, at 0, and no reminder
    // may remain.
    manager()->toggleOnDay();
    manager()->toggleOffDay();
  }
  EXPECT_EQ(reminders().size(), 0u);
  manager()->toggleOnDay();
  manager()->toggleOffDay();
  // Flips Monday off, 62 - 2 = 60, which leaves four days for two reminders: 8 weekly
  // notifications. No update() is called, because the toggles reschedule by themselves.
  manager()->toggleReapt(1);
  EXPECT_EQ(reminders().size(), 8u);
}

TEST_F(QZLocalNotificationManagerTest, SignOutRemovesRemindersAndValues) {
  configure(3, 127);
  manager()->update();
  ASSERT_EQ(reminders().size(), 2u);
  manager()->removeLocalNotification();
  EXPECT_TRUE(reminders().empty());
  EXPECT_FALSE(platform::UserDefaults::standardUserDefaults()->objectForKey("3001_kQZNotificationType"));
  EXPECT_FALSE(QZSession::globalSession()->getPropertyForKeyFromMemoryCache(std::string("3001_kQzinitLocalMind"), true));
  // Removal also cleared the init flag, so the next initialization() counts as the first one and
  // replaces these two values with the defaults.
  manager()->setNotificationType(3);
  manager()->setLocalNotificationRepeatType(0);
  manager()->initialization();
  EXPECT_EQ(manager()->notificationType(), 0u);
  EXPECT_EQ(manager()->repeatType(), 62u);
}

TEST_F(QZLocalNotificationManagerTest, RemindersAndPushNoticesLeaveEachOtherAlone) {
  configure(3, 127);
  manager()->update();
  ASSERT_EQ(reminders().size(), 2u);
  BrenxSDK_NotificationsManager::createPresentNotificationWithSoundNameAndTitle("sub.caf", "新消息");
  // Runs the work waiting on the main queue, so that the notice is delivered before it is counted.
  platform::dispatch::drainMainQueue();
  EXPECT_EQ(reminders().size(), 2u);
  ASSERT_EQ(Notifications::shared().deliveredNotifications().size(), 1u);
  // Clears the on-duty bit and reschedules. Only the off-duty reminder is left, and cancelling the
  // old reminders must not take the delivered notice with them.
  manager()->toggleOnDay();
  EXPECT_EQ(reminders().size(), 1u);
  EXPECT_EQ(Notifications::shared().deliveredNotifications().size(), 1u);
}

}  // namespace
