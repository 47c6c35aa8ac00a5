/*
 * Checks string helpers for random names, size texts, URL escaping and lookup, weighted length,
 * digests, Chinese initials and whole-text validation. Most tests walk a small table of inputs and
 * expected results, with the edges of each rule among them. Chinese text is often spelled as UTF-8
 * bytes, so the expected escapes can be compared with the input directly. The initials tests build
 * on each other: a few characters with a special reading are looked up first, the general table
 * answers for the rest, and the list index follows from the letter.
 */
#include "foundation/NSData+addition.h"
#include "foundation/NSString+QZ_Additions.h"
#include "foundation/QZRegularExpressionTool.h"
#include "platform/core/Regex.h"

#include <gtest/gtest.h>

using namespace NSString_QZ_Additions;
using platform::text::Encoding;

TEST(NSStringQZAdditions, RandomNamesKeepTheLengthRules) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Lengths from 1 to 15 are honoured, and anything outside, such as 0, -3 or 16, falls back to 8.
  for (auto [asked, expected] : {std::pair{0, 8}, {-3, 8}, {16, 8}, {20, 8}, {1, 1}, {15, 15}, {3, 3}}) {
    std::string name = randomStringWithWide(asked);
    EXPECT_EQ(name.size(), static_cast<size_t>(expected)) << asked;
    EXPECT_EQ(name.find_first_not_of(alphabet), std::string::npos) << name;
  }
}

TEST(NSStringQZAdditions, RandomNamesDoNotRepeatAFixedCycle) {
  // A cursor over a fixed 256-entry table repeats itself every 256 draws
  // (and restarts with each launch); real random draws do not.
  std::string drawn;
  while (drawn.size() < 1500) drawn += randomStringWithWide(15);
  size_t sameAsCycleBefore = 0;
  // Compares each character with the one 256 places earlier. With 1500 characters that makes 1244
  // comparisons, of which about 20 match by chance, so the limit of 100 leaves ample room while a
  // repeating cycle would match them all.
  for (size_t i = 256; i < drawn.size(); ++i) sameAsCycleBefore += drawn[i] == drawn[i - 256];
  EXPECT_LT(sameAsCycleBefore, 100u);  // about 1 in 62 by chance
}

TEST(NSStringQZAdditions, ByteSizeTexts) {
  // Each unit is 1024 of the one before, and GB is the largest, so 5 << 40 bytes read 5120 GB. The
  // unit is chosen before rounding: one byte short of a megabyte is still 1023.999 KB and prints
  // as "1024.00 KB".
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0.00 B"},         {1023, "1023.00 B"},          {1024, "1.00 KB"},
      {1536, "1.50 KB"},     {1024 * 1024, "1.00 MB"},     {1024ull * 1024 * 1024, "1.00 GB"},
      {1024 * 1024 - 1, "1024.00 KB"}, {5ull << 40, "5120.00 GB"},
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(formatContentLengthWithBytes(bytes), expected) << bytes;
}

TEST(NSStringQZAdditions, UrlEscapingAndQuerySearch) {
  EXPECT_EQ(encodeAsURLWithEncoding("a b/~*\xE4\xB8\xAD-._", Encoding::UTF8), "a%20b%2F%7E%2A%E4%B8%AD-._");
  // The text is converted to the given encoding first and its bytes are escaped afterwards, so one
  // character gives two escapes here and three in UTF-8. If it cannot be converted, as with ASCII
  // below, the result is empty.
  EXPECT_EQ(encodeAsURLWithEncoding("\xE4\xB8\xAD", Encoding::GB18030), "%D6%D0");
  EXPECT_EQ(encodeAsURLWithEncoding("\xE4\xB8\xAD", Encoding::ASCII), "");
  // Unlike the function above, this one leaves "/" and "~" as they are.
  EXPECT_EQ(escapeAsURLQueryParameter("a b&c=d/~!*'();:@+$,?%#[]\xE4\xB8\xAD"),
            "a%20b%26c%3Dd%2F~%21%2A%27%28%29%3B%3A%40%2B%24%2C%3F%25%23%5B%5D%E4%B8%AD");

  const std::string query = "a=1&token=x%20y&b=2";
  // The needle includes its equals sign. The value runs to the next "&" and comes back with its
  // escapes decoded.
  EXPECT_EQ(searchAsURLQueryWithNeedle(query, "token="), "x y");
  EXPECT_EQ(searchAsURLQueryWithNeedle(query, "b="), "2");  // the last value runs to the end
  EXPECT_EQ(searchAsURLQueryWithNeedle(query, "a="), "1");
  EXPECT_EQ(searchAsURLQueryWithNeedle(query, "c="), std::nullopt);
  EXPECT_EQ(searchAsURLQueryWithNeedle(query, ""), std::nullopt);
  EXPECT_EQ(searchAsURLQueryWithNeedle("", "a="), std::nullopt);
  // A parameter that is there without a value gives an empty text, as distinct from nothing for a
  // missing one.
  EXPECT_EQ(searchAsURLQueryWithNeedle("oauth_token=&x=1", "oauth_token="), "");
}

