#pragma once
// The in-memory pinyin index of the local person search: a first-letter trie
// whose nodes each hold a word trie. Built once from the persons of the IM
// person table and never changed; a reload builds a new one.
//
// A search finds the persons whose words, taken as a run of consecutive
// words (leading words may be skipped), begin with consecutive pieces of the
// typed letters: "zs", "zhangs" and "zhangsan" find zhang san, "yx" finds
// ou yang xiu. Each person gets one weight ranking whole words over
// prefixes, more matched words over fewer, a larger share of the name over a
// smaller one and an earlier start over a later one.
#include "lorvist/Function/T9/Trie/T9TrieFirstNode.h"
#include "lorvist/Function/T9/Trie/T9TrieSearchQueueNode.h"
#include "lorvist/Function/T9/Trie/T9TrieSearchQueueResult.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class T9SearchPerson;
class T9SearchResult;

class T9Trie {
 public:
  // The words indexed of one person; further ones are left out so that a
  // word count always fits its byte.
  static constexpr size_t kMaxWords = 99;

  static std::shared_ptr<T9Trie> initWithUsers(const std::vector<std::shared_ptr<T9SearchPerson>>& users);

  const T9TrieFirstNode& root() const { return *root_; }
  // Hits of type 0, one per person, in no particular order.
  std::vector<std::shared_ptr<T9SearchResult>> search(const std::string& input) const;

  size_t personCount() const { return userIds_.size(); }
  // The longest pinyin indexed, in characters: a longer input finds nobody.
  size_t maxLetters() const { return maxLetters_; }
  // The row id of a leaf's person.
  int userIdOf(const T9TrieLeaf& leaf) const { return userIds_[leaf.person]; }

 private:
  // What one search works in, kept for the thread's next search: filling
  // these anew for every keystroke costs more than the search.
  struct SearchScratch {
    T9TrieSearchLookup lookup;
    std::vector<int> positions;
    // The queue, first in first out: a reading's place is its name.
    std::vector<T9TrieSearchQueueNode> queue;
    // The persons and values of every queued reading, each a slice.
    T9TrieSearchQueueResult::Datas persons;
    std::vector<int> match;
    std::vector<uint32_t> starts;
  };
  // Follows one word of the reading at `reading` in the queue through the
  // node's word trie, letter by letter, with a loop rather than a call per
  // letter.
  void dfsSearchWordQueueSearchQueueNodeIndexWordTrie(T9TrieSearchQueueResult& acc, const std::vector<uint8_t>& input,
                                                      SearchScratch& scratch, size_t reading) const;
  void finishLeaves();
  // Lays the nodes out flat for the search (see FlatFirst).
  void flatten();

  std::deque<T9TrieFirstNode> firstPool_;
  std::deque<T9TrieWordNode> wordPool_;
  T9TrieFirstNode* root_ = nullptr;
  std::vector<int> userIds_;
  std::vector<T9TrieLeaf> leaves_;
  // Each first-letter node's persons grouped by the child their next word
  // goes on to (see T9TrieFirstNode's going-on span).
  std::vector<T9TrieLeaf> goingOn_;
  // Where a reading may begin once the words before it are skipped. A
  // reading finds somebody only by going on to a second word: at a first-
  // letter node, the typed letters must begin with a prefix of one of the
  // node's words followed by a letter that one of its children is reached by
  // (an exit of the node). The exits of all nodes make one trie of their own,
  // each of its nodes listing the first-letter nodes (by their place in
  // starts_, shallow ones first) whose exit ends there; a key walks it along
  // its first letters and starts only the nodes listed on the way. A long
  // name makes many first-letter nodes deep down, and most of them have no
  // exit that a given key begins with.
  struct Start {
    uint32_t node;  // in firsts_
    uint32_t depth;
    // The letters its children are reached by, one bit each: a node none of
    // whose children a later typed letter reaches starts none.
    uint64_t nextLetters;
  };
  struct ExitNode {
    std::vector<std::pair<uint8_t, uint32_t>> next;  // sorted by letter
    std::vector<uint32_t> starts;                    // ascending
  };
  // The search walks the nodes as plain records in two flat lists rather
  // than through the node objects: a node's children stand side by side
  // (found by a short scan of their letters) and a child's own children
  // right after it is laid out, so that a long name's chain of single
  // children lies in a few cache lines instead of a node, a child vector
  // and a word trie apiece. The node objects stay for building and reading
  // the trie from outside.
  static constexpr uint32_t kNoNode = UINT32_MAX;
  struct FlatWord {
    uint32_t firstChild;
    uint32_t leafBegin, leafOwnEnd, leafEnd;
    uint8_t letter;
    uint8_t childCount;
  };
  struct FlatFirst {
    // The word node of its own letter, kept in the record (its children are
    // in words_): a node's words all begin with the letter that leads to
    // it, so its word trie's root has that one child, and a reading begins
    // there. With the letters of that node's children and of the node's own
    // children, a bit each, a reading's first steps need no other record.
    FlatWord word;
    uint64_t wordLetters;
    uint64_t childLetters;
    uint32_t firstChild;
    uint32_t goingOnBegin, goingOnWholeEnd, goingOnEnd;
    uint16_t depth;
    uint8_t letter;
    uint8_t childCount;
    bool hasWord;
  };
  uint32_t wordChild(const FlatWord& w, uint8_t letter) const {
    for (uint32_t c = w.firstChild, end = c + w.childCount; c < end; ++c)
      if (words_[c].letter == letter) return c;
    return kNoNode;
  }
  uint32_t firstChild(uint32_t node, uint8_t letter) const {
    const FlatFirst& f = firsts_[node];
    if (!(f.childLetters >> letter & 1)) return kNoNode;
    for (uint32_t c = f.firstChild, end = c + f.childCount; c < end; ++c)
      if (firsts_[c].letter == letter) return c;
    return kNoNode;
  }
  std::vector<FlatFirst> firsts_;
  std::vector<FlatWord> words_;
  uint32_t exitChild(uint32_t exit, uint8_t letter) const;
  uint32_t exitChildOrNew(uint32_t exit, uint8_t letter);
  static constexpr uint32_t kNoExit = 0;  // the root is never a child
  std::vector<Start> starts_;
  std::vector<ExitNode> exits_;
  size_t maxLetters_ = 0;
};
