/*
 * Checks the date helpers' display texts, day and week tests, and ASC time parsing against a
 * controlled clock. The fixture fixes the locale, the zone and the current time before each test,
 * and the tests then move the clock or the zone and expect the answers to follow. Dates are built
 * as calendar parts in the current zone, so the zone has to be set before a date is made. The last
 * test runs parsing and formatting on several threads at once against that same fixed time.
 */
#include "foundation/NSDate+QZ_Additions.h"

#include "platform/core/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

namespace D = NSDate_QZ_Additions;
using platform::Calendar;
using platform::Date;
using platform::DateComponents;
using platform::Locale;
using platform::ManualClock;
using platform::TimeZone;

class NSDateQZAdditionsTest : public ::testing::Test {
 protected:
  // The order matters: the zone must be set before at() turns parts into an instant, and the clock
  // must exist before setNow() uses it.
  void SetUp() override {
    Locale::setCurrent(Locale("zh_CN"));
    TimeZone::setCurrent(*TimeZone::timeZoneWithName("Asia/Shanghai"));
    clock_ = std::make_shared<ManualClock>();
    platform::Clock::install(clock_);
    setNow(at(2015, 12, 31, 10, 5));  // a Thursday; its week counts as 2016's first
  }
  // Puts the system clock back for whatever runs next. Locale and zone are left as they are, and
  // SetUp sets both again for the next test here.
  void TearDown() override { platform::Clock::install(std::make_shared<platform::SystemClock>()); }

  // Builds an instant from calendar parts, with midnight as the default time. The result is
  // dereferenced unchecked, so the parts must give a date.
  static Date at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    DateComponents c;
    c.year = y, c.month = mo, c.day = d, c.hour = h, c.minute = mi, c.second = s;
    return *Calendar().dateFromComponents(c);
  }
  void setNow(Date d) { clock_->setNow(d.timeIntervalSince1970()); }

  // Shared with the platform's clock, which is why a later setNow() changes the time the helpers
  // see.
  std::shared_ptr<ManualClock> clock_;
};

TEST_F(NSDateQZAdditionsTest, ShortDisplayTime) {
  EXPECT_EQ(D::formatMonthOrDaySince1970(at(2015, 12, 31, 8, 3).timeIntervalSince1970()), "今天08:03");
  // Another day of the current year shows month and day without padding and leaves out the year. A
  // different year, as in the next check, puts the year in front.
  EXPECT_EQ(D::formatMonthOrDaySince1970WithDate(at(2015, 6, 1, 9, 30)), "6-1 09:30");
  EXPECT_EQ(D::formatMonthOrDaySince1970WithDate(at(2014, 3, 5, 21, 0)), "2014-3-5 21:00");
  EXPECT_EQ(D::formatMonthOrDaySince1970WithDate(std::nullopt), std::nullopt);
}

// The same instant asked again follows the clock past midnight and the new
// year, and the device's zone.
TEST_F(NSDateQZAdditionsTest, ShortDisplayTimeFollowsTheClockAndTheZone) {
  const Date late = at(2015, 12, 31, 23, 59);
  struct Case {
    Date now;
    const char* zone;
    const char* want;
  };
  // All dates are resolved here, while the zone is still Shanghai, so the loop's zone changes
  // alter how an instant is shown and not the instant itself. 23:59 in Shanghai, at +8 hours,
  // reads 15:59 in UTC. When the clock passes midnight into 2016, the same instant turns from a
  // "today" text into one with its year.
  const Case cases[] = {
      {at(2015, 12, 31, 23, 59, 30), "Asia/Shanghai", "今天23:59"},
      {at(2016, 1, 1, 0, 0, 0), "Asia/Shanghai", "2015-12-31 23:59"},
      {at(2015, 12, 31, 12, 0), "Asia/Shanghai", "今天23:59"},
      {at(2015, 12, 31, 12, 0), "UTC", "今天15:59"},
      {at(2016, 1, 1, 12, 0), "UTC", "2015-12-31 15:59"},
      {at(2016, 1, 1, 12, 0), "Asia/Shanghai", "2015-12-31 23:59"},
      {at(2016, 6, 1, 12, 0), "Asia/Shanghai", "2015-12-31 23:59"},
      {at(2015, 6, 1, 12, 0), "Asia/Shanghai", "12-31 23:59"},
  };
  for (const auto& c : cases) {
    setNow(c.now);
    TimeZone::setCurrent(*TimeZone::timeZoneWithName(c.zone));
    EXPECT_EQ(D::formatMonthOrDaySince1970WithDate(late), c.want) << c.zone << " " << c.now.timeIntervalSince1970();
  }
}

