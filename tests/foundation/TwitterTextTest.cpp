/*
 * Checks the text scanner that finds links, mentions, topics, cashtags, phone numbers, e-mail
 * addresses and keywords, and the counter that measures a post. Most tests run a table of texts
 * through one call, turn the resulting entities into plain Found values and compare the whole
 * list, so order and surplus entities matter too. Positions are UTF-16 units although the texts
 * are UTF-8 bytes. A last group covers long inputs, and a random edit run holds the incremental
 * counter against a full count.
 */
#include "foundation/TwitterText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// A plain copy of an entity's type and range. The defaulted comparison lets whole vectors be
// compared, and the output operator below makes a failed comparison readable.
struct Found {
  int type;
  size_t location, length;
  bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Found& f) {
  return os << "(" << f.type << ", " << f.location << ", " << f.length << ")";
}

// Keeps the order the scanner returned, so a comparison with an expected list checks the order as
// well.
std::vector<Found> summary(const TwitterText::Entities& entities) {
  std::vector<Found> out;
  for (const auto& e : entities) out.push_back({e->type(), e->range().location, e->range().length});
  return out;
}

constexpr int URL = TwitterTextEntityURL, Mention = TwitterTextEntityScreenName, Topic = TwitterTextEntityHashtag,
              Cashtag = TwitterTextEntityCashtag, Phone = TwitterTextEntityPhoneNumber,
              Email = TwitterTextEntityEmail, Keyword = TwitterTextEntityKeyword;

}  // namespace

TEST(TwitterText, EmptyTextGivesNothing) {
  EXPECT_TRUE(TwitterText::entitiesInText("").empty());
  EXPECT_TRUE(TwitterText::URLsInText("").empty());
  EXPECT_TRUE(TwitterText::hashtagsInTextCheckingURLOverlap("", true).empty());
  EXPECT_TRUE(TwitterText::cashtagsInTextCheckingURLOverlap("", true).empty());
  EXPECT_TRUE(TwitterText::phoneNumberInTextWithURLEntities("", {}).empty());
  EXPECT_TRUE(TwitterText::emailInTextWithURLEntities("", {}).empty());
  EXPECT_TRUE(TwitterText::keywordsInTextWithURLEntities("", {}).empty());
  EXPECT_TRUE(TwitterText::mentionsOrListsInText("").empty());
  EXPECT_EQ(TwitterText::repliedScreenNameInText(""), nullptr);
  EXPECT_EQ(TwitterText::tweetLength(""), 0);
  // With nothing typed the whole default limit of 1000 is left.
  EXPECT_EQ(TwitterText::remainingCharacterCount(""), 1000);
}

