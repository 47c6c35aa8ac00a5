/*
 * Makes the hits of the person search, stores their match lists compactly and marks up the matched
 * text. The name and phone factories find a range, weigh it and return nothing when there is no
 * match. Ranges are kept in UTF-16 units even where the search itself runs over UTF-8 bytes, so
 * byte offsets are converted first. The highlight methods later read the list back through
 * matchCount and matchAt, whichever way it is stored.
 */
#include "lorvist/Function/T9/T9SearchResult.h"

#include "lorvist/Function/T9/T9Utils.h"
#include "platform/core/Text.h"

namespace text = platform::text;

namespace {

std::string t9Marked(const std::string& part) {
  return text::replace(T9SearchResult::kHighlightFormat, "%@", part);
}

// From this many matched digits on, a phone hit weighs by how much of the number it covers.
constexpr size_t kT9WeighedPhoneDigits = 7;
constexpr int kT9FullWeight = 10000;
// Small next to the full weight: it mainly decides between names covered equally, 5010 against
// 5000.
constexpr int kT9LeadingNameBonus = 10;

// The fraction is cut off, not rounded: 2 of 3 gives 6666. `whole` must be greater than 0, because
// the quotient has no int value otherwise.
int t9Coverage(size_t matched, size_t whole) {
  return static_cast<int>(static_cast<double>(matched) / static_cast<double>(whole) * kT9FullWeight);
}

// A typed text without letters of any case (digits, ASCII signs, CJK
// ideographs): a search ignoring case finds it exactly where a plain search
// does, so the costly caseless comparison can be left out.
bool t9HasNoCase(const std::string& typed) {
  // False only means that the caseless comparison is used, so it is the answer for empty or
  // malformed text and for characters outside the ranges below, such as Greek letters.
  if (typed.empty() || !text::isValidUtf8(typed)) return false;
  for (char32_t c : text::codePoints(typed)) {
    const bool asciiSign = c < 0x80 && !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    const bool ideograph = (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3000 && c <= 0x303F);
    if (!asciiSign && !ideograph) return false;
  }
  return true;
}

text::Range16 t9NameMatch(const std::string& personName, const std::string& typed) {
  if (t9HasNoCase(typed) && text::isValidUtf8(personName)) {
    const size_t at = personName.find(typed);
    if (at == std::string::npos) return {};
    // The byte offset becomes UTF-16 units: a match after one three-byte ideograph is at byte 3
    // but at location 1.
    return {text::length16(std::string_view(personName).substr(0, at)), text::length16(typed)};
  }
  return text::rangeOfString(personName, typed, text::kCaseInsensitive);
}

}  // namespace

bool T9SearchResult::hasNoCase(const std::string& typed) { return t9HasNoCase(typed); }

// "san" in "zhangsan" gives the range {5, 8} and the weight 3750; "zhang" gives {0, 5} and 6250
// plus 10.
std::optional<T9SearchResult> T9SearchResult::nameHitValue(int userId, const std::string& personName,
                                                           const std::string& typed) {
  text::Range16 match = t9NameMatch(personName, typed);
  if (!match.found()) return std::nullopt;
  int weight = t9Coverage(match.length, text::length16(personName)) + (match.location == 0 ? kT9LeadingNameBonus : 0);
  return T9SearchResult(userId, static_cast<int>(match.location), static_cast<int>(match.end()), weight, kNameHit);
}

// Must stay the same formula as in nameHitValue, or hits made from postings would be ordered
// differently from hits made from the text.
int T9SearchResult::nameWeight(size_t location16, size_t typedLength16, size_t nameLength16) {
  return t9Coverage(typedLength16, nameLength16) + (location16 == 0 ? kT9LeadingNameBonus : 0);
}

// `at` counts bytes and must be the start of a character, while both lengths count UTF-16 units.
T9SearchResult T9SearchResult::nameHitFoundAt(int userId, const std::string& personName, size_t at, size_t typedLength16,
                                              size_t nameLength16) {
  const size_t location = text::length16(std::string_view(personName).substr(0, at));
  const int weight = nameWeight(location, typedLength16, nameLength16);
  return T9SearchResult(userId, static_cast<int>(location), static_cast<int>(location + typedLength16), weight, kNameHit);
}

std::shared_ptr<T9SearchResult> T9SearchResult::nameHitFor(int userId, const std::string& personName,
                                                           const std::string& typed) {
  auto hit = nameHitValue(userId, personName, typed);
  return hit ? std::make_shared<T9SearchResult>(std::move(*hit)) : nullptr;
}

