/*
 * Keeps reminder settings in the session store and turns them into local notifications. Setters
 * only store; the toggles store and then call update, which queues a run of reschedule on one
 * serial queue. That run reads the stored values, collects the planned notifications through the
 * thread-local pending list, and posts them to the main thread, where the old reminders are
 * cancelled and the new ones added. Store keys carry the current user's company id, so the same
 * calls reach other values once the user changes.
 */
#include "foundation/QZLocalNotificationManager.h"

#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "platform/core/Calendar.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Format.h"
#include "platform/core/PropertyList.h"
#include "platform/device/Notifications.h"

#include <vector>

using platform::Date;
using platform::device::LocalNotification;
using platform::device::Notifications;

namespace {

constexpr const char* kQueueLabel = "com.qz.localnotification.queue";
constexpr int kOnDayHour = 8, kOnDayMinute = 20, kOffDayHour = 18, kOffDayMinute = 0;
constexpr double kOneDay = 86400;
constexpr unsigned kLocalNotificationManagerWeekdays = 7;
constexpr const char* kEveryDay = "每天";
constexpr const char* kWorkingDays = "工作日";
constexpr const char* kNever = "永不";
constexpr const char* kWeekly = "每周%@";
// Day names by weekday bit, Sunday first.
constexpr const char* kDayNames[kLocalNotificationManagerWeekdays] = {"、日", "、一", "、二", "、三", "、四", "、五", "、六"};

std::shared_ptr<QZSession> session() { return QZSession::globalSession(); }

// Takes year, month and day from now and replaces the time, with seconds at zero. If the calendar
// cannot form the date, the present moment is returned instead.
Date todayAt(int hour, int minute) {
  const platform::Calendar calendar;
  platform::DateComponents c = calendar.components(
      platform::kCalendarUnitYear | platform::kCalendarUnitMonth | platform::kCalendarUnitDay, Date::now());
  c.hour = hour;
  c.minute = minute;
  c.second = 0;
  return calendar.dateFromComponents(c).value_or(Date::now());
}

// The mark must be present and true; a notification without it is never treated as a reminder.
bool isReminder(const LocalNotification& n) {
  const platform::Value* mark = platform::find(n.userInfo, QZLocalNotificationManager::kReminderMarkKey);
  return mark && platform::boolOf(*mark);
}

ResettableShared<QZLocalNotificationManager>& managerSlot() {
  static auto* slot = new ResettableShared<QZLocalNotificationManager>("QZLocalNotificationManager");
  return *slot;
}

// The manager's queue outlives test resets of the manager, so the hook can
// wait for work that a dropped manager left behind.
std::shared_ptr<platform::dispatch::Queue> sharedQueue() {
  static auto queue = platform::dispatch::serialQueue(kQueueLabel);
  return queue;
}

// The notifications one run schedules, built on the queue and handed to the
// main thread as a whole.
thread_local std::vector<LocalNotification>* pending = nullptr;

}  // namespace

QZLocalNotificationManager::QZLocalNotificationManager() : queue_(sharedQueue()) {}

std::shared_ptr<QZLocalNotificationManager> QZLocalNotificationManager::globalManager() {
  return managerSlot().get([] { return std::make_shared<QZLocalNotificationManager>(); });
}

// Reads the user on every call, so a key is valid only for the company signed in at that moment.
// Without a user, an empty optional is passed to the formatter.
std::string QZLocalNotificationManager::keyFor(const char* format) const {
  std::optional<std::string> company;
  if (const auto& user = PUXConfig::sharedConfig()->user()) company = user->eid();
  return platform::format(format, {company});
}

void QZLocalNotificationManager::initialization() {
  const std::string flag = keyFor(kInitKey);
  // Only the presence of the flag counts. It is written last, after all the defaults, so a run
  // that broke off earlier is repeated in full.
  if (session()->getPropertyForKeyFromMemoryCache(flag, true)) return;
  setNotificationType(0);
  setOnDayDate(todayAt(kOnDayHour, kOnDayMinute));
  setOffDayDate(todayAt(kOffDayHour, kOffDayMinute));
  // 62 is binary 0111110: bits 1 to 5, Monday to Friday, with Sunday (bit 0) and Saturday (bit 6)
  // clear.
  setLocalNotificationRepeatType(kRepeatWorkingDays);
  session()->savePropertyForKeyStoreToMemoryCache(platform::Value(true), flag, true);
}

bool QZLocalNotificationManager::isOnDayNotified() const { return notificationType() & kOnDayBit; }
bool QZLocalNotificationManager::isOffDayNotifed() const { return notificationType() & kOffDayBit; }

