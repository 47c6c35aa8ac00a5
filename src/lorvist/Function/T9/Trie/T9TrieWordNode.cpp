/*
 * Grows and reads a trie whose nodes keep their children sorted by character index, so lookup and
 * insertion both find their place by binary search. Inserting walks down one node per character,
 * takes missing nodes from the caller's pool and leaves the person at the last one. Collecting
 * gathers the persons of a node and of everything below it.
 */
#include "lorvist/Function/T9/Trie/T9TrieWordNode.h"

#include <algorithm>

namespace {

bool t9WordChildBefore(const std::pair<uint8_t, T9TrieWordNode*>& child, int index) { return child.first < index; }

}  // namespace

T9TrieWordNode* T9TrieWordNode::childAt(int index) const {
  auto it = std::lower_bound(next_.begin(), next_.end(), index, t9WordChildBefore);
  // The search stops at the first index not below the one asked for: with children 2 and 5, asking
  // for 3 lands on 5, hence the equality test.
  return it != next_.end() && it->first == index ? it->second : nullptr;
}

T9TrieWordNode* T9TrieWordNode::childOrNew(uint8_t index, std::deque<T9TrieWordNode>& pool) {
  auto it = std::lower_bound(next_.begin(), next_.end(), static_cast<int>(index), t9WordChildBefore);
  if (it != next_.end() && it->first == index) return it->second;
  // A deque does not move its elements when it grows at the end, so child pointers handed out
  // earlier stay valid.
  T9TrieWordNode* child = &pool.emplace_back();
  next_.insert(it, {index, child});
  return child;
}

void T9TrieWordNode::insertObject(const std::vector<uint8_t>& word, T9TrieLeaf leaf, std::deque<T9TrieWordNode>& pool) {
  T9TrieWordNode* node = this;
  for (uint8_t index : word) node = node->childOrNew(index, pool);
  node->data_.push_back(leaf);
}

std::vector<std::pair<T9TrieLeaf, bool>> T9TrieWordNode::getAllData() const {
  std::vector<std::pair<T9TrieLeaf, bool>> out;
  for (const T9TrieLeaf& leaf : data_) out.emplace_back(leaf, true);
  for (const auto& child : next_) getChildDataWordTrie(out, child.second);
  return out;
}

void T9TrieWordNode::getChildDataWordTrie(std::vector<std::pair<T9TrieLeaf, bool>>& out, const T9TrieWordNode* node) {
  // A word may be as long as its text: walked with a stack of our own, not the thread's.
  std::vector<const T9TrieWordNode*> pending{node};
  while (!pending.empty()) {
    const T9TrieWordNode* n = pending.back();
    pending.pop_back();
    for (const T9TrieLeaf& leaf : n->data_) out.emplace_back(leaf, false);
    // Pushed in reverse so that the lowest index is popped first and its whole branch comes before
    // the next one's.
    for (auto it = n->next_.rbegin(); it != n->next_.rend(); ++it) pending.push_back(it->second);
  }
}
