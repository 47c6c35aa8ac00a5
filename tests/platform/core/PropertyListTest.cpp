/*
 * Checks reading and writing of property lists in XML and binary form, mostly by round trips
 * compared with a known Value. Binary input is assembled from raw object bytes by binaryList,
 * which allows references, counts and lengths that contradict the rest of the list. XML can go
 * through a quick reader for a plain subset or through the library, and the last tests require the
 * quick one to agree with the library or to decline. Tests that write files work in a temporary
 * folder named after the process and remove it when they finish.
 */
#include "platform/core/PropertyList.h"

#include "fuzz/FuzzSupport.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Covers the value kinds a list can hold, with awkward members among them: text that needs XML
// escaping, a number beyond 32 bits (2^40), bytes starting with zero, and empty containers. Null
// is left out because neither format accepts it.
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
    // The bytes are 00 01 FF, so a length of 3 shows that neither format stops at the leading zero
    // or treats the bytes as text.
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
  // The expected values follow from the literals: one minute past the start of 2001 is 60 seconds
  // after the reference date, and base64 AAEC decodes to the bytes 00 01 02.
  auto v = PropertyList::read(Data::fromString(xml));
  ASSERT_TRUE(v);
  EXPECT_EQ((*v)["CFBundleIdentifier"], "com.example.app");
  EXPECT_EQ(dateFromValue((*v)["Date"])->timeIntervalSinceReferenceDate(), 60);
  EXPECT_EQ(dataFromValue((*v)["Blob"])->hex(), "000102");
}

TEST(PropertyListTest, RefusesWhatIsNoPropertyList) {
  // The binary case has the right eight-byte header but is 10 bytes long in total, less than the
  // 32-byte trailer that a binary list ends with.
  for (std::string bad : {std::string(""), std::string("not a plist"), std::string("bplist00\x01\x02", 10),
                          std::string("<plist><dict><key>a</key>")}) {
    EXPECT_FALSE(PropertyList::read(Data::fromString(bad))) << bad;
  }
  EXPECT_FALSE(PropertyList::serialize(Value{{"a", nullptr}}, PropertyListFormat::Binary));
  // Data and dates stay distinct kinds of Value: eight bytes of data, the size of a double, must
  // not pass for a date, nor a date for data.
  EXPECT_FALSE(dateFromValue(valueFromData(Data::fromString("8 bytes!"))));
  EXPECT_FALSE(dataFromValue(valueFromDate(Date(0))));
}

