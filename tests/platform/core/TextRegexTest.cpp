#include "platform/core/Log.h"
#include "platform/core/Regex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace platform::text;

namespace {
Regex compile(std::string_view pattern, unsigned options = 0) {
  std::optional<Regex> r = Regex::make(pattern, options);
  EXPECT_TRUE(r) << pattern;
  return *r;
}
}  // namespace

TEST(TextRegex, RangesAreUtf16AndGroupsMayBeMissing) {
  Regex word = compile("[a-z]+(\\d+)");
  std::optional<RegexMatch> m = word.firstMatch(std::string_view("\xF0\x9F\x98\x80 abc123"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->numberOfRanges(), 2u);
  EXPECT_EQ(m->range(), (Range16{3, 6}));
  EXPECT_EQ(m->range(1), (Range16{6, 3}));
  EXPECT_FALSE(m->range(7).found());

  std::optional<RegexMatch> alt = compile("(a)|(b)").firstMatch(std::string_view("xb"));
  ASSERT_TRUE(alt);
  EXPECT_FALSE(alt->range(1).found());
  EXPECT_EQ(alt->range(2), (Range16{1, 1}));

  // \w is Unicode: CJK letters are word characters.
  std::optional<RegexMatch> cjk = compile("\\w+").firstMatch(std::string_view("\xE4\xB8\xAD\xE6\x96\x87 ok"));
  ASSERT_TRUE(cjk);
  EXPECT_EQ(cjk->range(), (Range16{0, 2}));

  EXPECT_EQ(compile("ABC", Regex::kCaseInsensitive).numberOfMatches("abc aBc"), 2u);
  EXPECT_EQ(compile("(a)(b)?").numberOfCaptureGroups(), 2u);
}

TEST(TextRegex, RangeBoundsAndAnchoring) {
  const std::string_view text = "ab";
  const Range16 second{1, 1};
  // With anchoring bounds "^" matches at the start of the range, without only at the text's start.
  EXPECT_TRUE(compile("^b").firstMatch(text, 0, second));
  EXPECT_FALSE(compile("^b").firstMatch(text, Regex::kWithoutAnchoringBounds, second));
  // Look-ahead sees past the range only with transparent bounds.
  const Range16 first{0, 1};
  EXPECT_FALSE(compile("a(?=b)").firstMatch(text, 0, first));
  EXPECT_TRUE(compile("a(?=b)").firstMatch(text, Regex::kWithTransparentBounds, first));

  // Anchored: each match must start where the search (or the last match) stands.
  EXPECT_EQ(compile("\\d").matches(std::string_view("12a3"), Regex::kAnchored).size(), 2u);
  EXPECT_FALSE(compile("a").firstMatch(std::string_view("ba"), Regex::kAnchored));
  EXPECT_TRUE(compile("a").firstMatch(std::string_view("ba"), Regex::kAnchored, Range16{1, 1}));

  EXPECT_TRUE(compile("x").matches(std::string_view("xxx"), 0, Range16{5, 2}).empty());
  EXPECT_EQ(compile("x").matches(std::string_view("xxx"), 0, Range16{1, 100}).size(), 2u);
}

TEST(TextRegex, ReplaceMatchesExpandsTemplates) {
  Regex digits = compile("(\\d+)");
  EXPECT_EQ(digits.replaceMatches("a1b22", "<$1>"), "a<1>b<22>");
  EXPECT_EQ(digits.replaceMatches("a1b22", "\\$$1"), "a$1b$22");
  EXPECT_EQ(digits.replaceMatches("a1b22", "$12"), "a12b222");  // only group 1 exists: "$1" then "2"
  EXPECT_EQ(digits.replaceMatches("1a1", "#", 0, Range16{1, 2}), "1a#");
  EXPECT_EQ(digits.replaceMatches("\xF0\x9F\x98\x80" "7", "x"), "\xF0\x9F\x98\x80" "x");
  EXPECT_EQ(compile("\\[\\d+\xE4\xBA\xBA\\]").replaceMatches("\xE8\xAE\xA8\xE8\xAE\xBA[12\xE4\xBA\xBA]", ""),
            "\xE8\xAE\xA8\xE8\xAE\xBA");
}

TEST(TextRegex, WholeMatchAndEscaping) {
  EXPECT_TRUE(compile("\\d{3}").matchesWhole("123"));
  EXPECT_FALSE(compile("\\d{3}").matchesWhole("1234"));
  EXPECT_FALSE(compile("\\d{3}").matchesWhole("123 "));

  const std::string literal = "a.b*c(d)[e]$^|?+\\{}";
  Regex exact = compile(Regex::escapedPattern(literal));
  EXPECT_TRUE(exact.matchesWhole(literal));
  EXPECT_FALSE(exact.matchesWhole("axbbc(d)[e]$^|?+\\{}"));
}

TEST(TextRegex, BadPatternIsNothingWithALogLine) {
  platform::testing::LogCapture logs(false);
  EXPECT_FALSE(Regex::make("(unclosed"));
  EXPECT_TRUE(logs.contains("(unclosed"));
}

TEST(TextRegex, OneCompiledPatternServesManyThreads) {
  Regex r = compile("\\w+@\\w+\\.com");
  const std::string text = "x a@b.com y c@d.com \xE4\xB8\xAD@e.com";
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 300; ++i)
        if (r.matches(std::string_view(text)).size() != 3) ++wrong;
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}
