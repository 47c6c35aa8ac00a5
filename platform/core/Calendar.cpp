/*
 * Answers calendar questions by loading a date into one cached ICU calendar and reading, setting
 * or adding fields there. The calculating methods take the lock, call Impl::calendar() to bring
 * the ICU object in line with the current settings, then load or clear its time before using it.
 * That object is scratch space shared by the helpers, so nothing may rely on the time left in it
 * by an earlier step. Impl's helpers expect the lock to be held and do not take it, since the
 * mutex is not recursive.
 */
#include "platform/core/Calendar.h"

#include "platform/core/IcuTime.h"
#include "platform/core/Log.h"

#include <unicode/gregocal.h>

#include <mutex>
#include <utility>

namespace platform {
namespace {

// Takes a single unit, not a combination of bits. Both week units share one ICU field, and hours
// use the 24-hour field. UCAL_FIELD_COUNT is the answer for a value that matches no unit.
UCalendarDateFields fieldOf(CalendarUnit unit) {
  switch (unit) {
    case kCalendarUnitEra: return UCAL_ERA;
    case kCalendarUnitYear: return UCAL_YEAR;
    case kCalendarUnitMonth: return UCAL_MONTH;
    case kCalendarUnitDay: return UCAL_DATE;
    case kCalendarUnitHour: return UCAL_HOUR_OF_DAY;
    case kCalendarUnitMinute: return UCAL_MINUTE;
    case kCalendarUnitSecond: return UCAL_SECOND;
    case kCalendarUnitWeekday: return UCAL_DAY_OF_WEEK;
    case kCalendarUnitWeekOfMonth: return UCAL_WEEK_OF_MONTH;
    case kCalendarUnitWeek:
    case kCalendarUnitWeekOfYear: return UCAL_WEEK_OF_YEAR;
    case kCalendarUnitYearForWeekOfYear: return UCAL_YEAR_WOY;
  }
  return UCAL_FIELD_COUNT;
}

// Zero cannot mark a missing field, because it is a real value for hours, minutes and seconds.
constexpr bool defined(int v) { return v != DateComponents::kUndefined; }

}  // namespace

// The three optional settings hold what the owner chose; while one is empty, the device or the
// locale decides. The ICU object and the two fields after it are a cache derived from them.
struct Calendar::Impl {
  std::mutex mutex;
  std::optional<TimeZone> zone;
  std::optional<Locale> locale;
  std::optional<int> firstWeekday;

  std::unique_ptr<icu::GregorianCalendar> icu;
  std::optional<Locale> builtFor;
  std::optional<TimeZone> zoneSet;

  // Caller holds the mutex. Never null: a calendar that ICU cannot make for
  // the locale falls back to the root locale's.
  icu::GregorianCalendar& calendar() {
    // The device's locale and zone are asked for on each call, so a change there takes effect at
    // the next use without any notification.
    Locale loc = locale.value_or(Locale::current());
    TimeZone tz = zone.value_or(TimeZone::current());
    if (!icu || builtFor != loc) {
      UErrorCode status = U_ZERO_ERROR;
      icu = std::make_unique<icu::GregorianCalendar>(icu_time::toIcu(loc), status);
      if (U_FAILURE(status)) {
        log::warning("Calendar", std::string("no calendar for locale ") + loc.localeIdentifier() + ": " + u_errorName(status));
        status = U_ZERO_ERROR;
        icu = std::make_unique<icu::GregorianCalendar>(icu::Locale::getRoot(), status);
      }
      builtFor = loc;
      // A newly made ICU object does not have our zone yet. Clearing this forces the zone to be
      // set again below, even when it has not changed.
      zoneSet.reset();
    }
    if (zoneSet != tz) {
      // ICU takes ownership of the zone object, hence the release.
      icu->adoptTimeZone(icu_time::toIcu(tz).release());
      zoneSet = tz;
    }
    // Applied on each call because a rebuilt calendar starts with its locale's first weekday.
    if (firstWeekday) icu->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(*firstWeekday));
    return *icu;
  }

