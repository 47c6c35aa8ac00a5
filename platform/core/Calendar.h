#pragma once
// The Gregorian calendar of the device's zone: components of a date, dates
// from components, adding with carry into the larger units, weeks and days.
// Thread-safe: each call locks.
#include "platform/core/Date.h"
#include "platform/core/Locale.h"

#include <climits>
#include <memory>
#include <optional>

namespace platform {

// The phone's unit numbers (notification repeat intervals store them).
enum CalendarUnit : unsigned {
  kCalendarUnitEra = 1u << 1,
  kCalendarUnitYear = 1u << 2,
  kCalendarUnitMonth = 1u << 3,
  kCalendarUnitDay = 1u << 4,
  kCalendarUnitHour = 1u << 5,
  kCalendarUnitMinute = 1u << 6,
  kCalendarUnitSecond = 1u << 7,
  kCalendarUnitWeek = 1u << 8,  // the old name of week of year, as repeat intervals use it
  kCalendarUnitWeekday = 1u << 9,
  kCalendarUnitWeekOfMonth = 1u << 12,
  kCalendarUnitWeekOfYear = 1u << 13,
  kCalendarUnitYearForWeekOfYear = 1u << 14,
};

struct DateComponents {
  static constexpr int kUndefined = INT_MAX;
  int era = kUndefined;
  int year = kUndefined;
  int month = kUndefined;  // 1 to 12
  int day = kUndefined;
  int hour = kUndefined;
  int minute = kUndefined;
  int second = kUndefined;
  int weekday = kUndefined;  // 1 = Sunday to 7 = Saturday
  int weekOfMonth = kUndefined;
  int weekOfYear = kUndefined;
  int yearForWeekOfYear = kUndefined;
};

struct DateInterval {
  Date start;
  double duration = 0;  // seconds
  Date end() const { return start.dateByAddingTimeInterval(duration); }
};

class Calendar {
 public:
  // Gregorian, following the device's zone and locale (the locale gives the
  // first weekday) until they are set on it.
  Calendar();
  ~Calendar();
  Calendar(const Calendar& other);
  Calendar& operator=(const Calendar& other);

  static Calendar currentCalendar() { return Calendar(); }

  void setTimeZone(TimeZone zone);
  TimeZone timeZone() const;
  void setLocale(Locale locale);
  void setFirstWeekday(int weekday);  // 1 = Sunday
  int firstWeekday() const;

  // The asked units (CalendarUnit bits); the others stay undefined.
  DateComponents components(unsigned units, Date date) const;
  // Fields left undefined take their smallest value (year 1, month 1, day 1, 00:00:00).
  std::optional<Date> dateFromComponents(const DateComponents& c) const;
  // Adds each defined field; overflow carries (31 January + 1 month = end of February).
  std::optional<Date> dateByAddingComponents(const DateComponents& c, Date date) const;
  std::optional<Date> dateByAddingUnit(CalendarUnit unit, int value, Date date) const;

  // The week (by this calendar's first weekday) holding the date.
  std::optional<DateInterval> rangeOfWeek(Date date) const;
  // The calendar day holding the date (23 or 25 hours long on a zone change).
  DateInterval rangeOfDay(Date date) const;
  Date startOfDay(Date date) const;
  bool isSameDay(Date a, Date b) const;
  // Calendar days from `from`'s day to `to`'s day (negative when `to` is earlier).
  int daysBetween(Date from, Date to) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
