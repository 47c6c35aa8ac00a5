#pragma once
// One node of a word trie: a child per character index, and the persons
// whose word ends here. A person is kept as its slot in the trie's person
// table and its word count, side by side rather than packed into one number,
// so that neither a long name nor a large row id can make two persons one.
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

struct T9TrieLeaf {
  static constexpr uint8_t kNoNextWord = 0xFF;
  uint32_t person = 0;   // slot in the trie's person table
  uint8_t wordCount = 0;  // the person's indexed words (at most 99)
  // The character index that the person's next word begins with, or
  // kNoNextWord after the last word: a reading that goes on to a word of
  // another letter need not carry this person.
  uint8_t nextInitial = kNoNextWord;
};

class T9TrieWordNode {
 public:
  using Children = std::vector<std::pair<uint8_t, T9TrieWordNode*>>;

  // The child at a character index, or nullptr.
  T9TrieWordNode* childAt(int index) const;
  // Sorted by index.
  const Children& next() const { return next_; }
  // The persons whose word ends at this node.
  const std::vector<T9TrieLeaf>& data() const { return data_; }

  // Adds one word (its character indices) of one person below this node;
  // new nodes come from `pool`, which owns them.
  void insertObject(const std::vector<uint8_t>& word, T9TrieLeaf leaf, std::deque<T9TrieWordNode>& pool);

  // Every person whose word ends at this node (true) or runs on below it
  // (false: the letters so far are a proper prefix of the word).
  std::vector<std::pair<T9TrieLeaf, bool>> getAllData() const;
  // Adds the persons of `node` and of all nodes below it, each false.
  static void getChildDataWordTrie(std::vector<std::pair<T9TrieLeaf, bool>>& out, const T9TrieWordNode* node);

  // Where this node's persons stand in the trie's flat leaf list once the
  // trie is built: [leafBegin, leafOwnEnd) end here, [leafOwnEnd, leafEnd)
  // run on below.
  uint32_t leafBegin() const { return leafBegin_; }
  uint32_t leafOwnEnd() const { return leafOwnEnd_; }
  uint32_t leafEnd() const { return leafEnd_; }

 private:
  friend class T9Trie;
  T9TrieWordNode* childOrNew(uint8_t index, std::deque<T9TrieWordNode>& pool);

  Children next_;
  std::vector<T9TrieLeaf> data_;
  uint32_t leafBegin_ = 0, leafOwnEnd_ = 0, leafEnd_ = 0;
};
