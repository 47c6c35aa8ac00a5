/*
 * Keeps an ordered list of statuses in memory, merges fetched pages into it and picks the statuses
 * at its ends that can serve as paging anchors. Lookups by id compare ids, while the other
 * searches compare pointers, so two objects for one status are different entries to them. A
 * notification copies changed counters into the held object. Reading stored statuses is a separate
 * path: it runs off the main queue, leaves the list alone and hands its result to the caller on
 * the main queue.
 */
#include "feed/layout/QZStatusDataset.h"

#include "dazarur_common/Classes/Database/DAO/QZStatusDAO.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"

#include <algorithm>
#include <set>

namespace {
// The search from position 0 makes this a prefix test: "-3" is refused, "3-1" passes. A status
// without an id passes too, provided its sendingState is 0.
bool statusDatasetIsAnchor(const QZStatus& s) {
  return !(s.statusId && s.statusId->rfind("-", 0) == 0) && s.sendingState == 0;
}
}  // namespace

std::shared_ptr<QZStatusDataset> QZStatusDataset::init() {
  auto d = std::make_shared<QZStatusDataset>();
  // The observer captures a weak pointer because a strong one would let the notification center
  // keep the dataset alive, and the destructor that unregisters it would never run.
  std::weak_ptr<QZStatusDataset> weak = d;
  platform::NotificationCenter::defaultCenter().addObserver(
      d.get(), kStatusAttributionShouledUpdatedNotification, {}, [weak](const platform::Notification& n) {
        if (auto self = weak.lock()) self->statusAttrUpdate(n.object.as<QZStatus>());
      });
  return d;
}

QZStatusDataset::~QZStatusDataset() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<QZStatus> QZStatusDataset::statusAtIndex(unsigned index) const {
  return index < statuses_.size() ? statuses_[index] : nullptr;
}

std::shared_ptr<QZStatus> QZStatusDataset::statusById(const std::optional<std::string>& statusId) const {
  // Two absent optionals compare equal, so without this test a missing id would match the first
  // held status that has none.
  if (!statusId) return nullptr;
  for (const auto& s : statuses_)
    if (s && s->statusId == statusId) return s;
  return nullptr;
}

std::shared_ptr<QZStatus> QZStatusDataset::firstStatus() const { return statuses_.empty() ? nullptr : statuses_.front(); }
std::shared_ptr<QZStatus> QZStatusDataset::lastStatus() const { return statuses_.empty() ? nullptr : statuses_.back(); }

bool QZStatusDataset::contains(const std::shared_ptr<QZStatus>& status) const {
  return std::find(statuses_.begin(), statuses_.end(), status) != statuses_.end();
}

unsigned QZStatusDataset::indexOfStatus(const std::shared_ptr<QZStatus>& status) const {
  // appendStatus accepts null, so the list may hold null entries; this test keeps a null argument
  // from finding one.
  if (!status) return kNotFound;
  auto it = std::find(statuses_.begin(), statuses_.end(), status);
  return it == statuses_.end() ? kNotFound : static_cast<unsigned>(it - statuses_.begin());
}

void QZStatusDataset::appendStatus(const std::shared_ptr<QZStatus>& status) { statuses_.push_back(status); }

// A status whose id is already held takes over that entry's place, and the index is then ignored,
// even one out of range. Otherwise an index equal to the size appends, and a larger one does
// nothing.
void QZStatusDataset::insertStatusAtIndex(const std::shared_ptr<QZStatus>& status, unsigned index) {
  if (!status) return;
  if (status->statusId)
    for (auto& s : statuses_)
      if (s && s->statusId == status->statusId) {
        s = status;
        return;
      }
  if (index > statuses_.size()) return;
  statuses_.insert(statuses_.begin() + index, status);
}

void QZStatusDataset::replaceStatusWithStatus(const std::shared_ptr<QZStatus>& old,
                                              const std::shared_ptr<QZStatus>& replacement) {
  auto it = std::find(statuses_.begin(), statuses_.end(), old);
  if (it != statuses_.end() && old) *it = replacement;
}

void QZStatusDataset::removeStatus(const std::shared_ptr<QZStatus>& status) {
  if (!status) return;
  statuses_.erase(std::remove(statuses_.begin(), statuses_.end(), status), statuses_.end());
}

void QZStatusDataset::removeStatusAtIndex(unsigned index) {
  if (index < statuses_.size()) statuses_.erase(statuses_.begin() + index);
}

void QZStatusDataset::removeLastStatus() {
  if (!statuses_.empty()) statuses_.pop_back();
}

void QZStatusDataset::removeAllStatuses() { statuses_.clear(); }

