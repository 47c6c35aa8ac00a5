#include "platform/core/DateFormatter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using platform::Date;
using platform::DateFormatter;
using platform::Locale;
using platform::TimeZone;

namespace {

// Thursday 2015-12-31 10:05:09 in Shanghai: the week holding it already counts
// as week 1 of 2016.
constexpr Date kDateFormatterTestNewYearsEve(1451527509);

class DateFormatterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Locale::setCurrent(Locale("zh_CN"));
    TimeZone::setCurrent(*TimeZone::timeZoneWithName("Asia/Shanghai"));
  }
};

TEST_F(DateFormatterTest, PhonePatterns) {
  struct Case {
    const char* locale;
    const char* pattern;
    const char* want;
  };
  const Case cases[] = {
      {"zh_CN", "yyyy-MM-dd HH:mm:ss", "2015-12-31 10:05:09"},
      {"zh_CN", "yyyy", "2015"},
      {"zh_CN", "YYYY", "2016"},  // the week-based year
      {"zh_CN", "EEE", "周四"},
      {"zh_CN", "今天HH:mm", "今天10:05"},
      {"zh_CN", "昨天", "昨天"},
      {"zh_CN", "M-d HH:mm", "12-31 10:05"},
      {"zh_CN", "yy-M-dd", "15-12-31"},
      {"zh_CN", "'今天' HH':'mm", "今天 10:05"},
      {"zh_CN", "M'月'd'日' HH':'mm", "12月31日 10:05"},
      {"en_US", "EEE MMM dd HH:mm:ss.SSS ZZZ yyyy", "Thu Dec 31 10:05:09.000 +0800 2015"},
      {"en_US", "EEE", "Thu"},
  };
  for (const auto& c : cases) {
    DateFormatter f(c.pattern, Locale(c.locale));
    EXPECT_EQ(f.stringFromDate(kDateFormatterTestNewYearsEve), c.want) << c.locale << " " << c.pattern;
  }
}

TEST_F(DateFormatterTest, ParsingNeedsTheWholeText) {
  DateFormatter f("yyyy-MM-dd HH:mm:ss");
  EXPECT_EQ(f.dateFromString("2015-12-31 10:05:09"), kDateFormatterTestNewYearsEve);
  EXPECT_FALSE(f.dateFromString("2015-12-31 10:05:09abc"));
  EXPECT_FALSE(f.dateFromString("2015-12-31"));
  EXPECT_FALSE(f.dateFromString(""));

  DateFormatter asc("EEE MMM d HH:mm:ss ZZZZ yyyy", Locale("en_US"));
  EXPECT_EQ(asc.dateFromString("Thu Dec 31 10:05:09 +0800 2015"), kDateFormatterTestNewYearsEve);
  EXPECT_EQ(asc.dateFromString("Thu Dec 31 02:05:09 GMT 2015"), kDateFormatterTestNewYearsEve);
  EXPECT_FALSE(asc.dateFromString("Thu Dec 31 10:05:09.000 +0800 2015"));
}

TEST_F(DateFormatterTest, FollowsTheDeviceUntilSetOnIt) {
  DateFormatter f("HH:mm EEE");
  EXPECT_EQ(f.stringFromDate(kDateFormatterTestNewYearsEve), "10:05 周四");
  TimeZone::setCurrent(TimeZone::utc());
  Locale::setCurrent(Locale("en_US"));
  EXPECT_EQ(f.stringFromDate(kDateFormatterTestNewYearsEve), "02:05 Thu");
  f.setTimeZone(TimeZone::timeZoneForSecondsFromGMT(-5 * 3600));
  f.setLocale(Locale("zh_CN"));
  EXPECT_EQ(f.stringFromDate(kDateFormatterTestNewYearsEve), "21:05 周三");
  EXPECT_EQ(f.timeZone().name(), "GMT-0500");
}

