#pragma once
// The two daily check-in reminders of a company (on duty, off duty) as local
// notifications: whether each is on, its time of day and the weekdays it
// repeats on, kept per company in the session store.
#include "platform/core/Date.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::dispatch {
class Queue;
}

class QZLocalNotificationManager : public std::enable_shared_from_this<QZLocalNotificationManager> {
 public:
  // Keys of the session store; the company id takes the placeholder.
  static constexpr const char* kInitKey = "%@_kQzinitLocalMind";
  static constexpr const char* kOnDayDateKey = "%@_kQZNotificationOnDayDate";
  static constexpr const char* kOffDayDateKey = "%@_kQZNotificationOffDayDate";
  static constexpr const char* kTypeKey = "%@_kQZNotificationType";
  static constexpr const char* kRepeatTypeKey = "%@_kQZNotificationRepeatType";

  // Bits of the type.
  static constexpr unsigned kOnDayBit = 1u << 0, kOffDayBit = 1u << 1;
  // Weekday masks with names: bit 0 Sunday … bit 6 Saturday.
  static constexpr unsigned kRepeatNever = 0, kRepeatWorkingDays = 62, kRepeatEveryDay = 127;

  static constexpr const char* kOnDayBody = "新的一天，新的开始，记得签到哦!";
  static constexpr const char* kOffDayBody = "工作一天，辛苦啦，记得签到哦!";
  static constexpr const char* kActionFormat = "%@签到";
  static constexpr const char* kProductName = "iBrenx";
  static constexpr const char* kDefaultSoundName = "default";
  // Marks this manager's notifications, so that it cancels only its own
  // and others (the push notices) cancel only theirs.
  static constexpr const char* kReminderMarkKey = "QZCheckInReminder";

  static std::shared_ptr<QZLocalNotificationManager> globalManager();

  // Sets the defaults once per company: both off, 08:20 and 18:00 today,
  // working days.
  void initialization();

  bool isOnDayNotified() const;
  bool isOffDayNotifed() const;
  // The stored times moved to today; nothing when none is stored.
  std::optional<platform::Date> onDayDate() const;
  std::optional<platform::Date> offDayDate() const;
  void setOnDayDate(platform::Date date);
  void setOffDayDate(platform::Date date);
  unsigned notificationType() const;
  void setNotificationType(unsigned type);
  unsigned repeatType() const;
  void setLocalNotificationRepeatType(unsigned mask);

  void toggleOnDay();
  void toggleOffDay();
  // Flips one weekday bit (0 Sunday … 6 Saturday); 32 and above change nothing.
  void toggleReapt(unsigned weekday);

  // The date itself when it lies on today, else today at its hour and minute.
  static platform::Date adjusted(platform::Date date);

  // Reschedules on the manager's serial queue and returns at once. Each run
  // reads the values as they are when it starts, so quick changes in a row
  // end with the reminders of the last one.
  void update();
  void scheduleNotificationWithFireDateRepeatIsOn(platform::Date fireDate, unsigned repeatInterval, bool isOn);

  // "每天", "工作日", "永不" or "每周一、三、五".
  std::string repeatRepresention() const;

  // Sign-out: the reminders go, and so do the company's values.
  void removeLocalNotification();

  QZLocalNotificationManager();

 private:
  std::string keyFor(const char* format) const;
  void reschedule();
  static void cancelReminders();

  std::shared_ptr<platform::dispatch::Queue> queue_;
};

namespace reminders::testing {
// Returns once every rescheduling asked for so far has run and its
// notifications are in the device's list (main thread).
void waitForRescheduling();
}  // namespace reminders::testing
