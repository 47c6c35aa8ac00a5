/*
 * Checks the records of a keypad search: a person whose pinyin is split into words, and a result
 * that wraps the matched part of a text in font tags. What the two match numbers mean depends on
 * the kind of hit, and numbers that don't fit the text leave it unmarked.
 */
#include "lorvist/Function/T9/T9SearchPerson.h"
#include "lorvist/Function/T9/T9SearchResult.h"

#include <gtest/gtest.h>

using platform::Value;

namespace {

const std::string kOpen = "<font color=\"#06A3EC\">";
const std::string kClose = "</font>";

TEST(T9SearchPersonTest, PinyinSplitsIntoWordsAndNothingKeepsThem) {
  auto p = T9SearchPerson::init();
  p->setFullPinyin("zhang  san ");
  EXPECT_EQ(p->fullPinyins(), (std::vector<std::string>{"zhang", "san"}));
  // No value keeps the two earlier words, while the blank string below clears them.
  p->setFullPinyin(std::nullopt);
  EXPECT_EQ(p->fullPinyins().size(), 2u);
  p->setFullPinyin(" \n ");
  EXPECT_TRUE(p->fullPinyins().empty());

  auto read = T9SearchPerson::initWithDictionary(Value{{"userId", 7}, {"fullPinYins", "li li"}});
  EXPECT_EQ(read->userId(), 7);
  EXPECT_EQ(read->fullPinyins(), (std::vector<std::string>{"li", "li"}));
  auto other = T9SearchPerson::init();
  other->setUserId(7);
  // The user id alone decides equality here, since other has no pinyin.
  EXPECT_TRUE(read->isEqual(other.get()));
  for (const Value& wrong : {Value{{"userId", "x"}, {"fullPinYins", 5}}, Value::array(), Value(nullptr)}) {
    auto w = T9SearchPerson::initWithDictionary(wrong);
    EXPECT_EQ(w->userId(), 0);
    EXPECT_TRUE(w->fullPinyins().empty());
  }
}

TEST(T9SearchResultTest, HighlightsOnlyTheirOwnKindWithinTheText) {
  auto name = T9SearchResult::initWithUserIdMatchLengthWeightType(3, {1, 3}, 6666, T9SearchResult::kNameHit);
  // For a name the pair is a start and an exclusive end, counted in characters and not bytes: {1,
  // 3} marks the second and third.
  EXPECT_EQ(name->calcHighlightName("王小明"), "王" + kOpen + "小明" + kClose);
  EXPECT_EQ(name->calcHighlightPhone("13800138000"), "13800138000");
  // The end 3 lies beyond a text of one character, so nothing is marked.
  EXPECT_EQ(name->calcHighlightName("王"), "王");
  EXPECT_EQ(name->description(), "id=3,weight=6666");
  auto phone = T9SearchResult::initWithUserIdMatchLengthWeightType(3, {8, 11}, 1, T9SearchResult::kPhoneHit);
  EXPECT_EQ(phone->calcHighlightPhone("13800138000"), "13800138" + kOpen + "000" + kClose);
  EXPECT_TRUE(phone->isEqual(name.get()));
  for (auto range : {std::vector<int>{2, 1}, std::vector<int>{-1, 1}, std::vector<int>{0}, std::vector<int>{0, 1, 2}})
    EXPECT_EQ(T9SearchResult::initWithUserIdMatchLengthWeightType(1, range, 1, 1)->calcHighlightName("ab"), "ab");
}

TEST(T9SearchResultTest, PinyinHighlightMarksMatchedLettersPerWord) {
  // For pinyin each number is a count of matched letters, one per word: {5, 1} marks all of
  // "zhang" and the first letter of "san".
  auto hit = T9SearchResult::initWithUserIdMatchLengthWeightType(1, {5, 1}, 1, T9SearchResult::kPinyinHit);
  EXPECT_EQ(hit->calcHighlightPinYin("zhang san"), kOpen + "Zhang" + kClose + " " + kOpen + "S" + kClose + "an");
  // 0 marks nothing, 9 is cut to the two letters of "si", and the third word has no number and
  // stays plain.
  auto longer = T9SearchResult::initWithUserIdMatchLengthWeightType(1, {0, 9}, 1, T9SearchResult::kPinyinHit);
  EXPECT_EQ(longer->calcHighlightPinYin("li si wu"), "Li " + kOpen + "Si" + kClose + " Wu");
  auto name = T9SearchResult::initWithUserIdMatchLengthWeightType(1, {0, 1}, 1, T9SearchResult::kNameHit);
  EXPECT_EQ(name->calcHighlightPinYin(" zhang  9a "), "Zhang 9a");
}

}  // namespace
