/*
 * Turns instants into stamp texts chosen by how far back they lie, and reads instants back from
 * date texts. The month-and-day stamps take the fast path: ThisDayAndYear answers the day tests
 * from kept intervals and StampTexts returns a text made before. The other stamps ask the calendar
 * or a formatter afresh on each call. The shared formatters, calendar and caches are made on first
 * use and never destroyed, so code running at exit can still reach them.
 */
#include "foundation/NSDate+QZ_Additions.h"

#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace NSDate_QZ_Additions {
namespace {

using platform::Calendar;
using platform::DateFormatter;
using platform::Locale;

constexpr unsigned kYearMonthDay =
    platform::kCalendarUnitYear | platform::kCalendarUnitMonth | platform::kCalendarUnitDay;

constexpr const char* kAscPatternMillis = "EEE MMM d HH:mm:ss.SSS ZZZZ yyyy";
constexpr const char* kAscPattern = "EEE MMM d HH:mm:ss ZZZZ yyyy";
constexpr const char* kAscWritePattern = "EEE MMM dd HH:mm:ss.SSS ZZZ yyyy";

// The locale is fixed because the day and month names in these texts are English whatever the
// device's language.
DateFormatter& ascParseFormatter() {
  static DateFormatter* f = new DateFormatter(kAscPattern, Locale("en_US"));
  return *f;
}

bool sameDay(const platform::DateComponents& a, const platform::DateComponents& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, as an empty text is found at every position and the
// loop would not end.
void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

// The texts of the bubble and list stamps, by instant, pattern and zone: the
// same few hundred instants are shown again on every open and scroll, and
// each formatting costs far more than a look-up. Any thread.
class StampTexts {
 public:
  std::string text(Date date, const char* pattern) {
    // NaN compares false with everything, which would break the ordering of the map's keys, so
    // such dates are formatted without being stored.
    if (!std::isfinite(date.timeIntervalSince1970()))
      return defaultDateFormatter().stringFromDateWithFormat(date, pattern);
    // With the zone in the key, texts made before a change of zone are no longer found afterwards.
    Key key{date.timeIntervalSince1970(), pattern, platform::TimeZone::current().name()};
    {
      std::lock_guard lock(mutex_);
      if (auto it = texts_.find(key); it != texts_.end()) return it->second;
    }
    // Made outside the map's lock, so a slow formatting does not hold up look-ups. Two threads
    // that miss the same key both make the text, and emplace keeps the first.
    std::string made = defaultDateFormatter().stringFromDateWithFormat(date, pattern);
    std::lock_guard lock(mutex_);
    // The whole map is dropped at the limit instead of tracking which texts are old, so it holds
    // at most 2048 entries.
    if (texts_.size() >= kMostTexts) texts_.clear();
    texts_.emplace(std::move(key), made);
    return made;
  }

 private:
  // Patterns are the callers' literals, compared by address.
  using Key = std::tuple<double, const char*, std::string>;
  static constexpr size_t kMostTexts = 2048;
  std::mutex mutex_;
  std::map<Key, std::string> texts_;
};

// Today and this year as instants, for the stamps' day tests: made again
// when the clock leaves the day or the zone changes. Any thread.
class ThisDayAndYear {
 public:
  // Whether `date` is today, and whether it is in this year.
  void test(Date date, bool& today, bool& thisYear) {
    const Date now = Date::now();
    const std::string zone = platform::TimeZone::current().name();
    std::lock_guard lock(mutex_);
    // The day runs from its start up to but not including its end: at midnight `now` equals the
    // old end and a new day is reckoned. A clock set back before the start does the same.
    if (!made_ || zone != zone_ || !(now >= day_.start && now < day_.end())) reckon(now, zone);
    today = date >= day_.start && date < day_.end();
    thisYear = date >= yearStart_ && date < yearEnd_;
  }

 private:
  // Call with the mutex held, as it rewrites all the fields that `test` compares against.
  void reckon(Date now, const std::string& zone) {
    const Calendar& cal = defaultCalendr();
    day_ = cal.rangeOfDay(now);
    platform::DateComponents first;
    first.year = cal.components(platform::kCalendarUnitYear, now).year;
    first.month = 1;
    first.day = 1;
    // For a day in 2024 the year runs from 2024-1-1 up to 2025-1-1. If the calendar yields no
    // date, today's own bounds stand in.
    yearStart_ = cal.dateFromComponents(first).value_or(day_.start);
    ++first.year;
    yearEnd_ = cal.dateFromComponents(first).value_or(day_.end());
    zone_ = zone;
    made_ = true;
  }

  std::mutex mutex_;
  bool made_ = false;
  std::string zone_;
  platform::DateInterval day_;
  Date yearStart_, yearEnd_;
};

ThisDayAndYear& thisDayAndYear() {
  static auto* t = new ThisDayAndYear();
  return *t;
}

StampTexts& stampTexts() {
  static StampTexts* t = new StampTexts();
  return *t;
}

}  // namespace

std::optional<std::string> formatWithFormatter(Date self, const std::optional<std::string>& pattern) {
  if (!pattern) return std::nullopt;
  return DateFormatter(*pattern).stringFromDate(self);
}

std::string formatWithDateModeTimeMode(Date self, DateFormatter::Style dateMode, DateFormatter::Style timeMode) {
  DateFormatter f;
  f.setDateStyle(dateMode);
  f.setTimeStyle(timeMode);
  return f.stringFromDate(self);
}

DateFormatter& defaultDateFormatter() {
  static DateFormatter* f = new DateFormatter("", Locale("zh_CN"));
  return *f;
}

const Calendar& defaultCalendr() {
  static const Calendar* c = new Calendar();
  return *c;
}

bool isToday(Date self, bool* sameYear) {
  const Calendar& cal = defaultCalendr();
  auto now = cal.components(kYearMonthDay, Date::now());
  auto day = cal.components(kYearMonthDay, self);
  // Written whatever the answer is, so a caller can pick the pattern for an older date from the
  // same call.
  if (sameYear) *sameYear = day.year == now.year;
  return sameDay(day, now);
}

bool isYesterday(Date self, bool* sameYear) {
  const Calendar& cal = defaultCalendr();
  auto now = cal.components(kYearMonthDay, Date::now());
  auto day = cal.components(kYearMonthDay, self);
  if (sameYear) *sameYear = day.year == now.year;
  // Steps one calendar day forward instead of adding 86400 seconds, so days of 23 or 25 hours at a
  // clock change still count right. On 1 January, 31 December steps to today and gives true, while
  // `sameYear` is false.
  auto next = cal.dateByAddingUnit(platform::kCalendarUnitDay, 1, self);
  return next && sameDay(cal.components(kYearMonthDay, *next), now);
}

bool isDateThisWeek(Date self) {
  auto week = Calendar::currentCalendar().rangeOfWeek(Date::now());
  if (!week) return false;
  // The week's first instant belongs to it.
  return self >= week->start && self < week->end();
}

std::string formatMonthOrDaySince1970(double secondsSince1970) {
  // The dereference holds because the result is empty only when no date is passed.
  return *formatMonthOrDaySince1970WithDate(Date(secondsSince1970));
}

std::optional<std::string> formatMonthOrDaySince1970WithDate(std::optional<Date> date) {
  if (!date) return std::nullopt;
  bool today = false, sameYear = false;
  // The kept intervals serve finite instants only; others go through the calendar's components.
  if (std::isfinite(date->timeIntervalSince1970())) thisDayAndYear().test(*date, today, sameYear);
  else today = isToday(*date, &sameYear);
  static constexpr const char* kToday = "今天HH:mm";
  static constexpr const char* kThisYear = "M-d HH:mm";
  static constexpr const char* kOlder = "yyyy-M-d HH:mm";
  // Today is tested first, as it also lies in this year. For 09:05 on 3 January the text is "1-3
  // 09:05" within that year and "2023-1-3 09:05" later, if the year was 2023.
  const char* pattern = today ? kToday : sameYear ? kThisYear : kOlder;
  return stampTexts().text(*date, pattern);
}

std::string formatDayAndWeekSince1970(double secondsSince1970) {
  Date date(secondsSince1970);
  // The order matters: today and yesterday can also lie in this week, so the narrower tests come
  // first. "昨天" holds no pattern letters and comes out unchanged.
  const char* pattern = isToday(date)           ? "HH:mm"
                        : isYesterday(date)     ? "昨天"
                        : isDateThisWeek(date)  ? "EEE"
                                                : "yy-M-dd";
  std::string text = defaultDateFormatter().stringFromDateWithFormat(date, pattern);
  // The Chinese short weekday is "周三"; this makes it "星期三". The other patterns yield no "周", so
  // their texts stay as they are.
  replaceAll(text, "周", "星期");
  return text;
}

std::string formatRelativeTime(Date self) {
  Date now = Date::now();
  // Whole seconds without the sign, so an instant slightly ahead of the clock is treated like one
  // just past.
  double distance = std::fabs(std::trunc(now.timeIntervalSinceDate(self)));
  // The calendar year: "YYYY" would be the week-based year, a year off in the
  // last and first days of December and January.
  DateFormatter f;
  bool sameYear = f.stringFromDateWithFormat(now, "yyyy") == f.stringFromDateWithFormat(self, "yyyy");
  bool sameDayOfMonth = f.stringFromDateWithFormat(now, "dd") == f.stringFromDateWithFormat(self, "dd");
  // Both tests are needed. At 00:10, 23:50 of the evening before is only 1200 seconds away but has
  // another day number; the same day number a month ago fails on the distance.
  const char* pattern = distance < 86400 && sameDayOfMonth ? "'今天' HH':'mm"
                        : sameYear                         ? "M'月'd'日' HH':'mm"
                                                           : "yyyy'年'M'月'd'日' HH':'mm";
  return f.stringFromDateWithFormat(self, pattern);
}

std::optional<Date> parseDateUsingASCTimeFormatterHasMillionSeconds(const std::optional<std::string>& text,
                                                                   bool hasMillionSeconds) {
  if (!text) return std::nullopt;
  return ascParseFormatter().dateFromStringWithFormat(*text, hasMillionSeconds ? kAscPatternMillis : kAscPattern);
}

std::optional<Date> parseDateWithSourceFormatter(const std::optional<std::string>& text,
                                                 const std::optional<std::string>& pattern) {
  if (!text) return std::nullopt;
  if (!pattern) return parseDateUsingASCTimeFormatterHasMillionSeconds(text, false);
  return defaultDateFormatter().dateFromStringWithFormat(*text, *pattern);
}

// The day always has two digits and the fraction three: day 3 at 50 milliseconds gives "03" and
// ".050".
std::string ASCTimeString(Date self) { return DateFormatter(kAscWritePattern, Locale("en_US")).stringFromDate(self); }

Date today() { return Calendar::currentCalendar().startOfDay(Date::now()); }

}  // namespace NSDate_QZ_Additions
