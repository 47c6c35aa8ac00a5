/*
 * Narrows the persons of a reading word by word, then merges finished readings into one best hit
 * per person. interSetInto keeps the leaves whose person the loaded lookup also holds and gives
 * each a new value. adjustResultMatch turns those values into weights and only queues them; settle
 * merges the queue, so it must run before the results are read. giveBackPositions comes last, as
 * it clears them.
 */
#include "lorvist/Function/T9/Trie/T9TrieSearchQueueResult.h"

#include "lorvist/Function/T9/T9Utils.h"
#include "lorvist/Function/T9/Trie/T9TrieSearchQueueNode.h"

#include <algorithm>

void T9TrieSearchLookup::load(const T9TrieSearchQueueResult& result) {
  load(result.datas(), T9TrieSearchSlice{0, static_cast<uint32_t>(result.datas().size())});
}

void T9TrieSearchLookup::load(const std::vector<std::pair<uint32_t, int>>& datas, T9TrieSearchSlice slice) {
  // A slot counts as filled only if it bears the current generation, so raising the number empties
  // the table without touching it.
  if (++generation_ == 0) {
    // The stamps wrapped: start them again so that no old one reads as current.
    for (auto& slot : slots_) slot.first = 0;
    generation_ = 1;
  }
  for (uint32_t i = slice.begin; i < slice.end; ++i) {
    const auto& [person, value] = datas[i];
    // Persons beyond the table are dropped silently, so it must be sized for all persons before
    // loading.
    if (person >= slots_.size()) continue;
    slots_[person] = {generation_, value};
  }
}

std::shared_ptr<T9TrieSearchQueueResult> T9TrieSearchQueueResult::init() {
  return std::make_shared<T9TrieSearchQueueResult>();
}

std::shared_ptr<T9TrieSearchQueueResult> T9TrieSearchQueueResult::initWithBool(bool, const std::vector<int>& userIds) {
  auto acc = init();
  acc->accumulates_ = true;
  acc->userIds_ = &userIds;
  acc->positionOf_.assign(userIds.size(), -1);
  return acc;
}

// Borrows the caller's position table by swap instead of filling a new one. Each entry must
// already be -1, which giveBackPositions restores. The user ids are kept by pointer and must
// outlive the result.
std::shared_ptr<T9TrieSearchQueueResult> T9TrieSearchQueueResult::initWithBool(bool, const std::vector<int>& userIds,
                                                                               std::vector<int>& positions) {
  auto acc = init();
  acc->accumulates_ = true;
  acc->userIds_ = &userIds;
  if (positions.size() < userIds.size()) positions.resize(userIds.size(), -1);
  acc->positionOf_.swap(positions);
  return acc;
}

void T9TrieSearchQueueResult::giveBackPositions(std::vector<int>& positions) {
  // Only the persons that got a hit have a position set, so resetting those is enough and costs
  // nothing for the others.
  for (uint32_t slot : slots_) positionOf_[slot] = -1;
  slots_.clear();
  positions.swap(positionOf_);
  positionOf_.clear();
  result_.clear();
  matchOf_.clear();
  matchStarts_.clear();
  matchValues_.clear();
  pending_.clear();
  accumulates_ = false;
}

std::span<const int> T9TrieSearchQueueResult::matchOf(size_t i) const {
  if (i >= matchOf_.size()) return {};
  const uint32_t list = matchOf_[i];
  return std::span<const int>(matchValues_).subspan(matchStarts_[list], matchStarts_[list + 1] - matchStarts_[list]);
}

const std::shared_ptr<const T9TrieSearchQueueResult>& T9TrieSearchQueueResult::EMPTY_SEARCH_RESULT() {
  static const std::shared_ptr<const T9TrieSearchQueueResult> empty = init();
  return empty;
}

namespace {

int t9NextMatchValue(int base, bool whole, uint8_t wordCount) {
  int add = whole ? T9TrieSearchQueueResult::kWholeWord : T9TrieSearchQueueResult::kPrefixWord;
  // The low byte is the person's word count and the bits above it add up the score of each matched
  // word. The mask drops the count already in base, so it isn't added twice.
  return wordCount + ((base + add) & 0xFF00);
}

}  // namespace

