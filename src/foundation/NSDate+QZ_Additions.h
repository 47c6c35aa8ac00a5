#pragma once
// Reading the microblog server's date texts and making the date texts of the
// module's lists, bubbles and status cells, with the day tests behind them.
// Times are those of the installed clock and the device's zone.
#include "platform/core/Calendar.h"
#include "platform/core/Date.h"
#include "platform/core/DateFormatter.h"

#include <optional>
#include <string>

namespace NSDate_QZ_Additions {

using platform::Date;

// The date in the pattern, by a new formatter of the device's locale; nothing without a pattern.
std::optional<std::string> formatWithFormatter(Date self, const std::optional<std::string>& pattern);
std::string formatWithDateModeTimeMode(Date self, platform::DateFormatter::Style dateMode,
                                       platform::DateFormatter::Style timeMode);

// Shared: the "zh_CN" formatter (use its ...WithFormat calls, the pattern
// changes with each use) and the Gregorian calendar.
platform::DateFormatter& defaultDateFormatter();
const platform::Calendar& defaultCalendr();

// Same year, month and day as today; `sameYear`, when given, says whether the year is this year's.
bool isToday(Date self, bool* sameYear = nullptr);
// The calendar day before today (across month and year ends).
bool isYesterday(Date self, bool* sameYear = nullptr);
// Inside the current week of the device's calendar.
bool isDateThisWeek(Date self);

// "今天HH:mm" today, "M-d HH:mm" this year, else "yyyy-M-d HH:mm".
std::string formatMonthOrDaySince1970(double secondsSince1970);
std::optional<std::string> formatMonthOrDaySince1970WithDate(std::optional<Date> date);
// "HH:mm" today, "昨天", the weekday ("星期三") this week, else "yy-M-dd".
std::string formatDayAndWeekSince1970(double secondsSince1970);
// "今天 HH:mm" within the day, "M月d日 HH:mm" this year, else with the year.
std::string formatRelativeTime(Date self);

// The server's ASC time form, "EEE MMM d HH:mm:ss[.SSS] ZZZZ yyyy" in English.
std::optional<Date> parseDateUsingASCTimeFormatterHasMillionSeconds(const std::optional<std::string>& text,
                                                                   bool hasMillionSeconds);
// With no pattern the ASC form without milliseconds; else the shared formatter with the pattern.
std::optional<Date> parseDateWithSourceFormatter(const std::optional<std::string>& text,
                                                 const std::optional<std::string>& pattern);
// "EEE MMM dd HH:mm:ss.SSS ZZZ yyyy" in English.
std::string ASCTimeString(Date self);

// Today at 00:00.
Date today();

}  // namespace NSDate_QZ_Additions