TEST(PropertyListTest, WriteReplacesTheFileAtomically) {
  // The process id keeps test processes that run at the same time out of each other's folder,
  // which matters for the entry count below.
  fs::path dir = fs::temp_directory_path() / ("plist-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string file = (dir / "a.plist").string();
  ASSERT_TRUE(PropertyList::write(sample(), PropertyListFormat::Binary, file));
  ASSERT_TRUE(PropertyList::write(Value{{"k", "v"}}, PropertyListFormat::XML, file));
  EXPECT_EQ(PropertyList::readFile(file), (Value{{"k", "v"}}));
  // A null cannot be serialized, so this write fails. The file must still hold the list of the
  // write before it, which the next read confirms.
  EXPECT_FALSE(PropertyList::write(Value{{"k", nullptr}}, PropertyListFormat::XML, file));
  EXPECT_EQ(PropertyList::readFile(file), (Value{{"k", "v"}}));
  // One entry means that neither the two successful writes nor the failed one left a temporary
  // file beside the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  EXPECT_FALSE(PropertyList::readFile((dir / "missing.plist").string()));
  fs::remove_all(dir);
}

namespace {

// Takes ints so that bytes from 0x80 can be listed without narrowing errors, and appends them one
// by one so that zero bytes are kept.
std::string propertyListTestBytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out += static_cast<char>(b);
  return out;
}

// A binary list made of the given objects' bytes, with offsets of one or
// two bytes and references of `refSize` bytes.
Data binaryList(const std::vector<std::string>& objects, size_t refSize = 1, uint64_t top = 0) {
  // The layout is the 8-byte header, the objects, the offset table and a 32-byte trailer. For the
  // single object 09, the object lies at 8, the table at 9 and the trailer at 10, giving 42 bytes
  // in all.
  std::string out = "bplist00";
  std::vector<size_t> offsets;
  for (const auto& o : objects) {
    offsets.push_back(out.size());
    out += o;
  }
  size_t table = out.size();
  // Every object starts before the table, so if the table's own position fits in one byte, all
  // offsets do. Two bytes reach 65535, which is enough for the lists built here.
  size_t offsetSize = table > 0xFF ? 2 : 1;
  for (size_t at : offsets) {
    if (offsetSize == 2) out += static_cast<char>(at >> 8);
    out += static_cast<char>(at & 0xFF);
  }
  // The trailer is six zero bytes, the two sizes, then object count, top object and table position
  // as 64-bit big-endian numbers. Nothing here checks `top` or the references inside the objects,
  // so callers can pass contradictory ones.
  out += std::string(6, '\0');
  out += static_cast<char>(offsetSize);
  out += static_cast<char>(refSize);
  for (uint64_t v : {static_cast<uint64_t>(objects.size()), top, static_cast<uint64_t>(table)}) {
    for (int i = 7; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  return Data::fromString(out);
}

// Writes the index with its highest byte first, as the format requires. With refSize 2, index 300
// becomes 01 2C. The size has to match the refSize given to binaryList.
std::string propertyListTestRef(size_t index, size_t refSize) {
  std::string out;
  for (size_t i = refSize; i-- > 0;) out += static_cast<char>((index >> (8 * i)) & 0xFF);
  return out;
}

// Each level an array of 16 references to the next: 16^levels values.
Data expandingList(int levels) {
  std::vector<std::string> objects;
  // AF marks an array whose count follows as an integer object, here 10 10 for 16. All 16
  // references name the next object, so two levels over the final text "x" make 16 * 16 = 256
  // values from 3 objects.
  for (int i = 0; i < levels; ++i) objects.push_back(propertyListTestBytes({0xAF, 0x10, 16}) + std::string(16, static_cast<char>(i + 1)));
  objects.push_back("\x51x");
  return binaryList(objects);
}

Data nestedList(int depth) {
  std::vector<std::string> objects;
  // A1 is an array of one element. References take two bytes because a depth of 300 needs object
  // numbers above 255. The innermost object, 09, is true.
  for (int i = 0; i < depth; ++i) objects.push_back("\xA1" + propertyListTestRef(i + 1, 2));
  objects.push_back("\x09");
  return binaryList(objects, 2);
}

}  // namespace

TEST(PropertyListTest, RefusesHostileBinaryLists) {
  struct Case {
    const char* what;
    Data data;
  };
  // Each list breaks one rule and is otherwise well formed, so that a refusal points to that rule.
  // A1 00 as object 0 refers to itself, A1 07 names object 7 of a single one, and the text marker
  // 5F is followed by an eight-byte length of 2^63 - 1.
  const Case cases[] = {
      {"shared references expanding to 16^30 values", expandingList(30)},
      {"an array holding itself", binaryList({propertyListTestBytes({0xA1, 0})})},
      {"a reference past the objects", binaryList({propertyListTestBytes({0xA1, 7})})},
      {"an offset into the trailer", [] {
         Data d = binaryList({"\x09"});
         // Byte 9 is the sole offset table entry, after the 8-byte header and the one-byte object.
         // It now sends the reader to offset 240 in a list of 42 bytes.
         d.mutableBytes()[9] = 0xF0;
         return d;
       }()},
      {"more objects than the table holds", [] {
         Data d = binaryList({"\x09"});
         // Counting back 17 bytes from the end skips the top object and the table position and
         // lands on the lowest byte of the object count. The list then claims 127 objects with one
         // offset in its table.
         d.mutableBytes()[d.length() - 17] = 0x7F;
         return d;
       }()},
      {"a text longer than the file", binaryList({propertyListTestBytes({0x5F, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})})},
      {"a number key", binaryList({propertyListTestBytes({0xD1, 1, 2}), propertyListTestBytes({0x10, 1}), "\x09"})},
      {"a null", binaryList({propertyListTestBytes({0x00})})},
      {"an unknown marker", binaryList({propertyListTestBytes({0x70})})},
      {"300 nested arrays", nestedList(300)},
      {"a top object past the count", binaryList({"\x09"}, 1, 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(PropertyList::read(c.data));
  }
  // The list is small, 8 + 30 * 19 + 2 bytes, plus 62 of offsets and 32 of trailer, 674 in all. A
  // limit on file length therefore cannot stop the expansion; the reader has to bound the values
  // it produces.
  EXPECT_LT(expandingList(30).length(), 700u);
  // The accepted depth of 200 and the refused 300 above bracket the nesting limit. These last two
  // checks keep the limits from being tightened until ordinary lists fail.
  EXPECT_TRUE(PropertyList::read(nestedList(200)));
  EXPECT_TRUE(PropertyList::read(expandingList(2)));  // 256 values from 3 objects is fine
}

// What the reader repairs or normalises must be stable: after one read, writing the value and
// reading it again gives an equal value, in binary for each case and in XML where the value has a
// form there.
TEST(PropertyListTest, WhatItReadsItWritesAndReadsBackTheSame) {
  struct Case {
    const char* what;
    Data data;
    Value expected;
    bool xml;  // also has an XML form
  };
  const std::string kNulKey("a\0b", 3);
  // In the markers the low half is a length: 53 is three ASCII characters, 62 two UTF-16 units, D2
  // a dictionary of two pairs. Eight-byte integers are signed, so eight FF bytes are -1, while
  // 2^64 - 1 needs the 16-byte form 14. For the repeated key the later value wins, giving 2.
  // Literals such as "\x53" "abc" are split because a hex escape would otherwise swallow the
  // letters after it.
  const Case cases[] = {
      {"a key holding U+0000", binaryList({propertyListTestBytes({0xD1, 1, 2}), std::string("\x53" "a\0b", 4), "\x09"}),
       Value{{kNulKey, true}}, false},
      {"an ASCII text with bytes from 0x80", binaryList({"\x53" "a\xff" "b"}), Value("a\xef\xbf\xbd" "b"), true},
      {"a UTF-16 text with a lone surrogate", binaryList({propertyListTestBytes({0x62, 0xD8, 0x00, 0x00, 0x41})}),
       Value("\xef\xbf\xbd" "A"), true},
      {"an unsigned number above 2^63", binaryList({propertyListTestBytes({0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                          0xFF, 0xFF, 0xFF})}),
       Value(18446744073709551615ULL), true},
      {"a negative number", binaryList({propertyListTestBytes({0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})}), Value(-1), true},
      {"one text shared by many", binaryList({propertyListTestBytes({0xAA, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), "\x53" "abc"}),
       Value::array({"abc", "abc", "abc", "abc", "abc", "abc", "abc", "abc", "abc", "abc"}), true},
      {"a repeated key", binaryList({propertyListTestBytes({0xD2, 1, 1, 2, 3}), "\x51k", propertyListTestBytes({0x10, 1}), propertyListTestBytes({0x10, 2})}),
       Value{{"k", 2}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto v = PropertyList::read(c.data);
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, c.expected) << describe(*v);
    for (auto format : {PropertyListFormat::Binary, PropertyListFormat::XML}) {
      auto written = PropertyList::serialize(*v, format);
      if (format == PropertyListFormat::XML && !c.xml) {
        EXPECT_FALSE(written);  // XML has no form for U+0000: refused, not cut
        continue;
      }
      ASSERT_TRUE(written);
      EXPECT_EQ(PropertyList::read(*written), *v);
    }
  }
}

// A date with a fraction of a second (the smallest input the fuzzer found:
// a binary list of one date, 2.500004 s after 2001). The binary form keeps the
// microseconds; the XML form has whole seconds only, so it keeps the seconds
// and reads back the same from then on. Near a whole second the fraction
// must not round up into a second of its own.
TEST(PropertyListTest, DatesKeepMicrosecondsInBinaryAndWholeSecondsInXml) {
  // The explicit length of 103 is needed because the bytes contain zeros, at which a plain C
  // string would end.
  const Data found = Data::fromString(std::string(
      "\x62\x70\x6c\x69\x73\x74\x30\x30\xd4\x06\x0a\x0b\x51\x61\x51\x62\x53\x62\x69\x67\x51\x63\x10\x01"
      "\xa3\x07\x08\x09\x09\x33\x40\x04\x00\x01\xe4\x02\x00\x00\x33\x3a\x14\x00\x00\x00\x00\x00\x00\x00"
      "\x00\xff\xff\xff\xff\xff\xff\xff\xff\xd1\x0c\x09\x51\x64\x42\x00\x01\x08\x11\x13\x15\x19\x1d\x22"
      "\x21\x2b\x2d\x3e\x41\x01\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x00\x00\x00\x00\x00\x00\x46",
      103));
  auto date = PropertyList::read(found);
  ASSERT_TRUE(date);
  ASSERT_TRUE(dateFromValue(*date));
  EXPECT_NEAR(dateFromValue(*date)->timeIntervalSinceReferenceDate(), 2.500004, 1e-6);

  struct Case {
    double since2001;
    double xmlSeconds;  // what the XML form keeps
  };
  // The expected seconds match rounding to whole microseconds first and then dropping the fraction
  // toward 2001. So 2.500004 gives 2 and -2.25 gives -2, but 7.9999996 is 8.000000 in microseconds
  // and gives 8.
  const Case cases[] = {{2.500004, 2}, {-2.25, -2}, {7.9999996, 8}, {-7.9999996, -8}, {1e8 + 0.5, 1e8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.since2001);
    Value v = valueFromDate(Date::dateWithTimeIntervalSinceReferenceDate(c.since2001));
    auto binary = PropertyList::serialize(v, PropertyListFormat::Binary);
    ASSERT_TRUE(binary);
    auto fromBinary = PropertyList::read(*binary);
    ASSERT_TRUE(fromBinary && dateFromValue(*fromBinary));
    // The tolerance is one microsecond, the finest step the binary form keeps, so exact equality
    // would be too strict for a case such as 7.9999996.
    EXPECT_NEAR(dateFromValue(*fromBinary)->timeIntervalSinceReferenceDate(), c.since2001, 1e-6);

    auto xml = PropertyList::serialize(v, PropertyListFormat::XML);
    ASSERT_TRUE(xml);
    auto fromXml = PropertyList::read(*xml);
    ASSERT_TRUE(fromXml && dateFromValue(*fromXml));
    EXPECT_EQ(dateFromValue(*fromXml)->timeIntervalSinceReferenceDate(), c.xmlSeconds);
    // The first XML pass may drop a fraction. From then on the date is a whole second, so a second
    // pass must return exactly the same value.
    auto again = PropertyList::serialize(*fromXml, PropertyListFormat::XML);
    ASSERT_TRUE(again);
    EXPECT_EQ(PropertyList::read(*again), *fromXml);
  }
}

TEST(PropertyListTest, TextsKeepTheirWholeLength) {
  // The first text is 6 + 1 + 5 = 12 bytes with a zero inside, the second ends in a lead byte
  // without its continuation, and the third has a character outside the 16-bit range, which takes
  // a surrogate pair in UTF-16.
  Value v = {{"text", std::string("before\0after", 12)}, {"bad", "caf\xc3"}, {"wide", "中文\U0001F600"}};
  auto back = PropertyList::read(*PropertyList::serialize(v, PropertyListFormat::Binary));
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["text"].get<std::string>().size(), 12u);
  EXPECT_EQ((*back)["bad"], "caf\xef\xbf\xbd");
  EXPECT_EQ((*back)["wide"], "中文\U0001F600");
  // The zero character in "text" is enough to make the whole list unwritable as XML.
  EXPECT_FALSE(PropertyList::serialize(v, PropertyListFormat::XML));
}

TEST(PropertyListTest, XmlKeepsUnsignedNumbersAndRepairsTexts) {
  auto v = PropertyList::read(Data::fromString(
      "<plist><array><integer>18446744073709551615</integer><integer>-1</integer>"
      "<string>a\xff</string></array></plist>"));
  ASSERT_TRUE(v);
  // 18446744073709551615 is 2^64 - 1 and does not fit a signed 64-bit number, so it must be kept
  // as unsigned while -1 beside it stays signed. The stray FF byte becomes U+FFFD.
  EXPECT_EQ(*v, Value::array({18446744073709551615ULL, -1, "a\xef\xbf\xbd"}));
  EXPECT_FALSE(PropertyList::read(Data::fromString(std::string(300, '<') + "plist>")));
  // This markup is balanced and would be a valid list, so the depth of 300 is the reason for
  // refusing it, as with the binary nesting.
  std::string deep = "<plist>";
  for (int i = 0; i < 300; ++i) deep += "<array>";
  for (int i = 0; i < 300; ++i) deep += "</array>";
  EXPECT_FALSE(PropertyList::read(Data::fromString(deep + "</plist>")));
}

TEST(PropertyListTest, FoldersAndOverlongFilesAreRefusedWithALogLine) {
  fs::path dir = fs::temp_directory_path() / ("plist-files-" + std::to_string(::getpid()));
  // A folder takes the name a list would have, so the path exists but cannot be read as a file.
  fs::create_directories(dir / "Info.plist");
  // The capture has to exist before the read, or the log line that the next check looks for would
  // be missed.
  platform::testing::LogCapture logs(false);
  EXPECT_FALSE(PropertyList::readFile((dir / "Info.plist").string()));
  EXPECT_TRUE(logs.contains("folder"));
  EXPECT_FALSE(Data::dataWithContentsOfFile((dir / "Info.plist").string()));
  std::string big = (dir / "big.plist").string();
  ASSERT_TRUE(Data::fromString(std::string(64, 'x')).writeToFileAtomically(big));
  // The file holds 64 bytes, so a limit of 63 refuses it and a limit of 64 accepts it: the limit
  // itself is still allowed, and a longer file is refused instead of cut.
  EXPECT_FALSE(Data::dataWithContentsOfFile(big, 63));
  EXPECT_EQ(Data::dataWithContentsOfFile(big, 64)->length(), 64u);
  EXPECT_FALSE(PropertyList::read(Data(std::vector<uint8_t>(PropertyList::kMaxLength + 1, ' '))));
  fs::remove_all(dir);
}

TEST(PropertyListTest, ReadsBinaryListsOfOtherWriters) {
  // Written by another program's binary writer, which shares equal values.
  const std::string hex =
      "62706c6973743030d90102030405060708090a0b0c0d0e0f101112546e616d65516e5362696751755172526f6e5164547768656e546c6973"
      "74624e2d658713fffffffffffffff9130000010000000000140000000000000000ffffffffffffffff233fd00000000000000942000133"
      "41c5821440000000a31313145178d11513516b081b202226282a2d2f34393e4750616a6b6e777b7d8000000000000001010000000000"
      "00001600000000000000000000000000000082";
  std::vector<uint8_t> raw;
  // Two hex digits make one byte. The condition i + 1 < size means that a pair is taken only when
  // both of its digits are there.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) raw.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  auto v = PropertyList::read(Data(std::move(raw)));
  ASSERT_TRUE(v);
  // References to a shared object must come out as separate equal values, which is why "x" is
  // spelled out three times in the expected list.
  Value expected = {{"name", "中文"},
                    {"n", -7},
                    {"big", 1LL << 40},
                    {"u", 18446744073709551615ULL},
                    {"r", 0.25},
                    {"on", true},
                    {"d", valueFromData(Data::fromString(std::string("\0\x01", 2)))},
                    {"when", valueFromDate(Date(1700000000))},
                    {"list", Value::array({"x", "x", {{"k", "x"}}})}};
  EXPECT_EQ(*v, expected) << describe(*v);
}

namespace {

// Gives each body the same prologue and plist element, so that cases differ only in what they put
// inside.
std::string inPlist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// Empty when the quick reader leaves `text` to the library or both give the
// same; otherwise what differs.
std::string quickAndLibraryDiffer(const std::string& text) {
  // A declined text counts as no difference. A test that needs the quick reader to accept
  // something must therefore check readPlainXml itself as well.
  auto quick = PropertyListTesting::readPlainXml(text);
  if (!quick) return "";
  auto library = PropertyListTesting::readXmlWithLibrary(Data::fromString(text));
  if (library && fuzzsupport::sameInEveryDetail(*quick, *library)) return "";
  // Also reached when the quick reader accepts a text that the library refuses, which is reported
  // as "nothing".
  return "quick " + describe(*quick) + ", library " + (library ? describe(*library) : std::string("nothing"));
}

}  // namespace

TEST(PropertyListTest, PlainXmlListsReadAsTheLibraryReadsThem) {
  // Forty levels are within what the quick reader takes; the next test shows that it declines a
  // hundred.
  std::string deep;
  for (int i = 0; i < 40; ++i) deep += "<array>";
  deep += "<string>x</string>";
  for (int i = 0; i < 40; ++i) deep += "</array>";
  const std::string cases[] = {
      inPlist("<string>  a b \t</string>"),
      inPlist("<string>\nline\n</string>"),
      inPlist("<string>&amp;&lt;&gt;&quot;&apos; a>b \"q\" 'a'</string>"),
      inPlist("<string>找不到url ✓</string>"),
      inPlist("<array><string></string><string/><true/><false/><dict/><array/><dict></dict><array></array></array>"),
      inPlist("<dict><key></key><string>empty key</string><key> k </key><integer>1</integer></dict>"),
      inPlist("<array><integer>0</integer><integer>42</integer><integer>-42</integer>"
              "<integer>999999999999999999</integer><integer>-999999999999999999</integer></array>"),
      inPlist("<dict><key>z</key><true/><key>a</key><array><dict><key>b</key><integer>1</integer></dict></array>"
              "<key>m</key><dict/></dict>"),
      inPlist(deep),
      "<plist><string>no prologue</string></plist>",
      "  \n<?xml version=\"1.0\"?><plist version=\"1.0\">\t<array>\t<string>x</string>\t</array>\t</plist>\n\n ",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict><key>a</key><string>b</string>"
      "</dict></plist>",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    // Without this check a quick reader that declined everything would pass, since the comparison
    // below accepts a declined text.
    EXPECT_TRUE(PropertyListTesting::readPlainXml(text));
    EXPECT_EQ(quickAndLibraryDiffer(text), "");
  }
  // The lists the application ships, and what this module writes.
  for (const auto& entry : fs::recursive_directory_iterator(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/app/resources")) {
    if (entry.path().extension() != ".plist") continue;
    SCOPED_TRACE(entry.path().string());
    auto text = Data::dataWithContentsOfFile(entry.path().string());
    ASSERT_TRUE(text);
    // A shipped list may use elements outside the plain subset, so here it is enough that the two
    // readers do not disagree.
    EXPECT_EQ(quickAndLibraryDiffer(text->toString()), "");
  }
  auto actionPaths = Data::dataWithContentsOfFile(std::string(std::getenv("PROJECT_SOURCE_DIR")) +
                                                  "/app/resources/Common.bundle/Conf/action_paths.plist");
  ASSERT_TRUE(actionPaths);
  // For this list agreement is not enough: it has to stay within the plain subset, so adding a
  // comment or a real number to it would fail here.
  EXPECT_TRUE(PropertyListTesting::readPlainXml(actionPaths->toString()));
  // Has escapes, a negative number and empty containers and text. The result is compared with the
  // original value, so the XML writer's output must itself stay within the plain subset.
  Value written = {{"name", "中文 & <xml> \"'"}, {"count", 42}, {"negative", -7}, {"on", true},
                   {"list", Value::array({Value::object(), Value::array(), ""})}};
  auto xml = PropertyList::serialize(written, PropertyListFormat::XML);
  ASSERT_TRUE(xml);
  auto quick = PropertyListTesting::readPlainXml(xml->toString());
  ASSERT_TRUE(quick);
  EXPECT_TRUE(fuzzsupport::sameInEveryDetail(*quick, written)) << describe(*quick);
}

TEST(PropertyListTest, ListsOutsideThePlainShapeAreLeftToTheLibrary) {
  std::string tooDeep;
  for (int i = 0; i < 100; ++i) tooDeep += "<array>";
  for (int i = 0; i < 100; ++i) tooDeep += "</array>";
  // Some of these are valid lists that use more of XML or of the format, and others are malformed.
  // Declining is the right answer to both, because the quick reader need not tell them apart.
  // Numbers must be in their shortest usual spelling: 007, +7 and -0 are declined, and so are the
  // 64-bit extremes, although 18 digits are accepted in the test above.
  const std::string cases[] = {
      inPlist("<!-- a note --><string>x</string>"),
      inPlist("<string><![CDATA[x]]></string>"),
      inPlist("<string>&#65;&#x42;</string>"),
      inPlist("<string>&nbsp;</string>"),
      inPlist("<string>a & b</string>"),
      inPlist("<real>0.5</real>"),
      inPlist("<data>AAEC</data>"),
      inPlist("<date>2001-01-01T00:01:00Z</date>"),
      inPlist("<string>a\r\nb</string>"),
      inPlist("<string>a\x01z</string>"),
      inPlist("<string>\xff\xfe</string>"),
      inPlist("<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>"),
      inPlist("<dict><key>a</key></dict>"),
      inPlist("<dict><string>no key</string></dict>"),
      inPlist("<string id=\"1\">x</string>"),
      inPlist("<string >x</string>"),
      inPlist("<integer>007</integer>"),
      inPlist("<integer>+7</integer>"),
      inPlist("<integer>-0</integer>"),
      inPlist("<integer> 7</integer>"),
      inPlist("<integer>0x10</integer>"),
      inPlist("<integer>18446744073709551615</integer>"),
      inPlist("<integer>-9223372036854775808</integer>"),
      inPlist("<true></true>"),
      inPlist("<unknown/>"),
      inPlist(tooDeep),
      inPlist("<string>one</string><string>two</string>"),
      inPlist(""),
      inPlist("<string>x</string>") + "trailing",
      inPlist("<string>x</string>") + "<!-- after -->",
      "\xef\xbb\xbf" + inPlist("<string>x</string>"),
      "<plist/>",
      "<plist version=\"1.0\"/>",
      "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY e \"x\">]><plist><string>&e;</string></plist>",
      "<string>no plist</string>",
      "<plist><string>unclosed</string>",
      "<plist><string>unclosed</plist>",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(PropertyListTesting::readPlainXml(text));
    // The reader of record then gives what the library gives.
    auto read = PropertyList::read(Data::fromString(text));
    auto library = PropertyListTesting::readXmlWithLibrary(Data::fromString(text));
    // Both may refuse or both may read the text, depending on the case. The assertion comes first
    // so that testing `read` alone is enough before both are dereferenced.
    ASSERT_EQ(read.has_value(), library.has_value());
    if (read) {
      EXPECT_TRUE(fuzzsupport::sameInEveryDetail(*read, *library));
    }
  }
}

TEST(PropertyListTest, QuickReaderNeverDiffersFromTheLibraryOnMangledLists) {
  // Plain lists cut, doubled and with bytes changed: whatever the quick
  // reader still takes, the library reads the same.
  const std::string seed = inPlist(
      "<dict><key>a&amp;b</key><array><string>x</string><integer>-12</integer><true/><false/><string/></array>"
      "<key>c</key><dict><key>d</key><string> e </string></dict><key>f</key><array/></dict>");
  // Mostly characters with a meaning in markup or numbers, so that edits often hit the grammar.
  // The byte 80 on its own is invalid UTF-8.
  const char replacements[] = {'<', '>', '/', '&', ' ', '\n', 'a', '0', '-', ';', '"', '\t', '\x80'};
  // A fixed start makes the rounds repeatable. The generator relies on unsigned 32-bit wraparound;
  // its first value is 3554416254, which is divisible by 3, so the first round makes one edit.
  uint32_t state = 12345;
  auto next = [&state] { return state = state * 1103515245u + 12345u; };
  for (int round = 0; round < 3000; ++round) {
    std::string text = seed;
    for (int edits = 1 + static_cast<int>(next() % 3); edits > 0; --edits) {
      size_t at = next() % text.size();
      switch (next() % 4) {
        // The four edits overwrite a character, erase up to 8, copy a run of up to 12 to another
        // place, or insert one character. Runs that reach past the end are shortened by
        // std::string. sizeof counts the elements because each is one byte.
        case 0: text[at] = replacements[next() % sizeof(replacements)]; break;
        case 1: text.erase(at, 1 + next() % 8); break;
        case 2: text.insert(at, text.substr(next() % text.size(), 1 + next() % 12)); break;
        default: text.insert(at, 1, replacements[next() % sizeof(replacements)]); break;
      }
      // An edit can erase everything, and the next one takes a remainder by text.size(), which
      // must not be zero.
      if (text.empty()) text = seed;
    }
    ASSERT_EQ(quickAndLibraryDiffer(text), "") << text;
  }
}