// When kinds overlap, a topic wins over a mention, an e-mail address over a mention and a keyword
// over a mention, while a topic and a keyword inside it are both kept. In "#a#b#" the second "#"
// closes the first topic and can't open another. The wide phone number has 12 digits of two units
// each and a hyphen, 25 in all; its line end is accepted but left out of the range.
TEST(TwitterText, EntitiesOfEachKindInUtf16Units) {
  struct Case {
    std::string text;
    std::vector<Found> expected;
  } cases[] = {
      {"13800138000", {{Phone, 0, 11}}},
      {"call 13800138000 now", {}},  // a phone number must be the whole text
      {"010-12345678", {{Phone, 0, 12}}},
      // The longest number in the widest digits, with a line end: 51 bytes.
      {"\xF0\x9D\x9F\x8E\xF0\x9D\x9F\x8F\xF0\x9D\x9F\x90\xF0\x9D\x9F\x91-"
       "\xF0\x9D\x9F\x92\xF0\x9D\x9F\x93\xF0\x9D\x9F\x94\xF0\x9D\x9F\x95"
       "\xF0\x9D\x9F\x96\xF0\x9D\x9F\x97\xF0\x9D\x9F\x8E\xF0\x9D\x9F\x8F\r\n",
       {{Phone, 0, 25}}},
      {"#a#b#", {{Topic, 0, 3}}},
      {"##", {}},
      {"#a\\b#", {}},  // no backslash inside a topic
      {"\xF0\x9F\x98\x80#\xE8\xAF\x9D\xE9\xA2\x98#", {{Topic, 2, 4}}},  // an emoji is two units
      {"\xE4\xBB\x8A\xE5\xA4\xA9\xE4\xB8\x8B\xE5\x8D\x88\xE5\xBC\x80\xE4\xBC\x9A",  // 今天下午开会
       {{Keyword, 0, 2}, {Keyword, 2, 2}, {Keyword, 4, 2}}},
      {"#\xE4\xBB\x8A\xE5\xA4\xA9#", {{Topic, 0, 4}, {Keyword, 1, 2}}},  // a keyword inside a topic stays
      {"@ hi", {{Mention, 0, 1}}},
      {"\xEF\xBC\xA0\xE5\xBC\xA0\xE4\xB8\x89", {{Mention, 0, 3}}},  // ＠张三
      {"#@abc#", {{Topic, 0, 6}}},                                  // a mention inside a topic goes
      {"@\xE4\xBB\x8A\xE5\xA4\xA9", {{Keyword, 1, 2}}},             // and one over a keyword
      {"a@b.com", {{Email, 0, 7}}},                                 // the address, not a mention
      {"$AAPL is up", {{Cashtag, 0, 5}}},
      {"price $ab.cd, ok", {{Cashtag, 6, 6}}},
      {"x$ab", {}},
      {"see http://example.com/x", {{URL, 4, 20}}},
      {"\xF0\x9F\x98\x80 http://a.com ok", {{URL, 3, 12}}},
      {"\xE7\x9C\x8B https://a.com/p?q=1&r=2#top \xE5\x90\xA7", {{URL, 2, 27}}},
      {"example.com", {{URL, 0, 11}}},
      {"ab.cn", {}},  // a bare two-letter country domain needs a path
      {"ab.cn/x", {{URL, 0, 7}}},
      {"www.ab.cn", {{URL, 0, 9}}},
      {"/example.com", {}},  // "/" may not come right before a bare domain
      {"go example.com/a @bob #t#", {{URL, 3, 13}, {Mention, 17, 4}, {Topic, 22, 3}}},
  };
  for (const Case& c : cases) EXPECT_EQ(summary(TwitterText::entitiesInText(c.text)), c.expected) << c.text;
}

TEST(TwitterText, ShortLinksEndAfterTheirCode) {
  // The link is measured with size(), which counts bytes; that equals the UTF-16 length as long as
  // the host is ASCII.
  std::string link = std::string("http://") + TwitterText::kShortLinkHost + "/abc1";
  EXPECT_EQ(summary(TwitterText::URLsInText(link + "_x/y")), (std::vector<Found>{{URL, 0, link.size()}}));
  EXPECT_EQ(summary(TwitterText::URLsInText("http://other.cn/abc1_x/y")), (std::vector<Found>{{URL, 0, 24}}));
}

// "#x#" starts at unit 13, inside a link that covers 0 to 16. Asked to check, the hashtag search
// drops it; otherwise it is returned. entitiesInText behaves as if asked, so only the link is
// left.
TEST(TwitterText, UrlOverlapIsCheckedOnlyWhenAsked) {
  const std::string text = "http://a.com/#x#";
  EXPECT_EQ(summary(TwitterText::URLsInText(text)), (std::vector<Found>{{URL, 0, 16}}));
  EXPECT_TRUE(TwitterText::hashtagsInTextCheckingURLOverlap(text, true).empty());
  EXPECT_EQ(summary(TwitterText::hashtagsInTextCheckingURLOverlap(text, false)), (std::vector<Found>{{Topic, 13, 3}}));
  EXPECT_EQ(summary(TwitterText::entitiesInText(text)), (std::vector<Found>{{URL, 0, 16}}));

  const std::string cash = "http://a.com/x $ab";
  // This cashtag starts at 15, after the link and the space, so the overlap check has nothing to
  // remove.
  EXPECT_EQ(summary(TwitterText::cashtagsInTextCheckingURLOverlap(cash, true)), (std::vector<Found>{{Cashtag, 15, 3}}));
}

