/*
 * Answers person searches from an in-memory index that is replaced as a whole. Building reads the
 * store into a pinyin trie and a directory of names and phones, then publishes both under the
 * mutex; a search copies the pointer once and works on that snapshot. The text's kind picks the
 * trie or the directory, and the hits are then sorted by weight. The directory is used only while
 * its write count matches the store's; otherwise the store is queried. A separate gate holds back
 * one block until the first contact download reports completion.
 */
#include "lorvist/Function/T9/T9.h"

#include "lorvist/Function/T9/T9PersonDirectory.h"
#include "lorvist/Function/T9/T9SearchPerson.h"
#include "lorvist/Function/T9/T9SearchResult.h"
#include "lorvist/Function/T9/T9WeightOrder.h"
#include "lorvist/Function/T9/Trie/T9Trie.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "foundation/AppWideState.h"
#include "platform/core/Text.h"

#include <algorithm>

// Filled before publish() and read-only afterwards, which is why readers need no lock beyond
// fetching the pointer.
struct T9::Index {
  std::shared_ptr<const T9Trie> trie;
  std::shared_ptr<const T9PersonDirectory> directory;
  int personTotalCount = 0;
};

std::shared_ptr<T9> T9::sharedInstance() {
  // The slot is allocated and not deleted, so no static destructor takes it down at exit.
  static auto* slot = new ResettableShared<T9>("T9");
  return slot->get([] {
    auto t9 = std::make_shared<T9>();
    t9->initTrie();
    return t9;
  });
}

T9::~T9() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// The returned copy keeps its index alive for the running search even if a reload publishes
// another meanwhile.
std::shared_ptr<const T9::Index> T9::index() const {
  std::lock_guard lock(mutex_);
  return index_;
}

void T9::publish(std::shared_ptr<const Index> index) {
  std::lock_guard lock(mutex_);
  index_ = std::move(index);
}

void T9::initTrie() {
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  auto users = dao->queryAllUsers();
  unsigned long long writes = 0;
  auto rows = dao->querySearchableNamesAndPhones(&writes);
  auto next = std::make_shared<Index>();
  next->personTotalCount = static_cast<int>(users.size());
  next->trie = T9Trie::initWithUsers(users);
  // The count reported with the rows marks the state of the store they belong to; nameHits() and
  // phoneHits() compare it later.
  next->directory = T9PersonDirectory::initWithRowsWriteCount(std::move(rows), writes);
  publish(std::move(next));
}

void T9::initTrieWithUsers(const std::vector<std::shared_ptr<T9SearchPerson>>& users) {
  auto next = std::make_shared<Index>();
  // Copies the present index so that its directory carries over; only the trie and the count
  // change. The published object itself is const and stays as it was.
  if (auto current = index()) *next = *current;
  next->personTotalCount = static_cast<int>(users.size());
  next->trie = T9Trie::initWithUsers(users);
  publish(std::move(next));
}

void T9::reloadData() { initTrie(); }

int T9::personTotalCount() const {
  auto current = index();
  return current ? current->personTotalCount : 0;
}

std::shared_ptr<const T9Trie> T9::t9Trie() const {
  auto current = index();
  return current ? current->trie : nullptr;
}

namespace {

std::u16string t9WithoutSpaces(const std::string& text) {
  return platform::text::toUtf16(platform::text::replace(text, " ", ""));
}

bool t9IsHanziUnit(char16_t c) { return c >= 0x4E01 && c <= 0x9FBA; }
bool t9IsDigitUnit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A signed value as an unsigned one of the same order.
uint32_t t9Ordered(int v) { return static_cast<uint32_t>(v) ^ 0x80000000u; }

// Puts the hits in the order of their keys, smallest first (ties in their
// order now): a sort of plain numbers, not of the hits.
void t9SortByKey(std::vector<std::shared_ptr<T9SearchResult>>& hits, uint64_t (*key)(const T9SearchResult&)) {
  if (hits.size() < 2) return;
  // Pairs each key with its position, so equal keys compare by position and std::sort, not stable
  // by itself, keeps their order.
  std::vector<std::pair<uint64_t, uint32_t>> order(hits.size());
  for (size_t i = 0; i < hits.size(); ++i) order[i] = {key(*hits[i]), static_cast<uint32_t>(i)};
  if (std::is_sorted(order.begin(), order.end())) return;
  std::sort(order.begin(), order.end());
  std::vector<std::shared_ptr<T9SearchResult>> sorted(hits.size());
  // Each position occurs once in the order, so no hit is moved from twice.
  for (size_t i = 0; i < order.size(); ++i) sorted[i] = std::move(hits[order[i].second]);
  hits = std::move(sorted);
}

// Heavier first, equal weights as found (the directory's hits come so already).
void t9SortByWeight(std::vector<std::shared_ptr<T9SearchResult>>& hits) {
  t9_weight_order::sortHeavierFirst(hits, [](const std::shared_ptr<T9SearchResult>& h) { return h->weight(); });
}

}  // namespace

bool T9::hasHanzi(const std::string& text) {
  std::u16string units = platform::text::toUtf16(text);
  return std::any_of(units.begin(), units.end(), t9IsHanziUnit);
}

bool T9::isPhoneNumber(const std::string& text) {
  std::u16string units = platform::text::toUtf16(text);
  return std::all_of(units.begin(), units.end(), t9IsDigitUnit);
}

bool T9::hasNumber(const std::string& text) {
  std::u16string units = platform::text::toUtf16(text);
  return std::any_of(units.begin(), units.end(), t9IsDigitUnit);
}