  // ICU works out the time from the fields only when asked, so bad or unrepresentable fields show
  // up here and not where they were set. `what` names the operation in the log.
  std::optional<Date> timeOf(icu::GregorianCalendar& cal, const char* what) {
    UErrorCode status = U_ZERO_ERROR;
    UDate d = cal.getTime(status);
    if (U_FAILURE(status)) {
      log::warning("Calendar", std::string(what) + " failed: " + u_errorName(status));
      return std::nullopt;
    }
    return icu_time::fromUDate(d);
  }

  // A failure becomes kUndefined, which callers test with defined() before doing arithmetic.
  int get(icu::GregorianCalendar& cal, UCalendarDateFields field) {
    UErrorCode status = U_ZERO_ERROR;
    int v = cal.get(field, status);
    return U_FAILURE(status) ? DateComponents::kUndefined : v;
  }

  void setDate(icu::GregorianCalendar& cal, Date date) {
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(icu_time::toUDate(date), status);
  }

  // Numbers the local calendar day, ignoring the time of day. 23:30 and 00:30 an hour later give
  // numbers one apart, while 00:30 and 23:30 of one day give the same number.
  int julianDay(Date date) {
    auto& cal = calendar();
    setDate(cal, date);
    return get(cal, UCAL_JULIAN_DAY);
  }

  Date startOfDay(Date date) {
    auto& cal = calendar();
    setDate(cal, date);
    cal.set(UCAL_HOUR_OF_DAY, 0);
    cal.set(UCAL_MINUTE, 0);
    cal.set(UCAL_SECOND, 0);
    // Without this, the fraction of the original second would survive, and two dates of the same
    // day could get different starts.
    cal.set(UCAL_MILLISECOND, 0);
    return timeOf(cal, "start of day").value_or(date);
  }

  // `date` moved by whole calendar days, keeping its wall time.
  Date addDays(Date date, int days) {
    auto& cal = calendar();
    setDate(cal, date);
    UErrorCode status = U_ZERO_ERROR;
    cal.add(UCAL_DATE, days, status);
    return timeOf(cal, "adding days").value_or(date);
  }
};

Calendar::Calendar() : impl_(std::make_unique<Impl>()) {}
Calendar::~Calendar() = default;

// Copies the settings only. The ICU object is left empty and is built when the copy is first used.
Calendar::Calendar(const Calendar& other) : impl_(std::make_unique<Impl>()) {
  std::lock_guard lock(other.impl_->mutex);
  impl_->zone = other.impl_->zone;
  impl_->locale = other.impl_->locale;
  impl_->firstWeekday = other.impl_->firstWeekday;
}

Calendar& Calendar::operator=(const Calendar& other) {
  if (this != &other) {
    // The copy is complete before the swap, so an exception while copying leaves this calendar
    // unchanged. The previous state is freed with `copy`.
    Calendar copy(other);
    std::swap(impl_, copy.impl_);
  }
  return *this;
}

void Calendar::setTimeZone(TimeZone zone) {
  std::lock_guard lock(impl_->mutex);
  impl_->zone = std::move(zone);
}

TimeZone Calendar::timeZone() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->zone.value_or(TimeZone::current());
}

void Calendar::setLocale(Locale locale) {
  std::lock_guard lock(impl_->mutex);
  impl_->locale = std::move(locale);
}

void Calendar::setFirstWeekday(int weekday) {
  // An out-of-range day is logged and ignored, and the earlier setting stays.
  if (weekday < 1 || weekday > 7) {
    log::warning("Calendar", "first weekday out of range: " + std::to_string(weekday));
    return;
  }
  std::lock_guard lock(impl_->mutex);
  impl_->firstWeekday = weekday;
}

int Calendar::firstWeekday() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->calendar().getFirstDayOfWeek();
}