TEST(TwitterText, MentionsAndTheRepliedName) {
  // These ranges include the "@": "@cd" is (5, 3). The replied name further down leaves it out, so
  // "@abc hello" gives (1, 3).
  EXPECT_EQ(summary(TwitterText::mentionedScreenNamesInText("@a b @cd")),
            (std::vector<Found>{{Mention, 0, 2}, {Mention, 5, 3}}));

  // A reply needs the "@" first, with nothing but spaces before it, and a name that doesn't run on
  // into another "@" or an accented letter. The full-width sign is written as a separate literal
  // because a hex escape would swallow the "abc" after it as more hex digits.
  struct Case {
    std::string text;
    std::optional<Found> expected;
  } cases[] = {
      {"@abc hello", Found{Mention, 1, 3}},
      {"\xE3\x80\x80 @abc_1", Found{Mention, 3, 5}},  // leading spaces, an ideographic one too
      {"\xEF\xBC\xA0" "abc", Found{Mention, 1, 3}},
      {"@abc@x", std::nullopt},
      {"@abc\xC3\xA9", std::nullopt},  // the name runs into an accented letter
      {"x @abc", std::nullopt},
      {"@", std::nullopt},
  };
  for (const Case& c : cases) {
    TwitterText::Entity e = TwitterText::repliedScreenNameInText(c.text);
    if (!c.expected) {
      EXPECT_EQ(e, nullptr) << c.text;
      // No reply was expected, and the entity is null, so the checks below must not touch it.
      continue;
    }
    ASSERT_NE(e, nullptr) << c.text;
    EXPECT_EQ((Found{e->type(), e->range().location, e->range().length}), *c.expected) << c.text;
  }
}

TEST(TwitterText, CountsLinksAtAFixedLength) {
  // A link counts as 10 whatever its length, and an ASCII character as half. "see " is 2, so the
  // total is 12.
  EXPECT_EQ(TwitterText::tweetLength("see http://example.com/x"), 12);
  // Two links and a space make 20.5, and the total is rounded up to 21.
  EXPECT_EQ(TwitterText::tweetLength("http://a.com http://b.com"), 21);
  EXPECT_EQ(TwitterText::tweetLength("\xE4\xB8\xAD\xE6\x96\x87"), 2);
  // Half for the letter and one for the Chinese character give 1.5, rounded up to 2.
  EXPECT_EQ(TwitterText::tweetLength("a\xE4\xB8\xAD"), 2);
  // Each "e" and its accent compose into one character that counts half, so the two make 1. The
  // literal is split because "e" is a hex digit and would join the escape before it.
  EXPECT_EQ(TwitterText::tweetLength("e\xCC\x81" "e\xCC\x81"), 1);  // counted after composing
  // 20 for the http link, 30 for the https one and half for the space, rounded up to 51. The
  // upper-case scheme still counts as https.
  EXPECT_EQ(TwitterText::tweetLengthHttpURLLengthHttpsURLLength("http://a.com HTTPS://b.com", 20, 30), 51);
  EXPECT_EQ(TwitterText::remainingCharacterCountHttpURLLengthHttpsURLLength("https://b.com", 20, 30), 970);
  EXPECT_EQ(TwitterText::remainingCharacterCountInMaxCount("\xE4\xB8\xAD\xE6\x96\x87", 140), 138);
  EXPECT_EQ(TwitterText::remainingCharacterCountInMaxCountHttpURLLengthHttpsURLLength("http://a.com", 5, 1, 2), 4);

  std::string tooLong;
  for (int i = 0; i < 1001; ++i) tooLong += "\xE4\xB8\xAD";
  // The remainder isn't held at 0: 1001 characters against 1000 give -1, which tells how far the
  // text is over.
  EXPECT_EQ(TwitterText::remainingCharacterCount(tooLong), -1);
}