std::optional<Date> QZLocalNotificationManager::onDayDate() const {
  auto v = session()->getPropertyForKeyFromMemoryCache(keyFor(kOnDayDateKey), true);
  auto date = v ? platform::dateFromValue(*v) : std::nullopt;
  if (!date) return std::nullopt;
  return adjusted(*date);
}

std::optional<Date> QZLocalNotificationManager::offDayDate() const {
  auto v = session()->getPropertyForKeyFromMemoryCache(keyFor(kOffDayDateKey), true);
  auto date = v ? platform::dateFromValue(*v) : std::nullopt;
  if (!date) return std::nullopt;
  return adjusted(*date);
}

// Does not touch notifications already scheduled; call update afterwards to apply the new time.
void QZLocalNotificationManager::setOnDayDate(Date date) {
  session()->savePropertyForKeyStoreToMemoryCache(platform::valueFromDate(date), keyFor(kOnDayDateKey), true);
}

void QZLocalNotificationManager::setOffDayDate(Date date) {
  session()->savePropertyForKeyStoreToMemoryCache(platform::valueFromDate(date), keyFor(kOffDayDateKey), true);
}

unsigned QZLocalNotificationManager::notificationType() const {
  auto v = session()->getPropertyForKeyFromMemoryCache(keyFor(kTypeKey), true);
  // A missing value reads as 0, meaning both reminders are off.
  return v ? static_cast<unsigned>(platform::longLongOf(*v)) : 0;
}

void QZLocalNotificationManager::setNotificationType(unsigned type) {
  session()->savePropertyForKeyStoreToMemoryCache(platform::Value(type), keyFor(kTypeKey), true);
}

unsigned QZLocalNotificationManager::repeatType() const {
  auto v = session()->getPropertyForKeyFromMemoryCache(keyFor(kRepeatTypeKey), true);
  // A missing value reads as 0, which is the same as kRepeatNever.
  return v ? static_cast<unsigned>(platform::longLongOf(*v)) : 0;
}

void QZLocalNotificationManager::setLocalNotificationRepeatType(unsigned mask) {
  session()->savePropertyForKeyStoreToMemoryCache(platform::Value(mask), keyFor(kRepeatTypeKey), true);
}

void QZLocalNotificationManager::toggleOnDay() {
  setNotificationType(notificationType() ^ kOnDayBit);
  update();
}

void QZLocalNotificationManager::toggleOffDay() {
  setNotificationType(notificationType() ^ kOffDayBit);
  update();
}

void QZLocalNotificationManager::toggleReapt(unsigned weekday) {
  // Shifting a 32-bit unsigned by 32 or more is undefined, hence the limit. Flipping Wednesday
  // (bit 3) in 62 gives 62 ^ 8 = 54, and a second flip restores 62. The update below runs even
  // when the mask was left alone.
  if (weekday < 32) setLocalNotificationRepeatType(repeatType() ^ (1u << weekday));
  update();
}

Date QZLocalNotificationManager::adjusted(Date date) {
  const platform::Calendar calendar;
  if (calendar.isSameDay(date, Date::now())) return date;
  // Only hour and minute survive the move: yesterday 08:20:45 becomes today 08:20:00, whereas a
  // date already on today keeps its seconds.
  platform::DateComponents c = calendar.components(platform::kCalendarUnitHour | platform::kCalendarUnitMinute, date);
  return todayAt(c.hour, c.minute);
}

void QZLocalNotificationManager::update() {
  // The captured pointer keeps the manager alive until the run is over. shared_from_this needs an
  // owning shared_ptr, so an instance must be made with make_shared, as globalManager does.
  queue_->async([self = shared_from_this()] { self->reschedule(); });
}

void QZLocalNotificationManager::scheduleNotificationWithFireDateRepeatIsOn(Date fireDate, unsigned repeatInterval,
                                                                           bool isOn) {
  LocalNotification n;
  n.fireDate = fireDate;
  n.timeZone = platform::TimeZone::current();
  n.repeatInterval = repeatInterval;
  n.alertBody = isOn ? kOnDayBody : kOffDayBody;
  n.alertAction = platform::format(kActionFormat, {std::string(kProductName)});
  n.soundName = kDefaultSoundName;
  n.userInfo = {{kReminderMarkKey, true}};
  // During a reschedule run on this thread the notification is only collected; a call from
  // elsewhere schedules it at once.
  if (pending) pending->push_back(std::move(n));
  else Notifications::shared().scheduleLocalNotification(std::move(n));
}

void QZLocalNotificationManager::cancelReminders() {
  Notifications& center = Notifications::shared();
  std::vector<LocalNotification> present = center.scheduledLocalNotifications();
  // Delivered reminders are included, so those already shown are cancelled together with the ones
  // still waiting.
  for (auto& d : center.deliveredNotifications()) present.push_back(d);
  for (auto& n : present)
    if (isReminder(n)) center.cancelLocalNotification(n);
}

