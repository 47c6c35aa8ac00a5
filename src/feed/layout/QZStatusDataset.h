#pragma once
// The ordered statuses behind a timeline, newest first: merging a fresh
// page into what is shown (older copies of the same statuses go, the page
// goes to the head or the tail, a head merge trims the list), the paging
// anchors that skip statuses made on this device, and filling a list from
// the microblog database by timeline type. Main thread only; the database
// loaders read on the database queue and answer on the main thread.
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZStatus;

class QZStatusDataset {
 public:
  using Statuses = std::vector<std::shared_ptr<QZStatus>>;
  using ConfigureBlock = std::function<void(const Statuses& replaced)>;
  using CompletionBlock = std::function<void(const std::optional<Statuses>& statuses)>;

  static std::shared_ptr<QZStatusDataset> init();
  ~QZStatusDataset();

  unsigned count() const { return static_cast<unsigned>(statuses_.size()); }
  // nullptr for an index past the end.
  std::shared_ptr<QZStatus> statusAtIndex(unsigned index) const;
  std::shared_ptr<QZStatus> statusById(const std::optional<std::string>& statusId) const;
  std::shared_ptr<QZStatus> firstStatus() const;
  std::shared_ptr<QZStatus> lastStatus() const;
  Statuses& allStatuses() { return statuses_; }
  const Statuses& allStatuses() const { return statuses_; }
  bool contains(const std::shared_ptr<QZStatus>& status) const;
  unsigned indexOfStatus(const std::shared_ptr<QZStatus>& status) const;

  void appendStatus(const std::shared_ptr<QZStatus>& status);
  // Replaces a status of the same id in place; otherwise inserts at the
  // index, which must not be past the end (then nothing happens).
  void insertStatusAtIndex(const std::shared_ptr<QZStatus>& status, unsigned index);
  void replaceStatusWithStatus(const std::shared_ptr<QZStatus>& old, const std::shared_ptr<QZStatus>& replacement);
  void removeStatus(const std::shared_ptr<QZStatus>& status);
  void removeStatusAtIndex(unsigned index);
  void removeLastStatus();
  void removeAllStatuses();

  void mergeStatusesAtHeadLimit(const Statuses& page, bool atHead, int limit) {
    mergeStatusesAtHeadLimitConfigureBloc(page, atHead, limit, nullptr);
  }
  void mergeStatusesAtHeadLimitConfigureBloc(const Statuses& page, bool atHead, int limit,
                                             const ConfigureBlock& configure);
  void mergeStatusesAtHead(const Statuses& page, bool atHead) { mergeStatusesAtHeadConfigureBloc(page, atHead, nullptr); }
  void mergeStatusesAtHeadConfigureBloc(const Statuses& page, bool atHead, const ConfigureBlock& configure);

  // Paging anchors: never a status made here (id "-…") or one being sent.
  std::shared_ptr<QZStatus> sinceStatus() const;
  std::shared_ptr<QZStatus> maxStatus() const;
  // Copies the counters and flags of a changed status onto the list's copy.
  void statusAttrUpdate(const std::shared_ptr<QZStatus>& changed);

  static void cachedStatusesWithTypeLimitCompletionBlock(unsigned type, unsigned limit, CompletionBlock completion);
  static void cachedStatusesWithTypeCompletionBlock(unsigned type, CompletionBlock completion);

  static constexpr unsigned kNotFound = 2147483647u;
  static constexpr int kDefaultLimit = 50;
  static constexpr unsigned kMentionMeType = 10, kCommentMeType = 11;
  // Its object is the changed status.
  static constexpr const char* kStatusAttributionShouledUpdatedNotification = "kQZStatusAttributionShouledUpdated";

 private:
  Statuses statuses_;
};