void T9TrieSearchQueueResult::interSetInto(Datas& out, const T9TrieLeaf* begin, const T9TrieLeaf* ownEnd,
                                           const T9TrieLeaf* end, const T9TrieSearchLookup& lookup, bool first,
                                           int nextInitial) {
  constexpr ptrdiff_t kAhead = 8;
  for (const T9TrieLeaf* leaf = begin; leaf != end; ++leaf) {
    if (!first && end - leaf > kAhead) lookup.prefetch(leaf[kAhead].person);
    if (nextInitial != kAnyNextWord && leaf->nextInitial != nextInitial) continue;
    int base = 0;
    if (!first && !lookup.find(leaf->person, base)) continue;
    // The leaves of words ending at this node come first in the span, so a place before ownEnd
    // means the word was matched whole.
    out.emplace_back(leaf->person, t9NextMatchValue(base, leaf < ownEnd, leaf->wordCount));
  }
}

std::shared_ptr<T9TrieSearchQueueResult> T9TrieSearchQueueResult::interSet(
    const std::vector<std::pair<T9TrieLeaf, bool>>& leaves) const {
  uint32_t persons = 0;
  for (const auto& [leaf, whole] : leaves) persons = std::max(persons, leaf.person + 1);
  for (const auto& [person, value] : datas_) persons = std::max(persons, person + 1);
  T9TrieSearchLookup lookup(persons);
  lookup.load(*this);
  auto out = init();
  for (const auto& [leaf, whole] : leaves) {
    int base = 0;
    // An empty result here means that no word has been matched yet, not that nobody is left, so
    // every leaf passes.
    if (!isEmpty() && !lookup.find(leaf.person, base)) continue;
    out->datas_.emplace_back(leaf.person, t9NextMatchValue(base, whole, leaf.wordCount));
  }
  return out;
}

int T9TrieSearchQueueResult::firstMatch(const std::vector<int>& match) {
  for (size_t i = 0; i < match.size(); ++i)
    if (match[i] != 0) return static_cast<int>(i);
  return -1;
}

namespace {

// The weight of a match value for a reading of `n` matched words starting at word `k`.
int t9WeightOf(int value, int n, int k) {
  int c = value & 0xFF;
  // With n = 2, c = 3 and k = 0 this adds 15 * 2 / 3 = 10 and then 15 * 16 = 240. While n is at
  // most c and k at least 0, both parts together stay within 255, so they only rank persons whose
  // bits from 8 up are equal.
  int weight = (c ? 15 * n / c : 0) + (value & 0xFF00);
  if (15 - k >= 0) weight += (15 - k) * 16;
  return weight;
}

}  // namespace

int T9TrieSearchQueueResult::adjustWeightMatchLength(int value, const std::vector<int>& match) {
  return t9WeightOf(value, T9Utils::getMatchWord(match), firstMatch(match));
}

void T9TrieSearchQueueResult::adjustResultMatch(std::span<const std::pair<uint32_t, int>> finished,
                                                const std::vector<int>& match) {
  const int words = T9Utils::getMatchWord(match);
  if (!accumulates_ || finished.empty() || words == 1) return;
  const int first = firstMatch(match);
  // The leading 0 gives each list a start and an end: list i runs from entry i to entry i + 1.
  if (matchStarts_.empty()) matchStarts_.push_back(0);
  matchValues_.insert(matchValues_.end(), match.begin(), match.end());
  matchStarts_.push_back(static_cast<uint32_t>(matchValues_.size()));
  const auto list = static_cast<uint32_t>(matchStarts_.size() - 2);
  // Everyone in the reading shares the one stored match list by its index.
  for (const auto& [person, value] : finished)
    if (person < positionOf_.size()) pending_.push_back({person, t9WeightOf(value, words, first), list});
}

void T9TrieSearchQueueResult::settle() {
  // In the order found, as each reading would have been merged; the slot
  // tables' lines are asked for ahead, the persons lying far apart.
  constexpr size_t kAhead = 16;
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (i + kAhead < pending_.size()) {
      __builtin_prefetch(&positionOf_[pending_[i + kAhead].person]);
      __builtin_prefetch(&(*userIds_)[pending_[i + kAhead].person]);
    }
    const Pending& p = pending_[i];
    int& position = positionOf_[p.person];
    if (position >= 0) {
      T9TrieSearchQueueResultData& known = result_[static_cast<size_t>(position)];
      // On equal weights the reading found first stays. A heavier one replaces weight and match
      // list together, while the person keeps the place in the results.
      if (known.weight >= p.weight) continue;
      known.weight = p.weight;
      matchOf_[static_cast<size_t>(position)] = p.list;
      continue;
    }
    position = static_cast<int>(result_.size());
    // Noted so that giveBackPositions can find the entry to reset.
    slots_.push_back(p.person);
    result_.push_back(T9TrieSearchQueueResultData::initWithPersonAndWeight((*userIds_)[p.person], p.weight));
    matchOf_.push_back(p.list);
  }
  pending_.clear();
}
