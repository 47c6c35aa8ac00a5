/*
 * Checks the byte container's Base64, hex and file forms, and that Date takes its time from the
 * installed clock. The file tests work in temporary folders named by process id, so runs side by
 * side do not meet, and remove them at the end. The clock is shared by the whole process, so its
 * test finishes by installing null, which keeps the manual clock from later tests.
 */
#include "platform/core/Clock.h"
#include "platform/core/Data.h"
#include "platform/core/Date.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

using platform::Data;

TEST(Data, Base64RoundTripsAndSkipsWhiteSpace) {
  // Lengths 0 to 6 pass twice through the three Base64 endings: no padding, two signs and one.
  for (std::string s : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
    auto d = Data::fromString(s);
    auto back = Data::fromBase64(d.base64());
    ASSERT_TRUE(back) << s;
    EXPECT_EQ(back->toString(), s);
  }
  EXPECT_EQ(Data::fromString("foobar").base64(), "Zm9vYmFy");
  EXPECT_EQ(Data::fromBase64("Zm9v\r\nYmE=")->toString(), "fooba");
  EXPECT_FALSE(Data::fromBase64("Zm9v!"));
  // 100 bytes make 34 groups of four, 136 characters, which is long enough to be broken into
  // lines.
  Data big(std::vector<uint8_t>(100, 7));
  EXPECT_NE(big.base64(true).find("\r\n"), std::string::npos);
  EXPECT_EQ(Data::fromBase64(big.base64(true)), big);
}

TEST(Data, DescriptionGroupsFourBytes) {
  // Nine bytes fill two groups and leave one over, to show that a short last group is not filled
  // up.
  Data d(std::vector<uint8_t>{0x01, 0x23, 0xab, 0xcd, 0x45, 0x67, 0xef, 0x01, 0xff});
  EXPECT_EQ(d.description(), "<0123abcd 4567ef01 ff>");
  // Only two bytes remain from offset 7, so a length of 10 is clipped to them. A start past the
  // end gives empty data.
  EXPECT_EQ(d.subdata(7, 10).hex(), "01ff");
  EXPECT_TRUE(d.subdata(20, 1).empty());
}

TEST(Data, AtomicWriteReplacesWhole) {
  auto dir = std::filesystem::temp_directory_path() / ("data-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto path = (dir / "f.bin").string();
  ASSERT_TRUE(Data::fromString("first").writeToFileAtomically(path));
  ASSERT_TRUE(Data::fromString("second").writeToFileAtomically(path));
  EXPECT_EQ(Data::dataWithContentsOfFile(path)->toString(), "second");
  // The only entry is f.bin: no helper file may stay behind after the two writes.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  EXPECT_FALSE(Data::fromString("x").writeToFileAtomically((dir / "missing" / "f").string()));
  std::filesystem::remove_all(dir);
}

TEST(Data, WriteIfChangedLeavesAFileHoldingTheSameBytes) {
  auto dir = std::filesystem::temp_directory_path() / ("data-test-same-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto path = (dir / "f.bin").string();
  // Replacing a file gives its path a new inode, so an unchanged number shows that the file was
  // left alone and not rewritten with equal bytes.
  auto inode = [&] {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ino;
  };
  ASSERT_TRUE(Data::fromString("first").writeToFileAtomicallyIfChanged(path));  // no file yet
  auto kept = inode();
  ASSERT_TRUE(Data::fromString("first").writeToFileAtomicallyIfChanged(path));
  EXPECT_EQ(inode(), kept);
  // Same length, other bytes; then another length, longer and shorter.
  for (const char* next : {"fir5t", "first and more", ""}) {
    ASSERT_TRUE(Data::fromString(next).writeToFileAtomicallyIfChanged(path)) << next;
    EXPECT_EQ(Data::dataWithContentsOfFile(path)->toString(), next);
  }
  EXPECT_FALSE(Data::fromString("x").writeToFileAtomicallyIfChanged((dir / "missing" / "f").string()));
  std::filesystem::remove_all(dir);
}

TEST(Date, ReadsTheInstalledClock) {
  auto clock = std::make_shared<platform::ManualClock>(1000.0);
  platform::Clock::install(clock);
  EXPECT_EQ(platform::Date::now().timeIntervalSince1970(), 1000.0);
  clock->advance(2.5);
  EXPECT_EQ(platform::Date::now().timeIntervalSince1970(), 1002.5);
  // The reference date is the start of 2001 in UTC: 11323 days of 86400 seconds after 1970.
  EXPECT_EQ(platform::Date::dateWithTimeIntervalSinceReferenceDate(0).timeIntervalSince1970(), 978307200.0);
  platform::Clock::install(nullptr);
}
