/*
 * Grows the first-letter trie one person at a time: each non-empty word leads one node deeper by
 * its first letter, and the whole word goes into that deeper node's word trie.
 */
#include "lorvist/Function/T9/Trie/T9TrieFirstNode.h"

#include <algorithm>

namespace {

bool t9FirstChildBefore(const std::pair<uint8_t, T9TrieFirstNode*>& child, int index) { return child.first < index; }

}  // namespace

T9TrieFirstNode* T9TrieFirstNode::childAt(int index) const {
  auto it = std::lower_bound(next_.begin(), next_.end(), index, t9FirstChildBefore);
  return it != next_.end() && it->first == index ? it->second : nullptr;
}

T9TrieFirstNode* T9TrieFirstNode::childOrNew(uint8_t index, std::deque<T9TrieFirstNode>& firstPool,
                                             std::deque<T9TrieWordNode>& wordPool) {
  // The children stay sorted by letter index, so one search gives either the child or the place
  // where a new one keeps the order.
  auto it = std::lower_bound(next_.begin(), next_.end(), static_cast<int>(index), t9FirstChildBefore);
  if (it != next_.end() && it->first == index) return it->second;
  // A deque growing at its end never moves its elements, so the raw pointers held by parents stay
  // valid.
  T9TrieFirstNode* child = &firstPool.emplace_back();
  child->trieWord_ = &wordPool.emplace_back();
  child->edgeIndex_ = index;
  child->depth_ = depth_ + 1;
  next_.insert(it, {index, child});
  return child;
}

void T9TrieFirstNode::insertWithPinYinWordsObject(const std::vector<std::vector<uint8_t>>& words, T9TrieLeaf leaf,
                                                  std::deque<T9TrieFirstNode>& firstPool,
                                                  std::deque<T9TrieWordNode>& wordPool) {
  T9TrieFirstNode* node = this;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i].empty()) continue;
    size_t next = i + 1;
    while (next < words.size() && words[next].empty()) ++next;
    // The leaf is a copy rewritten for each word: with the words zhang, empty, san, the one stored
    // under zhang carries the index of s, and san's carries kNoNextWord.
    leaf.nextInitial = next < words.size() ? words[next].front() : T9TrieLeaf::kNoNextWord;
    T9TrieFirstNode* child = node->childOrNew(words[i].front(), firstPool, wordPool);
    child->trieWord_->insertObject(words[i], leaf, wordPool);
    node = child;
  }
}