void QZLocalNotificationManager::reschedule() {
  // The values as they are now, not as they were when the run was asked for.
  const unsigned type = notificationType();
  const bool on = type & kOnDayBit, off = type & kOffDayBit;
  const unsigned mask = repeatType();
  std::vector<LocalNotification> planned;
  // From here until it is cleared, scheduling calls on this thread land in planned. It must be
  // cleared before planned is moved away and goes out of scope, or a later call on the thread
  // would use a dangling pointer.
  pending = &planned;
  auto onDate = onDayDate(), offDate = offDayDate();
  const Date now = Date::now();
  auto plan = [&](bool enabled, const std::optional<Date>& time, bool isOn) {
    if (!enabled || !time) return;
    if (mask == kRepeatNever) {
      // A single reminder has no repeat to bring it back, so a time already past moves on a day:
      // at 09:00, 08:20 becomes tomorrow 08:20, while 18:00 stays today.
      const Date fire = *time < now ? time->dateByAddingTimeInterval(kOneDay) : *time;
      scheduleNotificationWithFireDateRepeatIsOn(fire, 0, isOn);
    } else if ((mask & kRepeatEveryDay) == kRepeatEveryDay) {
      scheduleNotificationWithFireDateRepeatIsOn(*time, platform::kCalendarUnitDay, isOn);
    } else {
      const platform::Calendar calendar;
      // Weekdays count from 1 for Sunday. On a Wednesday w is 4, so Monday (i = 1) gets 1 - 4 + 1
      // = -2 days and Friday (i = 5) gets +2.
      const int w = calendar.components(platform::kCalendarUnitWeekday, now).weekday;
      for (unsigned i = 0; i < kLocalNotificationManagerWeekdays; ++i) {
        if (!(mask & (1u << i))) continue;
        // Weekday i of this week, Sunday first; days gone by keep their
        // past date and come round again a week later.
        auto fire = calendar.dateByAddingUnit(platform::kCalendarUnitDay, 1 - w + static_cast<int>(i), *time);
        if (fire) scheduleNotificationWithFireDateRepeatIsOn(*fire, platform::kCalendarUnitWeek, isOn);
      }
    }
  };
  plan(on, onDate, true);
  plan(off, offDate, false);
  pending = nullptr;
  // Cancelling the old reminders and adding the new ones is one step on the
  // main thread, so no other change of the list comes in between.
  platform::dispatch::mainQueue().async([planned = std::move(planned)]() mutable {
    // Runs even when planned is empty, which is how switching both reminders off clears the
    // existing ones.
    cancelReminders();
    for (auto& n : planned) Notifications::shared().scheduleLocalNotification(std::move(n));
  });
}

std::string QZLocalNotificationManager::repeatRepresention() const {
  const unsigned mask = repeatType();
  if (mask == kRepeatEveryDay) return kEveryDay;
  if (mask == kRepeatWorkingDays) return kWorkingDays;
  if (mask == kRepeatNever) return kNever;
  std::string days;
  // Monday first, Sunday last.
  for (unsigned k = 1; k <= kLocalNotificationManagerWeekdays; ++k) {
    // k runs from 1 to 7 and the remainder gives bits 1 to 6 and then 0, which puts Sunday at the
    // end.
    const unsigned bit = k % kLocalNotificationManagerWeekdays;
    if (mask & (1u << bit)) days += kDayNames[bit];
  }
  const std::string comma = "、";
  // Each day name starts with the separator, so the first one is cut off by its length in bytes.
  // Mask 42 (bits 1, 3, 5) builds "、一、三、五" and ends as "每周一、三、五".
  if (days.rfind(comma, 0) == 0) days.erase(0, comma.size());
  return platform::format(kWeekly, {days});
}

// Call it while the company's user is still set, because the keys are built from that user. The
// init flag goes too, so the next initialization writes the defaults again.
void QZLocalNotificationManager::removeLocalNotification() {
  for (const char* format : {kInitKey, kOnDayDateKey, kOffDayDateKey, kTypeKey, kRepeatTypeKey})
    session()->removePropertyForKeyClearCache(keyFor(format), true);
  // Through the queue, so that a rescheduling still waiting there cannot
  // bring the reminders back after sign-out: with no values it only cancels.
  update();
}

namespace reminders::testing {

void waitForRescheduling() {
  // The order matters: a run posts its main-thread step before it ends, so the queue must be empty
  // before the main queue is drained.
  sharedQueue()->sync([] {});
  platform::dispatch::drainMainQueue();
}

}  // namespace reminders::testing