TEST_F(DateFormatterTest, StylesAndPatternReplaceEachOther) {
  DateFormatter f;
  f.setLocale(Locale("en_US"));
  f.setDateStyle(DateFormatter::Style::Short);
  EXPECT_EQ(f.stringFromDate(kDateFormatterTestNewYearsEve), "12/31/15");
  EXPECT_EQ(f.dateFormat(), "M/d/yy");
  f.setTimeStyle(DateFormatter::Style::Short);
  EXPECT_NE(f.stringFromDate(kDateFormatterTestNewYearsEve).find("10:05"), std::string::npos);
  f.setDateFormat("yyyy");
  EXPECT_EQ(f.stringFromDate(kDateFormatterTestNewYearsEve), "2015");
  EXPECT_EQ(DateFormatter().stringFromDate(kDateFormatterTestNewYearsEve), "");
}

TEST_F(DateFormatterTest, TwoDigitYearsReadAsThePhoneReadsThem) {
  DateFormatter f("yy-MM-dd");
  auto check = [&](const char* text, const char* want) {
    auto d = f.dateFromString(text);
    ASSERT_TRUE(d) << text;
    EXPECT_EQ(DateFormatter("yyyy").stringFromDate(*d), want) << text;
  };
  check("49-06-01", "2049");
  check("50-06-01", "1950");
}

// A shared formatter whose pattern changes with every use, from many threads:
// each result must be made with the pattern its own call set.
TEST_F(DateFormatterTest, SharedFormatterUsesAreExclusive) {
  DateFormatter shared;
  const std::pair<const char*, const char*> forms[] = {
      {"yyyy", "2015"}, {"HH:mm", "10:05"}, {"EEE", "周四"}, {"M-d", "12-31"}};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 400; ++i) {
        auto [pattern, want] = forms[(t + i) % 4];
        if (shared.stringFromDateWithFormat(kDateFormatterTestNewYearsEve, pattern) != want) ++wrong;
        if (i % 7 == 0 && shared.dateFromStringWithFormat("2015-12-31 10:05:09", "yyyy-MM-dd HH:mm:ss") != kDateFormatterTestNewYearsEve)
          ++wrong;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(Locale, CurrentAndPreferredLanguages) {
  EXPECT_EQ(Locale::current().localeIdentifier(), "zh_CN");
  EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"zh-Hans"});
  Locale::setCurrent(Locale("en_US"));
  EXPECT_EQ(Locale::current().languageCode(), "en");
  EXPECT_EQ(Locale::current().countryCode(), "US");
  EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"en"});
  Locale::setPreferredLanguages({"zh-Hans", "en"});
  EXPECT_EQ(Locale::preferredLanguages().size(), 2u);
  Locale::setPreferredLanguages({});
  EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"en"});
}

TEST(TimeZoneTest, NamesAndOffsets) {
  EXPECT_FALSE(TimeZone::timeZoneWithName("Mars/Olympus"));
  EXPECT_FALSE(TimeZone::timeZoneWithName(""));
  auto shanghai = TimeZone::timeZoneWithName("Asia/Shanghai");
  ASSERT_TRUE(shanghai);
  EXPECT_EQ(shanghai->secondsFromGMTForDate(kDateFormatterTestNewYearsEve), 8 * 3600);
  auto ny = TimeZone::timeZoneWithName("America/New_York");
  EXPECT_EQ(ny->secondsFromGMTForDate(kDateFormatterTestNewYearsEve), -5 * 3600);
  EXPECT_EQ(ny->secondsFromGMTForDate(Date(1436000000)), -4 * 3600);  // July: daylight time
  EXPECT_EQ(TimeZone::timeZoneForSecondsFromGMT(5 * 3600 + 1800).secondsFromGMTForDate(kDateFormatterTestNewYearsEve), 19800);
  EXPECT_TRUE(TimeZone::timeZoneWithName(TimeZone::current().name()));
}

}  // namespace
