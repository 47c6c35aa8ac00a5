#include "platform/core/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace platform::text;

namespace {

// "a", a Han character (3 bytes, 1 unit), an emoji (4 bytes, 2 units), "b".
const std::string kMixed = "a\xE4\xB8\xAD\xF0\x9F\x98\x80" "b";

}  // namespace

TEST(TextUtf16, LengthsAndOffsetsCountUtf16Units) {
  EXPECT_EQ(length16(kMixed), 5u);
  EXPECT_EQ(length16(""), 0u);
  EXPECT_EQ(length16("\xFF" "a"), 2u);  // a bad byte counts as one replacement character

  EXPECT_EQ(byteOffsetOfUtf16(kMixed, 2), 4u);
  EXPECT_EQ(byteOffsetOfUtf16(kMixed, 3), 4u);  // inside the pair: the pair's start
  EXPECT_EQ(byteOffsetOfUtf16(kMixed, 4), 8u);
  EXPECT_EQ(byteOffsetOfUtf16(kMixed, 99), kMixed.size());
  EXPECT_EQ(utf16OffsetOfByte(kMixed, 4), 2u);
  EXPECT_EQ(utf16OffsetOfByte(kMixed, 6), 2u);  // inside the emoji's bytes
  EXPECT_EQ(utf16OffsetOfByte(kMixed, 8), 4u);

  EXPECT_EQ(substring16(kMixed, 1, 3), "\xE4\xB8\xAD\xF0\x9F\x98\x80");
  EXPECT_EQ(substring16(kMixed, 4, 100), "b");
  EXPECT_EQ(substring16(kMixed, 9, 1), "");
  EXPECT_EQ(substring16(kMixed, Range16::notFound()), "");
  EXPECT_EQ(substringFrom16(kMixed, 2), "\xF0\x9F\x98\x80" "b");
  EXPECT_EQ(substringTo16(kMixed, 2), "a\xE4\xB8\xAD");

  EXPECT_EQ(fromUtf16(toUtf16(kMixed)), kMixed);
  EXPECT_EQ(fromUtf16(std::u16string(1, u'\xD83D')), "\xEF\xBF\xBD");  // lone surrogate
}

