#pragma once
// One partial reading of the typed letters waiting in a search's queue: the
// word to be matched next and what the words before it left possible.
#include "lorvist/Function/T9/Trie/T9TrieSearchQueueResult.h"

#include <memory>

class T9TrieFirstNode;

class T9TrieSearchQueueNode {
 public:
  static std::shared_ptr<T9TrieSearchQueueNode> initWithParentNodeCurNodeBeginMatchLengthLastSearchResultCurrentWord(
      std::shared_ptr<const T9TrieSearchQueueNode> parent, const T9TrieFirstNode* curNode, int begin, int matchLength,
      std::shared_ptr<const T9TrieSearchQueueResult> lastSearchResult, int currentWord) {
    auto node = std::make_shared<T9TrieSearchQueueNode>();
    node->parent = std::move(parent);
    node->currentNode = curNode;
    node->begin = begin;
    node->matchLength = matchLength;
    node->lastSearchResult = std::move(lastSearchResult);
    node->currentWord = currentWord;
    return node;
  }

  // The reading of the previous word; none for a first matched word.
  std::shared_ptr<const T9TrieSearchQueueNode> parent;
  // Its word trie holds the word to match next.
  const T9TrieFirstNode* currentNode = nullptr;
  int begin = 0;        // the first typed character this word is to match
  int matchLength = 0;  // characters the parent's word matched
  std::shared_ptr<const T9TrieSearchQueueResult> lastSearchResult;
  int currentWord = 0;  // the position of the word to match
};
