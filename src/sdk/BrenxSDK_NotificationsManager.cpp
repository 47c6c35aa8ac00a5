/*
 * Passes local notification requests to the platform's shared centre and plays system sounds.
 * Dated reminders are built here and handed to createNotification. A pushed message takes another
 * path: its notice is marked in the user info, earlier marked ones are cancelled, then it is
 * presented. Instances serve the sounds alone, holding the id that play uses.
 */
#include "sdk/BrenxSDK_NotificationsManager.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/device/Notifications.h"

using platform::device::LocalNotification;
using platform::device::Notifications;
using platform::device::SystemSound;

namespace {
constexpr const char* kBrenxSDKNotificationsManagerTag = "BrenxSDK_NotificationsManager";
}

std::vector<LocalNotification> BrenxSDK_NotificationsManager::allNotifications() {
  return Notifications::shared().scheduledLocalNotifications();
}

void BrenxSDK_NotificationsManager::cancelAllNotifications() { Notifications::shared().cancelAllLocalNotifications(); }

void BrenxSDK_NotificationsManager::cancelNotification(const LocalNotification& notification) {
  Notifications::shared().cancelLocalNotification(notification);
}

void BrenxSDK_NotificationsManager::createNotification(LocalNotification notification) {
  Notifications::shared().scheduleLocalNotification(std::move(notification));
}

void BrenxSDK_NotificationsManager::createNotificationWithTitleDate(const std::string& title, platform::Date date) {
  createNotificationWithTitleDateButtonTitleRepeatedDailyRepeatedWeekly(title, date, title, false, false);
}

void BrenxSDK_NotificationsManager::createNotificationWithTitleDateButtonTitleRepeatedDailyRepeatedWeekly(
    const std::string& title, platform::Date date, const std::string& buttonTitle, bool daily, bool weekly) {
  LocalNotification n;
  n.fireDate = date;
  n.alertBody = title;
  n.alertAction = buttonTitle;
  n.hasAction = true;
  // Weekly is applied second, so it wins when both flags are set; with neither, the interval keeps
  // the default of LocalNotification.
  if (daily) n.repeatInterval = platform::kCalendarUnitDay;
  if (weekly) n.repeatInterval = platform::kCalendarUnitWeek;
  createNotification(std::move(n));
}

// A notice without the key counts as not pushed, which keeps reminders made from a title and date
// out of the replacement below.
bool BrenxSDK_NotificationsManager::isPushNotice(const LocalNotification& notification) {
  const platform::Value* mark = platform::find(notification.userInfo, kPushNoticeKey);
  return mark && platform::boolOf(*mark);
}

void BrenxSDK_NotificationsManager::createPresentNotificationWithSoundNameAndTitle(const std::string& soundName,
                                                                                 const std::string& title) {
  platform::log::debug(kBrenxSDKNotificationsManagerTag, "createPresentNotificationWithSoundName");
  LocalNotification n;
  n.timeZone = platform::TimeZone::current();
  n.alertBody = title;
  n.soundName = soundName;
  n.repeatInterval = platform::kCalendarUnitWeek;
  n.userInfo = {{kPushNoticeKey, true}};
  // Looking up the earlier notices and replacing them is one step on the
  // main thread, so notices of messages arriving close together never pile up.
  auto replace = [n = std::move(n)] {
    Notifications& center = Notifications::shared();
    std::vector<LocalNotification> earlier = center.scheduledLocalNotifications();
    // An earlier notice may still be scheduled or already delivered, so both lists are gathered
    // before the filter; reading just one would leave marked notices of the other standing.
    for (auto& d : center.deliveredNotifications()) earlier.push_back(d);
    for (auto& e : earlier)
      if (isPushNotice(e)) center.cancelLocalNotification(e);
    center.presentLocalNotificationNow(n);
  };
  // On the main thread the swap is done before this call returns; from elsewhere it is queued. The
  // lambda owns its notice, so nothing refers to this stack frame by then.
  if (platform::isMainThread()) replace();
  else platform::dispatch::mainQueue().async(std::move(replace));
}

void BrenxSDK_NotificationsManager::shake() { SystemSound::vibrate(); }

std::shared_ptr<BrenxSDK_NotificationsManager> BrenxSDK_NotificationsManager::initSystemShake() {
  // The constructor is private, out of reach of std::make_shared, hence the plain new.
  auto m = std::shared_ptr<BrenxSDK_NotificationsManager>(new BrenxSDK_NotificationsManager());
  m->sound_ = platform::device::kSystemSoundID_Vibrate;
  return m;
}

std::shared_ptr<BrenxSDK_NotificationsManager> BrenxSDK_NotificationsManager::initSystemSoundWithNameSoundType(
    const std::string& name, const std::string& type) {
  auto m = std::shared_ptr<BrenxSDK_NotificationsManager>(new BrenxSDK_NotificationsManager());
  SystemSound::vibrate();
  // The name "a" and type "caf" give "/System/Library/Audio/UISounds/a.caf"; the dot is added
  // here, so the type comes without one.
  std::string path = std::string(kSystemSoundFolder) + name + "." + type;
  m->sound_ = SystemSound::createSystemSoundID(path);
  return m;
}

void BrenxSDK_NotificationsManager::play() const { SystemSound::play(sound_); }
