/*
 * Checks the index behind the pinyin search, from its character table up to the weights of its
 * hits. Persons are indexed by the first letters of their words, and each node of that tree holds
 * a second tree with the spelled words. A search reads the input as whole words or beginnings of
 * consecutive words and narrows the persons word by word. The tests build small indexes directly
 * from row ids and pinyin, without a store, and compare exact weights and matched lengths.
 */
#include "lorvist/Function/T9/T9SearchPerson.h"
#include "lorvist/Function/T9/T9SearchResult.h"
#include "lorvist/Function/T9/T9Utils.h"
#include "lorvist/Function/T9/Trie/T9Trie.h"
#include "lorvist/Function/T9/Trie/T9TrieSearchQueueResult.h"

#include <gtest/gtest.h>

#include <map>

namespace {

std::shared_ptr<T9SearchPerson> pinyinPerson(int userId, const std::string& pinyin) {
  auto p = T9SearchPerson::init();
  p->setUserId(userId);
  p->setFullPinyin(pinyin);
  return p;
}

// The matched letters are listed word by word; a leading 0 is a word passed over before the match
// starts.
struct TrieHit {
  int weight;
  std::vector<int> match;
  bool operator==(const TrieHit&) const = default;
};

// Keyed by row id, so the order of the hits is lost and these tests say nothing about rank. A
// person listed twice fails the check on emplace.
std::map<int, TrieHit> trieHits(const T9Trie& trie, const std::string& input) {
  std::map<int, TrieHit> out;
  for (const auto& h : trie.search(input)) {
    EXPECT_EQ(h->type(), T9SearchResult::kPinyinHit);
    EXPECT_TRUE(out.emplace(h->userId(), TrieHit{h->weight(), h->matchLength()}).second) << "twice: " << h->userId();
  }
  return out;
}

TEST(T9UtilsTest, CharacterIndicesWordsAndKeypadGroups) {
  struct Case {
    char16_t c;
    int index;
    bool wanted;
    std::string keys;
  };
  // Digits take 1 to 10 and letters 11 to 36 whatever their case: q is 11 + 16 = 27. All else
  // shares 0, which makes the 37 slots checked below. 张 is wanted but has no index of its own,
  // while U+4E00 and U+9FFF themselves are not wanted. getChars, unlike getIndex, keeps the case
  // of a letter.
  for (const Case& c : {Case{u'0', 1, true, "0"}, Case{u'9', 10, true, "wxyz9"}, Case{u'7', 8, true, "pqrs7"},
                        Case{u'1', 2, true, "0"}, Case{u'a', 11, true, "a"}, Case{u'Z', 36, true, "Z"},
                        Case{u'q', 27, true, "q"}, Case{u' ', 0, false, "0"}, Case{u'ü', 0, false, "0"},
                        Case{u'张', 0, true, "0"}, Case{u'\u4E00', 0, false, "0"}, Case{u'\u9FFF', 0, false, "0"},
                        Case{u'Ａ', 0, false, "0"}}) {
    EXPECT_EQ(T9Utils::getIndex(c.c), c.index) << int(c.c);
    EXPECT_EQ(T9Utils::isWanted(c.c), c.wanted) << int(c.c);
    EXPECT_EQ(T9Utils::getChars(c.c), c.keys) << int(c.c);
  }
  EXPECT_EQ(T9Utils::getCharMaxLen(), 37);
  EXPECT_EQ(T9Utils::toFirstUpper("zhang"), "Zhang");
  EXPECT_EQ(T9Utils::toFirstUpper("Zhang"), "Zhang");
  EXPECT_EQ(T9Utils::toFirstUpper("9a"), "9a");
  EXPECT_EQ(T9Utils::toFirstUpper(""), "");
  EXPECT_EQ(T9Utils::getMatchWord(std::vector<std::optional<int>>{0, 2, std::nullopt, 1}), 2);
  EXPECT_EQ(T9Utils::getMatchWord(std::vector<int>{0, 0, -3}), 0);
  // Runs of spaces and line ends count as one separator, so no empty words come out.
  EXPECT_EQ(T9Utils::getPinYins(" zhang  san\n"), (std::vector<std::string>{"zhang", "san"}));
}

// For "ou yang xiu" the word ou hangs under o, yang under o, y and xiu under o, y, x. A word's own
// first letter is part of its path, so the root holds no words.
TEST(T9TrieTest, WordsAreStoredUnderTheLettersOfTheWordsBeforeThem) {
  auto trie = T9Trie::initWithUsers({pinyinPerson(5, "ou yang xiu"), pinyinPerson(6, "li li"), pinyinPerson(7, "  "),
                                     pinyinPerson(8, "Zhang san")});
  const int o = T9Utils::getIndex(u'o'), y = T9Utils::getIndex(u'y'), x = T9Utils::getIndex(u'x');
  const int l = T9Utils::getIndex(u'l'), z = T9Utils::getIndex(u'z');
  const T9TrieFirstNode* oyx = trie->root().childAt(o)->childAt(y)->childAt(x);
  ASSERT_TRUE(oyx);
  EXPECT_TRUE(trie->root().trieWord().next().empty());
  // xiu in the word trie reached by o, y, x: whole at its end, below at a prefix.
  const T9TrieWordNode* xi = oyx->trieWord().childAt(x)->childAt(T9Utils::getIndex(u'i'));
  auto below = xi->getAllData();
  ASSERT_EQ(below.size(), 1u);
  // A leaf does not hold the row id itself; the trie has to translate it.
  EXPECT_EQ(trie->userIdOf(below[0].first), 5);
  EXPECT_EQ(below[0].first.wordCount, 3);
  EXPECT_FALSE(below[0].second);
  auto whole = xi->childAt(T9Utils::getIndex(u'u'))->getAllData();
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_TRUE(whole[0].second);
  // li li: the word li under l and again under l, l.
  EXPECT_EQ(trie->root().childAt(l)->trieWord().childAt(l)->getAllData().size(), 1u);
  EXPECT_EQ(trie->root().childAt(l)->childAt(l)->trieWord().childAt(l)->getAllData().size(), 1u);
  // Case shares an index; a person of spaces only is not indexed.
  EXPECT_TRUE(trie->root().childAt(z));
  // Three of the four: person 7 has only spaces.
  EXPECT_EQ(trie->personCount(), 3u);
}

TEST(T9TrieTest, SearchesWeighAndMatchAsTheReadingsGo) {
  auto trie = T9Trie::initWithUsers({pinyinPerson(1, "zhang san"), pinyinPerson(2, "ou yang xiu"),
                                     pinyinPerson(4, "zhang sanfeng"), pinyinPerson(6, "li li"),
                                     pinyinPerson(9, "lü bu")});
  struct Case {
    std::string input;
    std::map<int, TrieHit> hits;
  };
  // The weights add 0x1000 for each word matched whole, 0x100 for each word matched, 16 * (15 -
  // words passed over) and 15 * matched / all words. "yangxiu" on ou yang xiu gives 0x2000 + 0x200
  // + 224 + 10 = 8938; "zhangs" on zhang san gives 0x1000 + 0x200 + 240 + 15 = 4863. The empty
  // cases show that at least two words must match, that "ox" may not jump over yang, and that a
  // space in the input matches nothing here.
  const std::vector<Case> cases = {
      {"zs", {{1, {767, {1, 1}}}, {4, {767, {1, 1}}}}},
      {"ZS", {{1, {767, {1, 1}}}, {4, {767, {1, 1}}}}},
      {"zhangs", {{1, {4863, {5, 1}}}, {4, {4863, {5, 1}}}}},
      {"zhangsan", {{1, {8959, {5, 3}}}, {4, {4863, {5, 3}}}}},
      {"yx", {{2, {746, {0, 1, 1}}}}},
      {"oyx", {{2, {1023, {1, 1, 1}}}}},
      {"yangxiu", {{2, {8938, {0, 4, 3}}}}},
      {"ll", {{6, {767, {1, 1}}}}},
      {"lil", {{6, {4863, {2, 1}}}}},
      // Any character outside letters and digits matches any other.
      {"lüb", {{9, {4863, {2, 1}}}}},
      {"l·b", {{9, {4863, {2, 1}}}}},
      {"ox", {}},
      {"zhangsn", {}},
      {"z", {}},
      {"zhang", {}},
      {"san", {}},
      {"zha", {}},
      {"zhang san", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(trieHits(*trie, c.input), c.hits) << c.input;
}

TEST(T9TrieTest, LargeRowIdsManyWordsAndLongTextsStaySound) {
  std::string hundredWords;
  // 150 words, a and b in turn, which is more than the index counts for one person.
  for (int i = 0; i < 150; ++i) hundredWords += (i % 2 ? "b " : "a ");
  const std::string longWord(20000, 'a');
  auto trie = T9Trie::initWithUsers({pinyinPerson(21474837, "zhang san"), pinyinPerson(2147483647, "zhang san"),
                                     pinyinPerson(1, hundredWords), pinyinPerson(2, "zhang san"),
                                     pinyinPerson(3, longWord + " b")});
  auto hits = trieHits(*trie, "zhangsan");
  EXPECT_EQ(hits.size(), 3u);
  // Row ids up to the largest int must come back unchanged, with the same weight as a small one.
  for (int id : {21474837, 2147483647, 2}) EXPECT_EQ(hits[id].weight, 8959) << id;
  // Only the first 99 words count, so the word count stays its own (the
  // long word's person is found too, by its first letter and "b").
  auto ab = trieHits(*trie, "ab");
  ASSERT_EQ(ab.size(), 2u);
  // Checked before ab[1] is read, because operator[] would quietly add an empty hit for a missing
  // person.
  ASSERT_TRUE(ab.count(1));
  // Two whole words of 99 from the first word on: 30 / 99 is 0 in whole numbers, so 0x2200 + 240 =
  // 8944. "ab" also fits at many later words; the reading that starts first is the one kept.
  EXPECT_EQ(ab[1].weight, 30 / 99 + 0x2200 + 240);
  EXPECT_EQ(ab[1].match, (std::vector<int>{1, 1}));
  // A word as long as a pasted text, followed letter by letter without deep calls.
  auto pasted = trieHits(*trie, longWord + "b");
  ASSERT_EQ(pasted.size(), 1u);
  // Both words are whole, so 20001 letters weigh the same as zhangsan does.
  EXPECT_EQ(pasted[3].weight, 8959);
  // Longer than any indexed pinyin: nobody, at once.
  EXPECT_TRUE(trie->search(std::string(100000, 'a')).empty());
}

TEST(T9TrieTest, ResultRecordsWeighAndDescribe) {
  T9TrieSearchQueueResultData data = T9TrieSearchQueueResultData::initWithPersonAndWeight(17, 4863);
  data.match = {5, 1};
  EXPECT_EQ(data.description(), "17 (5,1) 4863");
  EXPECT_EQ(T9TrieSearchQueueResultData(17, 1).description(), "17 1");
  // Equality looks at the person only, not at the weight, and the hash is the row id to agree with
  // it.
  EXPECT_TRUE(data == T9TrieSearchQueueResultData(17, 2));
  EXPECT_EQ(data.hash(), 17u);
  // The position of the first word with a match, counted from 0, or -1 when there is none.
  EXPECT_EQ(T9TrieSearchQueueResult::firstMatch({0, 0, 2}), 2);
  EXPECT_EQ(T9TrieSearchQueueResult::firstMatch({0, 0}), -1);
  EXPECT_TRUE(T9TrieSearchQueueResult::EMPTY_SEARCH_RESULT()->isEmpty());
  // Counters past 15 carry into the next one: the sum is cut to bits 8-15.
  auto start = T9TrieSearchQueueResult::init();
  // One leaf, for person 0 with 20 words, matched whole. It adds 0x1100 at each step.
  std::vector<std::pair<T9TrieLeaf, bool>> leaves = {{T9TrieLeaf{0, 20}, true}};
  auto step = start->interSet(leaves);
  for (int i = 1; i < 16; ++i) step = step->interSet(leaves);
  ASSERT_EQ(step->datas().size(), 1u);
  // 16 * 0x1100 is 0x11000; the cut leaves 0x1000, and with the word count in the low bits the
  // result is 4096 + 20 = 4116.
  EXPECT_EQ(step->datas()[0].second, 20 + ((16 * 0x1100) & 0xFF00));
  // A person the earlier words did not match is dropped.
  EXPECT_TRUE(step->interSet({{T9TrieLeaf{1, 2}, false}})->isEmpty());
}

}  // namespace
