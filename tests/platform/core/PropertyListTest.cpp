#include "platform/core/PropertyList.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;
namespace fs = std::filesystem;

namespace {

Value sample() {
  Value v = Value::object();
  v["name"] = "中文 & <xml>";
  v["count"] = 42;
  v["negative"] = -7;
  v["big"] = 1LL << 40;
  v["ratio"] = 0.25;
  v["on"] = true;
  v["off"] = false;
  v["bytes"] = valueFromData(Data::fromString(std::string("\0\x01\xff", 3)));
  v["when"] = valueFromDate(Date(1700000000));
  v["list"] = Value::array({1, "two", Value::object()});
  v["nested"] = {{"z", 1}, {"a", Value::array()}};
  return v;
}

}  // namespace

TEST(PropertyListTest, RoundTripsEveryTypeInBothFormats) {
  for (auto format : {PropertyListFormat::XML, PropertyListFormat::Binary}) {
    auto data = PropertyList::serialize(sample(), format);
    ASSERT_TRUE(data);
    auto back = PropertyList::read(*data);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, sample()) << describe(*back);
    EXPECT_EQ(dateFromValue((*back)["when"])->timeIntervalSince1970(), 1700000000);
    EXPECT_EQ(dataFromValue((*back)["bytes"])->length(), 3u);
  }
  // Binary lists keep fractions of a second (microseconds); XML keeps whole seconds.
  Value fractional = Value::array({valueFromDate(Date(1700000000.25)), valueFromDate(Date(-100.5))});
  auto binary = PropertyList::read(*PropertyList::serialize(fractional, PropertyListFormat::Binary));
  EXPECT_EQ(*binary, fractional);
  auto xml = PropertyList::read(*PropertyList::serialize(fractional, PropertyListFormat::XML));
  EXPECT_EQ(dateFromValue((*xml)[0])->timeIntervalSince1970(), 1700000000);
}

TEST(PropertyListTest, ReadsHandWrittenXml) {
  const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>CFBundleIdentifier</key><string>com.example.app</string>
  <key>Date</key><date>2001-01-01T00:01:00Z</date>
  <key>Blob</key><data>AAEC</data>
</dict></plist>)";
  auto v = PropertyList::read(Data::fromString(xml));
  ASSERT_TRUE(v);
  EXPECT_EQ((*v)["CFBundleIdentifier"], "com.example.app");
  EXPECT_EQ(dateFromValue((*v)["Date"])->timeIntervalSinceReferenceDate(), 60);
  EXPECT_EQ(dataFromValue((*v)["Blob"])->hex(), "000102");
}

TEST(PropertyListTest, RefusesWhatIsNoPropertyList) {
  for (std::string bad : {std::string(""), std::string("not a plist"), std::string("bplist00\x01\x02", 10),
                          std::string("<plist><dict><key>a</key>")}) {
    EXPECT_FALSE(PropertyList::read(Data::fromString(bad))) << bad;
  }
  EXPECT_FALSE(PropertyList::serialize(Value{{"a", nullptr}}, PropertyListFormat::Binary));
  EXPECT_FALSE(dateFromValue(valueFromData(Data::fromString("8 bytes!"))));
  EXPECT_FALSE(dataFromValue(valueFromDate(Date(0))));
}

TEST(PropertyListTest, WriteReplacesTheFileAtomically) {
  fs::path dir = fs::temp_directory_path() / ("plist-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string file = (dir / "a.plist").string();
  ASSERT_TRUE(PropertyList::write(sample(), PropertyListFormat::Binary, file));
  ASSERT_TRUE(PropertyList::write(Value{{"k", "v"}}, PropertyListFormat::XML, file));
  EXPECT_EQ(PropertyList::readFile(file), (Value{{"k", "v"}}));
  EXPECT_FALSE(PropertyList::write(Value{{"k", nullptr}}, PropertyListFormat::XML, file));
  EXPECT_EQ(PropertyList::readFile(file), (Value{{"k", "v"}}));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  EXPECT_FALSE(PropertyList::readFile((dir / "missing.plist").string()));
  fs::remove_all(dir);
}