TEST_F(NSDateQZAdditionsTest, ListTime) {
  struct Case {
    Date date;
    const char* want;
  };
  // Today gives the time and the day before gives "yesterday", which wins over the weekday name
  // although 30 December lies in the same week. The rest of the week, later days included, gives
  // weekday names. Anything else gets a two-digit year, an unpadded month and a padded day, so 5
  // March 2015 is "15-3-05".
  const Case cases[] = {
      {at(2015, 12, 31, 8, 3), "08:03"},
      {at(2015, 12, 30, 23, 59), "昨天"},
      {at(2015, 12, 29, 12, 0), "星期二"},   // earlier this week (weeks start on Monday here)
      {at(2015, 12, 28, 0, 0), "星期一"},    // the week's very first instant
      {at(2016, 1, 2, 12, 0), "星期六"},     // later this week
      {at(2015, 12, 27, 23, 0), "15-12-27"},  // last week's Sunday
      {at(2015, 3, 5, 12, 0), "15-3-05"},
  };
  for (const auto& c : cases) EXPECT_EQ(D::formatDayAndWeekSince1970(c.date.timeIntervalSince1970()), c.want);

  // The month's and the year's last day, seen on the next day.
  setNow(at(2016, 3, 1, 9, 0));
  // 2016 is a leap year, so the day before 1 March is the 29th.
  EXPECT_EQ(D::formatDayAndWeekSince1970(at(2016, 2, 29, 22, 0).timeIntervalSince1970()), "昨天");
  setNow(at(2016, 1, 1, 0, 10));
  // Only 70 minutes lie between the two times, but midnight and the new year fall in between, so
  // the calendar day decides and not the elapsed time.
  EXPECT_EQ(D::formatDayAndWeekSince1970(at(2015, 12, 31, 23, 0).timeIntervalSince1970()), "昨天");
}

TEST_F(NSDateQZAdditionsTest, DayTests) {
  bool sameYear = false;
  EXPECT_TRUE(D::isToday(at(2015, 12, 31, 0, 0), &sameYear));
  EXPECT_TRUE(sameYear);
  // Same day and month one year earlier: the answer is false, and the flag separately reports that
  // the years differ.
  EXPECT_FALSE(D::isToday(at(2014, 12, 31, 10, 5), &sameYear));
  EXPECT_FALSE(sameYear);
  // The flag argument may be left out.
  EXPECT_FALSE(D::isToday(at(2016, 1, 1, 0, 0)));
  EXPECT_TRUE(D::isYesterday(at(2015, 12, 30, 0, 0)));
  EXPECT_FALSE(D::isYesterday(at(2015, 11, 30, 12, 0)));  // same day number, other month

  setNow(at(2016, 1, 1, 8, 0));
  // The two results are independent: the date is yesterday although its year is not the current
  // one.
  EXPECT_TRUE(D::isYesterday(at(2015, 12, 31, 23, 0), &sameYear));
  EXPECT_FALSE(sameYear);

  // Back to Thursday, whose week runs from Monday 28 December to the last second of Sunday 3
  // January. The checks below take both ends and the nearest instants outside them.
  setNow(at(2015, 12, 31, 10, 5));
  EXPECT_TRUE(D::isDateThisWeek(at(2015, 12, 28)));
  EXPECT_TRUE(D::isDateThisWeek(at(2016, 1, 3, 23, 59, 59)));
  EXPECT_FALSE(D::isDateThisWeek(at(2016, 1, 4)));
  EXPECT_FALSE(D::isDateThisWeek(at(2015, 12, 27, 23, 59, 59)));
  // today() is the day's midnight, without the 10:05 of the clock.
  EXPECT_EQ(D::today(), at(2015, 12, 31));
}

TEST_F(NSDateQZAdditionsTest, RelativeTimeUsesTheCalendarYear) {
  EXPECT_EQ(D::formatRelativeTime(at(2015, 12, 31, 1, 2)), "今天 01:02");
  EXPECT_EQ(D::formatRelativeTime(at(2015, 12, 31, 20, 0)), "今天 20:00");  // later today counts alike
  // 23 hours ago, on the day before: not today.
  EXPECT_EQ(D::formatRelativeTime(at(2015, 12, 30, 11, 5)), "12月30日 11:05");
  // In the week that already belongs to next week-based year, this year is still 2015.
  EXPECT_EQ(D::formatRelativeTime(at(2015, 6, 1, 10, 0)), "6月1日 10:00");
  // This Monday opens the first week of week-based year 2015, so a week-based year would look like
  // the current one. By the calendar it is 2014, and the year is shown.
  EXPECT_EQ(D::formatRelativeTime(at(2014, 12, 29, 10, 0)), "2014年12月29日 10:00");
  setNow(at(2016, 1, 2, 10, 0));  // week-based year 2016 too, calendar year 2016
  // Both dates share one week and one week-based year, yet the calendar years differ and the year
  // must appear.
  EXPECT_EQ(D::formatRelativeTime(at(2015, 12, 29, 10, 0)), "2015年12月29日 10:00");
}