// The order of the tests decides: "张3" is Chinese although it holds a digit, "138 0013" is a phone
// number once the space is gone, "zhang3" is mixed and "zhang" is pinyin. Empty text passes all_of
// and so counts as a phone number; search() turns it away beforehand.
int T9::calcSearchType(const std::string& text) {
  std::u16string units = t9WithoutSpaces(text);
  if (std::any_of(units.begin(), units.end(), t9IsHanziUnit)) return kHanzi;
  if (std::all_of(units.begin(), units.end(), t9IsDigitUnit)) return kPhoneNumber;
  if (std::any_of(units.begin(), units.end(), t9IsDigitUnit)) return kMixedNumber;
  return kPinyin;
}

std::vector<std::shared_ptr<T9SearchResult>> T9::search(const std::string& text) const {
  if (text.empty() || t9WithoutSpaces(text).empty()) return {};
  switch (calcSearchType(text)) {
    case kPhoneNumber:
      return searchWithNumber(text);
    case kPinyin:
      return searchWithPinYin(text);
    // Chinese and mixed text both end here.
    default:
      return searchWithName(text);
  }
}

std::vector<std::shared_ptr<T9SearchResult>> T9::searchWithPinYin(const std::string& text) const {
  auto current = index();
  // An object not made through sharedInstance() may have no index yet; the first pinyin search
  // then builds it on its own thread and takes the snapshot anew.
  if (!current || !current->trie) {
    const_cast<T9*>(this)->initTrie();
    current = index();
  }
  auto hits = current->trie->search(text);
  // Heavier first, equal weights by the larger row id first.
  t9SortByKey(hits, [](const T9SearchResult& h) {
    // Weight fills the high half and row id the low half, both inverted so that larger values sort
    // first: weight 5 becomes 0x7FFFFFFA, ahead of weight 3 with 0x7FFFFFFC. The row id matters
    // only between equal weights.
    return static_cast<uint64_t>(~t9Ordered(h.weight())) << 32 | static_cast<uint64_t>(~t9Ordered(h.userId()));
  });
  return hits;
}

std::vector<std::shared_ptr<T9SearchResult>> T9::nameHits(const Index& index, const std::string& text) const {
  // Any counted write since the directory was built makes the counts differ, and the store answers
  // until a reload.
  if (index.directory && index.directory->writeCount() == JXDataBaseDao::personWriteCount())
    return index.directory->queryUsersWithName(text);
  return JXDataBaseDao::sharedDatabaseDaoInstance()->queryUsersWithName(text);
}

std::vector<std::shared_ptr<T9SearchResult>> T9::phoneHits(const Index& index, const std::string& text) const {
  if (index.directory && index.directory->writeCount() == JXDataBaseDao::personWriteCount())
    return index.directory->queryUsersWithPhoneNumber(text);
  return JXDataBaseDao::sharedDatabaseDaoInstance()->queryUsersWithPhoneNumber(text);
}

std::vector<std::shared_ptr<T9SearchResult>> T9::searchWithName(const std::string& text) const {
  auto current = index();
  auto hits = current ? nameHits(*current, text) : JXDataBaseDao::sharedDatabaseDaoInstance()->queryUsersWithName(text);
  t9SortByWeight(hits);
  return hits;
}

std::vector<std::shared_ptr<T9SearchResult>> T9::searchWithNumber(const std::string& text) const {
  auto current = index();
  // With no index built, this empty one has no directory, so both lookups go to the store.
  Index none;
  const Index& use = current ? *current : none;
  auto hits = nameHits(use, text);
  // Short input matches too many numbers to be useful: "138" searches names only, "1380" phones as
  // well.
  if (platform::text::length16(text) > 3) {
    std::vector<int> named;
    named.reserve(hits.size());
    for (const auto& h : hits) named.push_back(h->userId());
    // The binary search below needs sorted ids; it keeps a person found by both name and phone
    // from appearing twice.
    std::sort(named.begin(), named.end());
    for (auto& phone : phoneHits(use, text))
      if (!std::binary_search(named.begin(), named.end(), phone->userId())) hits.push_back(std::move(phone));
  }
  // Phone hits were appended after name hits, so at equal weight the name hits stay in front.
  t9SortByWeight(hits);
  return hits;
}

void T9::firstInitialInitFinished(const std::function<void(bool)>& waiting, std::function<void()> finished) {
  auto manager = AppWideState::current();
  if (manager->canUseT9Search()) {
    if (finished) finished();
    return;
  }
  if (manager->isFirstInitializing()) {
    if (waiting) waiting(true);
    initFinishBlock_ = std::move(finished);
    // One observation however often the gate waits; removed when it fires.
    if (!observing_) {
      observing_ = true;
      // Weak, so the registered observer does not keep this object alive; the destructor removes
      // the registration.
      std::weak_ptr<T9> weak = weak_from_this();
      platform::NotificationCenter::defaultCenter().addObserverOnMainQueue(
          this, kInitializationFirstCompletionNotification, {}, [weak](const platform::Notification& n) {
            if (auto self = weak.lock()) self->firstInitFinish(n);
          });
    }
    return;
  }
  if (waiting) waiting(false);
  if (finished) finished();
}

void T9::firstInitFinish(const platform::Notification&) {
  if (observing_) {
    observing_ = false;
    platform::NotificationCenter::defaultCenter().removeObserver(this, kInitializationFirstCompletionNotification);
  }
  // The block is taken out and the observation ended before it runs, so it may call the gate again
  // and have its new block kept. The explicit null is needed because a moved-from std::function
  // has no specified content.
  auto block = std::move(initFinishBlock_);
  initFinishBlock_ = nullptr;
  if (block) block();
}
