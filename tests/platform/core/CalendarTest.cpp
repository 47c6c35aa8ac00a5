/*
 * Checks calendar arithmetic against fixed instants: splitting dates into fields, building them
 * back, adding units, and finding the bounds of days and weeks. Results depend on the calendar's
 * time zone, locale and first weekday, so the fixture fixes the current zone and locale first and
 * single tests then override them. Expected dates come either from constants in epoch seconds or
 * from the date() helper, whose own result is checked against one of those constants.
 */
#include "platform/core/Calendar.h"

#include <gtest/gtest.h>

using platform::Calendar;
using platform::Date;
using platform::DateComponents;
using platform::Locale;
using platform::TimeZone;
using namespace platform;  // the unit constants

namespace {

constexpr Date kNewYearsEve(1451527509);      // Thu 2015-12-31 10:05:09 +0800
constexpr Date kSundayMidnight(1451145600);   // Sun 2015-12-27 00:00:00 +0800
constexpr Date kNewYearHalfPast(1451579400);  // Fri 2016-01-01 00:30:00 +0800
constexpr Date kEveLate(1451575800);          // Thu 2015-12-31 23:30:00 +0800
constexpr double kDay = 86400;

class CalendarTest : public ::testing::Test {
 protected:
  // The cal member is built before SetUp runs, so the tests count on a calendar following a
  // current locale and zone that are set after its construction.
  void SetUp() override {
    Locale::setCurrent(Locale("zh_CN"));
    TimeZone::setCurrent(*TimeZone::timeZoneWithName("Asia/Shanghai"));
  }
  // Builds an instant from wall-clock fields in cal's zone, so its result changes once a test
  // calls cal.setTimeZone. Fields out of range are passed on as they are, which the carry test
  // uses.
  Date date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    DateComponents c;
    c.year = y, c.month = mo, c.day = d, c.hour = h, c.minute = mi, c.second = s;
    return *cal.dateFromComponents(c);
  }
  Calendar cal;
};

TEST_F(CalendarTest, ComponentsInTheDeviceZone) {
  auto c = cal.components(kCalendarUnitYear | kCalendarUnitMonth | kCalendarUnitDay | kCalendarUnitHour |
                              kCalendarUnitMinute | kCalendarUnitSecond | kCalendarUnitWeekday | kCalendarUnitEra,
                          kNewYearsEve);
  EXPECT_EQ(c.era, 1);
  EXPECT_EQ(c.year, 2015);
  EXPECT_EQ(c.month, 12);
  EXPECT_EQ(c.day, 31);
  EXPECT_EQ(c.hour, 10);
  EXPECT_EQ(c.minute, 5);
  EXPECT_EQ(c.second, 9);
  EXPECT_EQ(c.weekday, 5);  // Thursday; 1 is Sunday
  // A field that wasn't asked for stays undefined, so callers must request each unit they read.
  EXPECT_EQ(c.weekOfYear, DateComponents::kUndefined);
  EXPECT_EQ(cal.components(kCalendarUnitWeekday, kSundayMidnight).weekday, 1);
  // The Monday-based week from 28 December to 3 January contains 1 January and therefore counts as
  // a week of 2016, although the day itself lies in 2015.
  EXPECT_EQ(cal.components(kCalendarUnitYearForWeekOfYear, kNewYearsEve).yearForWeekOfYear, 2016);

  cal.setTimeZone(TimeZone::utc());
  // 10:05 at +0800 is 02:05 in UTC.
  EXPECT_EQ(cal.components(kCalendarUnitHour, kNewYearsEve).hour, 2);
}

TEST_F(CalendarTest, FromComponentsAndAddingCarry) {
  EXPECT_EQ(date(2015, 12, 31, 10, 5, 9), kNewYearsEve);
  EXPECT_EQ(date(2015, 13, 1), date(2016, 1, 1));  // out-of-range fields roll over
  // Day 0 is the day before the 1st, here 29 February because 2016 is a leap year.
  EXPECT_EQ(date(2016, 3, 0), date(2016, 2, 29));

  struct Case {
    CalendarUnit unit;
    int value;
    Date from, want;
  };
  const Case cases[] = {
      {kCalendarUnitDay, 1, date(2015, 12, 31, 10), date(2016, 1, 1, 10)},
      {kCalendarUnitDay, -1, date(2016, 3, 1), date(2016, 2, 29)},
      {kCalendarUnitMonth, 1, date(2016, 1, 31), date(2016, 2, 29)},  // pinned to the month's end
      {kCalendarUnitYear, 1, date(2016, 2, 29), date(2017, 2, 28)},
      {kCalendarUnitSecond, 1, date(2015, 12, 31, 23, 59, 59), date(2016, 1, 1)},
      {kCalendarUnitWeekOfYear, 1, date(2015, 12, 28), date(2016, 1, 4)},
  };
  for (const auto& c : cases) EXPECT_EQ(cal.dateByAddingUnit(c.unit, c.value, c.from), c.want) << c.unit;

  DateComponents both;
  both.month = 1, both.day = 1;
  // 31 December plus a month is 31 January, and one more day carries into 1 February.
  EXPECT_EQ(cal.dateByAddingComponents(both, date(2015, 12, 31)), date(2016, 2, 1));
}