TEST(TextUtf16, ComposedPrefixNeverSplitsACharacter) {
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9";  // man ZWJ woman, 5 units
  struct Case {
    std::string text;
    size_t units;
    std::string expected;
  } cases[] = {
      {"ab\xF0\x9F\x98\x80" "c", 3, "ab"},
      {"ab\xF0\x9F\x98\x80" "c", 4, "ab\xF0\x9F\x98\x80"},
      {"e\xCC\x81x", 1, ""},  // e + combining acute stays one character
      {"e\xCC\x81x", 2, "e\xCC\x81"},
      {family + "z", 4, ""},
      {family + "z", 5, family},
      {"abc", 10, "abc"},
      {"abc", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(composedPrefix16(c.text, c.units), c.expected) << c.text << " " << c.units;
}

TEST(TextUtf16, ComposedCharactersWholeAndFromTheEnd) {
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9";  // man ZWJ woman
  const std::string china = "\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3";            // a flag: two halves
  const std::string acute = "e\xCC\x81";
  const std::string longAscii(3000, 'a');
  std::string flags;  // a flag after a run of flags: only its whole run tells its halves apart
  for (int i = 0; i < 40; ++i) flags += china;
  struct Case {
    std::string text;
    std::vector<std::string> characters;  // the last ones, when the text is long
  } cases[] = {
      {"", {}},
      {"ab", {"a", "b"}},
      {"a" + acute + "\r\n" + family + "\xE4\xB8\xAD", {"a", acute, "\r\n", family, "\xE4\xB8\xAD"}},
      {longAscii + acute, {"a", acute}},
      {longAscii + "\xF0\x9F\x98\x80" "@", {"\xF0\x9F\x98\x80", "@"}},
      {"x" + flags + "\xF0\x9F\x87\xA8" "@", {"\xF0\x9F\x87\xA8", "@"}},  // an odd half alone
      {"x" + flags + family, {china, family}},
      {longAscii + "\xE1\x84\x80\xE1\x85\xA1", {"a", "\xE1\x84\x80\xE1\x85\xA1"}},  // Hangul jamo L + V
  };
  for (const Case& c : cases) {
    const std::vector<std::string> all = composedCharacters(c.text);
    std::string joined;
    for (const auto& piece : all) joined += piece;
    EXPECT_EQ(joined, c.text);
    // Whole: as the composed prefixes peel them off one by one.
    std::vector<std::string> peeled;
    for (std::string_view rest = c.text; !rest.empty();) {
      std::string first;
      for (size_t n = 1; first.empty(); ++n) first = composedPrefix16(rest, n);
      peeled.push_back(first);
      rest.remove_prefix(first.size());
    }
    EXPECT_EQ(all, peeled) << c.text.substr(0, 40);
    const size_t n = c.characters.size();
    ASSERT_GE(all.size(), n);
    EXPECT_EQ(std::vector<std::string>(all.end() - static_cast<long>(n), all.end()), c.characters)
        << c.text.substr(0, 40);
    EXPECT_EQ(lastComposedCharacters(c.text, 2),
              std::vector<std::string>(all.end() - static_cast<long>(std::min<size_t>(2, all.size())), all.end()))
        << c.text.substr(0, 40);
  }
}

TEST(TextSearch, RangeOfStringHonoursOptions) {
  struct Case {
    std::string haystack, needle;
    unsigned options;
    std::optional<Range16> range;
    Range16 expected;
  } cases[] = {
      {"Hello World", "WORLD", kCaseInsensitive, {}, {6, 5}},
      {"Hello World", "WORLD", 0, {}, Range16::notFound()},
      {"Caf\xC3\xA9 au lait", "cafe", kCaseInsensitive | kDiacriticInsensitive, {}, {0, 4}},
      {"Cafe\xCC\x81 x", "cafe", kDiacriticInsensitive | kCaseInsensitive, {}, {0, 5}},  // the mark goes with it
      {"Stra\xC3\x9F" "e", "STRASSE", kCaseInsensitive, {}, {0, 6}},
      {"Stra\xC3\x9F" "e", "s", kCaseInsensitive, {}, {0, 1}},
      {"abcabc", "abc", kBackwards, {}, {3, 3}},
      {"abcabc", "bc", kAnchored, {}, Range16::notFound()},
      {"abcabc", "bc", kAnchored | kBackwards, {}, {4, 2}},
      {"abcabc", "abc", 0, Range16{1, 5}, {3, 3}},
      {"abcabc", "abc", 0, Range16{1, 4}, Range16::notFound()},
      {"\xF0\x9F\x98\x80x", "x", 0, {}, {2, 1}},
      {"\xF0\x9F\x98\x80X", "x", kCaseInsensitive, {}, {2, 1}},
      {"abc", "", 0, {}, Range16::notFound()},
      {"Cafe\xCC\x81!", "Caf\xC3\xA9", 0, {}, {0, 5}},  // composed and decomposed forms are equal
      {"Caf\xC3\xA9", "e", 0, {}, Range16::notFound()},     // but "e" is not half of "é"
      {"Cafe\xCC\x81", "e", kLiteral, {}, {3, 1}},
      {"Cafe\xCC\x81", "e\xCC\x81", kLiteral, {}, {3, 2}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rangeOfString(c.haystack, c.needle, c.options, c.range), c.expected)
        << c.haystack << " / " << c.needle << " options " << c.options;

  // "ß" folds to "ss", but a match never starts or ends inside it.
  EXPECT_EQ(rangeOfString("xx\xC3\x9F", "s", kCaseInsensitive), Range16::notFound());
  EXPECT_TRUE(contains("Hello", "ELL", kCaseInsensitive));
  EXPECT_FALSE(hasPrefix("abc", ""));
  EXPECT_TRUE(hasSuffix("abc", "bc"));
}

TEST(TextPieces, SplitJoinReplaceAndTrim) {
  EXPECT_EQ(split("a,,b,", ","), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(split("abc", ""), (std::vector<std::string>{"abc"}));
  EXPECT_EQ(split("", ","), (std::vector<std::string>{""}));
  EXPECT_EQ(splitByCharacters("a b\xEF\xBC\x8C" "c", " \xEF\xBC\x8C"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(join({"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(join({}, ","), "");
  EXPECT_EQ(replace("aaa", "aa", "b"), "ba");
  EXPECT_EQ(replace("abc", "", "x"), "abc");

  const std::string padded = "\xE3\x80\x80 \t\n x y \n\t";  // ideographic space first
  EXPECT_EQ(trim(padded, TrimSet::WhitespaceAndNewlines), "x y");
  EXPECT_EQ(trim(padded, TrimSet::Whitespace), "\n x y \n");
  EXPECT_EQ(trim("\n\nx\r\n", TrimSet::Newlines), "x");
  EXPECT_EQ(trim(padded, TrimSet::BlanksAndTabs), "\xE3\x80\x80 \t\n x y \n");
  EXPECT_EQ(trimCharacters("--[x]--", "-[]"), "x");
  EXPECT_EQ(trim("   "), "");
}

TEST(TextCase, MappingNormalisationAndFolding) {
  EXPECT_EQ(lowercase("\xC3\x84" "B"), "\xC3\xA4" "b");
  EXPECT_EQ(uppercase("stra\xC3\x9F" "e"), "STRASSE");
  EXPECT_EQ(caseFold("Stra\xC3\x9F" "e"), "strasse");
  EXPECT_EQ(nfc("e\xCC\x81"), "\xC3\xA9");
  EXPECT_EQ(nfd("\xC3\xA9"), "e\xCC\x81");
  EXPECT_EQ(asciiFold("Cr\xC3\xA8me Br\xC3\xBBl\xC3\xA9" "e \xE4\xB8\xAD"), "Creme Brulee \xE4\xB8\xAD");
  EXPECT_EQ(asciiFold("e\xCC\x81"), "e");
}

TEST(TextCharacters, ScanHexIntAndHan) {
  struct Case {
    std::string text;
    std::optional<unsigned> expected;
  } cases[] = {
      {"ff", 255u}, {"  0x1A", 26u}, {"0X1a!", 26u}, {"0xg", 0u}, {"zz", std::nullopt},
      {"", std::nullopt}, {"FFFFFFFFF", UINT_MAX}, {"\n7", 7u},
  };
  for (const Case& c : cases) EXPECT_EQ(scanHexInt(c.text), c.expected) << c.text;

  EXPECT_TRUE(isHan(U'\u4E2D'));
  EXPECT_TRUE(isHan(U'\U00020000'));
  EXPECT_FALSE(isHan(U'a'));
  EXPECT_FALSE(isHan(U'\u3042'));  // hiragana
}

TEST(TextChinese, PinyinOneSyllablePerCharacter) {
  EXPECT_EQ(pinyin("\xE5\xBC\xA0\xE4\xB8\x89"), "zhang san");            // 张三
  EXPECT_EQ(pinyin("A\xE5\xBC\xA0"), "A zhang");                          // A张
  EXPECT_EQ(pinyin("\xE9\x95\xBF\xE6\xB2\x99 \xE9\x93\xB6"), "chang sha yin");  // 长沙 银
  EXPECT_EQ(pinyin("abc"), "abc");
  EXPECT_EQ(pinyinInitials("\xE5\xBC\xA0\xE4\xB8\x89" "A1"), "zsA1");
  EXPECT_EQ(pinyinOfCharacter(U'a'), "");
}

TEST(TextChinese, CompareLocalizedOrdersChineseByPinyin) {
  // 安 (an) < 北 (bei) < 张 (zhang), though 北 has the smallest code point.
  const std::string an = "\xE5\xAE\x89", bei = "\xE5\x8C\x97", zhang = "\xE5\xBC\xA0";
  EXPECT_LT(compareLocalized(an, bei), 0);
  EXPECT_LT(compareLocalized(bei, zhang), 0);
  EXPECT_GT(compareLocalized(zhang, an), 0);
  EXPECT_EQ(compareLocalized(an, an), 0);
  EXPECT_LT(compareLocalized("apple", "Banana", "en"), 0);
}

TEST(TextPercent, EncodeSetsAndDecode) {
  const std::string input = "a b~!*'();:@&=+$,/?%#[]\"<>\\^`{|}\xE4\xB8\xAD";
  EXPECT_EQ(percentEncode(input, kQueryValueAllowed),
            "a%20b~%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%22%3C%3E%5C%5E%60%7B%7C%7D%E4%B8%AD");
  EXPECT_EQ(percentEncode(input, kLegacyEscape), "a%20b~!*'();:@&=+$,/?%25#[]%22%3C%3E%5C%5E%60%7B%7C%7D%E4%B8%AD");
  EXPECT_EQ(percentEncode(input, kStrictComponent),
            "a%20b%7E%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%22%3C%3E%5C%5E%60%7B%7C%7D%E4%B8%AD");
  EXPECT_EQ(percentEncode("a/b&c", kLegacyEscape.alsoEscaping("&")), "a/b%26c");
  EXPECT_EQ(percentEncode(std::string("\x01\x7F", 2), kLegacyEscape), "%01%7F");

  EXPECT_EQ(percentDecode("a%20b+c"), "a b+c");
  EXPECT_EQ(percentDecode("a%20b+c", true), "a b c");
  EXPECT_EQ(percentDecode("%E4%B8%AD"), "\xE4\xB8\xAD");
  EXPECT_EQ(percentDecode("%zz"), std::nullopt);
  EXPECT_EQ(percentDecode("ab%"), std::nullopt);
  EXPECT_EQ(percentDecode("ab%4"), std::nullopt);
  EXPECT_EQ(percentDecode("%E4%B8"), std::nullopt);  // not UTF-8
  EXPECT_EQ(percentDecode(percentEncode(input, kStrictComponent)), input);
}

TEST(TextHash, StableHashIsFnv1a) {
  // Published FNV-1a test vectors; stored layouts depend on these values.
  EXPECT_EQ(stableHash32(""), 0x811c9dc5u);
  EXPECT_EQ(stableHash32("a"), 0xe40c292cu);
  EXPECT_EQ(stableHash32("foobar"), 0xbf9cf968u);
}

TEST(TextRange, IntersectionAndDescription) {
  EXPECT_EQ((Range16{0, 4}.intersectionLength({2, 5})), 2u);
  EXPECT_EQ((Range16{0, 4}.intersectionLength({4, 5})), 0u);  // touching is not overlapping
  EXPECT_EQ((Range16{0, 4}.intersectionLength(Range16::notFound())), 0u);
  EXPECT_EQ(describe(Range16{3, 7}), "{3, 7}");
  EXPECT_FALSE(Range16::notFound().found());
}

TEST(TextUtf8, ValidityWherePlainAsciiRunsEndAtAnyOffset) {
  // A fault placed before, on and after the eight-byte boundaries of an
  // ASCII run, and well-formed characters in the same places.
  for (size_t run : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 40u}) {
    std::string ascii(run, 'a');
    EXPECT_TRUE(platform::text::isValidUtf8(ascii)) << run;
    EXPECT_TRUE(platform::text::isValidUtf8(ascii + "汉" + ascii)) << run;
    EXPECT_FALSE(platform::text::isValidUtf8(ascii + "\x80" + ascii)) << run;
    EXPECT_FALSE(platform::text::isValidUtf8(ascii + "\xE6\xB1")) << run;  // cut short at the end
    EXPECT_FALSE(platform::text::isValidUtf8(ascii + "\xC0\xAF" + ascii)) << run;  // overlong
    EXPECT_FALSE(platform::text::isValidUtf8(ascii + "\xED\xA0\x80")) << run;  // a surrogate
  }
  EXPECT_TRUE(platform::text::isValidUtf8(std::string_view("a\0b", 3)));
}