// A text edited key by key, paste by paste and cut by cut: the kept count is
// always the count of the whole text.
TEST(TwitterText, AKeptCountFollowsEveryEditAsAWholeCountWould) {
  // Pieces whose joins make and break links and compositions.
  const std::vector<std::string> pieces = {"a", "b", "w", ".", "com", "cn", "/", "http://", "https://", "www", " ",
                                           "\n", "\t", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xCC\x81", "e", "@",
                                           "-", "s.lorvist.cn/", "x1", "\xC3\xA9"};
  // Editing whole pieces never cuts a UTF-8 sequence in two, yet a combining accent can still be
  // parted from its letter.
  std::vector<std::string> text;  // the text as its pieces
  auto joined = [&] {
    std::string s;
    for (const auto& p : text) s += p;
    return s;
  };
  // One counter lives through all the steps, so each count starts from whatever it kept of the
  // text before. A new counter per step would leave that untested.
  TwitterTextLengthCounter counter;
  // A fixed seed and plain remainders give the same edits on each run and platform; the standard
  // distributions may differ between libraries.
  std::mt19937 random(57);
  for (int step = 0; step < 1500; ++step) {
    const size_t at = text.empty() ? 0 : random() % (text.size() + 1);
    const unsigned what = random() % 10;
    if (what < 6) {  // a key
      text.insert(text.begin() + static_cast<long>(at), pieces[random() % pieces.size()]);
    } else if (what < 8 && !text.empty()) {  // a backspace or a cut
      // The position may be just past the last piece, which is fine for inserting but not for
      // erasing, so it is moved back by one. The count is cut to what is left: one piece for a
      // backspace, one to eight for a cut.
      const size_t from = std::min(at, text.size() - 1);
      const size_t n = std::min(text.size() - from, size_t{1} + (what == 7 ? random() % 8 : 0));
      text.erase(text.begin() + static_cast<long>(from), text.begin() + static_cast<long>(from + n));
    } else if (what == 8) {  // a paste
      // Zero to eleven pieces go in at the same position, each in front of the one before, so they
      // end up in reverse order of drawing.
      for (unsigned i = random() % 12; i > 0; --i) text.insert(text.begin() + static_cast<long>(at), pieces[random() % pieces.size()]);
    } else if (random() % 20 == 0) {  // all of it replaced
      text.assign({"see", " ", "http://", "a", ".", "com"});
    }
    const std::string s = joined();
    // Stops at the first difference, because later steps would build on the same wrong state; the
    // message shows the step and the text.
    ASSERT_EQ(counter.tweetLength(s), TwitterText::tweetLength(s)) << "step " << step << ": " << s;
  }
  // Going from a long text to none must also drop what was kept.
  EXPECT_EQ(counter.tweetLength(""), 0);
}

// Entities are ordered by location, then by length: {0, 7} comes before {0, 9}, and both before
// {3, 1} in spite of its shorter length.
TEST(TwitterTextEntity, OrderAndDescription) {
  auto a = TwitterTextEntity::entityWithTypeRange(TwitterTextEntityEmail, {0, 7});
  auto b = TwitterTextEntity::entityWithTypeRange(TwitterTextEntityKeyword, {0, 9});
  auto c = TwitterTextEntity::entityWithTypeRange(TwitterTextEntityURL, {3, 1});
  EXPECT_EQ(a->compare(*b), -1);
  EXPECT_EQ(b->compare(*c), -1);
  EXPECT_EQ(c->compare(*a), 1);
  EXPECT_EQ(a->compare(*a), 0);
  EXPECT_EQ(a->description(), "<TwitterTextEntity: Email {0, 7}>");
  EXPECT_EQ(b->description(), "<TwitterTextEntity: Keyword {0, 9}>");
  // The description follows the current range and type, not those given at creation.
  c->setRange({4, 2});
  c->setType(TwitterTextEntityPhoneNumber);
  EXPECT_EQ(c->description(), "<TwitterTextEntity: PhoneNumber {4, 2}>");
}

