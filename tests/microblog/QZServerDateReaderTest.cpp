/*
 * Compares a direct reader of server date texts with the platform's formatter, which is the
 * reference throughout. Each text in the two tables goes to the formatter for the expected date,
 * then to the direct reader, then to the combined one. The direct reader must give a date for the
 * first table and none for the second, while the combined reader must agree with the formatter on
 * both. Both tables run under several device zones, and a last test reads dates by key from a
 * parsed map.
 */
#include "dazarur_common/Classes/Model/V2/QZServerDateReader.h"
#include "foundation/NSDate+QZ_Additions.h"
#include "platform/core/Locale.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>

namespace {

struct ServerDateReaderTestCase {
  const char* text;
  // Selects the expected form: with it a text needs exactly three digits of fraction, without it
  // none.
  bool withMilliseconds;
};

// The reference answer, empty when the formatter can't read the text either.
std::optional<platform::Date> icu(const ServerDateReaderTestCase& c) {
  return NSDate_QZ_Additions::parseDateUsingASCTimeFormatterHasMillionSeconds(std::string(c.text), c.withMilliseconds);
}

// The device zone must not matter: every text carries its offset.
const char* const kDeviceZones[] = {"Asia/Shanghai", "America/New_York", "UTC"};

class QZServerDateReaderTest : public PlatformTest {};

}  // namespace

TEST_F(QZServerDateReaderTest, PlainServerTextsGiveTheFormattersInstants) {
  const ServerDateReaderTestCase cases[] = {
      {"Tue Nov 14 10:13:20 +0800 2023", false},
      {"Thu Jan 1 00:00:00 +0000 1970", false},
      {"Mon Jan 1 00:00:00 +0000 2024", false},       // one-digit day
      {"Sat Jan 01 00:00:00 +0000 2000", false},      // two-digit day with a zero
      {"Sun Dec 31 23:59:59 -0500 2023", false},      // already next year in UTC
      {"Mon Jan 1 07:30:00 +0800 2024", false},       // still last year in UTC
      {"Thu Feb 29 12:00:00 +0800 2024", false},      // leap day
      {"Tue Feb 29 08:30:00 +0530 2000", false},      // leap day of a century
      {"Wed Mar 1 00:00:00 +0000 2023", false},       // the day after a short February
      {"Sun Mar 10 02:30:00 -0500 2024", false},      // inside a zone's daylight-saving gap
      {"Fri Jan 2 00:00:00 +1400 1970", false},
      {"Sat Jun 30 23:59:59 -1100 2035", false},
      {"Tue Nov 14 10:13:20.250 +0800 2023", true},
      {"Sun Dec 31 23:59:59.999 -0800 2023", true},
      {"Thu Feb 29 00:00:00.000 +0000 2024", true},
      {"Mon Jan 1 00:00:00.001 +0845 2024", true},
  };
  for (const char* zone : kDeviceZones) {
    // Set for the whole process, so it has to come before either reader is called in this round.
    platform::TimeZone::setCurrent(*platform::TimeZone::timeZoneWithName(zone));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(zone) + " " + c.text);
      auto expected = icu(c);
      // Two empty answers would compare equal, so the reference must hold a date before the
      // comparison means anything.
      ASSERT_TRUE(expected);
      auto direct = QZServerDateReader::directDateFromText(c.text, c.withMilliseconds);
      ASSERT_TRUE(direct) << "left to the formatter";
      // Exact equality of doubles is intended: a fraction such as .001 must come out as the very
      // same value the formatter gives.
      EXPECT_EQ(direct->timeIntervalSince1970(), expected->timeIntervalSince1970());
      EXPECT_EQ(QZServerDateReader::dateFromText(c.text, c.withMilliseconds), expected);
    }
  }
  // Fixed numbers catch an error that both readers share. 10:13:20 at +0800 is 02:13:20 UTC, which
  // is 1699928000.
  EXPECT_EQ(QZServerDateReader::dateFromText("Tue Nov 14 10:13:20 +0800 2023", false)->timeIntervalSince1970(),
            1699928000);
  // A quarter second has an exact binary form, so this comparison needs no tolerance.
  EXPECT_EQ(QZServerDateReader::dateFromText("Tue Nov 14 10:13:20.250 +0800 2023", true)->timeIntervalSince1970(),
            1699928000.25);
}

