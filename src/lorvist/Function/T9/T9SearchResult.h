#pragma once
// One hit of the local person search: which person (row id of the IM person
// table), what matched and how well. Kinds: 0 pinyin index, 1 name, 2 phone.
#include "lorvist_common/net/PUXBaseDataModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class T9SearchResult : public PUXBaseDataModel {
 public:
  static constexpr int kPinyinHit = 0;
  static constexpr int kNameHit = 1;
  static constexpr int kPhoneHit = 2;
  // The mark-up put around the matched part.
  static constexpr const char* kHighlightFormat = "<font color=\"#06A3EC\">%@</font>";

  // For name and phone hits `matchLength` is {start, end} (end exclusive,
  // UTF-16 units); for pinyin hits the letters matched per word.
  static std::shared_ptr<T9SearchResult> initWithUserIdMatchLengthWeightType(int userId, std::vector<int> matchLength,
                                                                             int weight, int type);

  // The hit of a person's name on the typed text (spaces already removed):
  // the first case-insensitive occurrence, weighing its share of the name
  // times 10,000, plus 10 when it starts the name; none without one.
  static std::shared_ptr<T9SearchResult> nameHitFor(int userId, const std::string& personName, const std::string& typed);
  // The hit of a main phone number on the typed digits: weight 1, or from 7
  // matched digits on the match's share of the number times 10,000.
  static std::shared_ptr<T9SearchResult> phoneHitFor(int userId, const std::string& phone, const std::string& digits);

  // The same hit as a value, for searches that make many: see shareAll.
  static std::optional<T9SearchResult> nameHitValue(int userId, const std::string& personName, const std::string& typed);
  static std::optional<T9SearchResult> phoneHitValue(int userId, const std::string& phone, const std::string& digits);
  // The name hit where `typed`, a text without letters of any case, was found
  // at byte `at` of the name (valid UTF-8, `nameLength16` units long): as
  // nameHitFor finds it.
  static T9SearchResult nameHitFoundAt(int userId, const std::string& personName, size_t at, size_t typedLength16,
                                       size_t nameLength16);
  // The weight of a name hit found at `location16` (UTF-16 units), as nameHitFor weighs it.
  static int nameWeight(size_t location16, size_t typedLength16, size_t nameLength16);
  // A typed text in which letters have no case: a plain search finds it exactly where a caseless one does.
  static bool hasNoCase(const std::string& typed);
  T9SearchResult() = default;
  T9SearchResult(int userId, std::vector<int> matchLength, int weight, int type)
      : userId_(userId), weight_(weight), type_(type) {
    setMatchLength(std::move(matchLength));
  }
  // A name or phone hit's {start, end}.
  T9SearchResult(int userId, int start, int end, int weight, int type)
      : userId_(userId), shortCount_(2), short_{start, end}, weight_(weight), type_(type) {}
  // A pinyin hit with its letters per word copied from `match`: a list of up
  // to two words takes no allocation.
  static T9SearchResult pinyinHitOf(int userId, std::span<const int> match, int weight);
  // Many hits handed out together: one allocation holds them all.
  static std::vector<std::shared_ptr<T9SearchResult>> shareAll(std::vector<T9SearchResult> hits);

  int userId() const { return userId_; }
  std::vector<int> matchLength() const {
    if (shortCount_ == kLong) return long_;
    std::vector<int> out(skipped_, 0);
    out.insert(out.end(), short_, short_ + shortCount_);
    return out;
  }
  size_t matchCount() const { return shortCount_ == kLong ? long_.size() : size_t{skipped_} + shortCount_; }
  int matchAt(size_t i) const {
    if (shortCount_ == kLong) return long_[i];
    return i < skipped_ ? 0 : short_[i - skipped_];
  }
  int weight() const { return weight_; }
  int type() const { return type_; }

  // Equal when the other is a hit on the same person.
  bool isEqual(const PUXBaseDataModel* other) const;
  // "id=%d,weight=%d".
  std::string description() const;

  // The text with the matched range marked for a name (phone) hit; any other
  // hit, or a range that does not lie within the text, gives it unchanged.
  std::string calcHighlightName(const std::string& name) const;
  std::string calcHighlightPhone(const std::string& phone) const;
  // The words with their first letter upper-cased, joined by single spaces;
  // for a pinyin hit each word's matched letters are marked.
  std::string calcHighlightPinYin(const std::string& pinyin) const;

 private:
  std::string highlightRange(const std::string& text, int type) const;

  int userId_ = 0;
  void setMatchLength(std::vector<int> matchLength);
  void setMatchLength(std::span<const int> matchLength);

  // Up to two entries live in the hit itself (a name or phone range, a
  // pinyin match of two words: no allocation per hit), after `skipped_`
  // zeros (the words a match deep in a long name skipped); more in `long_`.
  static constexpr uint8_t kLong = 0xFF;
  uint8_t shortCount_ = 0;
  uint8_t skipped_ = 0;
  int short_[2] = {0, 0};
  std::vector<int> long_;
  int weight_ = 0;
  int type_ = 0;
};
