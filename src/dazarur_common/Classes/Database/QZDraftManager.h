#pragma once
// Deletes drafts together with the local statuses that stand for them in
// the feed, in one exclusive transaction: all or nothing.
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"

#include <memory>
#include <vector>

class QZDraft;

class QZDraftManager {
 public:
  static QZDraftManager& shareDraftManager();
  // The completion gets a bool: true when every draft row went. It runs on
  // the calling thread before this returns; not at all for no drafts.
  void deleteDraftsCompletionBlock(const std::vector<std::shared_ptr<QZDraft>>& drafts,
                                   const QZDatabaseHelper::CompletionBlock& completion);
  // Drafts marked sending whose post runs in no upload task (the program
  // ended mid-send) are marked not sending, so the drafts list shows them
  // again. Every author's: a start may come before the signed-in user is
  // known. Main thread; nothing without a database.
  void resetSendingDraftsWithoutTask();
  // The same when the store opens: such a post failed, and the session keeps
  // it as its unsent status, so the failed post prompt offers it.
  void resetSendingDraftsLeftByAnEarlierRun();
  // Stores the draft on the database queue: a new row the first time (then
  // it counts as saved), its changing fields after. False when the store
  // refused it (or none is open).
  [[nodiscard]] bool storeDraft(const std::shared_ptr<QZDraft>& draft);

 private:
  // The last draft it reset, if any.
  std::shared_ptr<QZDraft> resetSendingDrafts();
};