TEST_F(QZServerDateReaderTest, OtherTextsAreLeftToTheFormatter) {
  const ServerDateReaderTestCase cases[] = {
      {"Tue Nov 14 10:13:20 GMT+08:00 2023", false},  // the zone's other spellings
      {"Tue Nov 14 10:13:20 GMT 2023", false},
      {"Tue Nov 14 10:13:20 CST 2023", false},
      {"tue nov 14 10:13:20 +0800 2023", false},      // names in another case
      {"Tuesday November 14 10:13:20 +0800 2023", false},
      {"Wed Nov 14 10:13:20 +0800 2023", false},      // a weekday that does not fit
      {"Tue Feb 30 10:13:20 +0800 2023", false},      // no such day
      {"Wed Feb 29 10:00:00 +0800 2023", false},      // no leap day that year
      {"Tue Nov 14 24:00:00 +0800 2023", false},
      {"Tue Nov 14 10:60:00 +0800 2023", false},
      {"Tue Nov 14 9:13:20 +0800 2023", false},
      {"Tue Nov  14 10:13:20 +0800 2023", false},
      {"Tue Nov 14 10:13:20 +0800 23", false},
      {"Tue Nov 14 10:13:20 +0800 2023 ", false},
      {" Tue Nov 14 10:13:20 +0800 2023", false},
      {"Tue Nov 14 10:13:20 +2500 2023", false},
      {"Tue Nov 14 10:13:20 +08:00 2023", false},
      {"Fri Oct 15 10:00:00 +0000 1582", false},      // where the calendars part
      {"Tue Nov 14 10:13:20.250 +0800 2023", false},  // milliseconds where none belong
      {"Tue Nov 14 10:13:20 +0800 2023", true},       // and none where they belong
      {"Tue Nov 14 10:13:20.25 +0800 2023", true},
      {"Tue Nov 14 10:13:20.2500 +0800 2023", true},
      {"", false},
      {"not a date", false},
  };
  for (const char* zone : kDeviceZones) {
    platform::TimeZone::setCurrent(*platform::TimeZone::timeZoneWithName(zone));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(zone) + " [" + c.text + "]");
      // Empty means "not mine" and not "invalid": some of these texts are dates the formatter can
      // read.
      EXPECT_FALSE(QZServerDateReader::directDateFromText(c.text, c.withMilliseconds));
      // Compares the optionals, so a text the formatter refuses must be refused here too, and one
      // it accepts must give the same date.
      EXPECT_EQ(QZServerDateReader::dateFromText(c.text, c.withMilliseconds), icu(c));
    }
  }
  // The formatter still reads what it can: the reader adds no refusals.
  EXPECT_TRUE(QZServerDateReader::dateFromText("Tue Nov 14 10:13:20 GMT+08:00 2023", false));
}

TEST_F(QZServerDateReaderTest, KeysOfAMap) {
  auto map = platform::Value::parse(
      R"({"t": "Tue Nov 14 10:13:20 +0800 2023", "n": 1699928000, "z": null, "bad": "yesterday"})");
  EXPECT_EQ(QZServerDateReader::dateForKey(map, "t", false), platform::Date(1699928000));
  // The number is the same instant as the text under "t", but only texts are read as dates.
  EXPECT_FALSE(QZServerDateReader::dateForKey(map, "n", false));
  EXPECT_FALSE(QZServerDateReader::dateForKey(map, "z", false));
  EXPECT_FALSE(QZServerDateReader::dateForKey(map, "bad", false));
  EXPECT_FALSE(QZServerDateReader::dateForKey(map, "missing", false));
  // A null value in place of the map is treated like a missing key.
  EXPECT_FALSE(QZServerDateReader::dateForKey(platform::Value(), "t", false));
}
