#include "lorvist/Function/T9/Trie/T9Trie.h"

#include "lorvist/Function/T9/T9SearchPerson.h"
#include "lorvist/Function/T9/T9SearchResult.h"
#include "lorvist/Function/T9/T9Utils.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"

#include <chrono>
#include <cstdio>
#include <unordered_set>

namespace {

std::vector<uint8_t> t9IndicesOf(const std::string& text) {
  std::u16string units = platform::text::toUtf16(text);
  std::vector<uint8_t> out(units.size());
  for (size_t i = 0; i < units.size(); ++i) out[i] = static_cast<uint8_t>(T9Utils::getIndex(units[i]));
  return out;
}

}  // namespace

std::shared_ptr<T9Trie> T9Trie::initWithUsers(const std::vector<std::shared_ptr<T9SearchPerson>>& users) {
  auto started = std::chrono::steady_clock::now();
  auto trie = std::make_shared<T9Trie>();
  trie->root_ = &trie->firstPool_.emplace_back();
  trie->root_->trieWord_ = &trie->wordPool_.emplace_back();
  std::unordered_set<int> seen;
  std::vector<std::vector<uint8_t>> words;
  for (const auto& person : users) {
    if (!person || person->fullPinyins().empty() || !seen.insert(person->userId()).second) continue;
    const auto& pinyins = person->fullPinyins();
    size_t count = std::min(pinyins.size(), kMaxWords);
    words.clear();
    size_t letters = 0;
    for (size_t i = 0; i < count; ++i) {
      words.push_back(t9IndicesOf(pinyins[i]));
      letters += words.back().size();
    }
    T9TrieLeaf leaf{static_cast<uint32_t>(trie->userIds_.size()), static_cast<uint8_t>(count)};
    trie->userIds_.push_back(person->userId());
    trie->maxLetters_ = std::max(trie->maxLetters_, letters);
    trie->root_->insertWithPinYinWordsObject(words, leaf, trie->firstPool_, trie->wordPool_);
  }
  trie->finishLeaves();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  char line[64];
  std::snprintf(line, sizeof line, "T9Trie init use : %lf s", seconds);
  platform::log::debug("T9Trie", line);
  return trie;
}

void T9Trie::finishLeaves() {
  // Each word trie's persons go into one flat list in walk order (a node's
  // own first, then its children's), so that a node's persons are one span.
  std::vector<const T9TrieFirstNode*> firsts{root_};
  for (size_t i = 0; i < firsts.size(); ++i) {
    const T9TrieFirstNode* f = firsts[i];
    if (f != root_) byEdge_[static_cast<size_t>(f->edgeIndex())].push_back(f);
    for (const auto& child : f->next()) firsts.push_back(child.second);
    // Depth-first without recursion: enter a node, then leave it once its children are done.
    std::vector<std::pair<T9TrieWordNode*, bool>> pending{{f->trieWord_, false}};
    while (!pending.empty()) {
      auto [node, leaving] = pending.back();
      pending.pop_back();
      if (leaving) {
        node->leafEnd_ = static_cast<uint32_t>(leaves_.size());
        continue;
      }
      node->leafBegin_ = static_cast<uint32_t>(leaves_.size());
      leaves_.insert(leaves_.end(), node->data_.begin(), node->data_.end());
      node->leafOwnEnd_ = static_cast<uint32_t>(leaves_.size());
      std::vector<T9TrieLeaf>().swap(node->data_);
      pending.push_back({node, true});
      for (auto it = node->next_.rbegin(); it != node->next_.rend(); ++it) pending.push_back({it->second, false});
    }
  }
  // The own lists now live in the flat list; getAllData reads them from there.
  for (T9TrieWordNode& node : wordPool_)
    node.data_.assign(leaves_.begin() + node.leafBegin_, leaves_.begin() + node.leafOwnEnd_);
}

