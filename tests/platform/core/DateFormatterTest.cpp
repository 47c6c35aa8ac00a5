/*
 * Checks DateFormatter together with the Locale and TimeZone it leans on: formatting, strict
 * parsing, styles and use from several threads. Nearly all cases turn on one instant, formatted to
 * text or read back from it. The current locale and zone belong to the whole process and some
 * tests change them, so the fixture sets both again before each of its tests. The plain Locale and
 * TimeZone tests do not use the fixture and run with the values they find.
 */
#include "platform/core/DateFormatter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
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

// There is no TearDown: what a test sets stays until the next SetUp, and the last values outlive
// the fixture.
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
  // Characters that are not pattern letters, such as 今天, stand for themselves with or without
  // quotes. The instant is a whole second, so SSS prints 000.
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
  // No locale or zone was given, so the text is read as Shanghai time, and equals the instant only
  // for that zone.
  EXPECT_EQ(f.dateFromString("2015-12-31 10:05:09"), kDateFormatterTestNewYearsEve);
  // A parser may stop happily where the pattern ends. Here text left over is a failure, as is text
  // that ends early.
  EXPECT_FALSE(f.dateFromString("2015-12-31 10:05:09abc"));
  EXPECT_FALSE(f.dateFromString("2015-12-31"));
  EXPECT_FALSE(f.dateFromString(""));

  DateFormatter asc("EEE MMM d HH:mm:ss ZZZZ yyyy", Locale("en_US"));
  // ZZZZ reads a numeric offset as well as a name: 10:05:09 at +0800 and 02:05:09 GMT are the same
  // instant.
  EXPECT_EQ(asc.dateFromString("Thu Dec 31 10:05:09 +0800 2015"), kDateFormatterTestNewYearsEve);
  EXPECT_EQ(asc.dateFromString("Thu Dec 31 02:05:09 GMT 2015"), kDateFormatterTestNewYearsEve);
  // The pattern has no place for a fraction, so ".000" stops the match.
  EXPECT_FALSE(asc.dateFromString("Thu Dec 31 10:05:09.000 +0800 2015"));
}

// The store's form "yyyy-MM-dd HH:mm:ss" is read without ICU where it can
// be: every text reads as ICU reads it (the same pattern quoted, which ICU
// alone reads), in zones with summer time, half hours and a skipped day,
// in locales of other calendars and digits, across the wall times a change
// of offset skips or repeats, and for texts of the wrong shape or values.
TEST_F(DateFormatterTest, TheStoresFormReadsAsIcuReadsIt) {
  const char* const zones[] = {"Asia/Shanghai", "America/New_York", "Europe/London", "Australia/Lord_Howe",
                               "Asia/Kathmandu", "Pacific/Apia", "UTC"};
  const char* const locales[] = {"zh_CN", "en_US", "th_TH", "ar_EG", "ja_JP@calendar=japanese"};
  // Beside plain wrong values this holds leap-day cases (2000 had one, 2100 has none), full-width
  // digits, a day inside the Gregorian change of 1582 and 30 December 2011, which Apia skipped.
  std::vector<std::string> texts = {
      "2015-12-31 10:05:09", "2024-02-29 00:00:00", "2026-02-29 10:00:00", "2026-04-31 10:00:00",
      "2026-13-01 10:00:00", "2026-00-10 10:00:00", "2026-12-00 10:00:00", "2026-12-28 24:00:00",
      "2026-12-28 23:60:00", "2026-12-28 23:59:60", "2026-12-28T10:00:00", " 2026-12-28 10:00:00",
      "2026-12-28 10:00:0", "2026-12-28  10:00:00", "2026-12-28 10:00:00 ", "+026-12-28 10:00:00",
      "２０２６-12-28 10:00:00", "1899-12-31 23:59:59", "1900-01-01 00:00:00", "9999-12-31 23:59:59",
      "0001-01-01 00:00:00", "1582-10-10 12:00:00", "2011-12-30 12:00:00", "2011-12-29 23:59:59",
      "2100-02-29 12:00:00", "2000-02-29 12:00:00"};
  // Every 20 minutes through the nights of the year's changes of offset, and
  // every 7 hours 13 minutes through the year.
  auto stamp = [](int y, int mo, int d, int h, int mi) {
    char b[32];
    snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, (h * 7 + mi) % 60);
    return std::string(b);
  };
  // In 2026 New York changes on 8 March and 1 November, London on 29 March and 25 October, Lord
  // Howe on 5 April and 4 October. Each day gives 72 texts.
  for (auto [mo, d] : {std::pair{3, 8}, {3, 29}, {4, 5}, {10, 4}, {10, 25}, {11, 1}})
    for (int m = 0; m < 24 * 60; m += 20) texts.push_back(stamp(2026, mo, d, m / 60, m % 60));
  // February has 28 days because the texts are all for 2026.
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int hours = 0; hours < 365 * 24; hours += 7) {
    // Turns hours since New Year into month and day, both counted from 0. For hours = 749, day 31
    // passes January and becomes day 0 of month 1, so the text is 2026-02-01 05:17:52.
    int day = hours / 24, mo = 0;
    while (day >= kMonthDays[mo]) day -= kMonthDays[mo++];
    texts.push_back(stamp(2026, mo + 1, day + 1, hours % 24, (hours * 13) % 60));
  }
  size_t read = 0;
  for (const char* zone : zones) {
    // Set before the formatters are made, and neither gets a zone of its own, so both read in this
    // one.
    TimeZone::setCurrent(*TimeZone::timeZoneWithName(zone));
    for (const char* locale : locales) {
      DateFormatter stores("yyyy-MM-dd HH:mm:ss", Locale(locale));
      DateFormatter icu("yyyy'-'MM'-'dd' 'HH':'mm':'ss", Locale(locale));
      for (const auto& text : texts) {
        const auto got = stores.dateFromString(text), want = icu.dateFromString(text);
        // Whether a text is refused must agree too. Checking it first also keeps want from being
        // read when it is empty. ASSERT stops at the first difference, which spares thousands of
        // repeated messages.
        ASSERT_EQ(got.has_value(), want.has_value()) << zone << " " << locale << " \"" << text << "\"";
        if (got) {
          ++read;
          ASSERT_EQ(got->timeIntervalSince1970(), want->timeIntervalSince1970()) << zone << " " << locale << " " << text;
        }
      }
    }
  }
  // Two parsers that refuse everything would agree as well. Of 35 readings per text, one for each
  // zone and locale, more than 7 on average must succeed.
  EXPECT_GT(read, texts.size() * 7);  // not all refused alike
}