DateComponents Calendar::components(unsigned units, Date date) const {
  std::lock_guard lock(impl_->mutex);
  auto& cal = impl_->calendar();
  impl_->setDate(cal, date);
  DateComponents c;
  // Fills a field only when its bit is asked for. The adjustment is skipped for an undefined
  // value, as adding 1 to INT_MAX would overflow.
  auto take = [&](CalendarUnit unit, int& out, int adjust = 0) {
    if (units & unit) {
      int v = impl_->get(cal, fieldOf(unit));
      out = defined(v) ? v + adjust : v;
    }
  };
  take(kCalendarUnitEra, c.era);
  take(kCalendarUnitYear, c.year);
  // ICU counts months from 0, so its 0 for January becomes 1.
  take(kCalendarUnitMonth, c.month, 1);
  take(kCalendarUnitDay, c.day);
  take(kCalendarUnitHour, c.hour);
  take(kCalendarUnitMinute, c.minute);
  take(kCalendarUnitSecond, c.second);
  take(kCalendarUnitWeekday, c.weekday);
  take(kCalendarUnitWeekOfMonth, c.weekOfMonth);
  take(kCalendarUnitWeekOfYear, c.weekOfYear);
  // The old week bit has no field of its own and fills weekOfYear, as the newer bit does.
  if (units & kCalendarUnitWeek) take(kCalendarUnitWeek, c.weekOfYear);
  take(kCalendarUnitYearForWeekOfYear, c.yearForWeekOfYear);
  return c;
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& c) const {
  std::lock_guard lock(impl_->mutex);
  auto& cal = impl_->calendar();
  // Removes the fields left by the previous use, so that only those set below decide the date.
  cal.clear();
  // Week-based fields first, so a full year, month and day decides.
  if (defined(c.yearForWeekOfYear)) cal.set(UCAL_YEAR_WOY, c.yearForWeekOfYear);
  if (defined(c.weekOfYear)) cal.set(UCAL_WEEK_OF_YEAR, c.weekOfYear);
  if (defined(c.weekday)) cal.set(UCAL_DAY_OF_WEEK, c.weekday);
  // With both a week year and a week number, missing year, month and day are not filled in,
  // because ICU lets the more recently set fields win and those defaults would override the week.
  // Week 10 of week year 2024 with weekday 2 therefore stays a Monday in that week. Without the
  // pair, the defaults apply: hour 9 alone gives 09:00 on 1 January of year 1.
  bool byWeek = defined(c.yearForWeekOfYear) && defined(c.weekOfYear);
  if (defined(c.era)) cal.set(UCAL_ERA, c.era);
  if (defined(c.year) || !byWeek) cal.set(UCAL_YEAR, defined(c.year) ? c.year : 1);
  if (defined(c.month) || !byWeek) cal.set(UCAL_MONTH, (defined(c.month) ? c.month : 1) - 1);
  if (defined(c.day) || !byWeek) cal.set(UCAL_DATE, defined(c.day) ? c.day : 1);
  cal.set(UCAL_HOUR_OF_DAY, defined(c.hour) ? c.hour : 0);
  cal.set(UCAL_MINUTE, defined(c.minute) ? c.minute : 0);
  cal.set(UCAL_SECOND, defined(c.second) ? c.second : 0);
  cal.set(UCAL_MILLISECOND, 0);
  return impl_->timeOf(cal, "date from components");
}

