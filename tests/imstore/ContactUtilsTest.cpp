/*
 * Checks the helpers of ContactUtils: the signed-in user's folders, fresh ids, the reversible
 * scramble of bytes, and the texts that show a time relative to now. The time tests set a manual
 * clock first, because the same input gives a different text as the day, the year or the device's
 * zone changes.
 */
#include "support/PlatformTest.h"

#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/ContactUtils.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "platform/core/FileManager.h"
#include "platform/core/Locale.h"

#include <regex>
#include <set>

namespace {

class ContactUtilsTest : public PlatformTest {
 protected:
  // Only the open id is set, and it is what names the user's folder.
  void signIn() {
    auto user = UserDataModel::init();
    user->setOpenId("u1");
    PUXConfig::sharedConfig()->setUser(user);
  }
  std::string userFolder() { return appHome() + "/Documents/lorvist/u1"; }
};

TEST_F(ContactUtilsTest, TheUsersFoldersAreMadeOnDemand) {
  EXPECT_FALSE(ContactUtils::recordPath());  // nobody signed in
  signIn();
  struct Case {
    std::optional<std::string> path;
    std::string expected;
  };
  // Asking for a path is what creates its folder. The calls run while this list is built, so the
  // folders exist by the time the loop looks for them.
  for (const Case& c : {Case{ContactUtils::recordPath(), userFolder() + "/speechs"},
                        Case{ContactUtils::recordTempFilePath(), userFolder() + "/speechs/temp"},
                        Case{ContactUtils::recordFilePathWithGroupId("g1"), userFolder() + "/speechs/g1"},
                        Case{ContactUtils::fileFilePath(), userFolder() + "/files"},
                        Case{ContactUtils::fileTempFilePath(), userFolder() + "/files/temp"}}) {
    ASSERT_EQ(c.path, c.expected);
    bool isDir = false;
    EXPECT_TRUE(platform::FileManager::fileExistsAtPath(*c.path, &isDir) && isDir) << *c.path;
  }
  // Unlike the folders, the recording file is only named, not created.
  EXPECT_EQ(ContactUtils::recordFilePath(), userFolder() + "/speechs/record_temp.caf");
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(*ContactUtils::recordFilePath()));
  // The group id becomes a folder name, so an id that is empty, climbs up or contains a slash
  // gives no path.
  for (const char* bad : {"..", "a/b", ""}) EXPECT_FALSE(ContactUtils::recordFilePathWithGroupId(bad)) << bad;
}

TEST_F(ContactUtilsTest, IdsAreFreshAndTheScrambleUndoesItself) {
  std::set<std::string> seen;
  const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
  for (int i = 0; i < 200; ++i) {
    std::string id = ContactUtils::uuid();
    EXPECT_TRUE(std::regex_match(id, form)) << id;
    EXPECT_TRUE(seen.insert(id).second);
  }
  EXPECT_TRUE(ContactUtils::scrambleData(platform::Data()).empty());
  // The explicit length keeps the bytes after \x00, where a plain literal would end. Zero and high
  // bytes must survive the round trip as well.
  platform::Data data = platform::Data::fromString(std::string("#!AMR\n\x00\xff\x7f voice", 14));
  platform::Data once = ContactUtils::scrambleData(data);
  EXPECT_EQ(once.length(), data.length());
  EXPECT_NE(once, data);
  // The same call both scrambles and restores: applied twice, it gives back the input.
  EXPECT_EQ(ContactUtils::scrambleData(once), data);
}

TEST_F(ContactUtilsTest, MessageAndDayTextsAgainstNow) {
  // 2026-12-14 10:00 in Asia/Shanghai.
  useManualClock(platform::Date(1797213600.0));
  struct Case {
    const char* input;
    const char* message;
    const char* day;
  };
  // Days are counted by the calendar, not by hours: 23:59 on the 13th is only about ten hours
  // back, yet it is yesterday. Last year also goes by the calendar, so both June and December 2025
  // count. For tomorrow, the message text is the bare time and the day text is the input
  // unchanged.
  const Case cases[] = {
      {"2026-12-14 08:05:00", "08:05", "今天"},
      {"2026-12-14 01:00:00", "01:00", "今天"},
      {"2026-12-13 23:59:00", "昨天 23:59", "昨天"},
      {"2026-12-12 09:00:00", "前天 09:00", "前天"},
      {"2026-11-02 09:00:00", "11-02 09:00", "11月02日"},
      {"2025-12-31 09:00:00", "2025-12-31", "去年 12-31"},
      {"2025-06-01 09:00:00", "2025-06-01", "去年 06-01"},
      {"2024-06-01 09:00:00", "2024-06-01", "2024年06月01日"},
      {"2026-12-15 09:00:00", "09:00", "2026-12-15 09:00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ContactUtils::jxDateFormatter(c.input), c.message) << c.input;
    EXPECT_EQ(ContactUtils::formatDateString(c.input), c.day) << c.input;
  }
  EXPECT_EQ(ContactUtils::jxDateFormatter(""), "");
}

TEST_F(ContactUtilsTest, AMessageTimeReadAgainFollowsTheClock) {
  // The same texts read day after day, as a list laid out again shows them:
  // nothing read earlier outlives the day it was read on.
  useManualClock(platform::Date(1797213600.0));  // 2026-12-14 10:00 in Asia/Shanghai
  const char* input = "2026-12-14 08:05:00";
  struct Step {
    double days;
    const char* message;
  };
  // The days are steps added to the clock, not offsets from the start: they add up to 0, 0, 1, 2,
  // 3 and 23. The last one lands on 2027-01-06, so the year has changed and only the date is left.
  for (const Step& s : {Step{0, "08:05"}, Step{0, "08:05"}, Step{1, "昨天 08:05"}, Step{1, "前天 08:05"},
                        Step{1, "12-14 08:05"}, Step{20, "2026-12-14"}}) {
    advance(s.days * 86400);
    EXPECT_EQ(ContactUtils::jxDateFormatter(input), s.message) << s.days;
    EXPECT_EQ(ContactUtils::jxDateFormatter("2026-12-14 8:5"), "2026-12-14");  // unreadable: its day part
  }
}

TEST_F(ContactUtilsTest, TextsFollowAChangeOfTheDevicesZone) {
  // 2026-12-14 10:00 in Asia/Shanghai, 2026-12-13 18:00 in Los Angeles.
  useManualClock(platform::Date(1797213600.0));
  const char* input = "2026-12-13 08:05:00";
  EXPECT_EQ(ContactUtils::jxDateFormatter(input), "昨天 08:05");
  EXPECT_EQ(ContactUtils::formatDateString(input), "昨天");
  auto shanghai = platform::TimeZone::current();
  // The instant stays the same and only the zone moves. The input carries no zone and is read as
  // local time, so the 13th is yesterday in Shanghai but today in Los Angeles.
  platform::TimeZone::setCurrent(*platform::TimeZone::timeZoneWithName("America/Los_Angeles"));
  EXPECT_EQ(ContactUtils::jxDateFormatter(input), "08:05");
  EXPECT_EQ(ContactUtils::formatDateString(input), "今天");
  // Going back must bring the first text back, so nothing worked out for the other zone may
  // linger.
  platform::TimeZone::setCurrent(shanghai);
  EXPECT_EQ(ContactUtils::jxDateFormatter(input), "昨天 08:05");
}

}  // namespace