TEST_F(DateFormatterTest, FollowsTheDeviceUntilSetOnIt) {
  // The formatter holds no locale or zone yet and looks up the current ones at each use, so the
  // changes below reach it after it was made.
  DateFormatter f("HH:mm EEE");
  EXPECT_EQ(f.stringFromDate(kDateFormatterTestNewYearsEve), "10:05 周四");
  TimeZone::setCurrent(TimeZone::utc());
  Locale::setCurrent(Locale("en_US"));
  EXPECT_EQ(f.stringFromDate(kDateFormatterTestNewYearsEve), "02:05 Thu");
  // From here its own settings win. Five hours behind 02:05 UTC is 21:05 on the day before, hence
  // Wednesday.
  f.setTimeZone(TimeZone::timeZoneForSecondsFromGMT(-5 * 3600));
  f.setLocale(Locale("zh_CN"));
  EXPECT_EQ(f.stringFromDate(kDateFormatterTestNewYearsEve), "21:05 周三");
  EXPECT_EQ(f.timeZone().name(), "GMT-0500");
}

TEST_F(DateFormatterTest, StylesAndPatternReplaceEachOther) {
  DateFormatter f;
  f.setLocale(Locale("en_US"));
  // With only a date style set, the time is left out of the result.
  f.setDateStyle(DateFormatter::Style::Short);
  EXPECT_EQ(f.stringFromDate(kDateFormatterTestNewYearsEve), "12/31/15");
  EXPECT_EQ(f.dateFormat(), "M/d/yy");
  f.setTimeStyle(DateFormatter::Style::Short);
  // How the time is joined to the date and what surrounds AM vary with the locale data, so only
  // the digits are looked for.
  EXPECT_NE(f.stringFromDate(kDateFormatterTestNewYearsEve).find("10:05"), std::string::npos);
  f.setDateFormat("yyyy");
  EXPECT_EQ(f.stringFromDate(kDateFormatterTestNewYearsEve), "2015");
  // With neither pattern nor style the result is empty text, not a default form.
  EXPECT_EQ(DateFormatter().stringFromDate(kDateFormatterTestNewYearsEve), "");
}

// The century turns at a fixed point: 49 is 2049 and 50 is 1950. ICU's own default window moves
// with today's date, so results would drift over the years.
TEST_F(DateFormatterTest, TwoDigitYearsReadAsThePhoneReadsThem) {
  DateFormatter f("yy-MM-dd");
  auto check = [&](const char* text, const char* want) {
    auto d = f.dateFromString(text);
    // ASSERT leaves only this lambda, so a failed text does not keep the next one from being
    // checked.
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
  // The threads only count mismatches, and the one expectation is made after they have been
  // joined.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 400; ++i) {
        // Each thread starts at another form, so at equal i the four ask for four different
        // patterns, which makes a mix-up likely to show.
        auto [pattern, want] = forms[(t + i) % 4];
        if (shared.stringFromDateWithFormat(kDateFormatterTestNewYearsEve, pattern) != want) ++wrong;
        // Parsing sets a fifth pattern on the same object, 58 times per thread, so formatting and
        // parsing must exclude each other too.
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
  // With no list set, the languages follow the locale: zh_CN gives zh-Hans and, below, en_US gives
  // en.
  EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"zh-Hans"});
  Locale::setCurrent(Locale("en_US"));
  EXPECT_EQ(Locale::current().languageCode(), "en");
  EXPECT_EQ(Locale::current().countryCode(), "US");
  EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"en"});
  Locale::setPreferredLanguages({"zh-Hans", "en"});
  EXPECT_EQ(Locale::preferredLanguages().size(), 2u);
  // An empty list takes back the one set above, and the locale decides again.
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
  // Five and a half hours: 18000 + 1800 = 19800 seconds. Offsets need not be whole hours.
  EXPECT_EQ(TimeZone::timeZoneForSecondsFromGMT(5 * 3600 + 1800).secondsFromGMTForDate(kDateFormatterTestNewYearsEve), 19800);
  // Whatever zone is current, its name must lead back to a zone.
  EXPECT_TRUE(TimeZone::timeZoneWithName(TimeZone::current().name()));
}

}  // namespace
