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
  // The signed-in user's drafts marked sending whose post runs in no upload
  // task (the program ended mid-send) are marked not sending, so the drafts
  // list shows them again. Main thread; nothing without a user or database.
  void resetSendingDraftsWithoutTask();
  // Stores the draft on the database queue: a new row the first time (then
  // it counts as saved), its changing fields after. False when the store
  // refused it (or none is open).
  [[nodiscard]] bool storeDraft(const std::shared_ptr<QZDraft>& draft);
};