std::optional<Date> Calendar::dateByAddingComponents(const DateComponents& c, Date date) const {
  std::lock_guard lock(impl_->mutex);
  auto& cal = impl_->calendar();
  impl_->setDate(cal, date);
  UErrorCode status = U_ZERO_ERROR;
  // Larger units first, as the phone adds them.
  const std::pair<int, UCalendarDateFields> fields[] = {
      {c.era, UCAL_ERA},         {c.year, UCAL_YEAR},         {c.yearForWeekOfYear, UCAL_YEAR_WOY},
      {c.month, UCAL_MONTH},     {c.weekOfYear, UCAL_WEEK_OF_YEAR}, {c.weekOfMonth, UCAL_WEEK_OF_MONTH},
      {c.day, UCAL_DATE},        {c.weekday, UCAL_DAY_OF_WEEK}, {c.hour, UCAL_HOUR_OF_DAY},
      {c.minute, UCAL_MINUTE},   {c.second, UCAL_SECOND},
  };
  // The order changes the result. In a common year, 30 January plus one month and one day goes to
  // 28 February, then 1 March; adding the day first would end on 28 February. Values may be
  // negative.
  for (auto [value, field] : fields) {
    if (defined(value) && value != 0) cal.add(field, value, status);
  }
  // One check is enough after the loop, since ICU calls do nothing once the status holds a
  // failure.
  if (U_FAILURE(status)) {
    log::warning("Calendar", std::string("adding components failed: ") + u_errorName(status));
    return std::nullopt;
  }
  return impl_->timeOf(cal, "adding components");
}

std::optional<Date> Calendar::dateByAddingUnit(CalendarUnit unit, int value, Date date) const {
  DateComponents c;
  switch (unit) {
    case kCalendarUnitEra: c.era = value; break;
    case kCalendarUnitYear: c.year = value; break;
    case kCalendarUnitMonth: c.month = value; break;
    case kCalendarUnitDay: c.day = value; break;
    case kCalendarUnitHour: c.hour = value; break;
    case kCalendarUnitMinute: c.minute = value; break;
    case kCalendarUnitSecond: c.second = value; break;
    case kCalendarUnitWeekday: c.weekday = value; break;
    case kCalendarUnitWeekOfMonth: c.weekOfMonth = value; break;
    case kCalendarUnitWeek:
    case kCalendarUnitWeekOfYear: c.weekOfYear = value; break;
    case kCalendarUnitYearForWeekOfYear: c.yearForWeekOfYear = value; break;
    // Reached by a combination of bits or an unknown number, such as one read from stored data.
    default: log::warning("Calendar", "cannot add unit " + std::to_string(unit)); return std::nullopt;
  }
  return dateByAddingComponents(c, date);
}

std::optional<DateInterval> Calendar::rangeOfWeek(Date date) const {
  std::lock_guard lock(impl_->mutex);
  auto& cal = impl_->calendar();
  impl_->setDate(cal, date);
  int weekday = impl_->get(cal, UCAL_DAY_OF_WEEK);
  if (!defined(weekday)) return std::nullopt;
  // Days to step back to the first weekday. For a Sunday (1) in a week starting on Monday (2), (1
  // - 2 + 7) % 7 = 6; adding 7 keeps the remainder from going negative.
  int back = (weekday - cal.getFirstDayOfWeek() + 7) % 7;
  Date start = impl_->startOfDay(impl_->addDays(date, -back));
  // The end is found by calendar days, not by adding 168 hours, so a week with a zone change gets
  // its true length.
  Date end = impl_->startOfDay(impl_->addDays(start, 7));
  return DateInterval{start, end.timeIntervalSinceDate(start)};
}

DateInterval Calendar::rangeOfDay(Date date) const {
  std::lock_guard lock(impl_->mutex);
  Date start = impl_->startOfDay(date);
  // Noon of the next day never falls into a zone change.
  Date next = impl_->startOfDay(impl_->addDays(start.dateByAddingTimeInterval(12 * 3600), 1));
  return DateInterval{start, next.timeIntervalSinceDate(start)};
}

Date Calendar::startOfDay(Date date) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->startOfDay(date);
}

bool Calendar::isSameDay(Date a, Date b) const {
  std::lock_guard lock(impl_->mutex);
  // Both dates are read in this calendar's zone, so the answer can differ between zones for the
  // same two instants.
  return impl_->julianDay(a) == impl_->julianDay(b);
}

int Calendar::daysBetween(Date from, Date to) const {
  std::lock_guard lock(impl_->mutex);
  // Counts midnights crossed, not full 24-hour spans: from 23:00 to 01:00 the next day is 1.
  return impl_->julianDay(to) - impl_->julianDay(from);
}

}  // namespace platform