TEST(TwitterText, EmailAddressesAreFoundAroundEachAtSignOnly) {
  // 64 characters is the longest part allowed before the "@". One more gives no match at all,
  // rather than an address made of the last 64 letters.
  const std::string local64(64, 'a'), local65(65, 'a');
  struct Case {
    std::string text;
    std::vector<Found> expected;
  } cases[] = {
      {"mail li.si+x@corp-mail.example.cn now", {{Email, 5, 28}}},
      {"a@b.cn c@d.cn", {{Email, 0, 6}, {Email, 7, 6}}},
      {"@@a@b.cn@", {{Email, 2, 6}}},
      {"x@y no dot, then z@w.cn", {{Email, 17, 6}}},
      {local64 + "@b.cn", {{Email, 0, 69}}},
      {local65 + "@b.cn", {}},  // longer before its "@" than an address can be
      {"a@" + std::string(300, 'b') + ".cn", {}},
      {"a@b.c" + std::string(200, 'd'), {{Email, 0, 205}}},
  };
  // The empty list stands for the links already found, so no address is left out for lying inside
  // one.
  for (const Case& c : cases) EXPECT_EQ(summary(TwitterText::emailInTextWithURLEntities(c.text, {})), c.expected) << c.text;
}

// Only the results are checked, not the time taken. The long run must neither hide nor shift what
// follows: after 30,000 letters and a space the address starts at 30001.
TEST(TwitterText, LongRunsOfWordCharactersScanCorrectly) {
  // 30,000 letters and an "@": the e-mail pattern used to try every start.
  std::string run(30000, 'a');
  EXPECT_EQ(summary(TwitterText::entitiesInText(run + "@")), (std::vector<Found>{{Mention, 30000, 1}}));
  EXPECT_EQ(summary(TwitterText::entitiesInText(run + " x@y.cn")), (std::vector<Found>{{Email, 30001, 6}}));
  EXPECT_EQ(summary(TwitterText::entitiesInText(run + " @bob")), (std::vector<Found>{{Mention, 30001, 4}}));
  // 5000 "@" signs, each with a letter before it but never a dot after it, so each one is a
  // candidate that has to be turned down.
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "a@";
  EXPECT_TRUE(TwitterText::emailInTextWithURLEntities(many, {}).empty());
}

// The link search skips starts that cannot begin a link (none reaches a "."
// before a character that ends a host name); what it finds stays the same.
TEST(TwitterText, LinksAreFoundWhereverTheyStartAmongOtherText) {
  // Twenty repeats of two characters make 40 units, so a link right after them starts at 40, and
  // after three such runs at 120. Skipping ahead must not lose a link that directly follows
  // Chinese text.
  std::string long_;
  for (int i = 0; i < 20; ++i) long_ += "很长";
  struct Case {
    std::string text;
    std::vector<Found> expected;
  } cases[] = {
      {"中文中文中文http://a.com/x 好", {{URL, 6, 14}}},
      {"见 www.example.com 好", {{URL, 2, 15}}},
      {long_ + "www.example.com", {{URL, 40, 15}}},
      {"a.b.c 见 http://x.cn", {{URL, 8, 11}}},
      {"no dot at all, http://localhost", {}},
      {"see http://www2.example.com/x ok", {{URL, 4, 25}}},
      {std::string(200, 'a') + " www.example.com", {{URL, 201, 15}}},
      {long_ + long_ + long_ + "www.example.com", {{URL, 120, 15}}},
      // No host name has a label that long.
      {std::string(10000, 'a') + ".com", {}},
      {std::string(10000, 'a') + ". www.example.com", {{URL, 10002, 15}}},
  };
  // The starts are counted from the beginning of the text: after 10,000 letters, a dot and a space
  // the link is at 10002, although the overlong label before it was passed over.
  for (const Case& c : cases) EXPECT_EQ(summary(TwitterText::URLsInText(c.text)), c.expected) << c.text;
}
