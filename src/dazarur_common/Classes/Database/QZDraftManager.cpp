/*
 * Keeps the stored drafts in step with what is being posted: it deletes them with their local
 * statuses, stores them, and clears the sending mark of posts that no longer run. A draft's
 * number, written as text, links the three places: draft 12 has the local status "12" and the
 * upload task "12". The database work uses the helper's waiting calls, so the blocks may capture
 * local variables by reference and their results are ready on the next line.
 */
#include "dazarur_common/Classes/Database/QZDraftManager.h"

#include "dazarur_common/Classes/Database/DAO/QZDraftDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZStatusDAO.h"
#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "media/QZUploadTaskHelper.h"

#include <set>
#include <string>

QZDraftManager& QZDraftManager::shareDraftManager() {
  static QZDraftManager* manager = new QZDraftManager;
  return *manager;
}

void QZDraftManager::deleteDraftsCompletionBlock(const std::vector<std::shared_ptr<QZDraft>>& drafts,
                                                 const QZDatabaseHelper::CompletionBlock& completion) {
  if (drafts.empty()) return;
  QZDatabaseHelper::inTransactionCompletionBlock(
      [&drafts](platform::db::Database& db, bool* rollback) -> std::any {
        auto& daos = QZDudizDAOManager::globalDudizDAOManager();
        bool success = true;
        for (const auto& draft : drafts) {
          if (!draft) continue;
          const int id = draft->draftId();
          // The first failure ends the loop and rolls everything back. With drafts 3, 5 and 8, a
          // failure at 5 brings 3 back and 8 is not tried.
          success = daos.draftDAO()->removeDraftWithIdDatabase(id, db);
          if (!success) {
            QZ_DB_LOG("remove Darft failed");
            break;
          }
          // Forwards, comments, replies and sign-in shares have no local status.
          if (draft->type == QZDraft::kForward || draft->type == QZDraft::kComment || draft->type == QZDraft::kReply ||
              draft->type == QZDraft::kNewStatusElsewhere)
            continue;
          const std::string statusId = std::to_string(id);
          // The result is dropped on purpose of the outcome: only the draft rows decide between
          // commit and rollback.
          if (draft->groupId) (void)daos.statusDAO()->removeGroupStatusWithIdDatabase(statusId, db);
          else (void)daos.statusDAO()->removeStatusWithIdDatabase(statusId, db);
        }
        *rollback = !success;
        return success;
      },
      completion);
}

void QZDraftManager::resetSendingDraftsWithoutTask() { (void)resetSendingDrafts(); }

void QZDraftManager::resetSendingDraftsLeftByAnEarlierRun() {
  // Several drafts may be reset, but only the last one comes back. If the query gives 4 and then
  // 9, both lose their mark and 9 becomes the unsent status.
  auto cutOff = resetSendingDrafts();
  if (!cutOff) return;
  // A post whose upload the end of the program cut off failed: the prompt
  // offers it again from the drafts list, as after a failed upload.
  platform::log::info("QZDB", "the post of draft " + std::to_string(cutOff->draftId()) + " was cut off by an earlier run");
  auto status = QZStatus::init();
  status->statusId = std::to_string(cutOff->draftId());
  status->text = cutOff->content;
  status->groupId = cutOff->groupId;
  status->sendingState = 1;
  // Without a session no unsent status is kept, though the drafts are already reset in the
  // database.
  if (auto session = QZSession::globalSession()) session->setUnsendedStatus(status);
}

std::shared_ptr<QZDraft> QZDraftManager::resetSendingDrafts() {
  // Every author's drafts: a start may come before the signed-in user is
  // known, and no post of another user runs in this process either.
  // The pool is read here, on the main thread, and not made when there is none.
  std::set<std::string> running;
  if (auto pool = QZUploadTaskHelper::sharedIfMade())
    for (const auto& [id, task] : pool->taskPool())
      if (pool->isTaskOnRunning(id)) running.insert(id);
  std::shared_ptr<QZDraft> cutOff;
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [&running, &cutOff](platform::db::Database& db) -> std::any {
        auto dao = QZDudizDAOManager::globalDudizDAOManager().draftDAO();
        for (int id : dao->queryAllDraftIdsWithTypeDatabase(QZDraftDAO::kKindSending, db)) {
          if (running.count(std::to_string(id))) continue;
          // A draft whose update fails keeps its mark and is not reported as cut off; the loop
          // goes on with the next.
          if (!dao->updateDraftWithIdSendingTypeDatabase(id, 0, db)) continue;
          // Read after the update, so the returned draft reflects the row as it now stands.
          auto found = dao->queryAllDraftsWithDraftIdDatabase(id, db);
          if (!found.empty() && found.front()) cutOff = found.front();
        }
        return true;
      },
      nullptr);
  return cutOff;
}

bool QZDraftManager::storeDraft(const std::shared_ptr<QZDraft>& draft) {
  if (!draft) return false;
  bool stored = false;
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [draft](platform::db::Database& db) -> std::any {
        auto dao = QZDudizDAOManager::globalDudizDAOManager().draftDAO();
        if (draft->saved) {
          draft->realMask();
          return dao->updateDraftDatabase(draft, db);
        }
        bool inserted = dao->saveDraftDatabase(draft, db);
        // Set only after a successful insert, so a draft that was refused is inserted again on the
        // next call instead of updating a row that does not exist.
        if (inserted) draft->saved = true;
        return inserted;
      },
      [&stored](const std::any& result) {
        // The pointer form gives null for an empty result, where the other form would throw, so a
        // closed database ends as false.
        const bool* ok = std::any_cast<bool>(&result);
        stored = ok && *ok;
      });
  if (!stored) platform::log::warning("QZDB", "the draft " + std::to_string(draft->draftId()) + " was not stored");
  return stored;
}