// Held entries that share an id with the page give way to the page's objects. With 5, 4, 3 held
// and a page of 6, 5, merging at the head gives 6, 5, 4, 3 and merging at the tail gives 4, 3, 6,
// 5.
void QZStatusDataset::mergeStatusesAtHeadLimitConfigureBloc(const Statuses& page, bool atHead, int limit,
                                                            const ConfigureBlock& configure) {
  if (page.empty()) return;
  std::set<size_t> noted;
  Statuses replaced;
  for (const auto& incoming : page) {
    if (!incoming || !incoming->statusId) continue;
    for (size_t i = 0; i < statuses_.size(); ++i)
      if (statuses_[i] && statuses_[i]->statusId == incoming->statusId) {
        // The set of indexes keeps an old entry from being reported twice when the page repeats an
        // id.
        if (noted.insert(i).second) replaced.push_back(statuses_[i]);
        break;
      }
  }
  // Runs while the list still has its old content, so the callback can carry state over from the
  // replaced objects before they are dropped. The overload without a limit calls it after the
  // merge.
  if (configure && !replaced.empty()) configure(replaced);
  Statuses kept;
  kept.reserve(statuses_.size() - noted.size() + page.size());
  if (atHead) kept.insert(kept.end(), page.begin(), page.end());
  for (size_t i = 0; i < statuses_.size(); ++i)
    if (!noted.count(i)) kept.push_back(statuses_[i]);
  if (!atHead) kept.insert(kept.end(), page.begin(), page.end());
  statuses_ = std::move(kept);
  const size_t effective = limit > 0 ? static_cast<size_t>(limit) : static_cast<size_t>(kDefaultLimit);
  // Only a merge at the head trims, and it cuts from the tail: with a limit of 3, the 6, 5, 4, 3
  // above becomes 6, 5, 4. Pages added at the tail may grow the list past the limit.
  if (atHead && statuses_.size() > effective) statuses_.resize(effective);
}

void QZStatusDataset::mergeStatusesAtHeadConfigureBloc(const Statuses& page, bool atHead,
                                                       const ConfigureBlock& configure) {
  // At the tail the page is appended as it is, with no comparison of ids and no callback.
  if (!atHead) {
    statuses_.insert(statuses_.end(), page.begin(), page.end());
    return;
  }
  Statuses removed;
  for (const auto& incoming : page) {
    if (!incoming || !incoming->statusId) continue;
    for (auto it = statuses_.begin(); it != statuses_.end(); ++it)
      if (*it && (*it)->statusId == incoming->statusId) {
        removed.push_back(*it);
        // Erasing invalidates the iterator, so the loop has to end here. The next incoming status
        // starts again from the front.
        statuses_.erase(it);
        break;
      }
  }
  statuses_.insert(statuses_.begin(), page.begin(), page.end());
  if (configure && !removed.empty()) configure(removed);
}

std::shared_ptr<QZStatus> QZStatusDataset::sinceStatus() const {
  for (const auto& s : statuses_)
    if (s && statusDatasetIsAnchor(*s)) return s;
  return nullptr;
}

// Searches from the back, so entries at the tail that fail the anchor test are passed over.
std::shared_ptr<QZStatus> QZStatusDataset::maxStatus() const {
  for (auto it = statuses_.rbegin(); it != statuses_.rend(); ++it)
    if (*it && statusDatasetIsAnchor(**it)) return *it;
  return nullptr;
}

void QZStatusDataset::statusAttrUpdate(const std::shared_ptr<QZStatus>& changed) {
  if (!changed) return;
  auto mine = statusById(changed->statusId);
  // If the notification carries the very object held here, its values are already current.
  if (!mine || mine == changed) return;
  mine->setForwardsCount(changed->forwardsCount());
  mine->setCommentsCount(changed->commentsCount());
  mine->setLikedCount(changed->likedCount());
  mine->setLiked(changed->liked());
  mine->favorited = changed->favorited;
}

// The work captures only the type, the limit and the completion, not a dataset, so it does not
// depend on one staying alive.
void QZStatusDataset::cachedStatusesWithTypeLimitCompletionBlock(unsigned type, unsigned limit,
                                                                 CompletionBlock completion) {
  platform::dispatch::globalQueue().async([type, limit, completion] {
    QZDatabaseHelper::inDatabaseCompletionBlock(
        [type, limit](platform::db::Database& db) -> std::any {
          auto dao = QZDudizDAOManager::globalDudizDAOManager().statusDAO();
          if (!dao) return {};
          Statuses out;
          if (type == kMentionMeType) {
            for (const auto& s : dao->queryMentionMeStatusesWithLimitDatabase(limit, db)) out.push_back(s);
          } else if (type == kCommentMeType) {
            for (const auto& s : dao->queryCommentMeStatusesWithLimitDatabase(limit, db)) out.push_back(s);
          } else {
            for (const auto& s : dao->queryStatusesWithTLTypeLimitDatabase(type, limit, db)) out.push_back(s);
          }
          // An empty list and a missing DAO both return an empty value, which reaches the
          // completion as an absent optional. The caller therefore gets either no list or one with
          // entries.
          if (out.empty()) return {};
          return out;
        },
        [completion](const std::any& result) {
          if (!completion) return;
          // The pointer form of any_cast yields null for an empty value, where the reference form
          // would throw.
          const auto* list = std::any_cast<Statuses>(&result);
          std::optional<Statuses> answer = list ? std::optional<Statuses>(*list) : std::nullopt;
          platform::dispatch::mainQueue().async([completion, answer] { completion(answer); });
        });
  });
}

void QZStatusDataset::cachedStatusesWithTypeCompletionBlock(unsigned type, CompletionBlock completion) {
  const unsigned limit = (type == kMentionMeType || type == kCommentMeType) ? 20 : 50;
  cachedStatusesWithTypeLimitCompletionBlock(type, limit, std::move(completion));
}
