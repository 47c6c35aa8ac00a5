#include "lorvist/Function/T9/Trie/T9Trie.h"

#include "lorvist/Function/T9/T9SearchPerson.h"
#include "lorvist/Function/T9/T9SearchResult.h"
#include "lorvist/Function/T9/T9Utils.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"

#include <chrono>
#include <algorithm>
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

uint32_t T9Trie::exitChild(uint32_t exit, uint8_t letter) const {
  const auto& next = exits_[exit].next;
  auto it = std::lower_bound(next.begin(), next.end(), letter,
                             [](const std::pair<uint8_t, uint32_t>& c, uint8_t l) { return c.first < l; });
  return it != next.end() && it->first == letter ? it->second : kNoExit;
}

uint32_t T9Trie::exitChildOrNew(uint32_t exit, uint8_t letter) {
  if (uint32_t child = exitChild(exit, letter); child != kNoExit) return child;
  const auto child = static_cast<uint32_t>(exits_.size());
  exits_.emplace_back();
  auto& next = exits_[exit].next;
  auto it = std::lower_bound(next.begin(), next.end(), letter,
                             [](const std::pair<uint8_t, uint32_t>& c, uint8_t l) { return c.first < l; });
  next.insert(it, {letter, child});
  return child;
}

void T9Trie::finishLeaves() {
  exits_.assign(1, ExitNode{});
  std::vector<const T9TrieFirstNode*> startNodes;
  // Each word trie's persons go into one flat list in walk order (a node's
  // own first, then its children's), so that a node's persons are one span.
  std::vector<const T9TrieFirstNode*> firsts{root_};
  for (size_t i = 0; i < firsts.size(); ++i) {
    const T9TrieFirstNode* f = firsts[i];
    uint64_t nextLetters = 0;
    for (const auto& child : f->next()) {
      firsts.push_back(child.second);
      nextLetters |= uint64_t{1} << child.first;
    }
    if (f != root_ && !f->next().empty()) {
      // Each prefix of the node's words, followed by each letter of its
      // children, is an exit of this node.
      const auto rank = static_cast<uint32_t>(starts_.size());
      starts_.push_back({0, static_cast<uint32_t>(f->depth()), nextLetters});
      startNodes.push_back(f);
      std::vector<std::pair<const T9TrieWordNode*, uint32_t>> prefixes;
      for (const auto& child : f->trieWord().next()) prefixes.emplace_back(child.second, exitChildOrNew(0, child.first));
      while (!prefixes.empty()) {
        auto [node, exit] = prefixes.back();
        prefixes.pop_back();
        for (const auto& child : f->next()) exits_[exitChildOrNew(exit, child.first)].starts.push_back(rank);
        for (const auto& child : node->next()) prefixes.emplace_back(child.second, exitChildOrNew(exit, child.first));
      }
    }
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
  // Each node's persons by the child their next word goes on to.
  for (const T9TrieFirstNode* f : firsts) {
    const T9TrieWordNode* first = f == root_ ? nullptr : f->trieWord().childAt(f->edgeIndex());
    if (!first) continue;
    for (const auto& [letter, child] : f->next()) {
      child->goingOnBegin_ = static_cast<uint32_t>(goingOn_.size());
      for (bool whole : {true, false}) {
        const uint32_t from = whole ? first->leafBegin_ : first->leafOwnEnd_;
        const uint32_t to = whole ? first->leafOwnEnd_ : first->leafEnd_;
        for (uint32_t i = from; i < to; ++i)
          if (leaves_[i].nextInitial == letter) goingOn_.push_back(leaves_[i]);
        if (whole) child->goingOnWholeEnd_ = static_cast<uint32_t>(goingOn_.size());
      }
      child->goingOnEnd_ = static_cast<uint32_t>(goingOn_.size());
    }
  }
  // The own lists now live in the flat list; getAllData reads them from there.
  for (T9TrieWordNode& node : wordPool_)
    node.data_.assign(leaves_.begin() + node.leafBegin_, leaves_.begin() + node.leafOwnEnd_);
  flatten();
  for (size_t i = 0; i < starts_.size(); ++i) starts_[i].node = startNodes[i]->flat_;
}

void T9Trie::flatten() {
  firsts_.clear();
  words_.clear();
  // Depth first, each node's children given their places together when the
  // node is reached, the first child taken next.
  // A word node's record; its children, and theirs, go into words_.
  auto flatWord = [this](const T9TrieWordNode* top, uint8_t letter) {
    FlatWord head{0, top->leafBegin_, top->leafOwnEnd_, top->leafEnd_, letter, 0};
    std::vector<std::pair<const T9TrieWordNode*, uint32_t>> placed;
    // `record` may be in words_, which grows here: written before it does.
    auto place = [&](const T9TrieWordNode* node, FlatWord& record) {
      const auto first = static_cast<uint32_t>(words_.size());
      record.firstChild = first;
      record.childCount = static_cast<uint8_t>(node->next_.size());
      for (const auto& [l, child] : node->next_)
        words_.push_back({0, child->leafBegin_, child->leafOwnEnd_, child->leafEnd_, l, 0});
      for (size_t i = node->next_.size(); i-- > 0;) placed.emplace_back(node->next_[i].second, first + static_cast<uint32_t>(i));
    };
    place(top, head);
    while (!placed.empty()) {
      auto [node, at] = placed.back();
      placed.pop_back();
      place(node, words_[at]);
    }
    return head;
  };
  auto letters = [](const auto& children) {
    uint64_t bits = 0;
    for (const auto& child : children) bits |= uint64_t{1} << child.first;
    return bits;
  };
  auto record = [&](const T9TrieFirstNode* f) {
    FlatFirst r{};
    r.childLetters = letters(f->next_);
    r.goingOnBegin = f->goingOnBegin_;
    r.goingOnWholeEnd = f->goingOnWholeEnd_;
    r.goingOnEnd = f->goingOnEnd_;
    r.depth = static_cast<uint16_t>(f->depth_);
    r.letter = static_cast<uint8_t>(f->edgeIndex_);
    return r;
  };
  firsts_.push_back(record(root_));
  std::vector<std::pair<T9TrieFirstNode*, uint32_t>> pending{{root_, 0}};
  while (!pending.empty()) {
    auto [node, at] = pending.back();
    pending.pop_back();
    node->flat_ = at;
    const T9TrieWordNode* word = node == root_ ? nullptr : node->trieWord_->childAt(node->edgeIndex_);
    if (word) {
      const FlatWord head = flatWord(word, static_cast<uint8_t>(node->edgeIndex_));
      firsts_[at].word = head;
      firsts_[at].wordLetters = letters(word->next_);
      firsts_[at].hasWord = true;
    }
    const auto first = static_cast<uint32_t>(firsts_.size());
    firsts_[at].firstChild = first;
    firsts_[at].childCount = static_cast<uint8_t>(node->next_.size());
    for (const auto& child : node->next_) firsts_.push_back(record(child.second));
    for (size_t i = node->next_.size(); i-- > 0;) pending.emplace_back(node->next_[i].second, first + static_cast<uint32_t>(i));
  }
}

void T9Trie::dfsSearchWordQueueSearchQueueNodeIndexWordTrie(T9TrieSearchQueueResult& acc, const std::vector<uint8_t>& input,
                                                            SearchScratch& scratch, size_t at) const {
  // A copy: the queue grows below.
  const T9TrieSearchQueueNode reading = scratch.queue[at];
  auto& persons = scratch.persons;
  const FlatFirst& here = firsts_[reading.currentNode];
  if (!here.hasWord || input[static_cast<size_t>(reading.begin)] != here.letter) return;
  const bool first = reading.lastSearchResult.empty();
  if (!first) scratch.lookup.load(persons, reading.lastSearchResult);
  const int length = static_cast<int>(input.size());
  const FlatWord* step = &here.word;
  for (int a = reading.begin; a < length; ++a) {
    if (a > reading.begin) {
      const uint8_t letter = input[static_cast<size_t>(a)];
      // The first step below the node's own word node is told by its letters.
      if (a == reading.begin + 1 && !(here.wordLetters >> letter & 1)) return;
      const uint32_t node = wordChild(*step, letter);
      if (node == kNoNode) return;
      step = &words_[node];
    }
    const FlatWord& word = *step;
    const int matched = a - reading.begin + 1;
    const T9TrieLeaf* begin = leaves_.data() + word.leafBegin;
    const T9TrieLeaf* ownEnd = leaves_.data() + word.leafOwnEnd;
    const T9TrieLeaf* end = leaves_.data() + word.leafEnd;
    if (a == length - 1) {
      // The reading is complete: letters per word, 0 for each skipped leading word.
      std::vector<int>& match = scratch.match;
      match.assign(static_cast<size_t>(reading.currentWord + 1), 0);
      match.back() = matched;
      int position = reading.currentWord - 1;
      for (const T9TrieSearchQueueNode* r = &reading; r->parent != T9TrieSearchQueueNode::kNoParent && position >= 0;
           r = &scratch.queue[static_cast<size_t>(r->parent)])
        match[static_cast<size_t>(position--)] = r->matchLength;
      // A reading within one word finds nobody: no need to gather its persons.
      if (T9Utils::getMatchWord(match) == 1) return;
      const size_t from = persons.size();
      T9TrieSearchQueueResult::interSetInto(persons, begin, ownEnd, end, scratch.lookup, first,
                                            T9TrieSearchQueueResult::kAnyNextWord);
      acc.adjustResultMatch(std::span<const std::pair<uint32_t, int>>(persons).subspan(from), match);
      persons.resize(from);
      return;
    }
    // The next word must begin with the next letter: only that child of the
    // first-letter node can go on, and only the persons whose next word does.
    const int nextLetter = input[static_cast<size_t>(a + 1)];
    const uint32_t next = firstChild(reading.currentNode, static_cast<uint8_t>(nextLetter));
    if (next == kNoNode) continue;
    const size_t from = persons.size();
    if (a == reading.begin) {
      // Every person of the node has this word's first letter: those going
      // on to `next` are listed apart.
      const FlatFirst& on = firsts_[next];
      T9TrieSearchQueueResult::interSetInto(persons, goingOn_.data() + on.goingOnBegin, goingOn_.data() + on.goingOnWholeEnd,
                                            goingOn_.data() + on.goingOnEnd, scratch.lookup, first,
                                            T9TrieSearchQueueResult::kAnyNextWord);
    } else {
      T9TrieSearchQueueResult::interSetInto(persons, begin, ownEnd, end, scratch.lookup, first, nextLetter);
    }
    if (persons.size() == from) continue;
    scratch.queue.push_back(T9TrieSearchQueueNode::initWithParentNodeCurNodeBeginMatchLengthLastSearchResultCurrentWord(
        static_cast<int>(at), next, a + 1, matched,
        T9TrieSearchSlice{static_cast<uint32_t>(from), static_cast<uint32_t>(persons.size())}, reading.currentWord + 1));
  }
}

std::vector<std::shared_ptr<T9SearchResult>> T9Trie::search(const std::string& input) const {
  std::vector<std::shared_ptr<T9SearchResult>> hits;
  std::vector<uint8_t> typed = t9IndicesOf(input);
  if (typed.size() < 2 || typed.size() > maxLetters_) return hits;
  thread_local SearchScratch scratch;
  scratch.lookup.ensure(userIds_.size());
  scratch.queue.clear();
  scratch.persons.clear();
  auto acc = T9TrieSearchQueueResult::initWithBool(true, userIds_, scratch.positions);
  // Every node with an exit the typed letters begin with starts a reading
  // (the words before it are skipped), if a later letter can open its next
  // word.
  uint64_t laterLetters = 0;
  for (size_t i = 1; i < typed.size(); ++i) laterLetters |= uint64_t{1} << typed[i];
  // How far ahead the lines of starts and readings are asked for.
  constexpr size_t kAhead = 4;
  std::vector<uint32_t>& ranks = scratch.starts;
  ranks.clear();
  for (uint32_t exit = 0, i = 0; i < typed.size(); ++i) {
    if ((exit = exitChild(exit, typed[i])) == kNoExit) break;
    ranks.insert(ranks.end(), exits_[exit].starts.begin(), exits_[exit].starts.end());
  }
  // A node with two exits on the way is started once, and all in their order.
  std::sort(ranks.begin(), ranks.end());
  ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
  for (size_t i = 0; i < ranks.size(); ++i) {
    if (i + kAhead < ranks.size()) __builtin_prefetch(&starts_[ranks[i + kAhead]]);
    const Start& start = starts_[ranks[i]];
    if (start.nextLetters & laterLetters)
      scratch.queue.push_back(T9TrieSearchQueueNode::initWithParentNodeCurNodeBeginMatchLengthLastSearchResultCurrentWord(
          T9TrieSearchQueueNode::kNoParent, start.node, 0, 0, T9TrieSearchSlice{}, static_cast<int>(start.depth) - 1));
  }
  // Readings wait in the queue with their nodes known: a node's record is
  // asked for a few readings ahead, as the nodes lie far apart.
  for (size_t head = 0; head < scratch.queue.size(); ++head) {
    if (head + kAhead < scratch.queue.size()) __builtin_prefetch(&firsts_[scratch.queue[head + kAhead].currentNode]);
    dfsSearchWordQueueSearchQueueNodeIndexWordTrie(*acc, typed, scratch, head);
  }
  acc->settle();
  std::vector<T9SearchResult> found;
  found.reserve(acc->result().size());
  for (size_t i = 0; i < acc->result().size(); ++i) {
    const auto& data = acc->result()[i];
    found.push_back(T9SearchResult::pinyinHitOf(data.personId, acc->matchOf(i), data.weight));
  }
  acc->giveBackPositions(scratch.positions);
  // A key that opened readings of many persons leaves no large lists behind.
  constexpr size_t kKeptPersons = size_t{1} << 16;
  if (scratch.persons.capacity() > kKeptPersons) T9TrieSearchQueueResult::Datas().swap(scratch.persons);
  if (scratch.queue.capacity() > kKeptPersons) std::vector<T9TrieSearchQueueNode>().swap(scratch.queue);
  return T9SearchResult::shareAll(std::move(found));
}
