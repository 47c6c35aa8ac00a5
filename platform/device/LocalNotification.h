#pragma once
// A local notification: what it shows, when it fires and how it repeats.
#include "platform/core/Calendar.h"
#include "platform/core/Date.h"
#include "platform/core/Locale.h"
#include "platform/core/Value.h"

#include <optional>
#include <string>

namespace platform::device {

class LocalNotification {
 public:
  // Nothing: shown as soon as it is scheduled.
  std::optional<Date> fireDate;
  // Nothing: the fire date is absolute; with a zone, repeats follow its calendar.
  std::optional<TimeZone> timeZone;
  std::string alertBody;
  std::string alertAction;
  bool hasAction = true;
  std::string soundName;
  int applicationIconBadgeNumber = 0;
  // 0, or the calendar unit it repeats by: kCalendarUnitDay (16), kCalendarUnitWeek (256).
  unsigned repeatInterval = 0;
  // Callers mark their notifications here to find them again.
  Value userInfo;

  bool operator==(const LocalNotification&) const = default;
};

}  // namespace platform::device
