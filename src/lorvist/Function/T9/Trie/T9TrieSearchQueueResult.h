#pragma once
// A set of persons with their match values while one reading of the typed
// letters is followed, and the accumulator of one search (persons with their
// best weight and match list).
//
// Match value: bits 0-7 the person's word count, bits 8-11 the words matched
// so far in this reading, bits 12-15 those of them matched whole; each word
// adds 0x100 (by a prefix) or 0x1100 (whole) and the sum is cut to bits 8-15.
#include "lorvist/Function/T9/Trie/T9TrieSearchQueueResultData.h"
#include "lorvist/Function/T9/Trie/T9TrieWordNode.h"

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

struct T9TrieSearchSlice;

class T9TrieSearchQueueResult;

// The persons of one result by slot, for the intersections of one reading:
// loaded once, asked for every node the reading's word passes.
class T9TrieSearchLookup {
 public:
  explicit T9TrieSearchLookup(size_t persons = 0) : slots_(persons, {0, 0}) {}
  // Room for `persons` slots; what was loaded before stays out of date.
  void ensure(size_t persons) {
    if (slots_.size() < persons) slots_.resize(persons, {0, 0});
  }
  void load(const T9TrieSearchQueueResult& result);
  // The persons of a slice of a search's list.
  void load(const std::vector<std::pair<uint32_t, int>>& datas, T9TrieSearchSlice slice);
  bool find(uint32_t person, int& value) const {
    if (person >= slots_.size() || slots_[person].first != generation_) return false;
    value = slots_[person].second;
    return true;
  }
  // Asks for a slot's line ahead of its find: the persons of a node are
  // scattered over the table.
  void prefetch(uint32_t person) const {
    if (person < slots_.size()) __builtin_prefetch(&slots_[person]);
  }

 private:
  // Per slot its stamp and value side by side: one line read per find.
  std::vector<std::pair<uint32_t, int>> slots_;
  uint32_t generation_ = 0;
};

class T9TrieSearchQueueResult {
 public:
  using Datas = std::vector<std::pair<uint32_t, int>>;  // person slot, match value

  static std::shared_ptr<T9TrieSearchQueueResult> init();
  // The accumulator of one search; `userIds` names the persons of the slots.
  static std::shared_ptr<T9TrieSearchQueueResult> initWithBool(bool, const std::vector<int>& userIds);
  // The same with the slot table lent by the caller (every entry -1; grown
  // as needed), so that a search does not fill one of its own;
  // giveBackPositions returns it with every entry -1 again.
  static std::shared_ptr<T9TrieSearchQueueResult> initWithBool(bool, const std::vector<int>& userIds,
                                                               std::vector<int>& positions);
  void giveBackPositions(std::vector<int>& positions);
  // No word matched yet: shared, never changed.
  static const std::shared_ptr<const T9TrieSearchQueueResult>& EMPTY_SEARCH_RESULT();

  bool isEmpty() const { return datas_.empty(); }
  const Datas& datas() const { return datas_; }
  // The accumulator's persons, in the order they were first found. Their
  // match lists are kept once per reading that found them, not per person:
  // matchOf(i) gives the list of entry i.
  const std::vector<T9TrieSearchQueueResultData>& result() const { return result_; }
  std::span<const int> matchOf(size_t i) const;

  // The search's form of interSet: appends to `out` the persons of a node's
  // leaves that are still possible after the words before it (those in
  // `lookup`; all of them when `first`), with their new values. The leaves
  // [begin, ownEnd) end at the node (the word is matched whole). With
  // `nextInitial` other than kAnyNextWord only the persons whose next word
  // begins with that character index are kept: the reading goes on there.
  static constexpr int kAnyNextWord = -1;
  static void interSetInto(Datas& out, const T9TrieLeaf* begin, const T9TrieLeaf* ownEnd, const T9TrieLeaf* end,
                           const T9TrieSearchLookup& lookup, bool first, int nextInitial);
  // The same for leaves with flags, as a word node's getAllData gives them.
  std::shared_ptr<T9TrieSearchQueueResult> interSet(const std::vector<std::pair<T9TrieLeaf, bool>>& leaves) const;

  // Takes a finished reading (its persons and values) for the accumulator,
  // merged by settle(): for each person the highest weight wins, of equal
  // weights the first found. A reading that matched letters in one word
  // only yields nothing.
  void adjustResultMatch(std::span<const std::pair<uint32_t, int>> finished, const std::vector<int>& match);
  // Does the merges adjustResultMatch took note of, in their order: result()
  // and matchOf() show them once this has run. One pass over all the
  // persons found reads the scattered slot tables far faster than a pass
  // per reading.
  void settle();

  static int adjustWeightMatchLength(int value, const std::vector<int>& match);
  // The position of the first entry that is not 0, or -1.
  static int firstMatch(const std::vector<int>& match);

  static constexpr int kPrefixWord = 0x100;
  static constexpr int kWholeWord = 0x1100;

 private:
  friend class T9TrieSearchLookup;
  Datas datas_;
  // The accumulator only.
  bool accumulates_ = false;
  const std::vector<int>* userIds_ = nullptr;
  std::vector<T9TrieSearchQueueResultData> result_;
  std::vector<int> positionOf_;  // slot -> index in result_, -1 when absent
  std::vector<uint32_t> slots_;  // the slots of result_, in its order
  std::vector<uint32_t> matchOf_;      // per entry of result_: which kept list is its
  std::vector<uint32_t> matchStarts_;  // where each kept list begins in matchValues_, and one past the last
  std::vector<int> matchValues_;
  struct Pending {
    uint32_t person;
    int weight;
    uint32_t list;
  };
  std::vector<Pending> pending_;
};
