#pragma once
// One person in the accumulator of a search: its weight and the letters
// matched per word. Two are the same when their persons are.
#include <string>
#include <vector>

class T9TrieSearchQueueResultData {
 public:
  T9TrieSearchQueueResultData() = default;
  T9TrieSearchQueueResultData(int personId, int weight) : personId(personId), weight(weight) {}
  static T9TrieSearchQueueResultData initWithPersonAndWeight(int personId, int weight) { return {personId, weight}; }

  bool operator==(const T9TrieSearchQueueResultData& other) const { return personId == other.personId; }
  size_t hash() const { return static_cast<size_t>(personId); }
  // "17 (5,1) 4863": the person, the match list when there is one, the weight.
  std::string description() const;

  int personId = 0;  // the person's row id
  int weight = 0;
  std::vector<int> match;
};
