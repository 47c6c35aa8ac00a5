#pragma once
// The local person search of the messaging module. It decides from what was
// typed which kind of search it is and answers ranked hits: Chinese
// characters and letters mixed with digits search the names, digits the
// names and main phone numbers, letters the pinyin index.
//
// Threads: the first sharedInstance() builds the index on the calling thread
// (the module asks on a global queue at start; an early caller waits);
// reloadData() builds a new index on its caller's thread and publishes it
// whole, so a search, which takes the current index once, never sees half of
// one. Searches and the readiness gate run on the main thread.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/NotificationCenter.h"

class T9PersonDirectory;
class T9SearchPerson;
class T9SearchResult;
class T9Trie;

class T9 : public std::enable_shared_from_this<T9> {
 public:
  static constexpr const char* kInitializationFirstCompletionNotification = "InitializationFirstCompletionNotification";
  // Search kinds.
  static constexpr int kHanzi = 0;
  static constexpr int kPhoneNumber = 1;
  static constexpr int kMixedNumber = 2;
  static constexpr int kPinyin = 3;

  static std::shared_ptr<T9> sharedInstance();
  ~T9();

  // Reads every indexable person of the IM store and builds the index from them.
  void initTrie();
  // Replaces the pinyin index with one built from `users`.
  void initTrieWithUsers(const std::vector<std::shared_ptr<T9SearchPerson>>& users);
  // initTrie again, on the caller's thread.
  void reloadData();
  int personTotalCount() const;
  std::shared_ptr<const T9Trie> t9Trie() const;

  // 0 Chinese, 1 digits only (or nothing), 2 digits and something else,
  // 3 anything else; every space removed first.
  static int calcSearchType(const std::string& text);
  static bool hasHanzi(const std::string& text);
  static bool isPhoneNumber(const std::string& text);
  static bool hasNumber(const std::string& text);

  // Ranked hits; nothing for an empty input or one of spaces only.
  std::vector<std::shared_ptr<T9SearchResult>> search(const std::string& text) const;
  std::vector<std::shared_ptr<T9SearchResult>> searchWithPinYin(const std::string& text) const;
  std::vector<std::shared_ptr<T9SearchResult>> searchWithNumber(const std::string& text) const;
  std::vector<std::shared_ptr<T9SearchResult>> searchWithName(const std::string& text) const;

  // The readiness gate: `finished` at once when the local person data can
  // be searched; while the first contact download runs, `waiting(true)` and
  // `finished` on the main thread when the download reports completion; else
  // `waiting(false)` and `finished`. A later wait replaces the kept block.
  void firstInitialInitFinished(const std::function<void(bool)>& waiting, std::function<void()> finished);
  void firstInitFinish(const platform::Notification& notification);

 private:
  struct Index;
  std::shared_ptr<const Index> index() const;
  void publish(std::shared_ptr<const Index> index);
  // The store's answer, or the copy's while it is current.
  std::vector<std::shared_ptr<T9SearchResult>> nameHits(const Index& index, const std::string& text) const;
  std::vector<std::shared_ptr<T9SearchResult>> phoneHits(const Index& index, const std::string& text) const;

  mutable std::mutex mutex_;
  std::shared_ptr<const Index> index_;
  // Main thread only.
  std::function<void()> initFinishBlock_;
  bool observing_ = false;
};