TEST_F(NSDateQZAdditionsTest, AscTimeTexts) {
  Date d = at(2015, 12, 31, 10, 5, 9);
  // A quarter of a second is exact in binary, so the comparisons with this date need no tolerance.
  EXPECT_EQ(D::ASCTimeString(d.dateByAddingTimeInterval(0.25)), "Thu Dec 31 10:05:09.250 +0800 2015");
  EXPECT_EQ(D::parseDateUsingASCTimeFormatterHasMillionSeconds("Thu Dec 31 10:05:09 +0800 2015", false), d);
  EXPECT_EQ(D::parseDateUsingASCTimeFormatterHasMillionSeconds("Thu Dec 31 10:05:09.250 +0800 2015", true),
            d.dateByAddingTimeInterval(0.25));
  // The flag has to match the text: a fraction is refused when not asked for, and a missing one is
  // refused when it is.
  EXPECT_EQ(D::parseDateUsingASCTimeFormatterHasMillionSeconds("Thu Dec 31 10:05:09.250 +0800 2015", false),
            std::nullopt);
  EXPECT_EQ(D::parseDateUsingASCTimeFormatterHasMillionSeconds("Thu Dec 31 10:05:09 +0800 2015", true), std::nullopt);
  EXPECT_EQ(D::parseDateUsingASCTimeFormatterHasMillionSeconds("2015-12-31 10:05:09", false), std::nullopt);
  EXPECT_EQ(D::parseDateUsingASCTimeFormatterHasMillionSeconds(std::nullopt, false), std::nullopt);
  // The formatter writes milliseconds even when they are zero, so reading its text back needs the
  // flag set to true.
  EXPECT_EQ(D::parseDateUsingASCTimeFormatterHasMillionSeconds(D::ASCTimeString(d), true), d);

  // Without a pattern the text is read as ASC time without milliseconds.
  EXPECT_EQ(D::parseDateWithSourceFormatter("Thu Dec 31 10:05:09 +0800 2015", std::nullopt), d);
  EXPECT_EQ(D::parseDateWithSourceFormatter("2015-12-31 10:05:09", "yyyy-MM-dd HH:mm:ss"), d);
  EXPECT_EQ(D::parseDateWithSourceFormatter(std::nullopt, "yyyy"), std::nullopt);
}

TEST_F(NSDateQZAdditionsTest, FormatsWithPatternOrStyles) {
  Date d = at(2015, 12, 31, 10, 5, 9);
  // The weekday's short name comes out in Chinese because of the locale chosen in SetUp.
  EXPECT_EQ(D::formatWithFormatter(d, "yyyy/MM/dd EEE"), "2015/12/31 周四");
  EXPECT_EQ(D::formatWithFormatter(d, std::nullopt), std::nullopt);
  using Style = platform::DateFormatter::Style;
  // Style::None drops its half of the text, leaving the date alone here and the time alone below.
  EXPECT_EQ(D::formatWithDateModeTimeMode(d, Style::Short, Style::None), "2015/12/31");
  EXPECT_EQ(D::formatWithDateModeTimeMode(d, Style::None, Style::Short), "10:05");
}

// Lists format on the main thread while parsing queues read server times.
TEST_F(NSDateQZAdditionsTest, SharedFormattersServeManyThreads) {
  Date d = at(2015, 12, 31, 10, 5, 9);
  // Four threads may increment this at once, so it is atomic, and it is checked once after they
  // have all finished.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop goes on changing its variable while
    // the threads run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) {
        // Each thread switches between parsing and formatting every round, and neighbouring
        // threads start on opposite kinds, so the two overlap.
        if ((t + i) % 2) {
          if (D::parseDateUsingASCTimeFormatterHasMillionSeconds("Thu Dec 31 10:05:09 +0800 2015", false) != d) ++wrong;
          if (D::parseDateUsingASCTimeFormatterHasMillionSeconds("Thu Dec 31 10:05:09.000 +0800 2015", true) != d) ++wrong;
        } else {
          if (D::formatMonthOrDaySince1970WithDate(d) != "今天10:05") ++wrong;
          if (D::formatDayAndWeekSince1970(at(2015, 12, 29, 1).timeIntervalSince1970()) != "星期二") ++wrong;
          if (D::formatMonthOrDaySince1970WithDate(at(2015, 1, 2, 3, 4)) != "1-2 03:04") ++wrong;
        }
      }
    });
  }
  // Joining must come before the function ends, as the threads use its locals by reference.
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