TEST(NSStringQZAdditions, WeightedLength) {
  // ASCII counts one half and a Chinese character counts one, with the sum rounded up: "abc" is
  // 1.5 and gives 2, two Chinese characters and an "a" are 2.5 and give 3.
  const std::pair<const char*, int> cases[] = {
      {"", 0}, {"a", 1}, {"ab", 1}, {"abc", 2}, {"\xE4\xB8\xAD\xE6\x96\x87" "a", 3},
      {"\xF0\x9F\x98\x80", 1},  // each half of the pair counts one half
      {"\xC3\xA9\xC3\xA9", 1},  // two-byte characters count one half
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(textLength(std::string(text)), expected) << text;
}

TEST(NSStringQZAdditions, Md5KeysOfTextAndData) {
  EXPECT_EQ(MD5DigestKey("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // The explicit length of 7 is needed to get the NUL into the string, since construction from the
  // bare literal would stop there.
  EXPECT_EQ(MD5DigestKey(std::string("abc\0def", 7)), MD5DigestKey("abc"));  // up to the first NUL
  platform::Data bytes = platform::Data::fromString("abc");
  // The data version writes upper-case hex and the text version lower-case, so the two are not
  // interchangeable as keys.
  EXPECT_EQ(NSData_addition::MD5String(bytes), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(NSData_addition::MD5(bytes).length(), 16u);
  EXPECT_EQ(NSData_addition::MD5(bytes).hex(), MD5DigestKey("abc"));
}

TEST(NSStringQZAdditions, InitialLettersOfNames) {
  const std::string zeng = "\xE6\x9B\xBE", zhang = "\xE5\xBC\xA0", san = "\xE4\xB8\x89", dan = "\xE5\x8D\x95";
  EXPECT_EQ(firstChineseToPolyphoneCharacter(zeng + san), u'Z');
  EXPECT_EQ(firstChineseToPolyphoneCharacter(dan), u'S');  // read "shan" as a surname
  // Zero says the character has no special reading, so its initial must come from the general
  // table.
  EXPECT_EQ(firstChineseToPolyphoneCharacter(zhang), 0);
  EXPECT_EQ(firstChineseToPolyphoneCharacter(""), 0);

  // The letter's case shows its source: lower case from the general table, upper case from the
  // special readings.
  EXPECT_EQ(convertFirstToAZCharacter(zhang + san), u'z');
  EXPECT_EQ(convertFirstToAZCharacter(zeng), u'Z');
  EXPECT_EQ(convertFirstToAZCharacter("bob"), u'b');
  EXPECT_EQ(convertFirstToAZCharacter(""), 0);
  // Only the first character counts, whatever it is: a supplementary one
  // gives its first surrogate's fallback, an ill-formed byte U+FFFD's.
  EXPECT_EQ(convertFirstToAZCharacter("\xF0\x9F\x98\x80" + zhang), 0x3D);
  EXPECT_EQ(convertFirstToAZCharacter("\xFF" + zhang), 0xFD);
  EXPECT_EQ(convertFirstToAZCharacter("\xE5\xBC"), 0xFD);

  EXPECT_EQ(convertChineseToAZSequence(zeng + san), "Zs");  // the second keeps its own initial
  EXPECT_EQ(convertChineseToAZSequence("a1" + zhang), "a1z");
  EXPECT_EQ(convertChineseToAZSequence(""), "");

  // Letters count from 0 for A to 25 for Z whatever their case, and "#" gets 26, after Z. A digit
  // or an empty name has no index.
  const std::pair<std::string, int> indexes[] = {
      {zeng + san, 25}, {"bob", 1}, {"Bob", 1}, {zhang, 25}, {"#x", 26}, {"1abc", kNotFound}, {"", kNotFound},
  };
  for (const auto& [name, expected] : indexes) EXPECT_EQ(convertFirstCharacterToAZIndex(name), expected) << name;
}

TEST(NSStringQZAdditions, PinyinInitialTableCoversTheWholeRange) {
  int withoutReading = 0;
  // Goes through 20902 characters. Each must give a lower-case letter or "#", which marks one
  // without a reading and may occur fewer than 30 times.
  for (char16_t c = 0x4E00; c <= 0x9FA5; ++c) {
    char16_t letter = pinyinFirstLetter(c);
    if (letter == u'#') ++withoutReading;
    else ASSERT_TRUE(letter >= u'a' && letter <= u'z') << std::hex << static_cast<int>(c);
  }
  EXPECT_LT(withoutReading, 30);
  EXPECT_EQ(pinyinFirstLetter(u'b'), u'b');
  EXPECT_EQ(pinyinFirstLetter(0x3042), 0x42);  // outside the range: the low eight bits
}

TEST(NSStringQZAdditions, CleanUpsAndIdentifiers) {
  EXPECT_EQ(stringByAdjustingToValidURLSuffix("/a/b"), "a/b");
  EXPECT_EQ(stringByAdjustingToValidURLSuffix("a/b"), "a/b");
  EXPECT_EQ(stringByAdjustingToValidURLSuffix(""), "");

  const std::string people = "\xE4\xBA\xBA";  // 人
  EXPECT_EQ(stringByRemovingDMSubjectPostfix("\xE8\xAE\xA8\xE8\xAE\xBA[12" + people + "]"), "\xE8\xAE\xA8\xE8\xAE\xBA");
  // Only the first bracketed count is removed, even when another stands at the end. Without digits
  // before the last character, as in the next check, nothing is removed.
  EXPECT_EQ(stringByRemovingDMSubjectPostfix("a[12" + people + "]b[3" + people + "]"), "ab[3" + people + "]");
  EXPECT_EQ(stringByRemovingDMSubjectPostfix("a[x" + people + "]"), "a[x" + people + "]");

  std::optional<platform::text::Regex> uuid =
      platform::text::Regex::make("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
  // The whole text has to match, so lower-case digits, braces or extra characters would fail.
  EXPECT_TRUE(uuid->matchesWhole(getGuid()));
  EXPECT_NE(getGuid(), getGuid());
}

TEST(QZRegularExpressionTool, WholeTextChecks) {
  for (const char* good : {"13812345678", "15012345678", "18912345678", "13412345678"})
    EXPECT_TRUE(QZRegularExpressionTool::isValidPhoneNumber(good)) << good;
  // Covers one digit too few or too many, an unaccepted prefix, and a trailing space or letter:
  // the number must fill the whole text.
  for (const char* bad : {"1381234567", "12812345678", "13812345678 ", "138123456789", "", "1381234567a"})
    EXPECT_FALSE(QZRegularExpressionTool::isValidPhoneNumber(bad)) << bad;

  for (const char* good : {"a.b@example.com", "x_1+y@mail.example.cn", "A%b@c.info"})
    EXPECT_TRUE(QZRegularExpressionTool::isValidEmail(good)) << good;
  // The length of the last part is limited: "info" passes above, while "museum" is refused.
  for (const char* bad : {"a@example.com ", "a@b", "a b@c.com", "@c.com", "a@c.museum"})
    EXPECT_FALSE(QZRegularExpressionTool::isValidEmail(bad)) << bad;
}