namespace {

bool t9IsAscii(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::optional<T9SearchResult> T9SearchResult::phoneHitValue(int userId, const std::string& phone, const std::string& digits) {
  // LIKE ignores case; a hit must also be found as typed, or it has no range to show.
  text::Range16 match;
  if (!digits.empty() && t9IsAscii(phone) && t9IsAscii(digits)) {
    // ASCII: a byte is a UTF-16 unit.
    const size_t at = phone.find(digits);
    if (at != std::string::npos) match = {at, digits.size()};
  } else {
    match = text::rangeOfString(phone, digits, text::kLiteral);
  }
  if (!match.found()) return std::nullopt;
  // Six matched digits or fewer weigh 1 however short the number is; 7 of 11 weigh 6363.
  int weight = match.length < kT9WeighedPhoneDigits ? 1 : t9Coverage(match.length, text::length16(phone));
  return T9SearchResult(userId, static_cast<int>(match.location), static_cast<int>(match.end()), weight, kPhoneHit);
}

std::shared_ptr<T9SearchResult> T9SearchResult::phoneHitFor(int userId, const std::string& phone, const std::string& digits) {
  auto hit = phoneHitValue(userId, phone, digits);
  return hit ? std::make_shared<T9SearchResult>(std::move(*hit)) : nullptr;
}

namespace {

// A list of leading zeros and at most two entries more, the zeros fewer than
// a byte counts: kept in the hit itself.
bool t9FitsShort(std::span<const int> match) {
  size_t zeros = 0;
  while (zeros < match.size() && match[zeros] == 0) ++zeros;
  // {0, 0, 0, 2, 1} fits, with three zeros and two entries. A list of zeros alone does not, which
  // guarantees setMatchLength a nonzero entry to stop at.
  return zeros < 0xFF && match.size() - zeros <= 2 && zeros < match.size();
}

}  // namespace

T9SearchResult T9SearchResult::pinyinHitOf(int userId, std::span<const int> match, int weight) {
  T9SearchResult hit;
  hit.userId_ = userId;
  hit.weight_ = weight;
  hit.type_ = kPinyinHit;
  hit.setMatchLength(match);
  return hit;
}

// Each pointer refers to its own element but shares ownership of the whole block, so all the hits
// stay in memory until the last pointer is gone. The vector must not grow or shrink after this, as
// that could move the elements.
std::vector<std::shared_ptr<T9SearchResult>> T9SearchResult::shareAll(std::vector<T9SearchResult> hits) {
  std::vector<std::shared_ptr<T9SearchResult>> out;
  if (hits.empty()) return out;
  auto block = std::make_shared<std::vector<T9SearchResult>>(std::move(hits));
  out.reserve(block->size());
  for (T9SearchResult& hit : *block) out.emplace_back(block, &hit);
  return out;
}

std::shared_ptr<T9SearchResult> T9SearchResult::initWithUserIdMatchLengthWeightType(int userId, std::vector<int> matchLength,
                                                                                    int weight, int type) {
  auto hit = std::make_shared<T9SearchResult>();
  hit->userId_ = userId;
  hit->setMatchLength(std::move(matchLength));
  hit->weight_ = weight;
  hit->type_ = type;
  return hit;
}

void T9SearchResult::setMatchLength(std::vector<int> matchLength) {
  if (matchLength.size() <= 2 || t9FitsShort(matchLength)) {
    // The span picks the copying overload, so this does not call itself. Only a long list is worth
    // moving.
    setMatchLength(std::span<const int>(matchLength));
  } else {
    shortCount_ = kLong;
    skipped_ = 0;
    long_ = std::move(matchLength);
  }
}

void T9SearchResult::setMatchLength(std::span<const int> matchLength) {
  if (matchLength.size() <= 2 || t9FitsShort(matchLength)) {
    size_t zeros = 0;
    // Lists of up to two entries are stored whole, zeros included. For longer ones the leading
    // zeros are only counted: {0, 0, 0, 2, 1} becomes skipped_ 3 and short_ {2, 1}, and matchAt(3)
    // gives 2.
    if (matchLength.size() > 2)
      while (matchLength[zeros] == 0) ++zeros;
    skipped_ = static_cast<uint8_t>(zeros);
    shortCount_ = static_cast<uint8_t>(matchLength.size() - zeros);
    for (size_t i = zeros; i < matchLength.size(); ++i) short_[i - zeros] = matchLength[i];
    long_.clear();
  } else {
    shortCount_ = kLong;
    skipped_ = 0;
    long_.assign(matchLength.begin(), matchLength.end());
  }
}

// Kind, range and weight play no part, so a name hit and a phone hit on one person are equal.
bool T9SearchResult::isEqual(const PUXBaseDataModel* other) const {
  auto* hit = dynamic_cast<const T9SearchResult*>(other);
  return hit && hit->userId_ == userId_;
}

std::string T9SearchResult::description() const {
  return "id=" + std::to_string(userId_) + ",weight=" + std::to_string(weight_);
}

std::string T9SearchResult::highlightRange(const std::string& value, int type) const {
  if (type_ != type || matchCount() != 2) return value;
  long long start = matchAt(0);
  long long end = matchAt(1);
  auto length = static_cast<long long>(text::length16(value));
  // The text given here need not be the one that was searched, so the range is checked against its
  // length before cutting.
  if (start < 0 || end < start || end > length) return value;
  auto s = static_cast<size_t>(start);
  auto e = static_cast<size_t>(end);
  return text::substringTo16(value, s) + t9Marked(text::substring16(value, s, e - s)) + text::substringFrom16(value, e);
}

std::string T9SearchResult::calcHighlightName(const std::string& name) const { return highlightRange(name, kNameHit); }

std::string T9SearchResult::calcHighlightPhone(const std::string& phone) const { return highlightRange(phone, kPhoneHit); }

std::string T9SearchResult::calcHighlightPinYin(const std::string& pinyin) const {
  std::vector<std::string> words = T9Utils::getPinYins(pinyin);
  for (size_t i = 0; i < words.size(); ++i) {
    // Upper-casing comes before marking, since a marked word would begin with the tag and not with
    // its letter. It keeps the word's length, so the letter counts still fit.
    std::string word = T9Utils::toFirstUpper(words[i]);
    // Words past the end of the match list count as unmatched. With {2, 1}, "zhang san" gets "Zh"
    // and "S" marked.
    int letters = type_ == kPinyinHit && i < matchCount() ? matchAt(i) : 0;
    if (letters > 0) {
      // An index built before the pinyin changed may name more letters than the word has.
      auto m = static_cast<size_t>(letters);
      word = t9Marked(text::substringTo16(word, m)) + text::substringFrom16(word, m);
    }
    words[i] = std::move(word);
  }
  return text::join(words, " ");
}