TEST_F(CalendarTest, WeeksStartOnTheFirstWeekday) {
  Date monday = kSundayMidnight.dateByAddingTimeInterval(kDay);
  EXPECT_EQ(cal.firstWeekday(), 2);  // Monday in China, by the locale's data
  auto week = cal.rangeOfWeek(kNewYearsEve);
  ASSERT_TRUE(week);
  EXPECT_EQ(week->start, monday);
  // Interval lengths are in seconds, so a week without a clock change is 7 * 86400.
  EXPECT_EQ(week->duration, 7 * kDay);
  // With Monday first, Sunday the 27th is the last day of its week, which began on the 21st.
  EXPECT_EQ(cal.rangeOfWeek(kSundayMidnight)->start, monday.dateByAddingTimeInterval(-7 * kDay));
  // The start belongs to its week: midnight on Monday opens the new one.
  EXPECT_EQ(cal.rangeOfWeek(monday)->start, monday);

  Calendar us;
  us.setLocale(Locale("en_US"));
  EXPECT_EQ(us.firstWeekday(), 1);
  // With Sunday first, the same Thursday belongs to a week that starts a day earlier, on the 27th.
  EXPECT_EQ(us.rangeOfWeek(kNewYearsEve)->start, kSundayMidnight);
  // A first weekday set by hand wins over the one from the locale.
  cal.setFirstWeekday(1);
  EXPECT_EQ(cal.rangeOfWeek(kSundayMidnight)->start, kSundayMidnight);
}

TEST_F(CalendarTest, DaysFollowTheZoneNotUtc) {
  // 23:30 and 00:30 in Shanghai fall on one UTC day but two local days.
  EXPECT_FALSE(cal.isSameDay(kEveLate, kNewYearHalfPast));
  EXPECT_TRUE(cal.isSameDay(kNewYearsEve, kEveLate));
  // Days are counted by the local midnights between the two instants, not by elapsed time: one
  // hour apart gives 1 here.
  EXPECT_EQ(cal.daysBetween(kEveLate, kNewYearHalfPast), 1);
  EXPECT_EQ(cal.daysBetween(kNewYearHalfPast, kSundayMidnight), -5);
  // Only 366 days and 2 hours pass between the two, so dividing the elapsed time by a day would
  // give 366 instead of 367.
  EXPECT_EQ(cal.daysBetween(date(2015, 2, 28, 23), date(2016, 3, 1, 1)), 367);
  EXPECT_EQ(cal.startOfDay(kNewYearsEve), date(2015, 12, 31));

  cal.setTimeZone(TimeZone::utc());
  // In UTC the two are 15:30 and 16:30 on 31 December.
  EXPECT_TRUE(cal.isSameDay(kEveLate, kNewYearHalfPast));
}

TEST_F(CalendarTest, DaylightSavingDays) {
  cal.setTimeZone(*TimeZone::timeZoneWithName("America/New_York"));
  Date springNoon(1425830400);  // 2015-03-08 12:00 New York, the day clocks go forward
  auto day = cal.rangeOfDay(springNoon);
  // One hour is skipped that day, so code that takes a day as 86400 seconds would run into the
  // next one.
  EXPECT_EQ(day.duration, 23 * 3600);
  // Noon lies only 11 hours after this midnight: 1425830400 - 1425790800 = 39600 seconds.
  EXPECT_EQ(cal.startOfDay(springNoon), Date(1425790800));
  EXPECT_EQ(cal.daysBetween(day.start, springNoon.dateByAddingTimeInterval(kDay)), 1);
  auto next = cal.dateByAddingUnit(kCalendarUnitDay, 1, Date(1425790800 - 3600 * 12));  // noon the day before
  EXPECT_EQ(next, springNoon);  // the wall time stays, the distance is 23 hours
}

}  // namespace
