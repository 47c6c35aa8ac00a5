#pragma once
// One partial reading of the typed letters waiting in a search's queue: the
// word to be matched next and what the words before it left possible.
//
// A reading is a plain value in the search's own queue: its parent is named
// by its place there and its persons by a slice of the search's one list of
// persons and values, so that the thousands of readings a short key opens
// cost no allocation each.
#include <cstdint>

// A slice [begin, end) of a search's list of persons and values; empty: no
// word matched yet.
struct T9TrieSearchSlice {
  uint32_t begin = 0, end = 0;
  bool empty() const { return begin == end; }
};

class T9TrieSearchQueueNode {
 public:
  static constexpr int kNoParent = -1;

  static T9TrieSearchQueueNode initWithParentNodeCurNodeBeginMatchLengthLastSearchResultCurrentWord(
      int parent, uint32_t curNode, int begin, int matchLength, T9TrieSearchSlice lastSearchResult,
      int currentWord) {
    T9TrieSearchQueueNode node;
    node.parent = parent;
    node.currentNode = curNode;
    node.begin = begin;
    node.matchLength = matchLength;
    node.lastSearchResult = lastSearchResult;
    node.currentWord = currentWord;
    return node;
  }

  // The place in the queue of the reading of the previous word; kNoParent
  // for a first matched word.
  int parent = kNoParent;
  // The first-letter node (its place in the trie's flat list of them) whose
  // word trie holds the word to match next.
  uint32_t currentNode = 0;
  int begin = 0;        // the first typed character this word is to match
  int matchLength = 0;  // characters the parent's word matched
  T9TrieSearchSlice lastSearchResult;
  int currentWord = 0;  // the position of the word to match
};
