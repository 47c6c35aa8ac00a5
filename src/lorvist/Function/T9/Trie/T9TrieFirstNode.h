#pragma once
// One node of the first-letter trie. The node at depth d is reached by the
// first letters of a person's words 0 to d-1; its word trie holds word d-1
// of every person whose first d words begin with those letters.
#include "lorvist/Function/T9/Trie/T9TrieWordNode.h"

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

class T9TrieFirstNode {
 public:
  using Children = std::vector<std::pair<uint8_t, T9TrieFirstNode*>>;

  T9TrieFirstNode* childAt(int index) const;
  const Children& next() const { return next_; }
  const T9TrieWordNode& trieWord() const { return *trieWord_; }
  // The index of the letter that leads here (0 at the root) and the depth.
  int edgeIndex() const { return edgeIndex_; }
  int depth() const { return depth_; }

  // Adds one person's words (character indices, none empty) below this node.
  void insertWithPinYinWordsObject(const std::vector<std::vector<uint8_t>>& words, T9TrieLeaf leaf,
                                   std::deque<T9TrieFirstNode>& firstPool, std::deque<T9TrieWordNode>& wordPool);

 private:
  friend class T9Trie;
  T9TrieFirstNode* childOrNew(uint8_t index, std::deque<T9TrieFirstNode>& firstPool,
                              std::deque<T9TrieWordNode>& wordPool);

  Children next_;
  T9TrieWordNode* trieWord_ = nullptr;
  // The persons of the parent whose next word is this node's: a span of the
  // trie's going-on list, those whose parent word is its first letter alone
  // first. A reading at the parent's first letter takes them from here
  // rather than from all of the parent's persons.
  uint32_t goingOnBegin_ = 0, goingOnWholeEnd_ = 0, goingOnEnd_ = 0;
  int edgeIndex_ = 0;
  int depth_ = 0;
  uint32_t flat_ = 0;  // its place in the trie's flat list of first-letter nodes
};