void T9Trie::dfsSearchWordQueueSearchQueueNodeIndexWordTrie(T9TrieSearchQueueResult& acc, const std::vector<uint8_t>& input,
                 std::deque<std::shared_ptr<const T9TrieSearchQueueNode>>& queue,
                 const std::shared_ptr<const T9TrieSearchQueueNode>& reading, T9TrieSearchLookup& lookup) const {
  const T9TrieSearchQueueResult& before = *reading->lastSearchResult;
  if (!before.isEmpty()) lookup.load(before);
  const int length = static_cast<int>(input.size());
  const T9TrieWordNode* node = &reading->currentNode->trieWord();
  for (int a = reading->begin; a < length; ++a) {
    node = node->childAt(input[static_cast<size_t>(a)]);
    if (!node) return;
    const int matched = a - reading->begin + 1;
    const T9TrieLeaf* begin = leaves_.data() + node->leafBegin();
    const T9TrieLeaf* ownEnd = leaves_.data() + node->leafOwnEnd();
    const T9TrieLeaf* end = leaves_.data() + node->leafEnd();
    if (a == length - 1) {
      // The reading is complete: letters per word, 0 for each skipped leading word.
      std::vector<int> match(static_cast<size_t>(reading->currentWord + 1), 0);
      match.back() = matched;
      int position = reading->currentWord - 1;
      for (const T9TrieSearchQueueNode* r = reading.get(); r && r->parent && position >= 0; r = r->parent.get())
        match[static_cast<size_t>(position--)] = r->matchLength;
      // A reading within one word finds nobody: no need to gather its persons.
      if (T9Utils::getMatchWord(match) == 1) return;
      auto finished = before.interSet(begin, ownEnd, end, lookup);
      acc.adjustResultMatch(*finished, match);
      return;
    }
    // The next word must begin with the next letter: only that child of the
    // first-letter node can go on.
    const T9TrieFirstNode* next = reading->currentNode->childAt(input[static_cast<size_t>(a + 1)]);
    if (!next) continue;
    auto possible = before.interSet(begin, ownEnd, end, lookup);
    if (possible->isEmpty()) continue;
    queue.push_back(T9TrieSearchQueueNode::initWithParentNodeCurNodeBeginMatchLengthLastSearchResultCurrentWord(
        reading, next, a + 1, matched, std::move(possible), reading->currentWord + 1));
  }
}

std::vector<std::shared_ptr<T9SearchResult>> T9Trie::search(const std::string& input) const {
  std::vector<std::shared_ptr<T9SearchResult>> hits;
  std::vector<uint8_t> typed = t9IndicesOf(input);
  if (typed.size() < 2 || typed.size() > maxLetters_) return hits;
  // The tables of a slot per person, kept for the thread's next search:
  // filling them anew for every keystroke costs more than the search.
  thread_local T9TrieSearchLookup lookup;
  thread_local std::vector<int> positions;
  lookup.ensure(userIds_.size());
  auto acc = T9TrieSearchQueueResult::initWithBool(true, userIds_, positions);
  std::deque<std::shared_ptr<const T9TrieSearchQueueNode>> queue;
  // Every node reached by the first typed letter starts a reading: the words
  // before it are skipped.
  for (const T9TrieFirstNode* start : byEdge_[typed.front()])
    queue.push_back(T9TrieSearchQueueNode::initWithParentNodeCurNodeBeginMatchLengthLastSearchResultCurrentWord(
        nullptr, start, 0, 0, T9TrieSearchQueueResult::EMPTY_SEARCH_RESULT(), start->depth() - 1));
  while (!queue.empty()) {
    auto reading = std::move(queue.front());
    queue.pop_front();
    dfsSearchWordQueueSearchQueueNodeIndexWordTrie(*acc, typed, queue, reading, lookup);
  }
  std::vector<T9SearchResult> found;
  found.reserve(acc->result().size());
  for (const auto& data : acc->result()) found.emplace_back(data.personId, data.match, data.weight, T9SearchResult::kPinyinHit);
  acc->giveBackPositions(positions);
  return T9SearchResult::shareAll(std::move(found));
}
